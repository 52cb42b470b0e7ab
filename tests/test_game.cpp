// The game loop driven from scripted input: the status line, deaths, game over, level
// completion with its bonus, the cheat keys, steering across a restart, leaving, and
// the screenshot key. Each test plays levels of its own in a scratch directory.
#include <gtest/gtest.h>
#include <cstring>
#include "harness.h"
#include "play/ball.h"
#include "play/game.h"
#include "rooms.h"
#include "screens/codes.h"
#include "screens/highscores.h"
#include "shell/clock.h"
#include "shell/startup.h"
#include "shell/text.h"

namespace {
// 1 when text drawn with put_text_centered at y is on the screen.
int centred_shown(const char *text, int y, SDL_Color colour = white) {
    SDL_Surface *line = render_text(text, colour);
    if (!line) return 0;
    int x = (800 - line->w) / 2;
    SDL_FreeSurface(line);
    return harness_text_shown(text, x, y, colour);
}

int shown(const char *text, int x, int y) { return harness_text_shown(text, x, y, white); }

// 1 when the death picture's opaque pixels are on the screen, centred.
int killed_picture_shown() {
    int x0 = (SCREEN_W - killed->w) / 2, y0 = (SCREEN_H - killed->h) / 2, compared = 0;
    for (int y = 0; y < killed->h; y += 7) {
        for (int x = 0; x < killed->w; x += 7) {
            if (read_pixel(killed, x, y) == killed->format->colorkey) continue;
            SDL_Color want = read_rgb(killed, x, y), seen = read_rgb(screen, x0 + x, y0 + y);
            if (want.r != seen.r || want.g != seen.g || want.b != seen.b) return 0;
            compared++;
        }
    }
    return compared > 0;
}

struct Game : testing::Test {
    void enter(const std::vector<std::pair<int, Level>> &levels) {
        harness_init();
        ASSERT_FALSE(harness_enter_game_dir(levels).empty());
        // Start the 55-frame cycle just after a decrement, so that the first 54 frames
        // of a run leave the timer alone.
        frame_count = 1;
        curlevel = 0;
        ball.dx = 0;
    }
    void TearDown() override {
        free_pictures();  // the outro test compares pictures
        harness_leave_temp_dir();
    }
};
}  // namespace

TEST_F(Game, FirstPassDrawsAllFourFields) {
    enter({{5, room(2, 30)}});
    curlevel = 5;
    int checked = 0;
    harness_run(play_game, {}, 2, [&] {
        EXPECT_TRUE(shown("LIVES: 05  ", 1, 4));
        EXPECT_TRUE(shown("LEVEL: 06  ", 120, 4));
        EXPECT_TRUE(shown("SCORE: 000000  ", 300, 4));
        EXPECT_TRUE(shown("TIME LEFT : 02:30  ", 600, 1));
        checked = 1;
    });
    EXPECT_TRUE(checked);
}

TEST_F(Game, TimeOutKillsAndRestartsWithTheFullTime) {
    enter({{0, room(0, 2)}});
    int saw_zero = 0, restarted_at = 0;
    // The timer reaches 0 at frame 110; the pause ends at frame 210, and the next
    // decrement of the restarted level comes at frame 220.
    harness_run(play_game, {}, 215, nullptr, [&] {
        // The hook after the 00:00 pass runs inside the death's pause.
        if (lives == 5 && timer == 0 && shown("TIME LEFT : 00:00  ", 600, 1)) saw_zero = 1;
        if (!restarted_at && lives == 4) restarted_at = harness_frame;
    });
    EXPECT_TRUE(saw_zero);
    EXPECT_GT(restarted_at, 0);
    EXPECT_EQ(lives, 4);
    EXPECT_TRUE(shown("LIVES: 04  ", 1, 4));
    EXPECT_TRUE(shown("LEVEL: 01  ", 120, 4));  // the lives box stops short of it
    EXPECT_TRUE(shown("TIME LEFT : 00:02  ", 600, 1));
    // The status boxes stay above the playfield's first row at y 24.
    EXPECT_LE(dst.y + dst.h, 24);
}

// A ball that dies on its first step every time: six deaths, the last with LIVES: 00
// shown, then the game-over screen, which leaves on Escape.
TEST_F(Game, SixSkullDeathsThenGameOverUntilEscape) {
    enter({{0, ball_under(TILE_SKULL + 1, 2, 0)}});
    int deaths = 0, last_lives = 5, saw_zero = 0, negative_shown = 0, killed_shown = 0;
    int over_frame = 0, over_text = 0;
    Timeline t = {press(700, SDLK_a), press(800, SDLK_ESCAPE)};
    int returned = harness_run(play_game, t, 2000, nullptr, [&] {
        if (lives < last_lives) deaths++;
        last_lives = lives;
        if (lives == 0 && shown("LIVES: 00  ", 1, 4)) saw_zero = 1;
        if (shown("LIVES: -1  ", 1, 4)) negative_shown = 1;
        if (harness_frame == 50) killed_shown = killed_picture_shown();
        if (!over_frame && lives < 0) over_frame = harness_frame;
        if (harness_frame == 750) {
            char code[64];
            snprintf(code, sizeof code, "levelpassword is %s", passwd[0]);
            over_text = centred_shown("IN LEVEL 1", 350) && centred_shown("with 0 points ", 375) &&
                        centred_shown(code, 400);
        }
    });
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(harness_frame, 800);  // the key at 700 did not end the wait
    EXPECT_EQ(deaths, 6);
    EXPECT_EQ(lives, -1);
    EXPECT_TRUE(saw_zero);
    EXPECT_FALSE(negative_shown);
    EXPECT_TRUE(killed_shown);
    EXPECT_GT(over_frame, 0);
    EXPECT_LT(over_frame, 700);
    EXPECT_TRUE(over_text);
}

// A level won with T seconds left: the spider above the ball scores 15, and the
// count-down gives 5 x floor((T - 1) / 5); the next level follows.
TEST_F(Game, CompletedLevelPaysItsTimeBonusAndLoadsTheNext) {
    const int cases[][2] = {{12, 10}, {6, 5}, {5, 0}, {1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << " seconds left");
        Level first = ball_under(TILE_SPIDER + 1, 0, c[0]);
        first.grid[14][31].code = 0;  // the spider above the ball is the last one
        enter({{0, first}, {1, room(1, 0)}});
        int zero_shown = -1, next_code = 0;
        harness_run(play_game, {}, 30, nullptr, [&] {
            if (zero_shown < 0 && curlevel == 2) zero_shown = shown("TIME LEFT : 00:00  ", 600, 1);
            // The panel names the next level's code during the count-down.
            if (curlevel == 1)
                next_code |= centred_shown("NEXT: LEVEL 2, CODE gondola", 215 + 115, rgb(0, 255, 255));
        });
        EXPECT_EQ(score, 15 + c[1]);
        EXPECT_EQ(curlevel, 2);
        EXPECT_EQ(timer, 60);
        EXPECT_EQ(zero_shown, 1);
        EXPECT_TRUE(next_code);
        EXPECT_EQ(level.grid[14][31].code, TILE_SPIDER + 4);  // level 1 is in play
        harness_leave_temp_dir();
    }
}

TEST_F(Game, CheatKeysWorkOnlyAfterF10) {
    enter({{0, room(0, 30)}, {1, room(1, 0)}});
    cheat = 0;
    int level_before = -1, color_before = -1;
    Timeline t = {press(3, SDLK_F2), press(4, SDLK_F5), press(8, SDLK_F10), press(10, SDLK_F2)};
    harness_run(play_game, t, 40, nullptr, [&] {
        if (harness_frame == 7) {
            level_before = curlevel;
            color_before = ball.color;
        }
    });
    EXPECT_EQ(level_before, 1);
    EXPECT_EQ(color_before, 1);
    EXPECT_EQ(cheat, 1);
    EXPECT_EQ(curlevel, 2);
    EXPECT_EQ(score, 25);  // 30 seconds left
}

TEST_F(Game, F10CarriesIntoALaterGame) {
    enter({{0, room(1, 0)}});
    cheat = 0;
    EXPECT_EQ(harness_run(play_game, {press(2, SDLK_F10), press(4, SDLK_ESCAPE)}, 50), 1);
    curlevel = 0;
    int color = -1;
    harness_run(play_game, {press(3, SDLK_F7)}, 6, [&] { color = ball.color; });
    EXPECT_EQ(color, 2);
}

// Left held through a death: the restarted ball goes on moving left until a key, F1
// included, is released.
TEST_F(Game, SteeringSurvivesARestartUntilAKeyIsReleased) {
    Level l = room(1, 0);
    enter({{0, l}});
    int x_after = 0, dx_after = 0;
    Timeline t = {press(2, SDLK_LEFT), press(5, SDLK_TAB), press(150, SDLK_F1), release(152, SDLK_F1)};
    harness_run(
        play_game, t, 160, [&] {},
        [&] {
            if (harness_frame == 140) {
                x_after = ball.x;
                dx_after = ball.dx;
            }
        });
    EXPECT_EQ(lives, 4);
    EXPECT_EQ(dx_after, -1);
    EXPECT_LT(x_after, l.start_x - 20);
    EXPECT_EQ(ball.dx, 0);
}

TEST_F(Game, EscapeReturns) {
    enter({{0, room(1, 0)}});
    EXPECT_EQ(harness_run(play_game, {press(3, SDLK_ESCAPE)}, 100), 1);
    EXPECT_EQ(harness_frame, 3);
    EXPECT_EQ(lives, 5);
}

// F1 writes the screen as it was, status line and all, then says so in the status
// line's place for about a second; after that the four fields are back.
TEST_F(Game, F1WritesTheScreenAsABmpAndSaysSo) {
    enter({{0, room(1, 0)}});
    const char *note = "SCREENSHOT SAVED AS dump.bmp";
    SDL_Color cyan = rgb(0, 255, 255);
    int note_from = 0, note_to = 0, fields_back = 0;
    Uint64 before = 0;
    harness_run(play_game, {press(20, SDLK_F1), press(200, SDLK_ESCAPE)}, 300, nullptr, [&] {
        if (harness_frame == 20) before = harness_screen_hash();
        if (centred_shown(note, 4, cyan)) {
            if (!note_from) note_from = harness_frame;
            note_to = harness_frame;
        }
        if (harness_frame == 150)
            fields_back = shown("LIVES: 05  ", 1, 4) && shown("LEVEL: 01  ", 120, 4) &&
                          shown("SCORE: 000000  ", 300, 4) && shown("TIME LEFT : 00:58  ", 600, 1);
    });
    SDL_Surface *dump = SDL_LoadBMP("dump.bmp");
    ASSERT_NE(dump, nullptr);
    EXPECT_EQ(dump->w, 800);
    EXPECT_EQ(dump->h, 600);
    // The saved picture shows the status line's fields, not the note.
    SDL_Surface *same = SDL_ConvertSurface(dump, screen->format, SDL_SWSURFACE);
    SDL_FreeSurface(dump);
    ASSERT_NE(same, nullptr);
    SDL_Surface *was = screen;
    screen = same;
    int saved_fields = shown("LIVES: 05  ", 1, 4) && shown("SCORE: 000000  ", 300, 4);
    int saved_note = centred_shown(note, 4, cyan);
    screen = was;
    SDL_FreeSurface(same);
    EXPECT_TRUE(saved_fields);
    EXPECT_FALSE(saved_note);
    EXPECT_NE(before, 0u);
    EXPECT_EQ(note_from, 21);
    EXPECT_EQ(note_to - note_from + 1, NOTE_FRAMES);
    EXPECT_TRUE(fields_back);
}

TEST_F(Game, LastLevelEndsWithTheOutro) {
    Level last = room(0, 10);
    last.grid[14][31].code = 0;  // nothing to win: completed in the first pass
    enter({{17, last}});
    curlevel = 17;
    // Until Escape the outro is on screen: its picture, the first of its lines, nothing
    // of the playfield's status line.
    double outro_shown = 0;
    int returned_at = 0;
    EXPECT_EQ(harness_run(
                  [&] {
                      play_game();
                      returned_at = harness_frame;
                  },
                  {press(60, SDLK_ESCAPE)}, 2000, nullptr,
                  [&] {
                      if (harness_frame == 59) outro_shown = shown(picture("outro.bmp"), 0, 0);
                  }),
              1);
    free_pictures();
    EXPECT_GT(outro_shown, 0.9) << "the outro's picture is not on the screen";
    EXPECT_GE(returned_at, 60) << "the game ended before the outro's Escape";
    EXPECT_EQ(curlevel, 18);
    EXPECT_EQ(score, 5);
    EXPECT_EQ(done, 1);
}

// A won game that earns a place: after the outro's Escape the name entry takes the name,
// and the table keeps it with the score and level 18.
TEST_F(Game, WinningGameEntersItsScoreWithLevel18) {
    Level last = room(0, 10);
    last.grid[14][31].code = 0;
    enter({{17, last}});
    HighscoreEntry table[HIGHSCORE_ENTRIES];
    memset(table, 0, sizeof table);
    for (int k = 0; k < HIGHSCORE_ENTRIES; k++)
        table[k].score = 4 - k / 3;  // 4, 4, 4, 3, ...: a score of 5 takes place 0
    ASSERT_EQ(write_highscores(highscore_file, table), 1);
    curlevel = 17;
    int prompt_at = 0;
    Timeline t = {press(60, SDLK_ESCAPE), press(80, SDLK_a),      press(81, SDLK_c),
                  press(82, SDLK_e),      press(90, SDLK_RETURN), press(120, SDLK_ESCAPE)};
    EXPECT_EQ(harness_run(play_game, t, 2000, nullptr,
                          [&] {
                              if (!prompt_at && harness_frame > 60 &&
                                  centred_shown("you made a highscore (#0) ", 430, rgb(255, 0, 0)))
                                  prompt_at = harness_frame;
                          }),
              1);
    EXPECT_GT(prompt_at, 60);
    ASSERT_EQ(read_highscores(highscore_file, table), 1);
    EXPECT_STREQ(table[0].name, "ace");
    EXPECT_EQ(table[0].score, 5);
    EXPECT_EQ(table[0].level, 18);
    EXPECT_EQ(table[1].score, 4);
}

// A won game is entered once: after its outro, name entry and table the game ends, even
// when the ball would die in the rest of that pass with no life left. Here the last
// level is won in its second pass with 0 lives, its ball two steps from a skull.
TEST_F(Game, WonGameIsEnteredOnceEvenWhenTheBallWouldDieAfter) {
    Level last = ball_under(TILE_SKULL + 1, 0, 10);
    last.grid[14][31].code = 0;  // nothing to win
    last.start_y += 2;           // its first step is clear, its second meets the skull
    enter({{16, ball_under(TILE_SKULL + 1, 0, 10)}, {17, last}});
    HighscoreEntry table[HIGHSCORE_ENTRIES];
    memset(table, 0, sizeof table);
    ASSERT_EQ(write_highscores(highscore_file, table), 1);
    curlevel = 16;
    cheat = 0;
    // Five deaths on level 17 (F10 after the first, F2 during the fifth's pause), then
    // the outro, the name, the table.
    Timeline t = {press(50, SDLK_F10),     press(450, SDLK_F2),     press(700, SDLK_ESCAPE),
                  press(720, SDLK_a),      press(722, SDLK_c),      press(724, SDLK_e),
                  press(730, SDLK_RETURN), press(760, SDLK_ESCAPE), press(800, SDLK_RETURN),
                  press(850, SDLK_ESCAPE), press(900, SDLK_ESCAPE)};
    int lives_at_outro = -2;
    EXPECT_EQ(harness_run(play_game, t, 2000, nullptr,
                          [&] {
                              if (harness_frame == 690) lives_at_outro = lives;
                          }),
              1);
    cheat = 0;
    EXPECT_EQ(lives_at_outro, 0);
    EXPECT_EQ(harness_frame, 760) << "the game went on after the won game's table";
    ASSERT_EQ(read_highscores(highscore_file, table), 1);
    EXPECT_STREQ(table[0].name, "ace");
    EXPECT_EQ(table[0].level, 18);
    EXPECT_EQ(table[1].level, 0) << "a second entry for the same game";
}
