// The main menu through the scripted harness: the intro first, the selection and its
// bounds, the idle time before the intro, the entries and the ways out.
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "harness.h"
#include "play/game.h"
#include "screens/codes.h"
#include "screens/menu.h"
#include "shell/startup.h"

namespace {
const char *const entry_names[4] = {"start", "enter", "highscore", "quit"};

// The entry whose selected image the screen shows, -1 when not exactly one is, -2 when
// some entry shows neither of its images.
int selected_entry() {
    int found = -1, count = 0;
    for (int i = 0; i < 4; i++) {
        SDL_Surface *sel = picture(std::string(entry_names[i]) + "_1.bmp");
        SDL_Surface *plain = picture(std::string(entry_names[i]) + "_2.bmp");
        int x = (800 - sel->w) / 2, y = 150 + 85 * i;
        double s = shown(sel, x, y), p = shown(plain, x, y);
        if (s < 0.9 && p < 0.9) return -2;
        if (s > p) {
            found = i;
            count++;
        }
    }
    return count == 1 ? found : -1;
}

// The menu background is on screen (where no button covers it).
int menu_shown() {
    SDL_Surface *bg = picture("main.bmp");
    int seen = 0, same = 0;
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; x += 3) {
            if (y >= 140 && y < 150 + 85 * 3 + 100) continue;  // the buttons' rows
            Uint32 want = read_pixel(bg, x, y);
            if (!want) continue;
            seen++;
            same += read_pixel(screen, x, y) == want;
        }
    return seen && same > 0.95 * seen;
}

int intro_shown() { return shown(picture("intro.bmp"), 0, 0) > 0.9; }

struct Menu : testing::Test {
    void SetUp() override {
        harness_init();
        for (const char *p : {"main.bmp", "intro.bmp"})
            ASSERT_TRUE(picture(p)) << p;
        for (const char *n : entry_names)
            for (const char *k : {"_1.bmp", "_2.bmp"})
                ASSERT_TRUE(picture(std::string(n) + k)) << n << k;
        ASSERT_FALSE(intro_shown() && menu_shown());
    }
    void TearDown() override { free_pictures(); }
};

// Keys from frame 3 on, two frames apart, after a space at frame 1 has ended the intro.
Timeline after_intro(const std::vector<SDLKey> &keys, int *next_frame = nullptr) {
    Timeline t = {press(1, SDLK_SPACE)};
    int f = 3;
    for (SDLKey k : keys) {
        t.push_back(press(f, k));
        t.push_back(release(f + 1, k));
        f += 2;
    }
    if (next_frame) *next_frame = f;
    return t;
}
}  // namespace

TEST_F(Menu, OpensWithTheIntroThenShowsEntryZero) {
    SDL_ShowCursor(SDL_ENABLE);
    int intro_first = 0, cursor_at_intro = -1, menu = 0, sel = -3;
    harness_run(
        main_menu, {press(1, SDLK_SPACE)}, 4,
        [&] {
            menu = menu_shown();
            sel = selected_entry();
        },
        [&] {
            if (harness_frame == 1) {
                intro_first = intro_shown();
                cursor_at_intro = SDL_ShowCursor(SDL_QUERY);
            }
        });
    EXPECT_TRUE(intro_first);
    EXPECT_EQ(cursor_at_intro, SDL_DISABLE);
    EXPECT_TRUE(menu);
    EXPECT_EQ(sel, 0);
}

TEST_F(Menu, SelectionMovesWithoutWrapping) {
    struct {
        std::vector<SDLKey> keys;
        int selected;
    } cases[] = {
        {{}, 0},
        {{SDLK_UP}, 0},
        {{SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}, 3},
        {{SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}, 3},
        {{SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_UP}, 2},
        {{SDLK_DOWN, SDLK_UP, SDLK_UP, SDLK_DOWN, SDLK_a}, 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, selected " << c.selected);
        int f;
        Timeline t = after_intro(c.keys, &f);
        int sel = -3;
        EXPECT_EQ(harness_run(main_menu, t, f + 2, [&] { sel = selected_entry(); }), 0);
        EXPECT_EQ(sel, c.selected);
        // Return carries out the selected entry: only the quit entry ends the menu.
        t.push_back(press(f, SDLK_RETURN));
        EXPECT_EQ(harness_run(main_menu, t, f + 10), c.selected == 3);
    }
}

TEST_F(Menu, EscapeAndTheQuitEntryLeave) {
    struct {
        std::vector<SDLKey> keys;
        SDLKey key;
    } cases[] = {
        {{}, SDLK_ESCAPE},
        {{SDLK_DOWN}, SDLK_ESCAPE},
        {{SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}, SDLK_ESCAPE},
        {{SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}, SDLK_RETURN},
    };
    for (auto &c : cases) {
        int f;
        Timeline t = after_intro(c.keys, &f);
        t.push_back(press(f, c.key));
        EXPECT_EQ(harness_run(main_menu, t, f + 50), 1) << c.keys.size() << " " << c.key;
        EXPECT_EQ(harness_frame, f);  // in the very pass that took the event
    }
}

// The intro comes back in the 502nd frame after the last key press; releases and mouse
// events do not put it off.
TEST_F(Menu, IdleTimeRunsTheIntroAgain) {
    struct {
        Timeline t;
        int intro_at;
    } cases[] = {
        {{press(1, SDLK_SPACE)}, 2 + 502},
        {{press(1, SDLK_SPACE), press(10, SDLK_LEFT)}, 10 + 502},
        {{press(1, SDLK_SPACE),
          press(10, SDLK_LEFT),
          release(300, SDLK_LEFT),
          {301, SDL_MOUSEMOTION, SDLK_UNKNOWN},
          {302, SDL_MOUSEBUTTONDOWN, SDLK_UNKNOWN}},
         10 + 502},
        {{press(1, SDLK_SPACE), press(10, SDLK_LEFT), press(400, SDLK_DOWN)}, 400 + 502},
    };
    for (auto &c : cases) {
        std::map<int, int> intro_on;
        harness_run(main_menu, c.t, c.intro_at + 1, nullptr, [&] {
            if (harness_frame >= c.intro_at - 2) intro_on[harness_frame] = intro_shown();
        });
        EXPECT_FALSE(intro_on[c.intro_at - 2]) << c.intro_at;
        EXPECT_FALSE(intro_on[c.intro_at - 1]) << c.intro_at;
        EXPECT_TRUE(intro_on[c.intro_at]) << c.intro_at;
    }
}

TEST_F(Menu, ReturnOnStartPlaysFromTheLevelOfTheCurrentCode) {
    const char *code = passwd[4] ? passwd[4] : "";
    strcpy(curpasswd, code);
    int want = get_password_level();
    if (passwd[4]) {
        EXPECT_EQ(want, 4);
    }
    curlevel = -7;
    done = 123;
    // Escape ends the game (when it runs frames of its own), then the menu.
    Timeline t = {press(1, SDLK_SPACE), press(3, SDLK_RETURN), press(30, SDLK_ESCAPE),
                  press(60, SDLK_ESCAPE)};
    int returned = harness_run(main_menu, t, 500);
    EXPECT_EQ(returned, 1);
    if (done == 123) {
        EXPECT_EQ(curlevel, want);  // the game returned at once: the level it was given
    } else {
        EXPECT_EQ(curlevel, want + 1);  // during and after a game: the level's number
        EXPECT_EQ(done, 1);
    }
    EXPECT_TRUE(menu_shown());
    curpasswd[0] = 0;
    done = 0;
}

// After a sub-screen the menu is drawn afresh with the same entry selected.
TEST_F(Menu, SubScreensGiveBackARestoredMenu) {
    for (int entry : {1, 2}) {
        std::vector<SDLKey> keys(entry, SDLK_DOWN);
        keys.push_back(SDLK_RETURN);
        int f;
        Timeline t = after_intro(keys, &f);
        t.push_back(press(f + 4, SDLK_ESCAPE));  // leaves the sub-screen
        int sel = -3, menu = 0;
        harness_run(main_menu, t, f + 12, [&] {
            sel = selected_entry();
            menu = menu_shown();
        });
        EXPECT_EQ(sel, entry);
        EXPECT_TRUE(menu) << entry;
    }
    done = 0;
}

// F1 shows the how-to-play page until a key is pressed; the menu comes back with the same
// entry selected, and the key that ended the page does nothing more.
TEST_F(Menu, F1ShowsHowToPlayUntilAKey) {
    ASSERT_TRUE(picture("screen01.bmp"));
    int f;
    Timeline t = after_intro({SDLK_DOWN, SDLK_F1}, &f);
    int page = 0, page_later = 0, sel = -3, menu = 0;
    harness_run(main_menu, t, f + 3, [&] { page = shown(picture("screen01.bmp"), 0, 0) > 0.95; });
    harness_run(main_menu, t, f + 40, [&] { page_later = shown(picture("screen01.bmp"), 0, 0) > 0.95; });
    t.push_back(press(f + 41, SDLK_DOWN));  // ends the page, and is not a menu key there
    harness_run(main_menu, t, f + 46, [&] {
        sel = selected_entry();
        menu = menu_shown();
    });
    EXPECT_TRUE(page);
    EXPECT_TRUE(page_later);
    EXPECT_TRUE(menu);
    EXPECT_EQ(sel, 1);
}

// A run stopped deep inside (the menu, then a game, then its pause) leaves every loop.
TEST_F(Menu, StoppedRunLeavesEveryLoop) {
    Timeline t = {press(1, SDLK_SPACE), press(3, SDLK_RETURN), press(30, SDLK_p)};
    int stops = 0;
    EXPECT_EQ(harness_run(main_menu, t, 60, [&] { stops++; }), 0);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(harness_frame, 60);
    done = 0;
}
