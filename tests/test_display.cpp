// The display: the window's factor, the enlarged picture (pixel for pixel), full screen
// centred on black, and the switch between them.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "harness.h"
#include "screens/intro_outro.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/scaler.h"
#include "shell/startup.h"

namespace {
Uint32 display_px(int x, int y) { return read_pixel(display_surface, x, y); }

// Every display pixel inside the picture's place equals the picture's pixel it enlarges;
// every pixel outside is black. Returns the number of pixels that differ.
long mismatches() {
    const int f = display_factor;
    long bad = 0;
    for (int y = 0; y < display_surface->h; y++)
        for (int x = 0; x < display_surface->w; x++) {
            int px = x - display_x, py = y - display_y;
            bool inside = px >= 0 && py >= 0 && px < 800 * f && py < 600 * f;
            Uint32 want = inside ? read_pixel(screen, px / f, py / f) : 0;
            if (display_px(x, y) != want) bad++;
        }
    return bad;
}

// Fills the picture with a pattern in which neighbouring pixels differ.
void fill_pattern() {
    srand(7);
    SDL_LockSurface(screen);
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            ((Uint16 *)((Uint8 *)screen->pixels + y * screen->pitch))[x] = (Uint16)rand();
    SDL_UnlockSurface(screen);
}

struct Display : testing::Test {
    void SetUp() override { harness_init(); }
    void TearDown() override {
        set_desktop_size(0, 0);
        runtime_scaling = runtime_can_scale();
        window_scale = 1;
        set_display_mode(0);
    }
};
}  // namespace

TEST(DisplayScale, LargestFactorThatFitsTheDesktop) {
    struct Case {
        int w, h, window;
    } cases[] = {
        {0, 0, 1},       {1024, 768, 1},  {1920, 1080, 1}, {1920, 1200, 1},
        {2560, 1440, 2}, {3840, 2160, 3}, {5120, 2880, 4}, {1600, 1200, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fit_window_scale(c.w, c.h), c.window) << c.w << "x" << c.h;
}

// Full screen and a resized window: the picture as large as fits with its 4:3 kept,
// centred; in whole factors only when the scale mode says so.
TEST(DisplayScale, PictureFillsOrTakesTheLargestWholeFactor) {
    struct Case {
        int dw, dh, whole_only;
        Placement want;
    } cases[] = {
        {1920, 1080, 0, {240, 0, 1440, 1080, 0}}, {1920, 1080, 1, {560, 240, 800, 600, 1}},
        {1366, 768, 0, {171, 0, 1024, 768, 0}},   {1366, 768, 1, {283, 84, 800, 600, 1}},
        {2560, 1440, 0, {320, 0, 1920, 1440, 0}}, {2560, 1440, 1, {480, 120, 1600, 1200, 2}},
        {1600, 1200, 0, {0, 0, 1600, 1200, 2}},   {1280, 1024, 0, {0, 32, 1280, 960, 0}},
        {800, 600, 0, {0, 0, 800, 600, 1}},       {640, 480, 0, {0, 0, 640, 480, 0}},
        {640, 480, 1, {0, 0, 800, 600, 1}},       {3000, 1000, 0, {833, 0, 1333, 1000, 0}},
    };
    for (const Case &c : cases) {
        Placement p = place_picture(800, 600, c.dw, c.dh, c.whole_only);
        EXPECT_EQ(memcmp(&p, &c.want, sizeof p), 0)
            << c.dw << "x" << c.dh << (c.whole_only ? " integer" : " fill") << ": " << p.x << "," << p.y
            << " " << p.w << "x" << p.h << " factor " << p.factor;
    }
}

namespace {
// An RGB565 pixel's channels as 0..1.
void channels(Uint16 v, double c[3]) {
    c[0] = ((v >> 11) & 31) / 31.0, c[1] = ((v >> 5) & 63) / 63.0, c[2] = (v & 31) / 31.0;
}
}  // namespace

// The sharp filter against a reference made here: the picture enlarged by the next whole
// factor up, nearest neighbour, then reduced linearly, sampled at each output pixel's
// centre. Every output pixel is one source pixel or the mix of two neighbours, so no
// pixel of the picture is lost in a blur.
TEST(DisplayScale, SharpFilterIsTheWholeEnlargementReducedLinearly) {
    const int SW = 10, SH = 6;
    struct Size {
        int w, h;
    } sizes[] = {{18, 11}, {17, 10}, {25, 15}, {10, 6}, {7, 5}};
    Uint16 src[SH][SW];
    srand(3);
    for (auto &row : src)
        for (Uint16 &v : row)
            v = (Uint16)rand();
    static SharpAxis ax, ay;
    for (const Size &s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        build_sharp_axis(&ax, SW, s.w);
        build_sharp_axis(&ay, SH, s.h);
        std::vector<Uint16> out((size_t)s.w * s.h, 0);
        Placement p = {0, 0, s.w, s.h, 0};
        PixRect all = {0, 0, SW, SH};
        PixRect done =
            scale_to((const uint8_t *)src, SW * 2, all, (uint8_t *)out.data(), s.w * 2, p, &ax, &ay);
        EXPECT_EQ(done.w, s.w);
        EXPECT_EQ(done.h, s.h);
        const int kx = (s.w + SW - 1) / SW, ky = (s.h + SH - 1) / SH;
        auto sample = [&](int x, int y, int ch) {
            // The enlarged picture's pixel, nearest neighbour, clamped at the edges.
            x = std::max(0, std::min(kx * SW - 1, x)), y = std::max(0, std::min(ky * SH - 1, y));
            double c[3];
            channels(src[y / ky][x / kx], c);
            return c[ch];
        };
        int bad = 0;
        for (int y = 0; y < s.h; y++)
            for (int x = 0; x < s.w; x++) {
                double px = (x + 0.5) * kx * SW / s.w - 0.5, py = (y + 0.5) * ky * SH / s.h - 0.5;
                px = std::max(0.0, px), py = std::max(0.0, py);
                int x0 = (int)px, y0 = (int)py;
                double fx = px - x0, fy = py - y0;
                double got[3];
                channels(out[(size_t)y * s.w + x], got);
                for (int ch = 0; ch < 3; ch++) {
                    double want = (1 - fy) * ((1 - fx) * sample(x0, y0, ch) + fx * sample(x0 + 1, y0, ch)) +
                                  fy * ((1 - fx) * sample(x0, y0 + 1, ch) + fx * sample(x0 + 1, y0 + 1, ch));
                    double step = ch == 1 ? 1 / 63.0 : 1 / 31.0;
                    if (std::fabs(got[ch] - want) > 1.01 * step) bad++;
                }
                // One source pixel or two neighbours along each axis.
                EXPECT_LE(std::abs(ax.second[x] - ax.first[x]), 1);
                EXPECT_LE(std::abs(ay.second[y] - ay.first[y]), 1);
            }
        EXPECT_EQ(bad, 0);
    }
}

// Every pixel of the rectangles pushed is in the merged ones and few pixels more are
// pushed, for a table of push patterns; the star field's pairs become fewer.
TEST(DisplayPushes, MergedRectanglesCoverEveryPushedPixelAndLittleMore) {
    struct Pattern {
        const char *what;
        std::vector<SDL_Rect> rects;
        int merged_fewer;  // 1 when the merge must make them fewer
    };
    std::vector<Pattern> patterns;
    patterns.push_back({"a few", {{10, 10, 20, 20}, {700, 500, 5, 5}}, 0});
    std::vector<SDL_Rect> stars, scattered, diagonal, columns;
    srand(11);
    for (int i = 0; i < 400; i++) {
        // A star's old place is pushed, then its new one a pixel or two further out.
        Sint16 x = (Sint16)(rand() % 1590), y = (Sint16)(rand() % 1190);
        stars.push_back({x, y, 2, 2});
        stars.push_back({(Sint16)(x + 2 + rand() % 3), (Sint16)(y + rand() % 3), 2, 2});
    }
    for (int i = 0; i < 800; i++)
        scattered.push_back({(Sint16)(rand() % 1600), (Sint16)(rand() % 1200), 2, 2});
    for (int i = 0; i < 100; i++)
        diagonal.push_back({(Sint16)(i * 16), (Sint16)(i * 12), 16, 12});
    for (int i = 0; i < 70; i++)
        columns.push_back({(Sint16)(i * 22), 0, 3, 1200});
    patterns.push_back({"zoom stars at factor 2", stars, 1});
    patterns.push_back({"stars far apart", scattered, 0});
    patterns.push_back({"a diagonal line", diagonal, 0});
    patterns.push_back({"tall columns", columns, 0});
    for (const Pattern &p : patterns) {
        SCOPED_TRACE(p.what);
        std::vector<SDL_Rect> merged = p.rects;
        int n = merge_pushes(merged.data(), (int)merged.size());
        ASSERT_LE(n, (int)p.rects.size());
        if (p.merged_fewer) {
            EXPECT_LE(n, (int)p.rects.size() * 6 / 10);
        }
        for (const SDL_Rect &r : p.rects)
            for (int y = r.y; y < r.y + r.h; y++)
                for (int x = r.x; x < r.x + r.w; x++) {
                    int in = 0;
                    for (int i = 0; i < n && !in; i++)
                        in = x >= merged[i].x && x < merged[i].x + merged[i].w && y >= merged[i].y &&
                             y < merged[i].y + merged[i].h;
                    ASSERT_TRUE(in) << "pixel " << x << "," << y << " not pushed";
                }
        long given = 0, pushed = 0;
        for (const SDL_Rect &r : p.rects)
            given += (long)r.w * r.h;
        for (int i = 0; i < n; i++)
            pushed += (long)merged[i].w * merged[i].h;
        EXPECT_LE(pushed, given + (long)MERGE_WASTE * ((int)p.rects.size() - n));
    }
}

TEST(DisplayScale, EnvironmentFactorIsAWholeNumberFromOneToSixteen) {
    struct Case {
        const char *value;
        int factor;
    } cases[] = {{"1", 1},  {"2", 2},  {"16", 16}, {nullptr, 0}, {"", 0},   {"0", 0},
                 {"-2", 0}, {"17", 0}, {"2x", 0},  {"two", 0},   {"1.5", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(scale_from_env(c.value), c.factor) << (c.value ? c.value : "(unset)");
}

// A factor the player set that is none is named on one line with the range; the game
// goes on with the default factor. Unset or empty says nothing.
TEST(DisplayScale, BadFactorIsNamedOnOneLine) {
    struct Case {
        const char *value;
        int factor;
        const char *said;
    } cases[] = {
        {"3", 3, ""},
        {nullptr, 0, ""},
        {"", 0, ""},
        {"0", 0,
         "xzarnok: XZARNOK_SCALE=0 is not a factor from 1 to 16; the window takes the largest that fits\n"},
        {"-1", 0,
         "xzarnok: XZARNOK_SCALE=-1 is not a factor from 1 to 16; the window takes the largest that fits\n"},
        {"abc", 0,
         "xzarnok: XZARNOK_SCALE=abc is not a factor from 1 to 16; the window takes the largest that fits\n"},
        {"1.5", 0,
         "xzarnok: XZARNOK_SCALE=1.5 is not a factor from 1 to 16; the window takes the largest that fits\n"},
        {"99", 0,
         "xzarnok: XZARNOK_SCALE=99 is not a factor from 1 to 16; the window takes the largest that fits\n"},
        {"2\n\x1b[2J", 0,
         "xzarnok: XZARNOK_SCALE=2??[2J is not a factor from 1 to 16; the window takes the largest that "
         "fits\n"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        int got = scale_setting(c.value);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(got, c.factor) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(said, c.said) << (c.value ? c.value : "(unset)");
    }
}

TEST_F(Display, ScaledWindowShowsThePictureEnlargedPixelForPixel) {
    runtime_scaling = 0;  // our own copy, on either runtime
    for (int f : {2, 3}) {
        window_scale = f;
        ASSERT_EQ(set_display_mode(0), 1);
        ASSERT_EQ(display_surface->w, 800 * f);
        ASSERT_EQ(display_surface->h, 600 * f);
        fill_pattern();
        push_screen();
        EXPECT_EQ(mismatches(), 0) << "whole-screen push at factor " << f;
        // The intro's star fields and pictures reach the display through collected rectangles.
        harness_run(intro, {}, 60);
        flush_pushes();
        EXPECT_EQ(mismatches(), 0) << "the intro's pushes at factor " << f;
    }
}

TEST_F(Display, FullScreenCentresTheLargestFactorOnBlackAndTheWindowComesBack) {
    scale_whole_only = 1;
    set_desktop_size(2000, 1300);
    fill_pattern();
    ASSERT_EQ(set_display_mode(1), 1);
    EXPECT_EQ(display_fullscreen, 1);
    EXPECT_EQ(flags, (Uint32)SDL_FULLSCREEN);
    ASSERT_EQ(display_surface->w, 2000);
    ASSERT_EQ(display_surface->h, 1300);
    EXPECT_EQ(display_factor, 2);
    EXPECT_EQ(display_x, 200);
    EXPECT_EQ(display_y, 50);
    EXPECT_EQ(mismatches(), 0) << "the picture is kept across the switch";
    SDL_Rect r = {790, 590, 10, 10};
    SDL_FillRect(screen, &r, 0xFFFF);
    push_rect(r);
    flush_pushes();
    EXPECT_EQ(mismatches(), 0) << "a pushed corner lands inside the border";

    toggle_fullscreen();
    EXPECT_EQ(display_fullscreen, 0);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(display_surface->w, 800);
    EXPECT_EQ(mismatches(), 0);
    scale_whole_only = 0;
}

// Full screen fills the display's height (1.8 times on 1080 lines), centred on black bars,
// sharp-filtered; a pushed rectangle reaches it as the whole picture would.
TEST_F(Display, FullScreenFillsTheDisplaySharpFiltered) {
    set_desktop_size(1920, 1080);
    fill_pattern();
    ASSERT_EQ(set_display_mode(1), 1);
    EXPECT_EQ(display_factor, 0);
    EXPECT_EQ(display_x, 240);
    EXPECT_EQ(display_w, 1440);
    EXPECT_EQ(display_h, 1080);
    EXPECT_EQ(display_px(10, 500), 0u) << "the bars are black";
    EXPECT_EQ(display_px(1919 - 10, 500), 0u);
    // The picture as a whole push leaves it, and as a few rectangles pushed after a change.
    SDL_Surface *whole = SDL_ConvertSurface(display_surface, display_surface->format, SDL_SWSURFACE);
    ASSERT_TRUE(whole);
    SDL_Rect r = {100, 100, 50, 40};
    SDL_FillRect(screen, &r, 0xF81F);
    push_rect(r);
    flush_pushes();
    push_screen();
    long differ = 0;
    SDL_Surface *again = SDL_ConvertSurface(display_surface, display_surface->format, SDL_SWSURFACE);
    fill_pattern();
    SDL_FillRect(screen, &r, 0xF81F);
    push_screen();
    for (int y = 0; y < 1080; y++)
        for (int x = 0; x < 1920; x++)
            differ += read_pixel(again, x, y) != read_pixel(display_surface, x, y);
    EXPECT_EQ(differ, 0);
    SDL_FreeSurface(whole);
    SDL_FreeSurface(again);
}

// The player resizes the window: the picture takes the largest size that fits it, centred.
TEST_F(Display, ResizedWindowTakesTheLargestPictureThatFits) {
    runtime_scaling = 0;
    ASSERT_EQ(set_display_mode(0), 1);
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_VIDEORESIZE;
    e.resize.w = 1000;
    e.resize.h = 900;
    SDL_PushEvent(&e);
    SDL_Event got;
    EXPECT_EQ(poll_event(&got), 0) << "the resize reached a screen";
    EXPECT_EQ(display_surface->w, 1000);
    EXPECT_EQ(display_surface->h, 900);
    EXPECT_EQ(display_w, 1000);
    EXPECT_EQ(display_h, 750);
    EXPECT_EQ(display_y, 75);
    EXPECT_EQ(display_factor, 0);
    // Back to the first size: the whole factor again.
    EXPECT_EQ(resize_window(800, 600), 1);
    EXPECT_EQ(display_factor, 1);
}

// On sdl12-compat the window's mode stays 800x600 and the runtime is asked for the factor.
TEST_F(Display, RuntimeThatScalesIsAskedForTheFactor) {
    if (!runtime_can_scale()) GTEST_SKIP() << "SDL 1.2.15 has no scaling of its own";
    runtime_scaling = 1;
    window_scale = 3;
    ASSERT_EQ(set_display_mode(0), 1);
    EXPECT_EQ(display_surface->w, 800);
    EXPECT_EQ(display_factor, 1);
    const char *asked = getenv("SDL12COMPAT_WINDOW_SCALING");
    EXPECT_STREQ(asked ? asked : "", "3");
    EXPECT_STREQ(getenv("SDL12COMPAT_SCALE_METHOD"), "nearest");
}
