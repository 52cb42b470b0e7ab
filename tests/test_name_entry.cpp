// The name entry after a game: the place rule, the typed name through scripted keys, the
// insertion into the table and the file written back, a failed save, and two games saving.
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "harness.h"
#include "play/game.h"
#include "rooms.h"
#include "screens/highscores.h"
#include "screens/name_entry.h"
#include "screens/text_field.h"
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/text.h"

namespace {
void fill(HighscoreEntry t[HIGHSCORE_ENTRIES], const int scores[HIGHSCORE_ENTRIES]) {
    memset(t, 0, sizeof(HighscoreEntry) * HIGHSCORE_ENTRIES);
    for (int k = 0; k < HIGHSCORE_ENTRIES; k++) {
        snprintf(t[k].name, sizeof t[k].name, "old%d", k);
        t[k].score = scores[k];
        t[k].level = (int8_t)(10 - k);
    }
}
const int falling[HIGHSCORE_ENTRIES] = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
const int zeros[HIGHSCORE_ENTRIES] = {0};

}  // namespace

TEST(HighscorePlace, TiesGoAboveAndTheLowestScoreMustBeReached) {
    struct Case {
        const int *table;
        int score;
        int place;
    } cases[] = {
        {falling, 99, 10}, {falling, -5, 10}, {falling, 100, 9},  {falling, 101, 9},
        {falling, 550, 5}, {falling, 600, 4}, {falling, 1000, 0}, {falling, 5000, 0},
        {zeros, 0, 0},     {zeros, 7, 0},     {zeros, -1, 10},
    };
    for (const Case &c : cases) {
        HighscoreEntry t[HIGHSCORE_ENTRIES];
        fill(t, c.table);
        EXPECT_EQ(highscore_place(t, c.score), c.place) << "score " << c.score;
    }
}

namespace {
// manage_score in a temporary game directory whose high-score file holds `falling`.
struct NameEntry : testing::Test {
    HighscoreEntry before[HIGHSCORE_ENTRIES];
    void SetUp() override {
        harness_init();
        ASSERT_NE(harness_enter_temp_dir(), "");
        fill(before, falling);
        ASSERT_EQ(write_highscores(highscore_file, before), 1);
        SDL_FillRect(screen, nullptr, 0);
    }
    void TearDown() override { harness_leave_temp_dir(); }
};

// Presses each character's key, one a frame from frame `from`; returns the next frame.
int type(Timeline *t, int from, const std::string &keys) {
    for (char ch : keys)
        t->push_back(press(from++, (SDLKey)(unsigned char)ch));
    return from;
}
}  // namespace

TEST_F(NameEntry, TypedNameIsInsertedAtItsPlaceAndWritten) {
    struct Case {
        const char *what;
        int score, curlevel;
        std::string keys;  // one key per character; '\b' is Backspace
        const char *name;  // the name stored
        int place;
    } cases[] = {
        {"19 characters at most", 650, 4, "abcdefghijklmnopqrstu", "abcdefghijklmnopqrs", 4},
        {"Backspace on empty changes nothing", 100, 2, "\b\bab\bc", "ac", 9},
        {"Return at once stores an empty name", 5000, 18, "", "", 0},
        {"only the low byte of the level is kept", 300, 0x105, "lo", "lo", 7},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(write_highscores(highscore_file, before), 1);
        score = c.score;
        curlevel = c.curlevel;
        Timeline t;
        int next = type(&t, 1, c.keys);
        t.push_back(press(next, SDLK_RETURN));
        int result = -1;
        ASSERT_EQ(harness_run([&] { result = manage_score(); }, t, 1000), 1) << c.what;
        EXPECT_EQ(result, 1) << c.what;

        HighscoreEntry after[HIGHSCORE_ENTRIES];
        ASSERT_EQ(read_highscores(highscore_file, after), 1) << c.what;
        EXPECT_STREQ(after[c.place].name, c.name) << c.what;
        EXPECT_EQ(after[c.place].score, c.score) << c.what;
        EXPECT_EQ(after[c.place].level, c.curlevel & 0xFF) << c.what;
        // Entries above stay; those below move down one, and the old tenth drops out.
        for (int k = 0; k < HIGHSCORE_ENTRIES; k++) {
            if (k == c.place) continue;
            const HighscoreEntry &want = before[k < c.place ? k : k - 1];
            EXPECT_STREQ(after[k].name, want.name) << c.what << " entry " << k;
            EXPECT_EQ(after[k].score, want.score) << c.what << " entry " << k;
        }
    }
}

TEST_F(NameEntry, ScoreWithoutAPlaceDrawsAndWritesNothing) {
    std::string old = harness_read_file(highscore_file);
    score = 99;
    curlevel = 3;
    int result = -1;
    long calls = display_calls;
    ASSERT_EQ(harness_run([&] { result = manage_score(); }, {press(1, SDLK_a)}, 100), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(harness_frame, 0);  // it never waited for a key
    EXPECT_EQ(display_calls, calls);
    EXPECT_EQ(pending_pushes(), 0);
    EXPECT_EQ(harness_read_file(highscore_file), old);
}

namespace {
// The centred x of a line as put_text_centered places it.
int centred_x(const char *text) {
    SDL_Surface *s = render_text(text, white);
    int x = s ? (800 - s->w) / 2 : 0;
    if (s) SDL_FreeSurface(s);
    return x;
}
// Nonzero pixels in the rectangle.
int lit_pixels(SDL_Rect r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            SDL_Color c = read_rgb(screen, x, y);
            n += c.r || c.g || c.b;
        }
    return n;
}
}  // namespace

TEST_F(NameEntry, PromptAndNameAreDrawnAndTheNameErased) {
    score = 1000;  // equal to the best: place 0
    curlevel = 2;
    const char *prompt = "you made a highscore (#0) ";
    SDL_Color red = rgb(255, 0, 0), blue = rgb(0, 0, 238);
    harness_run(
        [] { manage_score(); }, {press(1, SDLK_z), press(2, SDLK_o)}, 4,
        [&] {
            // Lines 20 pixels apart: each shows every glyph whole, as drawn alone.
            EXPECT_TRUE(harness_text_shown(prompt, centred_x(prompt), 430, red));
            EXPECT_TRUE(harness_text_shown("Enter your name ", centred_x("Enter your name "), 450, red));
            EXPECT_TRUE(harness_text_shown("zo", centred_x("zo"), 470, blue));
        });

    SDL_FillRect(screen, nullptr, 0);
    SDL_Rect name_box = {0, 0, 0, 0};
    Timeline t = {press(1, SDLK_z), press(2, SDLK_o), press(3, SDLK_BACKSPACE), press(4, SDLK_BACKSPACE)};
    harness_run([] { manage_score(); }, t, 6,
                [&] {
                    SDL_Surface *s = render_text("zo", blue);
                    ASSERT_TRUE(s);
                    name_box = {(Sint16)centred_x("zo"), 470, (Uint16)s->w, (Uint16)s->h};
                    SDL_FreeSurface(s);
                    EXPECT_EQ(lit_pixels(name_box), 0);
                    SDL_Rect prompt_box = {0, 430, 800, 30};
                    EXPECT_GT(lit_pixels(prompt_box), 0);
                });

    // The 20th character is refused: the field shows the first 19.
    SDL_FillRect(screen, nullptr, 0);
    t.clear();
    const std::string keys = "abcdefghijklmnopqrst";
    for (size_t i = 0; i < keys.size(); i++)
        t.push_back(press((int)i + 1, (SDLKey)keys[i]));
    harness_run([] { manage_score(); }, t, 25,
                [&] {
                    const char *shown = "abcdefghijklmnopqrs";
                    EXPECT_TRUE(harness_text_shown(shown, centred_x(shown), 470, blue));
                });
}

TEST_F(NameEntry, FailedWriteKeepsTheOldFileAndTheGameGoesOn) {
    std::string old = harness_read_file(highscore_file);
    ASSERT_EQ(old.size(), 250u);
    score = 5000;
    curlevel = 9;
    // A file size limit makes the write fail halfway, even for root.
    int result = -1, returned;
    {
        FileSizeLimit full_disk(100);
        Timeline t = {press(1, SDLK_m), press(2, SDLK_e), press(3, SDLK_RETURN)};
        returned = harness_run([&] { result = manage_score(); }, t, 100);
    }
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(harness_read_file(highscore_file), old);
}

// A save that fails tells the player why, on standard error and under the table that
// follows, in red; no row is marked as the new one.
TEST_F(NameEntry, FailedSaveIsSaidOnTheTableScreenAndOnStandardError) {
    score = 5000;
    curlevel = 9;
    testing::internal::CaptureStderr();
    {
        FileSizeLimit full_disk(100);
        Timeline t = {press(1, SDLK_m), press(2, SDLK_RETURN)};
        ASSERT_EQ(harness_run([] { manage_score(); }, t, 100), 1);
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(score_not_saved, "the score could not be saved: file too large");
    EXPECT_EQ(err, std::string("xzarnok: ") + score_not_saved + "\n");
    EXPECT_EQ(entered_place, -1);

    Timeline view = {press(120, SDLK_ESCAPE)};
    ASSERT_EQ(harness_run([] { high_score_marked(entered_place, score_not_saved); }, view, 400, nullptr,
                          [] {
                              if (harness_frame == 110) {
                                  EXPECT_TRUE(harness_text_shown(score_not_saved, centred_x(score_not_saved),
                                                                 HIGHSCORE_NOTE_Y, rgb(255, 0, 0)));
                              }
                          }),
              1);
}

TEST_F(NameEntry, RunStoppedMidEntrySavesNothing) {
    std::string old = harness_read_file(highscore_file);
    score = 5000;
    curlevel = 9;
    int stops = 0;
    Timeline t = {press(1, SDLK_m), press(2, SDLK_e)};
    EXPECT_EQ(harness_run([] { manage_score(); }, t, 5, [&] { stops++; }), 0);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(harness_frame, 5);
    EXPECT_EQ(harness_read_file(highscore_file), old);
}

// Escape ends the entry as Return does: the name typed so far is stored, no character 27.
TEST_F(NameEntry, EscapeStoresTheNameAndEnds) {
    ASSERT_EQ(write_highscores(highscore_file, before), 1);
    score = 1000;
    curlevel = 3;
    int result = -1;
    Timeline t = {press(1, SDLK_a), press(2, SDLK_b), press(3, SDLK_ESCAPE)};
    ASSERT_EQ(harness_run([&] { result = manage_score(); }, t, 1000), 1);
    EXPECT_EQ(result, 1);
    EXPECT_LE(harness_frame, 5);
    HighscoreEntry after[HIGHSCORE_ENTRIES];
    ASSERT_EQ(read_highscores(highscore_file, after), 1);
    EXPECT_STREQ(after[0].name, "ab");
}

// Keys that stand for no character type nothing into the name; the keypad's digits do.
TEST_F(NameEntry, KeysWithoutACharacterTypeNothing) {
    ASSERT_EQ(write_highscores(highscore_file, before), 1);
    score = 1000;
    curlevel = 3;
    const SDLKey keys[] = {SDLK_LSHIFT, SDLK_z,        SDLK_RSHIFT, SDLK_LCTRL,  SDLK_o,
                           SDLK_LALT,   SDLK_UP,       SDLK_DOWN,   SDLK_e,      SDLK_LEFT,
                           SDLK_RIGHT,  SDLK_F1,       SDLK_F5,     SDLK_F12,    SDLK_TAB,
                           SDLK_KP7,    SDLK_CAPSLOCK, SDLK_LSUPER, SDLK_INSERT, SDLK_HOME};
    Timeline t;
    int f = 1;
    for (SDLKey k : keys) {
        t.push_back(press(f, k));
        t.push_back(release(f++, k));
    }
    t.push_back(press(f, SDLK_RETURN));
    ASSERT_EQ(harness_run([] { manage_score(); }, t, 1000), 1);
    HighscoreEntry after[HIGHSCORE_ENTRIES];
    ASSERT_EQ(read_highscores(highscore_file, after), 1);
    EXPECT_STREQ(after[0].name, "zoe7");
}

// A field with a width takes a character only while the text still fits it; the name
// entry's width is the table's name column, which 19 characters of the font fill.
TEST(TextField, TakesACharacterOnlyWhileTheTextFits) {
    harness_init();
    int w = 0, h = 0;
    ASSERT_EQ(TTF_SizeText(font, "abc", &w, &h), 0);
    TextField field;
    init_text_field(&field, 0, 800, 0, white, 19);
    field.max_w = w;
    for (SDLKey k : {SDLK_a, SDLK_b, SDLK_c, SDLK_d})
        text_field_key(&field, k);
    EXPECT_STREQ(field.typed, "abc");
    EXPECT_EQ(text_field_key(&field, SDLK_BACKSPACE), 1);
    EXPECT_EQ(text_field_key(&field, SDLK_x), 1);
    EXPECT_STREQ(field.typed, "abx");
    ASSERT_EQ(TTF_SizeText(font, "WWWWWWWWWWWWWWWWWWW", &w, &h), 0);
    EXPECT_LE(HIGHSCORE_NAME_X + w, HIGHSCORE_SCORE_X);
}

namespace {
// A game in a directory of its own whose table holds ten old entries of 0 points (so a
// game of 0 points takes place 0), on a level where nothing happens by itself.
struct LostGame : testing::Test {
    void SetUp() override {
        harness_init();
        ASSERT_FALSE(harness_enter_game_dir({{0, room(2, 0)}}).empty());
        HighscoreEntry t[HIGHSCORE_ENTRIES];
        fill(t, zeros);
        ASSERT_EQ(write_highscores(highscore_file, t), 1);
        curlevel = 0;
    }
    void TearDown() override { harness_leave_temp_dir(); }
};

// Six balls given up with Tab, one after each death's pause, from frame 10 on: the last
// at frame 560, its death's picture until frame 660.
Timeline give_up_all() {
    Timeline t;
    for (int i = 0; i < 6; i++)
        t.push_back(press(10 + 110 * i, SDLK_TAB));
    return t;
}
}  // namespace

// Keys pressed during the last death's picture wait in the queue for play, but the
// name entry starts without them: a Return there would store a nameless entry at once,
// and a key held from then types nothing when it is let go.
TEST_F(LostGame, KeysPressedBeforeTheNameEntryAreNotTyped) {
    int over_at = 0;
    Timeline t = give_up_all();
    for (ScriptEvent e :
         {press(600, SDLK_RETURN), press(610, SDLK_x), release(700, SDLK_x), press(710, SDLK_b),
          press(712, SDLK_o), press(720, SDLK_RETURN), press(760, SDLK_ESCAPE)})
        t.push_back(e);
    EXPECT_EQ(harness_run(play_game, t, 2000, nullptr,
                          [&] {
                              if (!over_at && lives < 0) over_at = harness_frame;
                          }),
              1);
    EXPECT_GT(over_at, 610) << "the keys did not come during the last death";
    HighscoreEntry after[HIGHSCORE_ENTRIES];
    ASSERT_EQ(read_highscores(highscore_file, after), 1);
    EXPECT_STREQ(after[0].name, "bo");
    EXPECT_STREQ(after[1].name, "old0");
    EXPECT_STREQ(after[9].name, "old8");
}

// After the name, the table shows the new entry in its place in yellow, well readable on
// black, and the game ends on Escape there.
TEST_F(LostGame, TheTableShowsTheNewEntryMarkedUntilEscape) {
    HighscoreEntry t[HIGHSCORE_ENTRIES];
    fill(t, falling);
    t[9].score = 0;  // place 9 for a game of 0 points
    ASSERT_EQ(write_highscores(highscore_file, t), 1);
    const SDL_Color yellow = rgb(255, 255, 0), white_row = rgb(255, 255, 255);
    // The contrast of the mark's colour with black, as WCAG 2 reckons it.
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4); };
    double lum = 0.2126 * linear(yellow.r / 255.0) + 0.7152 * linear(yellow.g / 255.0) +
                 0.0722 * linear(yellow.b / 255.0);
    EXPECT_GE((lum + 0.05) / 0.05, 4.5);
    int marked = 0, other = 0, returned_at = 0;
    Timeline keys = give_up_all();
    for (ScriptEvent e :
         {press(700, SDLK_a), press(702, SDLK_l), press(710, SDLK_RETURN), press(900, SDLK_ESCAPE)})
        keys.push_back(e);
    EXPECT_EQ(harness_run(
                  [&] {
                      play_game();
                      returned_at = harness_frame;
                  },
                  keys, 2000, nullptr,
                  [&] {
                      if (harness_frame != 890) return;
                      char row[32];
                      snprintf(row, sizeof row, "%-20s", "al");
                      marked = harness_text_shown(row, HIGHSCORE_NAME_X, 300 + 18 * 9, yellow) &&
                               harness_text_shown("000000", HIGHSCORE_SCORE_X, 300 + 18 * 9, yellow);
                      snprintf(row, sizeof row, "%-20s", "old8");
                      other = harness_text_shown(row, HIGHSCORE_NAME_X, 300 + 18 * 8, white_row);
                  }),
              1);
    EXPECT_TRUE(marked) << "the new entry is not shown marked in its row";
    EXPECT_TRUE(other) << "the other rows are not shown as usual";
    EXPECT_EQ(returned_at, 900);
}

namespace {
// One game's name entry in a process of its own, in dir: types its name, then, at
// frame 10, waits for one byte on wait_fd (-1: does not wait); says on ready_fd at frame 5
// that it has read the table (-1: says nothing) and on done_fd when its save is done.
// Exits with the place it was shown as its entry's, 20 when it got none.
[[noreturn]] void game_at_name_entry(const std::string &dir, const char *name, int points, int ready_fd,
                                     int wait_fd, int done_fd) {
    harness_init();
    if (chdir(dir.c_str()) != 0) _exit(30);
    score = points;
    curlevel = 7;
    Timeline t;
    type(&t, 1, name);
    t.push_back(press(20, SDLK_RETURN));
    harness_run([] { manage_score(); }, t, 200, nullptr,
                [&] {
                    char byte = 1;
                    if (harness_frame == 5 && ready_fd >= 0 && write(ready_fd, &byte, 1) != 1) _exit(31);
                    if (harness_frame == 10 && wait_fd >= 0 && read(wait_fd, &byte, 1) != 1) _exit(32);
                });
    char byte = 1;
    if (done_fd >= 0 && write(done_fd, &byte, 1) != 1) _exit(33);
    _exit(entered_place < 0 ? 20 : entered_place);
}
}  // namespace

// Two games on one account, both at the name entry: Return in one, then in the other.
// Both entries are kept, each shown at its real place, every round.
TEST(TwoGames, BothEntriesAreKeptAndEachShownAtItsRealPlace) {
    for (int round = 0; round < 20; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        char name[] = "/tmp/xztwo.XXXXXX";
        ASSERT_TRUE(mkdtemp(name));
        std::string dir = name;
        ASSERT_EQ(mkdir((dir + "/data").c_str(), 0755), 0);
        ASSERT_EQ(symlink((std::string(XZ_BINARY_DIR) + "/data/art").c_str(), (dir + "/data/art").c_str()),
                  0);
        HighscoreEntry t[HIGHSCORE_ENTRIES];
        fill(t, falling);
        ASSERT_EQ(write_highscores((dir + "/" + highscore_file).c_str(), t), 1);

        // first reads the table, then second does; first saves 650 (place 4), then
        // second saves 600, which the table it read would put at 4 as well.
        int second_ready[2], first_done[2];
        ASSERT_EQ(pipe(second_ready), 0);
        ASSERT_EQ(pipe(first_done), 0);
        pid_t first = fork();
        if (first == 0) game_at_name_entry(dir, "first", 650, -1, second_ready[0], first_done[1]);
        pid_t second = fork();
        if (second == 0) game_at_name_entry(dir, "second", 600, second_ready[1], first_done[0], -1);
        int st1 = 0, st2 = 0;
        waitpid(first, &st1, 0);
        waitpid(second, &st2, 0);
        for (int fd : {second_ready[0], second_ready[1], first_done[0], first_done[1]})
            close(fd);
        ASSERT_TRUE(WIFEXITED(st1) && WIFEXITED(st2));
        EXPECT_EQ(WEXITSTATUS(st1), 4);
        EXPECT_EQ(WEXITSTATUS(st2), 5);

        HighscoreEntry after[HIGHSCORE_ENTRIES];
        ASSERT_EQ(read_highscores((dir + "/" + highscore_file).c_str(), after), 1);
        const char *want[HIGHSCORE_ENTRIES] = {"old0",   "old1", "old2", "old3", "first",
                                               "second", "old4", "old5", "old6", "old7"};
        for (int k = 0; k < HIGHSCORE_ENTRIES; k++)
            EXPECT_STREQ(after[k].name, want[k]) << "entry " << k;
        ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
    }
}
