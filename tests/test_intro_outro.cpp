// The intro's picture cycle with its stars and the keys that end it; the outro's lines,
// its single push and its Escape-only exit.
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <string>
#include "effects/stars.h"
#include "harness.h"
#include "play/game.h"
#include "screens/intro_outro.h"
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/text.h"

namespace {
// The full-screen picture that the screen shows, or "" when none clearly.
std::string showing() {
    // The threshold below 1 lets a picture count although stars or text cover part of it; the
    // first name that passes wins.
    for (const char *p : {"intro.bmp", "screen01.bmp", "screen02.bmp", "outro.bmp", "main.bmp"})
        if (shown(picture(p), 0, 0) > 0.9) return p;
    return "";
}

struct Screens : testing::Test {
    void SetUp() override {
        harness_init();
        // A fatal failure in SetUp keeps the test body from running, so a picture that did not
        // load is reported here by name and not later as an empty result of showing().
        for (const char *p : {"intro.bmp", "screen01.bmp", "screen02.bmp", "outro.bmp"})
            ASSERT_TRUE(picture(p)) << p;
        // Blackens the whole screen, so that a picture left there by the test before cannot be
        // taken for one that this test's screen drew.
        SDL_FillRect(screen, nullptr, 0);
    }
    void TearDown() override { free_pictures(); }
};
}  // namespace

TEST_F(Screens, IntroCyclesThreePicturesWithStarsOverTheFirst) {
    // The probes stand on both sides of each change: a picture lasts 500 frames and the cycle
    // 1500. The star count grows only with the first picture, so it rests at 500 from frame 500 to
    // 1500, reads 501 at frame 1501 and 1000 at frame 2000.
    struct Probe {
        int frame;
        const char *picture;
        int stars_drawn;  // bgfx calls since the intro began
    } probes[] = {{1, "intro.bmp", 1},        {499, "intro.bmp", 499},     {500, "screen01.bmp", 500},
                  {999, "screen01.bmp", 500}, {1000, "screen02.bmp", 500}, {1499, "screen02.bmp", 500},
                  {1500, "intro.bmp", 500},   {1501, "intro.bmp", 501},    {2000, "screen01.bmp", 1000}};
    // The counter is not reset between runs, so only its growth from here on is compared.
    int count0 = bgfx_count;
    std::map<int, std::string> seen;
    std::map<int, int> drawn;
    int star_pixels = 0;
    auto every = [&] {
        // The hook only records, and the checks follow after the run. A probe whose frame never
        // came leaves an empty name in the map, so its check fails instead of being skipped.
        for (auto &p : probes)
            if (p.frame == harness_frame) {
                seen[p.frame] = showing();
                drawn[p.frame] = bgfx_count - count0;
            }
        if (harness_frame == 300) {  // stars visible in the picture's black areas
            SDL_Surface *bg = picture("intro.bmp");
            // Counts only pixels that are 0 in the picture but not on the screen, so the picture's
            // own bright parts cannot pass for stars. Frame 300 lies within the first picture's
            // 500 frames.
            for (int y = 0; y < 600; y++)
                for (int x = 0; x < 800; x++)
                    star_pixels += !read_pixel(bg, x, y) && read_pixel(screen, x, y);
        }
    };
    // The key comes one frame after the last probe, so every probe is taken before the intro ends.
    ASSERT_EQ(harness_run(intro, {press(2001, SDLK_a)}, 3000, nullptr, every), 1);
    EXPECT_EQ(harness_frame, 2001);
    for (auto &p : probes) {
        EXPECT_EQ(seen[p.frame], p.picture) << "frame " << p.frame;
        EXPECT_EQ(drawn[p.frame], p.stars_drawn) << "frame " << p.frame;
    }
    EXPECT_GT(star_pixels, 100);
}

TEST_F(Screens, OnlyAKeyPressEndsTheIntro) {
    // ends_at is the frame of the first key press. In the second case the release at frame 1 and
    // the mouse motion at frame 3 must pass without effect, and the press at frame 6 ends the run.
    struct {
        Timeline t;
        int ends_at;
    } cases[] = {
        {{press(1, SDLK_SPACE)}, 1},
        {{release(1, SDLK_a), {3, SDL_MOUSEMOTION, SDLK_UNKNOWN}, press(6, SDLK_a)}, 6},
        {{press(4, SDLK_ESCAPE)}, 4},
        {{press(4, SDLK_RETURN)}, 4},
        {{release(2, SDLK_RETURN), press(9, SDLK_LEFT)}, 9},
    };
    for (auto &c : cases) {
        int count0 = bgfx_count;
        EXPECT_EQ(harness_run(intro, c.t, 100), 1) << c.ends_at;
        EXPECT_EQ(harness_frame, c.ends_at);
        // One star call per frame: a run that ends at frame 6 made 6 calls, so the ignored events
        // neither skipped nor repeated a drawing.
        EXPECT_EQ(bgfx_count - count0, c.ends_at);
        EXPECT_EQ(showing(), "intro.bmp");
    }
}

TEST_F(Screens, IntroEnteredAgainStartsAtTheTitle) {
    // Frame 700 falls in the second picture's span, 500 to 999. If the intro kept its place in the
    // cycle between runs, the next run would open on screen01.bmp.
    ASSERT_EQ(harness_run(intro, {press(700, SDLK_a)}, 800), 1);
    EXPECT_EQ(showing(), "screen01.bmp");
    int count0 = bgfx_count;
    std::string first;
    harness_run(intro, {}, 1, [&] { first = showing(); });
    EXPECT_EQ(first, "intro.bmp");
    EXPECT_EQ(bgfx_count - count0, 1);
}

namespace {
struct Line {
    const char *text;
    SDL_Color colour;
    int x, y;
};
const SDL_Color blue = {0, 0, 238, 0}, cyan = {0, 255, 255, 0}, red = {255, 0, 0, 0};
// Each text is rendered anew and compared with the screen's pixels, so wording, spelling, trailing
// spaces, colour and position must stay exactly as the outro draws them.
const Line outro_lines[] = {
    {"THE END ?", blue, 260, 150},
    {"You played all levels of zarnok (did you?) and now ", cyan, 50, 200},
    {"you can be called a zarnok master.", cyan, 50, 225},
    {"You have succeeded where many before you failed.", cyan, 50, 250},
    {"thanx fly out to :", red, 50, 500},
    {"The guys from the SDL Project (keep on the good work),", red, 50, 525},
    {"To our players and testers, to the guys who created the soundtrack", red, 50, 550},
    {"and the forgotton rest ...", red, 50, 575},
};
}  // namespace

TEST_F(Screens, OutroShowsItsLinesOverThePictureInOnePush) {
    done = 0;
    long calls0 = display_calls;
    int calls_at_stop = -1;
    std::string pic;
    std::vector<double> lines;
    harness_run(outro, {}, 5, [&] {
        calls_at_stop = (int)(display_calls - calls0);
        pic = showing();
        for (const Line &l : outro_lines) {
            SDL_Surface *raw = render_text(l.text, l.colour);
            // The rendered text has a pixel format of its own; converting it to the screen's makes
            // the two comparable.
            SDL_Surface *img = SDL_ConvertSurface(raw, screen->format, SDL_SWSURFACE);
            lines.push_back(shown(img, l.x, l.y, 1));
            // A line that starts at x = 50 has 750 pixels before the screen's right edge.
            EXPECT_LE(l.x + img->w, 800) << l.text;
            SDL_FreeSurface(img);
            SDL_FreeSurface(raw);
        }
    });
    EXPECT_EQ(calls_at_stop, 1);  // the whole screen once, no line on its own
    EXPECT_EQ(pic, "outro.bmp");
    // Eight results also prove that the hook ran exactly once; the loop below uses the same index
    // for outro_lines.
    ASSERT_EQ(lines.size(), 8u);
    for (size_t i = 0; i < lines.size(); i++)
        EXPECT_EQ(lines[i], 1.0) << outro_lines[i].text;
    // Index 6 is the line that thanks the players. The checks read this file's table, which the
    // pixel comparison above ties to what the screen shows.
    const std::string credit = outro_lines[6].text;
    const std::string tail = ", to the guys who created the soundtrack";
    EXPECT_EQ(credit.substr(credit.size() - tail.size()), tail);
    for (const char *site : {"www", "http", ".com", ".org", ".net"})
        EXPECT_EQ(credit.find(site), std::string::npos);
}

TEST_F(Screens, OutroLeavesOnEscapeOnlyAndRestsWhileIdle) {
    // Leaving the outro sets done, as checked below, so a value left by an earlier run is cleared
    // first.
    done = 0;
    std::map<int, Uint32> ticks;
    Timeline t = {press(1, SDLK_a), press(2, SDLK_RETURN), release(4, SDLK_ESCAPE), press(5, SDLK_SPACE),
                  press(12, SDLK_ESCAPE)};
    ASSERT_EQ(harness_run(outro, t, 100, nullptr, [&] { ticks[harness_frame] = fake_ticks_ms; }), 1);
    EXPECT_EQ(harness_frame, 12);
    EXPECT_EQ(done, 1);
    // Frames 6..11 found no event: each rested before the next poll.
    EXPECT_GE(ticks[11] - ticks[6], 5u * 5);
    done = 0;
}
