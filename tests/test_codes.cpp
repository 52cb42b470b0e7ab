// Level codes: the lookup of the current code, and the code-entry screen driven by
// scripted keys.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "harness.h"
#include "play/game.h"
#include "screens/codes.h"
#include "screens/menu.h"
#include "shell/clock.h"
#include "shell/startup.h"
#include "shell/text.h"

TEST(Codes, CurrentCodeGivesItsLevelAndAnythingElseLevelZero) {
    struct Case {
        const char *code;
        int level;
    } cases[] = {
        // The code of every level, as the game's table of codes lists them.
        {"plume", 0},
        {"gondola", 1},
        {"harvest", 2},
        {"cloud", 3},
        {"ribbon", 4},
        {"pillow", 5},
        {"tulip", 6},
        {"lantern", 7},
        {"snowfall", 8},
        {"amber", 9},
        {"twilight", 10},
        {"marble", 11},
        {"ocean", 12},
        {"cactus", 13},
        {"moon", 14},
        {"leaf", 15},
        {"rain", 16},
        {"frog", 17},
        // Anything else starts at level 0.
        {"", 0},
        {"dragon", 0},
        {"Frog", 0},
        {"frog ", 0},
        {"fro", 0},
    };
    for (const Case &c : cases) {
        strcpy(curpasswd, c.code);
        EXPECT_EQ(get_password_level(), c.level) << '"' << c.code << '"';
    }
    // The first rows are the levels' codes as the level sources give them.
    const int levels = (int)(sizeof cases / sizeof cases[0]) - 5;
    EXPECT_EQ(numpassword, levels);
    for (int i = 0; i < numpassword && i < levels; i++)
        EXPECT_STREQ(cases[i].code, passwd[i]) << "the code of level " << i;
    curpasswd[0] = 0;
}

namespace {
// Types text as key presses, one a frame from frame `from`; returns the next free frame.
int type(Timeline *t, int from, const std::string &text) {
    for (char ch : text)
        t->push_back(press(from++, (SDLKey)ch));
    return from;
}
}  // namespace

TEST(CodeEntry, KeysMakeTheCurrentCode) {
    struct Case {
        const char *name;
        const char *before;
        std::string keys;   // typed characters, one key each
        SDLKey last;        // the key that ends the screen
        const char *after;  // curpasswd afterwards
        int level;
    } cases[] = {
        {"table code", "", "cloud", SDLK_RETURN, "cloud", 3},
        {"Escape keeps the old code", "tulip", "moon", SDLK_ESCAPE, "tulip", 6},
        {"Return on an empty field empties it", "tulip", "", SDLK_RETURN, "", 0},
        {"an unknown code keeps the old one", "tulip", "dragon", SDLK_RETURN, "tulip", 6},
        {"21 characters: unknown, refused after 20", "moon", "abcdefghijklmnopqrstu", SDLK_RETURN, "moon",
         14},
        {"Backspace on empty, then an edit", "", "\bmarbx\ble", SDLK_RETURN, "marble", 11},
        // The field holds 20 characters: the 20th is kept and the 21st refused, as the
        // Backspaces that follow show.
        {"20 characters fit", "moon", "cloud" + std::string(15, 'x') + std::string(15, '\b'), SDLK_RETURN,
         "cloud", 3},
        {"the 21st is refused", "moon", "cloud" + std::string(16, 'x') + std::string(16, '\b'), SDLK_RETURN,
         "moon", 14},
    };
    for (const Case &c : cases) {
        strcpy(curpasswd, c.before);
        Timeline t;
        int next = type(&t, 1, c.keys);
        t.push_back(press(next, c.last));
        t.push_back(release(next + 1, c.last));
        done = 0;
        ASSERT_EQ(harness_run(enter_code, t, 500), 1) << c.name;
        EXPECT_STREQ(curpasswd, c.after) << c.name;
        EXPECT_EQ(get_password_level(), c.level) << c.name;
        EXPECT_EQ(done, 1) << c.name;
    }
    curpasswd[0] = 0;
}

TEST(CodeEntry, KeysWithoutACharacterTypeNothing) {
    // Shift, Ctrl, Alt, the arrows and the function keys add nothing; letters stay lower
    // case under Shift, so a code typed with Shift held still opens its level.
    curpasswd[0] = 0;
    Timeline t = {press(1, SDLK_LSHIFT), press(2, SDLK_f),      release(3, SDLK_LSHIFT), press(4, SDLK_RCTRL),
                  press(5, SDLK_LALT),   release(6, SDLK_LALT), press(6, SDLK_UP),       press(7, SDLK_RIGHT),
                  press(8, SDLK_F3),     press(9, SDLK_TAB)};
    type(&t, 10, "rog");
    t.push_back(press(20, SDLK_RETURN));
    ASSERT_EQ(harness_run(enter_code, t, 500), 1);
    EXPECT_STREQ(curpasswd, "frog");
    EXPECT_EQ(get_password_level(), 17);
    curpasswd[0] = 0;
}

TEST(CodeEntry, FieldIsCentredInItsBandAndErasedToBlack) {
    harness_init();
    SDL_Surface *s = render_text("lantern", white);
    ASSERT_TRUE(s);
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    int x = (500 - w) / 2 + 300;

    // Red never appears in the falling stars, so it marks the field's text.
    auto red_in_field = [&]() {
        int found = 0;
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) {
                if (read_rgb(screen, x + i, 300 + j).r) found++;
            }
        return found;
    };

    Timeline t;
    int next = type(&t, 1, "lantern");
    int shown = 0;
    harness_run(enter_code, t, next + 2, [&]() {
        EXPECT_TRUE(harness_text_shown("lantern", x, 300, white));
        shown = red_in_field();
    });
    EXPECT_GT(shown, 0);

    // Seven Backspaces delete it all: the old text's box is black again.
    t.clear();
    next = type(&t, 1, "lantern");
    for (int i = 0; i < 7; i++)
        t.push_back(press(next++, SDLK_BACKSPACE));
    harness_run(enter_code, t, next + 2, [&]() { EXPECT_EQ(red_in_field(), 0); });
    curpasswd[0] = 0;
}

// Return answers for about a second and a half under the field, over the stars, then
// the screen returns.
TEST(CodeEntry, ReturnSaysWhichLevelACodeOpensOrThatItIsUnknown) {
    harness_init();
    struct Case {
        const char *typed, *answer;
        SDL_Color colour;
    } cases[] = {
        {"cloud", "THIS CODE OPENS LEVEL 4", {0, 255, 255, 0}},
        {"plume", "THIS CODE OPENS LEVEL 1", {0, 255, 255, 0}},
        {"dragon", "UNKNOWN CODE: THE OLD ONE STAYS", {255, 0, 0, 0}},
        {"", "NO CODE: THE GAME STARTS AT LEVEL 1", {0, 255, 255, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        strcpy(curpasswd, "tulip");
        Timeline t;
        int next = type(&t, 1, c.typed);
        t.push_back(press(next, SDLK_RETURN));
        SDL_Surface *s = render_text(c.answer, c.colour);
        ASSERT_TRUE(s);
        int x = (500 - s->w) / 2 + 300;
        SDL_FreeSurface(s);
        // Shown in the frames after Return...
        done = 0;
        harness_run(enter_code, t, next + 20,
                    [&] { EXPECT_TRUE(harness_text_shown(c.answer, x, 340, c.colour)); });
        // ...for its frames, then the screen returns.
        done = 0;
        strcpy(curpasswd, "tulip");
        ASSERT_EQ(harness_run(enter_code, t, 500), 1);
        EXPECT_EQ(harness_frame, next + ANSWER_FRAMES);
    }
    curpasswd[0] = 0;
}

// The answer stays up for ANSWER_FRAMES frames, which at the game's real pace (measured
// here with the real clock) is about a second and a half.
TEST(CodeEntry, AnswerStaysAboutASecondAndAHalf) {
    harness_init();
    const ClockSeam faked = clock_seam;
    Timeline t;
    int next = type(&t, 1, "moon");
    t.push_back(press(next, SDLK_RETURN));
    Uint32 answered = 0, left = 0;
    done = 0;
    ASSERT_EQ(harness_run(
                  [&] {
                      enter_code();
                      left = SDL_GetTicks();
                  },
                  t, 500, nullptr,
                  [&] {
                      // From the Return on, the frames run on the real clock.
                      if (harness_frame == next) {
                          clock_seam.ticks = SDL_GetTicks;
                          clock_seam.sleep = SDL_Delay;
                          answered = SDL_GetTicks();
                          next_tick = (int)answered;
                      }
                  }),
              1);
    clock_seam = faked;
    EXPECT_EQ(harness_frame, next + ANSWER_FRAMES);
    EXPECT_GE(left - answered, 1300u);
    EXPECT_LE(left - answered, 1900u);
    curpasswd[0] = 0;
}

// Only keys pressed on the code entry are typed into it: a key that came with the
// menu's Return is not.
TEST(CodeEntry, KeysPressedBeforeItAppearedAreNotTyped) {
    harness_init();
    curpasswd[0] = 0;
    Timeline t = {press(2, SDLK_SPACE), press(5, SDLK_DOWN), press(7, SDLK_RETURN), press(7, SDLK_x)};
    int next = type(&t, 20, "moon");
    t.push_back(press(next, SDLK_RETURN));
    t.push_back(press(next + ANSWER_FRAMES + 10, SDLK_ESCAPE));
    EXPECT_EQ(harness_run(main_menu, t, 1000), 1);
    EXPECT_STREQ(curpasswd, "moon");
    curpasswd[0] = 0;
}
