// The tileset (one image per tile code plus the background) and the drawing of the
// playfield, with the cache of ready-made colour-gate composites.
#pragma once
#include <SDL.h>
#include "play/level.h"

struct Tileset {
    SDL_Surface *tile[256];
};

// The game's tiles, loaded once at start-up.
extern Tileset tileset;
// Composite images of the gate cells, one per cell, built on first use.
extern SDL_Surface *level_layer[LEVEL_ROWS * LEVEL_COLS];

// Loads every tile image; a missing one ends start-up (startup_fail). Returns 1.
int load_tileset(int n, Tileset *ts);
// Releases every image the table holds.
void free_Tileset(Tileset *ts);
// The image that draws code: its own slot, or wall 1 for a code without an image.
SDL_Surface *tile_image(const Tileset *ts, int code);
// Draws all 480 cells of the global level onto screen (no display push).
void draw_level(Tileset *ts);
// Redraws every gate cell from its composite and pushes each cell.
void update_level(Tileset *ts);
// Empties the gate composite cache.
void del_level_layer();
// Copies rectangle r of ts's background image to the same place on surface to.
// Returns 1 when copied, 0 without a background or a surface.
int restore_background(const Tileset *ts, SDL_Surface *to, const SDL_Rect &r);
