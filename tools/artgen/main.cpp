// artgen: draws every picture of the game and writes it as a 16-bit RGB565 BMP, and the
// desktop icon as a 24-bit one.
// Usage: artgen <data directory> <icon file>
#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>
#include <cstdio>
#include <string>

#include "paint.h"
#include "palette.h"
#include "play/blocks.h"
#include "screens.h"
#include "tiles.h"

// Makes directory path (one level; its parent exists).
static void make_dir(const std::string &path) { mkdir(path.c_str(), 0755); }

// Writes the tile of every code of the block table, the background and the balls into
// dir/tiles.
static void write_tiles(const std::string &dir) {
    for (int i = 0; i < num_block_kinds; i++) {
        const BlockKind &k = block_kinds[i];
        for (int code = k.base; code < k.base + k.count; code++) {
            char picture[32];
            save_bmp(tile_picture(code), dir + "/" + block_picture(code, picture, sizeof picture));
        }
    }
    for (int k = 0; k < NUM_COLORS; k++)
        save_bmp(ball_image(k), dir + "/ball" + std::to_string(k + 1) + ".bmp");
    save_bmp(tile_background(), dir + "/background.bmp");
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: artgen <data directory> <icon file>\n");
        return 1;
    }
    if (TTF_Init() != 0) {
        fprintf(stderr, "artgen: TTF_Init: %s\n", TTF_GetError());
        return 1;
    }
    std::string data = argv[1];
    make_dir(data);
    make_dir(data + "/tiles");
    make_dir(data + "/art");
    write_tiles(data + "/tiles");
    write_pictures(data + "/art");
    save_bmp24(icon_image(), argv[2]);
    close_picture_fonts();
    TTF_Quit();
    return 0;
}
