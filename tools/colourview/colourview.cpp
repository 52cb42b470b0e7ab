// The colour-vision views: draws one level and a chart of every tile and ball with the
// game's own playfield drawing, and writes each as seen with normal colour vision, in
// greyscale and through simulations of deuteranopia, protanopia and tritanopia.
// Usage: colourview LEVEL OUTDIR   (run from the build directory; reads ./data)
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "app/media.h"
#include "play/ball.h"
#include "play/level.h"
#include "play/tileset.h"
#include "shell/startup.h"

namespace {

// A way of seeing: a 3 x 3 matrix on linear RGB (the dichromacies at full severity, after
// Machado, Oliveira and Fernandes 2009), or luminance alone.
struct Vision {
    const char *name;
    float m[3][3];
    bool grey;
};

const Vision kVisions[] = {
    {"normal", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false},
    {"greyscale", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, true},
    {"deuteranopia",
     {{0.367322f, 0.860646f, -0.227968f},
      {0.280085f, 0.672501f, 0.047413f},
      {-0.011820f, 0.042940f, 0.968881f}},
     false},
    {"protanopia",
     {{0.152286f, 1.052583f, -0.204868f},
      {0.114503f, 0.786281f, 0.099216f},
      {-0.003882f, -0.048116f, 1.051998f}},
     false},
    {"tritanopia",
     {{1.255528f, -0.076749f, -0.178779f},
      {-0.078411f, 0.930809f, 0.147602f},
      {0.004733f, 0.691367f, 0.303900f}},
     false},
};

float to_linear(float v) {
    v /= 255;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

Uint8 to_srgb(float v) {
    v = v < 0 ? 0 : v > 1 ? 1 : v;
    v = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
    return (Uint8)std::lround(v * 255);
}

// Reads pixel (x, y) of a locked surface as 8-bit red, green and blue.
void get_rgb(SDL_Surface *s, int x, int y, Uint8 *r, Uint8 *g, Uint8 *b) {
    Uint8 *p = (Uint8 *)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    memcpy(&v, p, s->format->BytesPerPixel);
    SDL_GetRGB(v, s->format, r, g, b);
}

// Copies the screen rectangle (x0, y0, w, h) as vision v sees it and writes it to path as a
// 24-bit BMP. Returns 1, or 0 when the file cannot be written.
int save_view(const Vision &v, int x0, int y0, int w, int h, const std::string &path) {
    SDL_Surface *out = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF, 0xFF00, 0xFF0000, 0);
    if (!out) return 0;
    SDL_LockSurface(screen);
    SDL_LockSurface(out);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Uint8 r, g, b;
            get_rgb(screen, x0 + x, y0 + y, &r, &g, &b);
            float lin[3] = {to_linear(r), to_linear(g), to_linear(b)}, res[3];
            if (v.grey) {
                res[0] = res[1] = res[2] = 0.2126f * lin[0] + 0.7152f * lin[1] + 0.0722f * lin[2];
            } else {
                for (int i = 0; i < 3; i++)
                    res[i] = v.m[i][0] * lin[0] + v.m[i][1] * lin[1] + v.m[i][2] * lin[2];
            }
            Uint8 *p = (Uint8 *)out->pixels + y * out->pitch + x * 3;
            p[0] = to_srgb(res[0]);
            p[1] = to_srgb(res[1]);
            p[2] = to_srgb(res[2]);
        }
    SDL_UnlockSurface(out);
    SDL_UnlockSurface(screen);
    int ok = SDL_SaveBMP(out, path.c_str()) == 0;
    if (!ok) fprintf(stderr, "%s: %s\n", path.c_str(), SDL_GetError());
    SDL_FreeSurface(out);
    return ok;
}

// Draws the global level as the game shows it after a (re)start: every cell, the gates
// over the background, and the ball of colour k at (x, playfield y).
void draw_playfield() {
    del_level_layer();
    draw_level(&tileset);
    update_level(&tileset);
}

void draw_ball(int k, int x, int y) {
    SDL_Rect at = {(Sint16)x, (Sint16)(y + PLAYFIELD_Y), 0, 0};
    SDL_BlitSurface(ball.sprite[k], nullptr, screen, &at);
}

// The chart: one column per coloured kind and a row per colour, the ball of that colour
// in the last column, and the fourteen walls below.
enum { CHART_COLS = 10, CHART_ROWS = 8 };

void draw_chart() {
    static const int kinds[] = {TILE_SPIDER, TILE_SKORPION,  TILE_CRUCIFIX, TILE_SMOKE,
                                TILE_EGG,    TILE_SANDSTONE, TILE_SKULL};
    memset(&level, 0, sizeof level);
    for (int k = 0; k < NUM_COLORS; k++)
        for (int i = 0; i < 7; i++)
            level.grid[k][1 + i].code = (uint8_t)(kinds[i] + k);
    for (int n = 0; n < 14; n++)
        level.grid[6 + n / 7][1 + n % 7].code = (uint8_t)(TILE_WALL + n);
    level.grid[7][8].code = TILE_DEATH;
    draw_playfield();
    for (int k = 0; k < NUM_COLORS; k++)
        draw_ball(k, 8 * TILE_W + (TILE_W - (int)ball.w) / 2, k * TILE_H + (TILE_H - (int)ball.h) / 2);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: colourview LEVEL OUTDIR   (run from the build directory; reads ./data)\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    init();
    load_media();
    std::string dir = argv[2];
    int status = 0;

    char file[64];
    snprintf(file, sizeof file, "./data/level/level%d.dat", atoi(argv[1]));
    memset(&level, 0, sizeof level);
    if (!load_level(file, &level) || level.start_color >= NUM_COLORS) {
        fprintf(stderr, "%s: cannot read the level file\n", file);
        CleanUp();
        return 1;
    }
    draw_playfield();
    draw_ball(level.start_color, level.start_x, level.start_y);
    for (const Vision &v : kVisions)
        if (!save_view(v, 0, PLAYFIELD_Y, VISIBLE_COLS * TILE_W, VISIBLE_ROWS * TILE_H,
                       dir + "/level-" + v.name + ".bmp"))
            status = 1;

    draw_chart();
    for (const Vision &v : kVisions)
        if (!save_view(v, 0, PLAYFIELD_Y, CHART_COLS * TILE_W, CHART_ROWS * TILE_H,
                       dir + "/chart-" + v.name + ".bmp"))
            status = 1;
    CleanUp();
    return status;
}
