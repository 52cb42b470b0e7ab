// The level overview: draws every level with the game's own tiles and playfield
// drawing, and lays them out at half size on one contact sheet, each with its number
// (1 to 18, as the game shows it), name, code and time limit.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "app/media.h"
#include "levelsrc.h"
#include "play/ball.h"
#include "play/level.h"
#include "play/tileset.h"
#include "screens/codes.h"
#include "shell/startup.h"

namespace {

enum {
    COLS = 3,
    PANEL_W = VISIBLE_COLS * TILE_W / 2,  // 400
    PANEL_H = VISIBLE_ROWS * TILE_H / 2,  // 288
    LABEL_LINE = 24,  // the font's line (22 pixels) and a little air: two lines never overlap
    LABEL_H = 2 * LABEL_LINE + 2,
    MARGIN = 12,
};

// Reads pixel (x, y) of a locked surface as 8-bit red, green and blue.
void get_rgb(SDL_Surface *s, int x, int y, Uint8 *r, Uint8 *g, Uint8 *b) {
    Uint8 *p = (Uint8 *)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    switch (s->format->BytesPerPixel) {
        case 2:
            v = *(Uint16 *)p;
            break;
        case 4:
            v = *(Uint32 *)p;
            break;
        default:
            memcpy(&v, p, s->format->BytesPerPixel);
            break;
    }
    SDL_GetRGB(v, s->format, r, g, b);
}

void put_rgb(SDL_Surface *s, int x, int y, Uint8 r, Uint8 g, Uint8 b) {
    Uint32 *p = (Uint32 *)((Uint8 *)s->pixels + y * s->pitch) + x;
    *p = SDL_MapRGB(s->format, r, g, b);
}

// Copies the visible playfield of the screen into the sheet at (ox, oy), averaging
// each 2 x 2 block of pixels into one.
void shrink_playfield(SDL_Surface *sheet, int ox, int oy) {
    SDL_LockSurface(screen);
    SDL_LockSurface(sheet);
    for (int y = 0; y < PANEL_H; y++)
        for (int x = 0; x < PANEL_W; x++) {
            int sr = 0, sg = 0, sb = 0;
            for (int dy = 0; dy < 2; dy++)
                for (int dx = 0; dx < 2; dx++) {
                    Uint8 r, g, b;
                    get_rgb(screen, 2 * x + dx, PLAYFIELD_Y + 2 * y + dy, &r, &g, &b);
                    sr += r;
                    sg += g;
                    sb += b;
                }
            put_rgb(sheet, ox + x, oy + y, (Uint8)(sr / 4), (Uint8)(sg / 4), (Uint8)(sb / 4));
        }
    SDL_UnlockSurface(sheet);
    SDL_UnlockSurface(screen);
}

// Draws one label line at (x, y), cut at the panel's width.
void label(SDL_Surface *sheet, const std::string &text, int x, int y, SDL_Color fg) {
    SDL_Color bg = {24, 24, 32, 0};
    SDL_Surface *t = TTF_RenderText_Shaded(font, text.c_str(), fg, bg);
    if (!t) return;
    SDL_Rect part = {0, 0, (Uint16)(t->w < PANEL_W ? t->w : PANEL_W), (Uint16)t->h};
    SDL_Rect at = {(Sint16)x, (Sint16)y, 0, 0};
    SDL_BlitSurface(t, &part, sheet, &at);
    SDL_FreeSurface(t);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: levelview OUTPUT.bmp   (run from the build directory; reads ./data)\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    init();
    load_media();

    int rows = (numpassword + COLS - 1) / COLS;
    int sheet_w = COLS * PANEL_W + (COLS + 1) * MARGIN;
    int sheet_h = rows * (PANEL_H + LABEL_H) + (rows + 1) * MARGIN;
    SDL_Surface *sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, sheet_w, sheet_h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 24, 24, 32));
    SDL_Color white = {255, 255, 255, 0}, grey = {170, 170, 190, 0};
    int status = 0;
    for (int n = 0; n < numpassword; n++) {
        int ox = MARGIN + (n % COLS) * (PANEL_W + MARGIN);
        int oy = MARGIN + (n / COLS) * (PANEL_H + LABEL_H + MARGIN);
        LevelSource src;
        SourceError err;
        std::string path = std::string(XZ_LEVELS_DIR) + "/level" + std::to_string(n) + ".txt";
        std::string name = "(missing)";
        if (load_level_source(path, &src, &err)) {
            name = src.name;
        } else {
            fprintf(stderr, "%s\n", format_error(path, err).c_str());
            status = 1;
        }
        char file[64];
        snprintf(file, sizeof file, "./data/level/level%d.dat", n);
        memset(&level, 0, sizeof level);
        if (!load_level(file, &level)) {
            fprintf(stderr, "%s: cannot read the level file\n", file);
            status = 1;
        }
        del_level_layer();
        draw_level(&tileset);
        update_level(&tileset);
        if (level.start_color < NUM_COLORS && ball.sprite[level.start_color]) {
            SDL_Rect at = {(Sint16)level.start_x, (Sint16)(level.start_y + PLAYFIELD_Y), 0, 0};
            SDL_BlitSurface(ball.sprite[level.start_color], nullptr, screen, &at);
        }
        shrink_playfield(sheet, ox, oy + LABEL_H);
        char line[160];
        snprintf(line, sizeof line, "%d  %s", n + 1, name.c_str());
        label(sheet, line, ox, oy, white);
        snprintf(line, sizeof line, "code %s   %d:%02d   %s, %s", passwd[n], level.minutes, level.seconds,
                 color_name(level.start_color), level.start_down ? "down" : "up");
        label(sheet, line, ox, oy + LABEL_LINE, grey);
    }
    if (SDL_SaveBMP(sheet, argv[1]) != 0) {
        fprintf(stderr, "%s: %s\n", argv[1], SDL_GetError());
        status = 1;
    }
    SDL_FreeSurface(sheet);
    CleanUp();
    return status;
}
