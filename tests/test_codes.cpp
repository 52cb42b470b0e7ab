// Level codes: the lookup of the current code, and the code-entry screen driven by
// scripted keys.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "harness.h"
#include "play/game.h"
#include "screens/codes.h"
#include "shell/startup.h"
#include "shell/text.h"

TEST(Codes, CurrentCodeGivesItsLevelAndAnythingElseLevelZero) {
    struct Case {
        const char *code;
        int level;
    } cases[] = {
        {"plume", 0}, {"gondola", 1}, {"snowfall", 8}, {"twilight", 10}, {"frog", 17},
        {"", 0},      {"dragon", 0},  {"Frog", 0},     {"frog ", 0},     {"fro", 0},
    };
    for (const Case &c : cases) {
        strcpy(curpasswd, c.code);
        EXPECT_EQ(get_password_level(), c.level) << '"' << c.code << '"';
    }
    EXPECT_EQ(numpassword, 18);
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
        {"21st character refused", "", "abcdefghijklmnopqrstu", SDLK_RETURN, "abcdefghijklmnopqrst", 0},
        {"Backspace on empty, then an edit", "", "\bmarbx\ble", SDLK_RETURN, "marble", 11},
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

TEST(CodeEntry, ShiftSpoilsACode) {
    // Shift is not applied to letters, and its own symbol appends a character.
    curpasswd[0] = 0;
    Timeline t = {press(1, SDLK_LSHIFT), press(2, SDLK_f), release(3, SDLK_LSHIFT)};
    type(&t, 4, "rog");
    t.push_back(press(10, SDLK_RETURN));
    ASSERT_EQ(harness_run(enter_code, t, 500), 1);
    EXPECT_EQ(std::string(curpasswd), std::string(1, (char)(SDLK_LSHIFT % 256)) + "frog");
    EXPECT_EQ(get_password_level(), 0);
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
