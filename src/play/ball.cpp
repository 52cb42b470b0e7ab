// The ball: its images, its drawing and its movement through the grid.
#include "play/ball.h"

#include <cstdio>
#include "shell/startup.h"

Ballstruct ball;

void init_Ballstruct(Ballstruct *b) {
    b->dy = 0;
    b->dx = 0;
    b->back = load_required_bmp("./data/tiles/ball1.bmp");
    char name[64];
    for (int n = 1; n <= 5; n++) {
        snprintf(name, sizeof name, "./data/tiles/ball%d.bmp", n);
        b->tmp = load_required_bmp(name);
        // The key colour is the image's top-left pixel, read from its pixel data.
        Uint32 key = 0;
        if (SDL_LockSurface(b->tmp) == 0) {
            const Uint8 *p = (const Uint8 *)b->tmp->pixels;
            int bpp = b->tmp->format->BytesPerPixel;
            for (int i = 0; i < bpp; i++) key |= (Uint32)p[i] << (8 * i);
            SDL_UnlockSurface(b->tmp);
        }
        SDL_SetColorKey(b->tmp, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
        b->sprite[n - 1] = SDL_DisplayFormat(b->tmp);
        SDL_FreeSurface(b->tmp);
        b->tmp = nullptr;
        if (!b->sprite[n - 1]) startup_fail(name, SDL_GetError());
    }
    b->w = (uint32_t)b->sprite[1]->w;
    b->h = (uint32_t)b->sprite[1]->h;
    b->dy = 2;
    b->drawn = 0;
}

void free_Ballstruct(Ballstruct *b) {
    for (auto &s : b->sprite) {
        if (s) SDL_FreeSurface(s);
        s = nullptr;
    }
    if (b->back) SDL_FreeSurface(b->back);
    b->back = nullptr;
}
