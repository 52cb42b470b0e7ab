// The colour marks: every coloured tile and every ball carries its colour's own shape, so
// that the five colours of a kind stay apart when only brightness is seen, as by a player
// who cannot tell the hues apart.
#include <SDL.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "harness.h"
#include "play/ball.h"
#include "play/ball_draw.h"
#include "play/level.h"
#include "play/tileset.h"
#include "shell/startup.h"

namespace {

// The screen rectangle (x, y, w, h) in greyscale (each pixel's luma), normalised to mean 0
// and deviation 1: what is left is the picture's pattern of light and dark, not how bright
// its colour is.
struct Pattern {
    int w, h;
    std::vector<double> v;
};

Pattern grey_pattern(int x0, int y0, int w, int h) {
    Pattern p = {w, h, {}};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            SDL_Color c = read_rgb(screen, x0 + x, y0 + y);
            p.v.push_back(0.299 * c.r + 0.587 * c.g + 0.114 * c.b);
        }
    double mean = 0, var = 0;
    for (double v : p.v)
        mean += v;
    mean /= p.v.size();
    for (double v : p.v)
        var += (v - mean) * (v - mean);
    double sd = std::sqrt(var / p.v.size());
    for (double &v : p.v)
        v = sd > 0 ? (v - mean) / sd : 0;
    return p;
}

// How far two patterns of one size differ where they differ most: the largest mean
// absolute difference over any 6 x 6 patch, about the size of a mark's arm or corner.
double patch_difference(const Pattern &a, const Pattern &b) {
    const int n = 6;
    double most = 0;
    for (int y0 = 0; y0 + n <= a.h; y0++)
        for (int x0 = 0; x0 + n <= a.w; x0++) {
            double d = 0;
            for (int y = y0; y < y0 + n; y++)
                for (int x = x0; x < x0 + n; x++)
                    d += std::fabs(a.v[y * a.w + x] - b.v[y * a.w + x]);
            most = std::max(most, d / (n * n));
        }
    return most;
}

}  // namespace

TEST(ColourMarks, FiveColoursOfEveryKindAndTheBallsDifferInGreyscale) {
    harness_init();
    static const struct {
        const char *name;
        int base;
    } kinds[] = {{"spider", TILE_SPIDER}, {"skorpion", TILE_SKORPION}, {"colour changer", TILE_CRUCIFIX},
                 {"gate", TILE_SMOKE},    {"egg", TILE_EGG},           {"sandstone", TILE_SANDSTONE},
                 {"skull", TILE_SKULL}};
    const int num_kinds = sizeof kinds / sizeof kinds[0];
    // Row k holds the kinds of colour k, drawn as play draws them (the gates blended at
    // half opacity over the background); the balls go on the empty cells of the next column.
    memset(&level, 0, sizeof level);
    for (int k = 0; k < NUM_COLORS; k++)
        for (int i = 0; i < num_kinds; i++)
            level.grid[k][1 + i].code = (uint8_t)(kinds[i].base + k);
    del_level_layer();
    draw_level(&tileset);
    update_level(&tileset);
    const int ball_x = (1 + num_kinds) * TILE_W + 6, ball_y = PLAYFIELD_Y + 14;
    for (int k = 0; k < NUM_COLORS; k++) {
        SDL_Rect at = {(Sint16)ball_x, (Sint16)(ball_y + k * TILE_H), 0, 0};
        SDL_BlitSurface(ball.sprite[k], nullptr, screen, &at);
    }

    // Two colours merely brighter or darker than each other come out alike here; the
    // marks set them at least 0.7 deviations apart over a whole patch.
    for (int i = 0; i <= num_kinds; i++) {
        const char *name = i < num_kinds ? kinds[i].name : "ball";
        std::vector<Pattern> pattern;
        for (int k = 0; k < NUM_COLORS; k++)
            pattern.push_back(i < num_kinds
                                  ? grey_pattern((1 + i) * TILE_W, PLAYFIELD_Y + k * TILE_H, TILE_W, TILE_H)
                                  : grey_pattern(ball_x, ball_y + k * TILE_H, (int)ball.w, (int)ball.h));
        for (int a = 0; a < NUM_COLORS; a++)
            for (int b = a + 1; b < NUM_COLORS; b++)
                EXPECT_GT(patch_difference(pattern[a], pattern[b]), 0.7)
                    << name << "s of colours " << a << " and " << b << " look alike in greyscale";
    }
}

// A ball colour outside 0..4 (a damaged level's start colour) is drawn as colour 0.
TEST(ColourMarks, BallOfAColourOutsideTheFiveIsDrawnAsColourZero) {
    harness_init();
    Ballstruct saved = ball;
    // The pixels of the ball's rectangle after drawing it in colour.
    auto drawn_in = [](int colour) {
        ball.color = colour;
        ball.x = 100;
        ball.y = 100;
        ball.drawn = 0;
        paint_ball(&ball);
        std::vector<Uint32> px;
        for (int y = 0; y < (int)ball.h; y++)
            for (int x = 0; x < (int)ball.w; x++)
                px.push_back(read_pixel(screen, 100 + x, 100 + PLAYFIELD_Y + y));
        return px;
    };
    std::vector<Uint32> zero = drawn_in(0);
    EXPECT_NE(drawn_in(1), zero);
    for (int bad : {-1, (int)NUM_COLORS, 9})
        EXPECT_EQ(drawn_in(bad), zero) << "colour " << bad;
    ball = saved;
}
