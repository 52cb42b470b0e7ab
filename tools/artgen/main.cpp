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
#include "screens.h"
#include "tiles.h"

// Makes directory path (one level; its parent exists).
static void make_dir(const std::string &path) { mkdir(path.c_str(), 0755); }

// Writes the tiles and the balls into dir/tiles.
static void write_tiles(const std::string &dir) {
    char name[64];
    save_bmp(tile_black(), dir + "/black.bmp");
    for (int n = 1; n <= TILE_WALL_LAST; n++) {
        snprintf(name, sizeof name, "/wall%d.bmp", n);
        save_bmp(tile_wall(n), dir + name);
    }
    static const struct {
        const char *stem;
        Image (*draw)(int);
    } kinds[] = {{"spider", tile_spider}, {"skorpion", tile_skorpion},   {"crucifix", tile_crucifix},
                 {"egg", tile_egg},       {"sandstone", tile_sandstone}, {"skull", tile_skull},
                 {"smoke", tile_smoke},   {"ball", ball_image}};
    for (const auto &kind : kinds)
        for (int k = 0; k < NUM_COLORS; k++) {
            snprintf(name, sizeof name, "/%s%d.bmp", kind.stem, k + 1);
            save_bmp(kind.draw(k), dir + name);
        }
    save_bmp(tile_death(), dir + "/skull.bmp");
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
