// Display pushes, text output and playfield drawing on the real (headless) screen.
#include <gtest/gtest.h>
#include <cstring>
#include "harness.h"
#include "play/level.h"
#include "play/tileset.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/text.h"

namespace {
// The background image's pixel at (x, y), in the screen's format.
Uint32 background_pixel(int x, int y) {
    SDL_Surface *bg = tileset.tile[TILE_BACKGROUND];
    Uint8 r, g, b;
    SDL_GetRGB(read_pixel(bg, x, y), bg->format, &r, &g, &b);
    return SDL_MapRGB(screen->format, r, g, b);
}

// 1 when c is the gate colour g blended at about half opacity over the background b.
// The 16-bit blitters keep only a few bits of the opacity, hence the margin.
bool half_blend(int c, int g, int b) {
    double expected = b + (g - b) * 0.5;
    double margin = 0.08 * (g > b ? g - b : b - g) + 9;
    return c >= expected - margin && c <= expected + margin;
}

struct Screen : testing::Test {
    void SetUp() override {
        harness_init();
        memset(&level, 0, sizeof level);
        del_level_layer();
        flush_pushes();
    }
};
}  // namespace

TEST_F(Screen, RectanglesOfAFrameReachTheDisplayInOneCall) {
    for (int i = 0; i < 2000; i++) {
        SDL_Rect r = {(Sint16)(i % 800), (Sint16)(i / 800), 1, 1};
        push_rect(r);
    }
    EXPECT_EQ(pending_pushes(), 2000);
    long before = display_calls;
    WaitFrame();
    EXPECT_EQ(display_calls - before, 1);
    EXPECT_EQ(pending_pushes(), 0);
}

TEST_F(Screen, WholeScreenPushIsMadeAtOnceAndSubsumesPendingRects) {
    SDL_Rect r = {10, 10, 5, 5};
    push_rect(r);
    long before = display_calls;
    push_screen();
    EXPECT_EQ(display_calls - before, 1);
    EXPECT_EQ(pending_pushes(), 0);
}

TEST_F(Screen, RectanglesAreClippedToTheScreen) {
    SDL_Rect off = {790, 590, 40, 40};
    push_rect(off);
    SDL_Rect gone = {900, 10, 5, 5};
    push_rect(gone);
    EXPECT_EQ(pending_pushes(), 1);
    flush_pushes();
}

TEST_F(Screen, TextRectangleIsRecordedAndCentred) {
    put_text("LEVEL: 01  ", 120, 4, white, 1);
    EXPECT_EQ(dst.x, 120);
    EXPECT_EQ(dst.y, 4);
    EXPECT_GT(dst.w, 0);
    EXPECT_GT(dst.h, 10);
    int w = dst.w;
    put_text_centered("LEVEL: 01  ", 350, white, 0);
    EXPECT_EQ(dst.x, (800 - w) / 2);
    EXPECT_EQ(dst.w, w);
    put_text("", 5, 6, white, 1);
    EXPECT_EQ(dst.w, 0);
    EXPECT_EQ(dst.h, 0);
}

TEST_F(Screen, EmptyCellShowsTheBackgroundNotTheBlackTile) {
    for (int c = 0; c < LEVEL_COLS; c++)
        level.grid[0][c].code = TILE_WALL + 2;
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 1, 2, 3));
    draw_level(&tileset);
    // Cell (3, 4) is empty: its pixels are the background's at the same place.
    for (int y : {3 * 48 + 24, 3 * 48 + 24 + 30}) {
        for (int x : {4 * 32, 4 * 32 + 17})
            EXPECT_EQ(read_pixel(screen, x, y), background_pixel(x, y));
    }
}

// The playfield is drawn from the tileset it is given: empty cells show that tileset's
// background, not the game's.
TEST_F(Screen, EmptyCellsComeFromTheGivenTilesetsBackground) {
    Tileset own;
    memset(&own, 0, sizeof own);
    const SDL_PixelFormat *f = screen->format;
    own.tile[TILE_EMPTY] =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 48, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
    own.tile[TILE_BACKGROUND] =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
    const Uint32 green = SDL_MapRGB(screen->format, 0, 255, 0);
    SDL_FillRect(own.tile[TILE_EMPTY], nullptr, 0);
    SDL_FillRect(own.tile[TILE_BACKGROUND], nullptr, green);
    SDL_FillRect(screen, nullptr, 0);
    draw_level(&own);
    EXPECT_EQ(read_pixel(screen, 4 * 32 + 5, 3 * 48 + 24 + 5), green);
    SDL_FreeSurface(own.tile[TILE_EMPTY]);
    SDL_FreeSurface(own.tile[TILE_BACKGROUND]);
}

TEST_F(Screen, CodeWithoutAnImageIsDrawnAsWallOne) {
    level.grid[2][2].code = 37;
    level.grid[2][3].code = TILE_WALL;
    draw_level(&tileset);
    for (int dy : {0, 20, 47})
        for (int dx : {0, 15, 31})
            EXPECT_EQ(read_pixel(screen, 64 + dx, 2 * 48 + 24 + dy),
                      read_pixel(screen, 96 + dx, 2 * 48 + 24 + dy));
}

TEST_F(Screen, GatesGetOneCompositeEachOverTheirOwnBackground) {
    update_level(&tileset);
    EXPECT_EQ(pending_pushes(), 0);  // no gates: nothing drawn or pushed

    level.grid[1][1].code = TILE_SMOKE + 2;
    level.grid[6][20].code = TILE_SMOKE + 2;
    level.grid[13][28].code = TILE_SMOKE + 2;  // off screen: built, not visible
    draw_level(&tileset);
    update_level(&tileset);
    SDL_Surface *a = level_layer[32 * 1 + 1];
    SDL_Surface *b = level_layer[32 * 6 + 20];
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(level_layer[32 * 13 + 28]);
    EXPECT_EQ(pending_pushes(), 2);
    // Each composite shows the gate blended over the background behind its own cell.
    SDL_Surface *gate = tileset.tile[TILE_SMOKE + 2];
    for (int i = 0; i < 2; i++) {
        SDL_Surface *comp = i ? b : a;
        int cx = i ? 20 * 32 : 32, cy = i ? 6 * 48 + 24 : 48 + 24;
        Uint8 r, g, bl, gr, gg, gb, br, bg, bb;
        SDL_GetRGB(read_pixel(comp, 5, 5), comp->format, &r, &g, &bl);
        SDL_GetRGB(read_pixel(gate, 5, 5), gate->format, &gr, &gg, &gb);
        SDL_GetRGB(background_pixel(cx + 5, cy + 5), screen->format, &br, &bg, &bb);
        EXPECT_TRUE(half_blend(r, gr, br)) << (int)r << " from " << (int)gr << " over " << (int)br;
        EXPECT_TRUE(half_blend(g, gg, bg)) << (int)g << " from " << (int)gg << " over " << (int)bg;
        EXPECT_TRUE(half_blend(bl, gb, bb)) << (int)bl << " from " << (int)gb << " over " << (int)bb;
        // The screen shows the composite in the cell.
        EXPECT_EQ(read_pixel(screen, cx + 5, cy + 5), read_pixel(comp, 5, 5));
    }
    // A cache emptied by a level load builds fresh composites.
    del_level_layer();
    EXPECT_FALSE(level_layer[32 * 1 + 1]);
    flush_pushes();
}

// Text is an opaque box on black in any colour: drawn over red, no red is left inside
// its rectangle, and it is as wide as the same line in the game's font at the game's
// size, 14 points at 96 dpi (18.7 pixels, opened at 19).
TEST_F(Screen, TextIsAnOpaqueBoxOnBlackAtTheGamesSize) {
    const struct {
        const char *text;
        SDL_Color colour;
    } cases[] = {
        {"SCORE: 000120  ", white},
        {"you made a highscore (#3) ", rgb(255, 0, 0)},
        {"THE END ?", rgb(0, 0, 238)},
        {"you can be called a zarnok master.", rgb(0, 255, 255)},
    };
    TTF_Font *sized = TTF_OpenFont("./data/font/exlogo.ttf", 19);
    ASSERT_NE(sized, nullptr);
    const Uint32 red = SDL_MapRGB(screen->format, 255, 0, 0);
    const Uint32 green = SDL_MapRGB(screen->format, 0, 255, 0);
    for (const auto &c : cases) {
        // Red under the text, or green under red text.
        const Uint32 under = c.colour.r == 255 && c.colour.g == 0 ? green : red;
        SDL_FillRect(screen, nullptr, under);
        put_text(c.text, 40, 200, c.colour, 0);
        int w = 0, h = 0;
        ASSERT_EQ(0, TTF_SizeText(sized, c.text, &w, &h));
        EXPECT_EQ(w, dst.w) << c.text;
        EXPECT_GT(dst.h, h / 2) << c.text;
        EXPECT_LE(dst.h, h) << c.text;
        int through = 0, blacks = 0;
        for (int y = dst.y; y < dst.y + dst.h; y++)
            for (int x = dst.x; x < dst.x + dst.w; x++) {
                if (read_pixel(screen, x, y) == under) through++;
                if (read_pixel(screen, x, y) == 0) blacks++;
            }
        EXPECT_EQ(0, through) << c.text << ": the box lets the screen through";
        EXPECT_GT(blacks, dst.w * dst.h / 3) << c.text << ": the box is not on black";
        EXPECT_EQ(under, read_pixel(screen, dst.x - 1, dst.y)) << c.text;
        EXPECT_EQ(under, read_pixel(screen, dst.x + dst.w, dst.y + dst.h)) << c.text;
    }
    TTF_CloseFont(sized);
    SDL_FillRect(screen, nullptr, 0);
}
