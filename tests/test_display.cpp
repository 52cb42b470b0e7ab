// The display: the window's factor, the enlarged picture (pixel for pixel), full screen
// centred on black, and the switch between them.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include "harness.h"
#include "screens/intro_outro.h"
#include "shell/display.h"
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
        int w, h, window, full;
    } cases[] = {
        {0, 0, 1, 1},       {1024, 768, 1, 1},  {1920, 1080, 1, 1}, {1920, 1200, 1, 2},
        {2560, 1440, 2, 2}, {3840, 2160, 3, 3}, {5120, 2880, 4, 4}, {1600, 1200, 1, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fit_window_scale(c.w, c.h), c.window) << c.w << "x" << c.h;
        EXPECT_EQ(fit_fullscreen_scale(c.w, c.h), c.full) << c.w << "x" << c.h;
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
