// The tileset and the drawing of the playfield, with the cache of gate composites.
#include "play/tileset.h"

#include <cstdio>
#include "play/blocks.h"
#include "play/level.h"
#include "shell/display.h"
#include "shell/startup.h"

Tileset tileset;
SDL_Surface *level_layer[LEVEL_ROWS * LEVEL_COLS];

int load_tileset(int, Tileset *ts) {
    for (auto &s : ts->tile)
        s = nullptr;
    // Every code of every kind, in the order of the table; a tile that cannot be loaded
    // ends start-up. A translucent kind is kept at half opacity in the display's format.
    for (int i = 0; i < num_block_kinds; i++) {
        const BlockKind &k = block_kinds[i];
        for (int code = k.base; code < k.base + k.count; code++) {
            char picture[32], name[64];
            snprintf(name, sizeof name, "./data/tiles/%s", block_picture(code, picture, sizeof picture));
            ts->tile[code] = k.flags & BLOCK_TRANSLUCENT ? load_required_display_bmp(name, KEY_NONE, 127)
                                                         : load_required_bmp(name);
        }
    }
    ts->tile[TILE_BACKGROUND] = load_required_bmp("./data/tiles/background.bmp");
    return 1;
}

void free_Tileset(Tileset *ts) {
    for (auto &s : ts->tile)
        free_surface(&s);  // start-up failures may clean up twice
}

SDL_Surface *tile_image(const Tileset *ts, int code) {
    SDL_Surface *s = ts->tile[code & 0xFF];
    // A code without an image (a damaged or hand-edited level) shows as wall 1, which
    // is also how the ball treats it: a plain bounce.
    if (!s || code == TILE_BACKGROUND) s = ts->tile[TILE_WALL];
    return s;
}

int restore_background(const Tileset *ts, SDL_Surface *to, const SDL_Rect &r) {
    SDL_Surface *bg = ts->tile[TILE_BACKGROUND];
    if (!bg || !to) return 0;
    SDL_Rect src = r, at = r;  // the blit clips its rectangles; r stays whole
    blit_copy(bg, &src, to, &at);
    return 1;
}

// The screen rectangle of cell (row, col) with the size of image s.
static SDL_Rect cell_rect(int row, int col, const SDL_Surface *s) {
    SDL_Rect r;
    r.x = (Sint16)(TILE_W * col);
    r.y = (Sint16)(TILE_H * row + PLAYFIELD_Y);
    r.w = s ? (Uint16)s->w : 0;
    r.h = s ? (Uint16)s->h : 0;
    return r;
}

void draw_level(Tileset *ts) {
    if (!screen) return;
    for (int row = 0; row < LEVEL_ROWS; row++) {
        for (int col = 0; col < LEVEL_COLS; col++) {
            int code = level.grid[row][col].code;
            if (code == TILE_EMPTY) {
                restore_background(ts, screen, cell_rect(row, col, ts->tile[TILE_EMPTY]));
            } else {
                SDL_Surface *img = tile_image(ts, code);
                if (!img) continue;
                SDL_Rect r = cell_rect(row, col, img);
                blit_copy(img, nullptr, screen, &r);
            }
        }
    }
}

// Builds the opaque composite of a gate over the background behind its cell.
static SDL_Surface *build_gate(Tileset *ts, SDL_Surface *gate, const SDL_Rect &r) {
    if (!ts->tile[TILE_EMPTY]) return nullptr;
    SDL_Surface *canvas = SDL_DisplayFormat(ts->tile[TILE_EMPTY]);
    if (!canvas) return nullptr;
    SDL_Surface *bg = ts->tile[TILE_BACKGROUND];
    if (bg) {
        SDL_Rect src = r;
        SDL_Rect at = {0, 0, 0, 0};
        SDL_BlitSurface(bg, &src, canvas, &at);
    }
    SDL_Rect at = {0, 0, 0, 0};
    SDL_BlitSurface(gate, nullptr, canvas, &at);
    return canvas;
}

void update_level(Tileset *ts) {
    if (!screen) return;
    // Cell by cell in the order of the composites, row by row.
    for (int i = 0; i < LEVEL_ROWS * LEVEL_COLS; i++) {
        int row = i / LEVEL_COLS, col = i % LEVEL_COLS;
        int code = level.grid[row][col].code;
        if (!block_is(code, BLOCK_TRANSLUCENT)) continue;
        SDL_Surface *gate = ts->tile[code];
        if (!gate) continue;
        SDL_Rect r = cell_rect(row, col, gate);
        if (!level_layer[i]) level_layer[i] = build_gate(ts, gate, r);
        if (!level_layer[i]) continue;
        SDL_Rect at = r;
        blit_copy(level_layer[i], nullptr, screen, &at);
        push_rect(r);
    }
}

void del_level_layer() {
    for (auto &composite : level_layer)
        free_surface(&composite);
}
