// The level in play: the 15 x 32 grid of tile codes, the time limit and the ball's
// start, with the 1934-byte level file that stores it.
#pragma once
#include <cstdint>
#include <cstdio>

enum {
    LEVEL_ROWS = 15,
    LEVEL_COLS = 32,
    VISIBLE_ROWS = 12,
    VISIBLE_COLS = 25,
    TILE_W = 32,
    TILE_H = 48,
    PLAYFIELD_Y = 24,  // screen y of the playfield's top edge
    LEVEL_FILE_SIZE = 1934,
};

const uint32_t LEVEL_MAGIC = 0xFFEEFFEE;

// Tile codes: one byte per cell. Coloured kinds are a base plus the colour 0..4.
enum {
    TILE_EMPTY = 0,
    TILE_WALL = 1,  // walls are 1..14
    TILE_WALL_LAST = 14,
    TILE_SPIDER = 20,
    TILE_SMOKE = 25,  // colour gate
    TILE_SKORPION = 30,
    TILE_CRUCIFIX = 40,  // colour changer
    TILE_EGG = 50,
    TILE_SANDSTONE = 60,
    TILE_SKULL = 70,
    TILE_DEATH = 75,        // kills a ball of any colour
    TILE_BACKGROUND = 255,  // the tileset slot of the full-screen background
};
enum { NUM_COLORS = 5 };

// One grid cell: the tile code and three bytes that only travel with the file.
struct Cell {
    uint8_t code;
    uint8_t extra[3];
};

struct Level {
    uint32_t magic;
    uint8_t version;
    Cell grid[LEVEL_ROWS][LEVEL_COLS];
    uint8_t minutes;
    uint8_t seconds;
    uint8_t reserved;
    uint16_t start_x;     // screen pixels, left edge of the ball
    uint16_t start_y;     // playfield pixels (screen y - 24), top edge of the ball
    uint8_t start_color;  // 0..4
    uint8_t start_down;   // nonzero: the ball starts moving down
};

// The level in play.
extern Level level;

// Reads a level file into lvl; 1 when it opened and its signature matched. A short
// file is read as far as it goes; fields it does not reach keep their values.
int load_level(const char *path, Level *lvl);
// The same from an open stream, read from where it stands (the fuzzer feeds it from
// memory); 1 when the signature matched. The stream is left open.
int load_level_file(FILE *f, Level *lvl);
// Writes lvl (with the signature and version 1 stored into it); 0 when the file
// cannot be created.
int save_level(const char *path, Level *lvl);
// 1 when no spider or skorpion of any colour is left in the global level.
int level_won();
// 1 when (row, col) lies inside the grid.
int in_grid(int row, int col);
// The code of cell (row, col) of lvl, or TILE_WALL for a cell outside the grid.
uint8_t cell_code(const Level *lvl, int row, int col);
