// The level record, its 1934-byte file format and the won test.
#include "play/level.h"

#include <cstdio>
#include "play/blocks.h"
#include "shell/bytes.h"
#include "shell/files.h"

// Moves levels between memory and disk field by field, one byte or little-endian integer at a
// time, so padding inside Level never reaches the file. The loader and the writer go through the
// fields in the same order; a change to one needs the same change in the other and in the size sum
// below.
static_assert(sizeof(Cell) == 4, "a grid cell is 4 bytes in the level file");
// Signature 4, version 1, grid 15 * 32 * 4 = 1920, three single bytes, two 16-bit start positions,
// colour and direction: 1934.
static_assert(4 + 1 + LEVEL_ROWS * LEVEL_COLS * 4 + 3 + 2 + 2 + 1 + 1 == LEVEL_FILE_SIZE,
              "the level file holds the record's fields without padding");

Level level;

int in_grid(int row, int col) { return row >= 0 && row < LEVEL_ROWS && col >= 0 && col < LEVEL_COLS; }

// The wall answer for outside cells lets a caller look past the grid's edge without a bounds check
// of its own.
uint8_t cell_code(const Level *lvl, int row, int col) {
    if (!in_grid(row, col)) return TILE_WALL;
    return lvl->grid[row][col].code;
}

int load_level_file(FILE *f, Level *lvl) {
    // The signature is taken as far as it was read, so a rejected file leaves its
    // first bytes in magic and everything else untouched.
    unsigned char m[4];
    size_t got = fread(m, 1, 4, f);
    if (got < 4) {
        for (size_t i = 0; i < got; i++) {
            // Replaces byte i alone: for i = 1, bits 8..15 are cleared and take m[1].
            lvl->magic = (lvl->magic & ~(0xFFu << (8 * i))) | ((uint32_t)m[i] << (8 * i));
        }
        return 0;
    }
    lvl->magic = (uint32_t)m[0] | ((uint32_t)m[1] << 8) | ((uint32_t)m[2] << 16) | ((uint32_t)m[3] << 24);
    if (lvl->magic != LEVEL_MAGIC) return 0;
    // Reads after the signature are not checked: a short file keeps the values of the
    // fields it does not reach.
    if (read_u8(f, &lvl->version)) {
        // The first failed read clears ok, which ends both loops and skips the later fields; the
        // result is still 1.
        int ok = 1;
        for (int r = 0; ok && r < LEVEL_ROWS; r++) {
            for (int c = 0; ok && c < LEVEL_COLS; c++) {
                Cell &cell = lvl->grid[r][c];
                ok = read_u8(f, &cell.code);
                for (int i = 0; ok && i < 3; i++)
                    ok = read_u8(f, &cell.extra[i]);
            }
        }
        ok = ok && read_u8(f, &lvl->minutes);
        ok = ok && read_u8(f, &lvl->seconds);
        ok = ok && read_u8(f, &lvl->reserved);
        ok = ok && read_u16le(f, &lvl->start_x);
        ok = ok && read_u16le(f, &lvl->start_y);
        ok = ok && read_u8(f, &lvl->start_color);
        ok = ok && read_u8(f, &lvl->start_down);
    }
    return 1;
}

int load_level(const char *path, Level *lvl) {
    FILE *f = open_regular(path);
    if (!f) return 0;
    int ok = load_level_file(f, lvl);
    fclose(f);
    return ok;
}

int save_level(const char *path, Level *lvl) {
    FILE *f = fopen(path, "wb");
    if (!f) return 0;
    lvl->magic = LEVEL_MAGIC;
    lvl->version = 1;
    int ok = write_u32le(f, lvl->magic) && write_u8(f, lvl->version);
    for (int r = 0; ok && r < LEVEL_ROWS; r++) {
        for (int c = 0; ok && c < LEVEL_COLS; c++) {
            const Cell &cell = lvl->grid[r][c];
            ok = write_u8(f, cell.code) && fwrite(cell.extra, 1, 3, f) == 3;
        }
    }
    ok = ok && write_u8(f, lvl->minutes) && write_u8(f, lvl->seconds) && write_u8(f, lvl->reserved);
    ok = ok && write_u16le(f, lvl->start_x) && write_u16le(f, lvl->start_y);
    ok = ok && write_u8(f, lvl->start_color) && write_u8(f, lvl->start_down);
    // Closing flushes buffered bytes, so a write error may first show here.
    if (fclose(f) != 0) ok = 0;
    return ok;
}

// Scans all 15 x 32 cells, so a target outside the visible 12 x 25 also keeps the level going.
int level_won() {
    for (int r = 0; r < LEVEL_ROWS; r++) {
        for (int c = 0; c < LEVEL_COLS; c++) {
            if (block_is(level.grid[r][c].code, BLOCK_TARGET)) return 0;
        }
    }
    return 1;
}
