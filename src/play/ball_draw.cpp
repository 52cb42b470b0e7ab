// The ball's images and its drawing with a backing image of the background.
#include "play/ball_draw.h"

#include <SDL.h>
#include <cstdio>
#include "play/tileset.h"
#include "shell/display.h"
#include "shell/startup.h"

// The screen rectangle where the ball was last drawn.
static SDL_Rect last_rect = {0, 0, 0, 0};

void init_Ballstruct(Ballstruct *b) {
    b->dy = 0;
    b->dx = 0;
    b->back = load_required_bmp("./data/tiles/ball1.bmp");
    char name[64];
    for (int n = 1; n <= NUM_COLORS; n++) {
        snprintf(name, sizeof name, "./data/tiles/ball%d.bmp", n);
        // The key colour is each image's top-left pixel.
        b->sprite[n - 1] = load_required_display_bmp(name, KEY_TOP_LEFT, 255);
    }
    b->w = (uint32_t)b->sprite[1]->w;
    b->h = (uint32_t)b->sprite[1]->h;
    b->dy = 2;
    b->drawn = 0;
}

void free_Ballstruct(Ballstruct *b) {
    for (auto &s : b->sprite)
        free_surface(&s);
    free_surface(&b->back);
}

// Fills b's backing image with the background under rectangle r.
static void fill_back(Ballstruct *b, const SDL_Rect &r) {
    SDL_Surface *bg = tileset.tile[TILE_BACKGROUND];
    if (!bg || !b->back) return;
    SDL_Rect src = r;
    SDL_Rect at = {0, 0, 0, 0};
    blit_copy(bg, &src, b->back, &at);
}

SDL_Rect ball_drawn_rect() { return last_rect; }

void set_ball_drawn_rect(Ballstruct *b, const SDL_Rect &r) {
    last_rect = r;
    fill_back(b, r);
}

void paint_ball(Ballstruct *b) {
    if (!screen) return;
    if (b->drawn == 1 && b->back) {
        SDL_Rect at = last_rect;
        blit_copy(b->back, nullptr, screen, &at);
    }
    SDL_Rect old = last_rect;
    last_rect.x = (Sint16)b->x;
    last_rect.y = (Sint16)(b->y + PLAYFIELD_Y);
    last_rect.w = (Uint16)b->w;
    last_rect.h = (Uint16)b->h;
    // back always holds background pixels, so erasing the ball also wipes a gate drawn
    // over it; the gates are redrawn right after the ball.
    fill_back(b, last_rect);
    // A colour outside 0..4 (a damaged level's start colour) is drawn as colour 0.
    int k = b->color >= 0 && b->color < NUM_COLORS ? b->color : 0;
    if (b->sprite[k]) {
        SDL_Rect at = last_rect;
        SDL_BlitSurface(b->sprite[k], nullptr, screen, &at);
    }
    if (b->drawn == 1) push_rect(old);
    push_rect(last_rect);
    b->drawn = 1;
}
