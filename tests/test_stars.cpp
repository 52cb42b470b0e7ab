// The star fields: placement, the scroll and zoom steps, wraps, colours, the drawn flags
// and the 1 x 1 pushes, on the real (headless) screen.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "effects/stars.h"
#include "harness.h"
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/text.h"

namespace {
// Writes a 16-bit pixel of s, as a picture drawn there would.
void set_px(SDL_Surface *s, int x, int y, Uint16 v) {
    *(Uint16 *)((Uint8 *)s->pixels + s->pitch * y + 2 * x) = v;
}

struct Stars : testing::Test {
    void SetUp() override {
        harness_init();
        SDL_FillRect(screen, nullptr, 0);
        flush_pushes();
    }
    void TearDown() override { flush_pushes(); }
    // Puts every star where it never shows, outside the window in every mode and depth.
    void park_all() {
        for (int i = 0; i < NUM_STARS; i++) {
            starx[i] = -2000;
            stary[i] = -2000;
            starz[i] = 100;
            stard[i] = 0;
        }
    }
};

const Uint16 grey[5] = {0x528A, 0x7BCF, 0xA514, 0xCE59, 0xFFDF};
const Uint16 cyan[5] = {0x028A, 0x03CF, 0x0514, 0x0659, 0x07DF};
}  // namespace

TEST(StarColour, GetrgbKeepsFiveBitsPerChannel) {
    struct {
        int r, g, b;
        uint16_t want;
    } cases[] = {{0, 0, 0, 0},        {31, 31, 31, 0xFFDF}, {32, 33, 34, 0x0042}, {10, 10, 10, 0x528A},
                 {0, 25, 25, 0x0659}, {31, 31, 0, 0xFFC0},  {31, 0, 0, 0xF800},   {0, 0, 31, 0x001F}};
    for (auto &c : cases)
        EXPECT_EQ(getrgb(c.r, c.g, c.b), c.want) << c.r << "," << c.g << "," << c.b;
}

TEST_F(Stars, InitDrawsXThenYThenDepthForEachStar) {
    srand(77);
    init_bgfx(310, 130, 800, 600);
    EXPECT_EQ(sx1, 310);
    EXPECT_EQ(sy1, 130);
    EXPECT_EQ(sx2, 800);
    EXPECT_EQ(sy2, 600);
    srand(77);
    for (int i = 0; i < NUM_STARS; i++) {
        int x = 310 + rand() % 490, y = 130 + rand() % 470, z = 1 + rand() % 255;
        ASSERT_EQ(starx[i], x) << i;
        ASSERT_EQ(stary[i], y) << i;
        ASSERT_EQ(starz[i], z) << i;
        ASSERT_EQ(stard[i], 0) << i;
    }
}

TEST_F(Stars, EmptyWindowPlacesNoStarsAndDrawsNothing) {
    for (auto w : std::vector<std::vector<int>>{{100, 50, 100, 80}, {100, 50, 200, 50}, {300, 300, 10, 10}}) {
        for (int i = 0; i < NUM_STARS; i++)
            stard[i] = 1;
        srand(5);
        int first = rand();
        srand(5);
        init_bgfx(w[0], w[1], w[2], w[3]);
        EXPECT_EQ(rand(), first) << "init_bgfx called rand";
        for (int i = 0; i < NUM_STARS; i++) {
            ASSERT_EQ(starx[i], w[0]);
            ASSERT_EQ(stary[i], w[1]);
            ASSERT_EQ(stard[i], 0);
        }
        for (int mode : {BGFX_HSCROLL, BGFX_ZOOM, BGFX_VSCROLL})
            bgfx(mode, screen);
        EXPECT_EQ(pending_pushes(), 0);
        for (int i = 0; i < NUM_STARS; i++)
            ASSERT_EQ(stard[i], 0);
    }
}

// One frame of each scroll mode from a given counter: the step of each group, the
// group's colour, the drawn flag, one push per drawn star; the next frame erases.
TEST_F(Stars, ScrollStepsAndColoursByGroup) {
    struct {
        int mode, count_before;
        int step[5];
    } cases[] = {{BGFX_HSCROLL, 0, {2, 2, 2, 1, 2}}, {BGFX_HSCROLL, 11, {1, 1, 1, 1, 2}},
                 {BGFX_VSCROLL, 0, {2, 2, 2, 1, 2}}, {BGFX_VSCROLL, 11, {1, 1, 1, 1, 2}},
                 {BGFX_HSCROLL, 2, {2, 1, 2, 1, 2}}, {BGFX_HSCROLL, 5, {2, 1, 1, 1, 2}},
                 {BGFX_VSCROLL, 7, {1, 2, 1, 1, 2}}};
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " count " << c.count_before + 1);
        int h = c.mode == BGFX_HSCROLL;
        init_bgfx(0, 0, 800, 600);
        park_all();
        // Star i sits on its own row (horizontal) or column (vertical).
        for (int i = 0; i < 500; i++) {
            starx[i] = h ? 100 : 10 + i;
            stary[i] = h ? 10 + i : 50;
        }
        bgfx_count = c.count_before;
        bgfx(c.mode, screen);
        EXPECT_EQ(bgfx_count, c.count_before + 1);
        EXPECT_EQ(pending_pushes(), 500);
        for (int i = 0; i < 500; i++) {
            int g = i / 100;
            int want = (h ? 100 : 50) + c.step[g];
            ASSERT_EQ(h ? starx[i] : stary[i], want) << i;
            ASSERT_EQ(h ? stary[i] : starx[i], 10 + i) << i;
            ASSERT_EQ(stard[i], 1) << i;
            ASSERT_EQ(read_pixel(screen, starx[i], stary[i]), h ? grey[g] : cyan[g]) << i;
        }
        flush_pushes();
        std::vector<int> oldx(starx, starx + 500), oldy(stary, stary + 500);
        bgfx(c.mode, screen);
        EXPECT_EQ(pending_pushes(), 1000);  // one erase and one draw per star
        for (int i = 0; i < 500; i++)
            ASSERT_EQ(read_pixel(screen, oldx[i], oldy[i]), 0) << i;
        flush_pushes();
        SDL_FillRect(screen, nullptr, 0);
    }
}

TEST_F(Stars, HorizontalStarAt799WrapsToZeroInTheSameFrame) {
    init_bgfx(0, 0, 800, 600);
    park_all();
    for (int g : {0, 3, 4}) {
        starx[g * 100] = 799;
        stary[g * 100] = 20 + g;
    }
    bgfx_count = 0;
    bgfx(BGFX_HSCROLL, screen);
    for (int g : {0, 3, 4}) {
        EXPECT_EQ(starx[g * 100], 0) << g;
        EXPECT_EQ(read_pixel(screen, 0, 20 + g), grey[g]) << g;
        EXPECT_EQ(read_pixel(screen, 799, 20 + g), 0) << g;
    }
}

TEST_F(Stars, FallingStarsStayInTheCodeEntryWindow) {
    srand(3);
    init_bgfx(310, 130, 800, 600);
    std::vector<int> x0(starx, starx + 500);
    int wraps = 0;
    for (int f = 0; f < 400; f++) {
        std::vector<int> prev(stary, stary + 500);
        bgfx(BGFX_VSCROLL, screen);
        for (int i = 0; i < 500; i++) {
            ASSERT_EQ(starx[i], x0[i]);
            ASSERT_GE(stary[i], 130);
            ASSERT_LE(stary[i], 599);
            if (stary[i] < prev[i]) {
                ASSERT_EQ(stary[i], 130) << "overshoot kept";
                wraps++;
            }
        }
        flush_pushes();
    }
    EXPECT_GT(wraps, 500);
    // Nothing was drawn left of or above the window.
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 310; x++)
            ASSERT_EQ(read_pixel(screen, x, y), 0);
    for (int y = 0; y < 130; y++)
        for (int x = 0; x < 800; x += 3)
            ASSERT_EQ(read_pixel(screen, x, y), 0);
}

TEST_F(Stars, StarOnlyDrawsOnBlackAndErasesOnlyItsOwnPixel) {
    init_bgfx(0, 0, 800, 600);
    park_all();
    starx[300] = 200;  // group 3: one pixel a frame
    stary[300] = 200;
    set_px(screen, 201, 200, 0x1234);  // a picture's pixel where the star lands
    bgfx(BGFX_HSCROLL, screen);
    EXPECT_EQ(starx[300], 201);
    EXPECT_EQ(stard[300], 0);
    EXPECT_EQ(read_pixel(screen, 201, 200), 0x1234);
    EXPECT_EQ(pending_pushes(), 0);
    bgfx(BGFX_HSCROLL, screen);  // nothing to erase: the picture stays
    EXPECT_EQ(read_pixel(screen, 201, 200), 0x1234);
    EXPECT_EQ(read_pixel(screen, 202, 200), grey[3]);
    EXPECT_EQ(stard[300], 1);
    flush_pushes();
    bgfx(BGFX_HSCROLL, screen);  // the star still shows: erased to black
    EXPECT_EQ(read_pixel(screen, 202, 200), 0);
    EXPECT_EQ(read_pixel(screen, 203, 200), grey[3]);
    EXPECT_EQ(pending_pushes(), 2);
    flush_pushes();
    set_px(screen, 203, 200, 0x4321);  // something drawn over the star since
    bgfx(BGFX_HSCROLL, screen);
    EXPECT_EQ(read_pixel(screen, 203, 200), 0x4321);
    EXPECT_EQ(read_pixel(screen, 204, 200), grey[3]);
    EXPECT_EQ(pending_pushes(), 1);  // only the new star's pixel
}

// A button and a text drawn over live stars keep every pixel when the stars move on.
TEST_F(Stars, ButtonAndTextOverLiveStarsKeepTheirPixels) {
    SDL_Surface *button = SDL_LoadBMP("./data/art/start_1.bmp");
    ASSERT_TRUE(button);
    SDL_SetColorKey(button, SDL_SRCCOLORKEY, 0);
    SDL_Surface *keyed = SDL_DisplayFormat(button);
    SDL_FreeSurface(button);
    ASSERT_TRUE(keyed);
    for (int mode : {BGFX_ZOOM, BGFX_VSCROLL}) {
        SCOPED_TRACE(mode);
        SDL_FillRect(screen, nullptr, 0);
        init_bgfx(0, 0, 800, 600);
        for (int f = 0; f < 3; f++)
            bgfx(mode, screen);
        // Over the stars now on the screen: the menu's first button and a text line.
        SDL_Rect at = {(Sint16)((800 - keyed->w) / 2), 150, 0, 0};
        SDL_BlitSurface(keyed, nullptr, screen, &at);
        put_text("Hazel Nightjar      004875     09", 200, 480, white, 0);
        std::vector<Uint16> before(screen->pitch / 2 * 600);
        memcpy(before.data(), screen->pixels, before.size() * 2);
        int live = 0;
        for (int i = 0; i < NUM_STARS; i++)
            live += stard[i];
        ASSERT_GT(live, 100);
        for (int f = 0; f < 40; f++)
            bgfx(mode, screen);
        // Every pixel that is not black and no star's colour is still what was drawn.
        int covered = 0, changed = 0;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++) {
                Uint16 was = before[y * (screen->pitch / 2) + x];
                if (was == 0) continue;
                int star = 0;
                for (Uint16 c : grey)
                    star |= was == c;
                for (Uint16 c : cyan)
                    star |= was == c;
                if (mode == BGFX_ZOOM && (was & 0x001F) == 0 && (was >> 11) == ((was >> 6) & 31)) star = 1;
                if (star) continue;
                covered++;
                changed += read_pixel(screen, x, y) != was;
            }
        EXPECT_GT(covered, 5000);
        EXPECT_EQ(changed, 0);
        flush_pushes();
    }
    SDL_FreeSurface(keyed);
}

// Zoom with the menu's window, m = 400: where a star is seen at each depth.
TEST_F(Stars, ZoomDepthsAroundTheCentre) {
    struct {
        int bx, by, z_before, z_after;
        int seen_x, seen_y;  // -1: clipped
    } cases[] = {
        {600, 400, 1, 255, 500, 400},  // depth 1 wraps to 255
        {600, 400, 129, 128, 600, 400}, {600, 400, 66, 65, 793, 400}, {600, 400, 65, 64, -1, -1},
        {400, 400, 201, 200, 400, 400}, {400, 400, 2, 1, 400, 400},   {200, 100, 65, 64, -1, -1},
        {300, 350, 65, 64, 200, 300},   {500, 100, 1, 255, 450, 250},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.bx << "," << c.by << " depth " << c.z_after);
        init_bgfx(0, 0, 800, 600);
        park_all();
        starx[0] = c.bx;
        stary[0] = c.by;
        starz[0] = c.z_before;
        bgfx(BGFX_ZOOM, screen);
        EXPECT_EQ(starz[0], c.z_after);
        if (c.seen_x < 0) {
            EXPECT_EQ(stard[0], 0);
            EXPECT_EQ(pending_pushes(), 0);
            continue;
        }
        int v = (255 - c.z_after) / 8;
        EXPECT_EQ(stard[0], 1);  // also at depth 255, whose colour is black
        EXPECT_EQ(pending_pushes(), 1);
        EXPECT_EQ(read_pixel(screen, c.seen_x, c.seen_y), getrgb(v, v, 0));
        flush_pushes();
        // The next frame erases it where it was seen, unless it was drawn over.
        bgfx(BGFX_ZOOM, screen);
        if (c.seen_x != 400 || c.seen_y != 400) {
            EXPECT_EQ(read_pixel(screen, c.seen_x, c.seen_y), 0);
        }
        flush_pushes();
        init_bgfx(0, 0, 800, 600);
        park_all();
        starx[0] = c.bx;
        stary[0] = c.by;
        starz[0] = c.z_before;
        bgfx(BGFX_ZOOM, screen);
        set_px(screen, c.seen_x, c.seen_y, 0x0001);
        bgfx(BGFX_ZOOM, screen);
        if (c.seen_x != 400 || c.seen_y != 400) {
            EXPECT_EQ(read_pixel(screen, c.seen_x, c.seen_y), 0x0001);
        }
        flush_pushes();
        SDL_FillRect(screen, nullptr, 0);
    }
}

TEST_F(Stars, UnknownModeOnlyAdvancesTheCounter) {
    srand(9);
    init_bgfx(0, 0, 800, 600);
    std::vector<int> x(starx, starx + NUM_STARS), y(stary, stary + NUM_STARS), z(starz, starz + NUM_STARS);
    // A surface that must be locked (RLE-encoded on SDL 1.2.15; sdl12-compat never needs
    // the lock): it is left unlocked afterwards.
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_TRUE(s);
    SDL_SetColorKey(s, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0x1234);
    SDL_Surface *t = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_BlitSurface(s, nullptr, t, nullptr);  // the first blit encodes it
    SDL_FreeSurface(t);
    for (int mode : {3, -1, 99}) {
        int before = bgfx_count;
        bgfx(mode, screen);
        bgfx(mode, s);
        EXPECT_EQ(bgfx_count, before + 2);
        EXPECT_EQ(s->locked, 0);
    }
    EXPECT_EQ(pending_pushes(), 0);
    for (int i = 0; i < NUM_STARS; i++) {
        ASSERT_EQ(starx[i], x[i]);
        ASSERT_EQ(stary[i], y[i]);
        ASSERT_EQ(starz[i], z[i]);
        ASSERT_EQ(stard[i], 0);
    }
    // The real modes draw into it through the lock.
    bgfx(BGFX_ZOOM, s);
    EXPECT_EQ(s->locked, 0);
    EXPECT_GT(pending_pushes(), 0);
    SDL_FreeSurface(s);
}

// A window that reaches beyond the surface: no star is written outside it.
TEST_F(Stars, WritesStayInsideASmallSurface) {
    enum { W = 100, H = 80, PITCH = 2 * W + 40, GUARD = 4096 };
    std::vector<Uint8> buf(GUARD + PITCH * H + GUARD, 0);
    SDL_Surface *s = SDL_CreateRGBSurfaceFrom(buf.data() + GUARD, W, H, 16, PITCH, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_TRUE(s);
    srand(11);
    for (int mode : {BGFX_HSCROLL, BGFX_ZOOM, BGFX_VSCROLL}) {
        init_bgfx(0, 0, 800, 600);
        for (int f = 0; f < 60; f++)
            bgfx(mode, s);
        flush_pushes();
    }
    int inside = 0;
    for (int i = 0; i < (int)buf.size(); i++) {
        int off = i - GUARD;
        int row = off / PITCH, col = off % PITCH;
        int in_pixels = off >= 0 && row < H && col < 2 * W;
        if (!in_pixels)
            ASSERT_EQ(buf[i], 0) << "byte " << off << " written outside the pixels";
        else if (buf[i])
            inside++;
    }
    EXPECT_GT(inside, 0);
    SDL_FreeSurface(s);
}

// Each star is erased, moved and drawn before the next one: a star that moves onto the
// pixel of a later star still showing there is not drawn, and a later star may take the
// pixel an earlier one has just left.
TEST_F(Stars, EachStarIsErasedMovedAndDrawnBeforeTheNext) {
    const struct {
        const char *what;
        int x300, x301;          // where stars 300 and 301 (group 3: one pixel a frame) show
        int drawn300, drawn301;  // whether each shows after the next frame
    } cases[] = {
        {"onto a later star's pixel", 200, 201, 0, 1},
        {"onto an earlier star's old pixel", 201, 200, 1, 1},
    };
    for (const auto &c : cases) {
        SDL_FillRect(screen, nullptr, 0);
        init_bgfx(0, 0, 800, 600);
        park_all();
        // One frame from one pixel to the left draws both at their places.
        starx[300] = c.x300 - 1;
        starx[301] = c.x301 - 1;
        stary[300] = stary[301] = 200;
        bgfx(BGFX_HSCROLL, screen);
        ASSERT_EQ(1, stard[300]);
        ASSERT_EQ(1, stard[301]);
        flush_pushes();
        bgfx(BGFX_HSCROLL, screen);
        EXPECT_EQ(c.drawn300, stard[300]) << c.what;
        EXPECT_EQ(c.drawn301, stard[301]) << c.what;
        EXPECT_EQ(c.drawn300 ? grey[3] : 0, read_pixel(screen, c.x300 + 1, 200)) << c.what;
        EXPECT_EQ(grey[3], read_pixel(screen, c.x301 + 1, 200)) << c.what;
        flush_pushes();
    }
}
