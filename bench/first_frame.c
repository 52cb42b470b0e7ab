/* Preloaded into a program (LD_PRELOAD) to note when it first pushes a picture to the
 * display: at the first SDL_UpdateRect, SDL_UpdateRects or SDL_Flip it writes the
 * milliseconds since XZ_T0_NS (wall-clock nanoseconds taken just before the start) to
 * the file XZ_FIRST_FRAME_FILE, then passes every call on to SDL unchanged. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int noted = 0;

static void note_first_frame(void) {
    if (noted) return;
    noted = 1;
    const char *t0 = getenv("XZ_T0_NS");
    const char *file = getenv("XZ_FIRST_FRAME_FILE");
    if (!t0 || !file) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    long double ms = ((long double)now.tv_sec * 1e9L + now.tv_nsec - strtold(t0, NULL)) / 1e6L;
    FILE *f = fopen(file, "w");
    if (!f) return;
    fprintf(f, "%.1Lf\n", ms);
    fclose(f);
}

void SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    static void (*real)(SDL_Surface *, Sint32, Sint32, Uint32, Uint32);
    if (!real) *(void **)&real = dlsym(RTLD_NEXT, "SDL_UpdateRect");
    real(screen, x, y, w, h);
    note_first_frame();
}

void SDL_UpdateRects(SDL_Surface *screen, int numrects, SDL_Rect *rects) {
    static void (*real)(SDL_Surface *, int, SDL_Rect *);
    if (!real) *(void **)&real = dlsym(RTLD_NEXT, "SDL_UpdateRects");
    real(screen, numrects, rects);
    note_first_frame();
}

int SDL_Flip(SDL_Surface *screen) {
    static int (*real)(SDL_Surface *);
    if (!real) *(void **)&real = dlsym(RTLD_NEXT, "SDL_Flip");
    int r = real(screen);
    note_first_frame();
    return r;
}
