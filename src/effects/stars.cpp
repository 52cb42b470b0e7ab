// The three star fields: stars scrolling right, flying out from a centre, or falling,
// written one 16-bit pixel each into the black areas of a surface.
#include "effects/stars.h"

#include <cstdlib>
#include <cstring>
#include "shell/display.h"

int32_t starx[NUM_STARS], stary[NUM_STARS], starz[NUM_STARS];
uint8_t stard[NUM_STARS];
// The colour each drawn star wrote: its erase turns only that colour back to black.
static uint16_t starc[NUM_STARS];
int sx1, sy1, sx2, sy2;
// Bytes per pixel of the screen.
static int bp = 2;
int bgfx_count = 0;

// The scroll modes use stars 0..499 in five groups of 100.
enum { SCROLL_STARS = 500, GROUP_SIZE = 100 };

uint16_t getrgb(int r, int g, int b) { return (uint16_t)((r & 31) * 2048 + (g & 31) * 64 + (b & 31)); }

void init_bgfx(int x1, int y1, int x2, int y2) {
    sx1 = x1;
    sy1 = y1;
    sx2 = x2;
    sy2 = y2;
    if (x2 <= x1 || y2 <= y1) {
        // No range to draw from: every star waits at the corner, and the window clip
        // keeps bgfx from drawing any of them.
        for (int i = 0; i < NUM_STARS; i++) {
            starx[i] = x1;
            stary[i] = y1;
            starz[i] = 255;
            stard[i] = 0;
        }
        return;
    }
    for (int i = 0; i < NUM_STARS; i++) {
        starx[i] = x1 + rand() % (x2 - x1);
        stary[i] = y1 + rand() % (y2 - y1);
        starz[i] = 1 + rand() % 255;
        stard[i] = 0;
    }
}

void bgfx_forget_drawn() { memset(stard, 0, sizeof stard); }

// The pixel at (x, y) of surface, or null when it lies outside the surface.
static Uint16 *pixel_at(SDL_Surface *surface, int x, int y) {
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return nullptr;
    return (Uint16 *)((Uint8 *)surface->pixels + surface->pitch * y + bp * x);
}

static int in_window(int x, int y) { return x >= sx1 && x < sx2 && y >= sy1 && y < sy2; }

static void push_pixel(int x, int y) {
    SDL_Rect r = {(Sint16)x, (Sint16)y, 1, 1};
    push_rect(r);
}

// Sets a drawn star's pixel back to black, but only while it still shows the star: a
// button or a text drawn over the star since keeps its pixel.
static void erase_star(SDL_Surface *surface, int i, int x, int y) {
    if (!stard[i]) return;
    stard[i] = 0;
    Uint16 *p = pixel_at(surface, x, y);
    if (!p || *p != starc[i]) return;
    *p = 0;
    push_pixel(x, y);
}

// Draws a star onto its pixel if that pixel is black.
static void draw_star(SDL_Surface *surface, int i, int x, int y, Uint16 colour) {
    Uint16 *p = pixel_at(surface, x, y);
    if (!p || *p != 0) return;
    *p = colour;
    starc[i] = colour;
    stard[i] = 1;
    push_pixel(x, y);
}

// The pixels each group moves in this frame.
static int group_step(int group) {
    switch (group) {
        case 0:
            return bgfx_count % 4 == 0 ? 1 : 2;
        case 1:
            return bgfx_count % 3 == 0 ? 1 : 2;
        case 2:
            return bgfx_count % 2 == 0 ? 1 : 2;
        case 3:
            return 1;
        default:
            return 2;
    }
}

// Moves stars 0..499 right (horizontal) or down, wrapping at the window's far edge.
static void scroll_step(SDL_Surface *surface, int horizontal) {
    static const Uint16 grey[5] = {0x528A, 0x7BCF, 0xA514, 0xCE59, 0xFFDF};
    static const Uint16 cyan[5] = {0x028A, 0x03CF, 0x0514, 0x0659, 0x07DF};
    for (int i = 0; i < SCROLL_STARS; i++) {
        int g = i / GROUP_SIZE;
        erase_star(surface, i, starx[i], stary[i]);
        int32_t &pos = horizontal ? starx[i] : stary[i];
        pos += group_step(g);
        int lo = horizontal ? sx1 : sy1, hi = horizontal ? sx2 : sy2;
        if (pos >= hi) pos = lo;
        if (in_window(starx[i], stary[i]))
            draw_star(surface, i, starx[i], stary[i], horizontal ? grey[g] : cyan[g]);
    }
}

// Where the zoom star i is seen at depth z, around the centre (m, m).
static void zoom_point(int i, int m, int z, int *px, int *py) {
    *px = m + ((starx[i] - m) * 128) / z;
    *py = m + ((stary[i] - m) * 128) / z;
}

// Brings all 1000 stars one depth nearer, each along its ray from the centre.
static void zoom_step(SDL_Surface *surface) {
    int m = (sx2 - sx1) / 2;
    int px, py;
    for (int i = 0; i < NUM_STARS; i++) {
        if (stard[i]) {
            zoom_point(i, m, starz[i], &px, &py);
            erase_star(surface, i, px, py);
        }
        starz[i]--;
        if (starz[i] <= 0) starz[i] = 255;
        zoom_point(i, m, starz[i], &px, &py);
        if (!(sx1 < px && px < sx2 && sy1 < py && py < sy2)) continue;
        int v = (255 - starz[i]) / 8;
        draw_star(surface, i, px, py, getrgb(v, v, 0));
    }
}

void bgfx(int mode, SDL_Surface *surface) {
    bgfx_count++;
    if (!surface) return;
    int lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) < 0) return;
    // The stars are 16-bit pixels; any other depth would put writes beyond the rows.
    if (surface->format->BytesPerPixel == bp && surface->pixels) {
        if (mode == BGFX_HSCROLL)
            scroll_step(surface, 1);
        else if (mode == BGFX_VSCROLL)
            scroll_step(surface, 0);
        else if (mode == BGFX_ZOOM)
            zoom_step(surface);
    }
    if (lock) SDL_UnlockSurface(surface);
}
