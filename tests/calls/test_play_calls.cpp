// Play as it reaches SDL: the sound of each block rule and none from move_stone, the
// death pause of exactly 100 frames, the rectangles that paint_ball, the animations and
// the status fields push, the whole screen pushed only when a level is drawn afresh,
// and every opacity of a transform and a fade.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "calls.h"
#include "harness.h"
#include "play/actions_draw.h"
#include "play/ball_draw.h"
#include "play/game.h"
#include "play/rules.h"
#include "play/tileset.h"
#include "rooms.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/text.h"

namespace {

std::string joined(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines)
        out += (out.empty() ? "" : "|") + l;
    return out;
}

std::string rect(int x, int y, int w, int h) {
    return "rect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
           std::to_string(h);
}

// An empty level in memory, a ball of colour 2, the real screen and tiles. curlevel 0
// makes a kill reload "level-1", which does not exist, so the grid stays as built.
struct PlayCalls : testing::Test {
    void SetUp() override {
        harness_init();
        memset(&level, 0, sizeof level);
        remove_all_actions();
        ball.color = 2;
        score = 100;
        lives = 3;
        curlevel = 0;
        ball_killed = 0;
        flush_pushes();
        call_log_clear();
    }
    void TearDown() override { remove_all_actions(); }
};

}  // namespace

// Every row of the rules' summary for a ball of colour 2, hit at cell (5, 7): the one
// effect played, once on the first free channel, or none. A killing cell plays nothing
// itself: it marks the ball as killed, and the kill's sound is the death's own.
TEST_F(PlayCalls, EachBlockRulePlaysItsSound) {
    const char *bounce = "snd 17.wav -1 0", *hit = "snd 18.wav -1 0", *color = "snd 19.wav -1 0",
               *dissolve = "snd 21.wav -1 0", *push = "snd 22.wav -1 0";
    const struct {
        const char *what;
        int code, dir, above;  // the cell's code, the hit direction, the code of cell (4, 7)
        const char *want;
    } cases[] = {
        {"empty", 0, PUSH_UP, 0, ""},
        {"wall", 1, PUSH_UP, 0, bounce},
        {"own spider", 22, PUSH_UP, 0, hit},
        {"other spider", 21, PUSH_UP, 0, bounce},
        {"own skorpion", 32, PUSH_DOWN, 0, hit},
        {"other skorpion", 34, PUSH_DOWN, 0, bounce},
        {"other changer", 43, PUSH_LEFT, 0, color},
        {"own changer", 42, PUSH_LEFT, 0, bounce},
        {"own sandstone", 62, PUSH_NONE, 0, dissolve},
        {"other sandstone", 60, PUSH_UP, 0, bounce},
        {"own egg, free target", 52, PUSH_UP, 0, push},
        {"own egg, target taken", 52, PUSH_UP, 1, bounce},
        {"own egg, no direction", 52, PUSH_NONE, 0, bounce},
        {"other egg", 53, PUSH_UP, 0, bounce},
        {"own gate", 27, PUSH_UP, 0, bounce},
        {"own skull", 72, PUSH_UP, 0, ""},
        {"other skull", 71, PUSH_UP, 0, bounce},
        {"death block", 75, PUSH_UP, 0, ""},
    };
    for (const auto &c : cases) {
        SetUp();
        level.grid[5][7].code = (uint8_t)c.code;
        level.grid[4][7].code = (uint8_t)c.above;
        ball_action(5, 7, c.dir);
        EXPECT_EQ(c.want, joined(calls_starting({"snd "}))) << c.what;
        remove_all_actions();
    }
    SetUp();
    ball_action(-1, 7, PUSH_UP);
    EXPECT_EQ(bounce, joined(calls_starting({"snd "}))) << "a cell outside the grid is a wall";

    SetUp();
    level.grid[3][5].code = 52;
    EXPECT_EQ(1, move_stone(5, 3, 6, 3));
    EXPECT_EQ("", joined(calls_starting({"snd "}))) << "move_stone plays no sound";
}

// A kill: its sound, then exactly 100 paced frames showing the death picture, and only
// then the restarted level, pushed whole.
TEST_F(PlayCalls, DeathPausesExactly100Frames) {
    harness_run(kill_zarnok, {}, 0, nullptr, [] { call_note("frame"); });
    std::vector<std::string> seen = calls_starting({"snd ", "frame", "screen"});
    std::vector<std::string> want = {"snd 20.wav -1 0"};
    want.insert(want.end(), 100, "frame");
    want.push_back("screen");
    EXPECT_EQ(joined(want), joined(seen));
    EXPECT_EQ(2, lives);
}

// paint_ball pushes the rectangle it draws, and from its second call on the one it
// erased first.
TEST_F(PlayCalls, PaintBallPushesWhereItErasedAndWhereItDrew) {
    const int w = (int)ball.w, h = (int)ball.h;
    const struct {
        int x, y;
        std::string want;
    } steps[] = {
        {100, 200, rect(100, 224, w, h)},
        {101, 202, rect(100, 224, w, h) + "|" + rect(101, 226, w, h)},
        {101, 204, rect(101, 226, w, h) + "|" + rect(101, 228, w, h)},
    };
    ball.drawn = 0;
    for (const auto &s : steps) {
        ball.x = s.x;
        ball.y = s.y;
        paint_ball(&ball);
        flush_pushes();
        EXPECT_EQ(s.want, joined(calls_starting({"rect ", "screen"}))) << "ball at " << s.x << ", " << s.y;
        call_log_clear();
    }
}

// A colour outside 0..4 (a damaged level's start colour) is drawn as colour 0.
TEST_F(PlayCalls, BallOfAColourOutsideTheFiveIsDrawnAsColourZero) {
    ball.x = 300;
    ball.y = 200;
    auto drawn = [&](int colour) {
        SDL_FillRect(screen, nullptr, 0);
        ball.drawn = 0;
        ball.color = colour;
        paint_ball(&ball);
        std::vector<Uint32> px;
        for (int y = 0; y < (int)ball.h; y++)
            for (int x = 0; x < (int)ball.w; x++)
                px.push_back(read_pixel(screen, ball.x + x, ball.y + PLAYFIELD_Y + y));
        return px;
    };
    const std::vector<Uint32> zero = drawn(0);
    EXPECT_TRUE(zero != drawn(1));
    for (int colour : {-1, 5, 7, 255})
        EXPECT_TRUE(zero == drawn(colour)) << "colour " << colour;
    flush_pushes();
    SDL_FillRect(screen, nullptr, 0);
}

// Each frame of each animation at cell (2, 3), whose corner is at (96, 120): the
// rectangles it pushes, until the frame in which its record goes.
TEST_F(PlayCalls, EachAnimationFramePushesWhatItDrew) {
    const int X = 96, Y = 120;
    const struct {
        const char *what;
        int type, param1, param2, code;
        int frames;  // frames until the record goes
        std::function<std::string(int)> want;
    } cases[] = {
        {"push right", ACTION_MOVE, 4, 2, 52, 33,
         [&](int n) { return rect(X + n - 2, Y, 2, 50) + "|" + rect(X + n, Y, 32, 48); }},
        {"push down", ACTION_MOVE, 3, 3, 52, 49,
         [&](int n) { return rect(X, Y + n - 2, 34, 2) + "|" + rect(X, Y + n, 32, 48); }},
        {"wipe", ACTION_WIPE, 0, 0, 22, 26,
         [&](int n) {
             return n == 0 ? std::string() : rect(X, Y, 32, n) + "|" + rect(X, Y + 48 - n, 32, n);
         }},
        {"transform", ACTION_TRANSFORM, 32, 22, 32, 13, [&](int) { return rect(X, Y, 32, 48); }},
        {"fade", ACTION_FADE, 62, 0, 0, 18,
         [&](int) { return rect(X, Y, 32, 48) + "|" + rect(X, Y, 32, 48); }},
    };
    for (const auto &c : cases) {
        SetUp();
        level.grid[2][3].code = (uint8_t)c.code;
        ASSERT_EQ(1, add_action(c.type, 3, 2, c.param1, c.param2));
        for (int n = 0; n < c.frames; n++) {
            ASSERT_EQ(1, num_action) << c.what << ": gone before frame " << n;
            do_action(&level, screen, &tileset);
            flush_pushes();
            EXPECT_EQ(c.want(n), joined(calls_starting({"rect ", "screen"}))) << c.what << ", frame " << n;
            call_log_clear();
        }
        EXPECT_EQ(0, num_action) << c.what << ": still queued after " << c.frames << " frames";
    }
}

// Every opacity at which a transform draws its new block and a fade its old one.
TEST_F(PlayCalls, TransformAndFadeDrawAtEachOpacityInTurn) {
    const struct {
        const char *what;
        int type, param1, param2;
        std::vector<int> opacities;  // one per frame, then the record goes
    } cases[] = {
        {"transform", ACTION_TRANSFORM, 32, 22, {15, 35, 55, 75, 95, 115, 135, 155, 175, 195, 215, 235, 255}},
        {"fade",
         ACTION_FADE,
         62,
         0,
         {255, 240, 225, 210, 195, 180, 165, 150, 135, 120, 105, 90, 75, 60, 45, 30, 15, 0}},
    };
    for (const auto &c : cases) {
        SetUp();
        level.grid[2][3].code = (uint8_t)c.param1;
        ASSERT_EQ(1, add_action(c.type, 3, 2, c.param1, c.param2));
        std::string want;
        for (int a : c.opacities) {
            do_action(&level, screen, &tileset);
            want += (want.empty() ? "" : "|") + std::string("alpha 0x10000 ") + std::to_string(a);
        }
        EXPECT_EQ(0, num_action) << c.what;
        EXPECT_EQ(want, joined(calls_starting({"alpha "}))) << c.what;
    }
}

namespace {
// The rectangle put_text pushes for text drawn at (x, y): its box, clipped to the screen.
std::string text_rect(const char *text, int x, int y) {
    SDL_Surface *s = render_text(text, white);
    if (!s) return "none";
    std::string r = rect(x, y, std::min(s->w, 800 - x), s->h);
    SDL_FreeSurface(s);
    return r;
}

int has(const std::vector<std::string> &lines, const std::string &line) {
    for (const std::string &l : lines)
        if (l == line) return 1;
    return 0;
}
}  // namespace

// The status fields: the first pass pushes all four; later a field is pushed only in the
// pass in which its value changed.
TEST_F(PlayCalls, StatusFieldsPushTheirBoxWhenTheirValueChanges) {
    ASSERT_FALSE(harness_enter_game_dir({{0, room(1, 0)}}).empty());
    frame_count = 1;  // the timer falls in the 55th frame of the run
    ball.dx = 0;
    std::vector<std::vector<std::string>> frames;
    harness_run(play_game, {}, 60, nullptr, [&] {
        frames.push_back(calls_starting({"rect "}));
        call_log_clear();
    });
    harness_leave_temp_dir();
    // Frame k's pushes reach the display in the wait of pass k + 1, logged at hook k + 2.
    ASSERT_GE(frames.size(), 58u);
    const std::string lives_box = text_rect("LIVES: 05  ", 1, 4),
                      level_box = text_rect("LEVEL: 01  ", 120, 4),
                      score_box = text_rect("SCORE: 000000  ", 300, 4),
                      time_first = text_rect("TIME LEFT : 01:00  ", 600, 1),
                      time_next = text_rect("TIME LEFT : 00:59  ", 600, 1);
    const std::vector<std::string> &first = frames[1];
    EXPECT_TRUE(has(first, lives_box)) << "lives field";
    EXPECT_TRUE(has(first, level_box)) << "level field";
    EXPECT_TRUE(has(first, score_box)) << "score field";
    EXPECT_TRUE(has(first, time_first)) << "time field";
    for (size_t k = 2; k < frames.size(); k++) {
        EXPECT_FALSE(has(frames[k], lives_box) || has(frames[k], level_box) || has(frames[k], score_box))
            << "a field whose value did not change was pushed in hook frame " << k + 1;
    }
    int time_pushes = 0;
    for (size_t k = 2; k < frames.size(); k++)
        time_pushes += has(frames[k], time_next);
    EXPECT_EQ(1, time_pushes) << "the time field once, when the timer fell";
}

// A game with a restart and a new level: the whole screen is pushed once when the game
// draws its first level, once after the death pause and once for the next level, and
// never in the passes between.
TEST_F(PlayCalls, WholeScreenIsPushedOnlyWhenALevelIsDrawnAfresh) {
    ASSERT_FALSE(harness_enter_game_dir({{0, room(1, 0)}, {1, room(1, 0)}}).empty());
    frame_count = 1;
    ball.dx = 0;
    cheat = 0;
    int whole = 0, at_restart = 0, at_new_level = 0;
    harness_run(play_game,
                {press(20, SDLK_TAB), press(200, SDLK_F10), press(205, SDLK_F2), press(400, SDLK_ESCAPE)},
                500, nullptr, [&] {
                    for (const std::string &l : call_log) {
                        if (l != "screen") continue;
                        whole++;
                        if (harness_frame > 20 && harness_frame < 200) at_restart++;
                        if (harness_frame > 205 && harness_frame < 400) at_new_level++;
                    }
                    call_log_clear();
                });
    harness_leave_temp_dir();
    cheat = 0;
    EXPECT_EQ(3, whole);
    EXPECT_EQ(1, at_restart);
    EXPECT_EQ(1, at_new_level);
}

// Pushed rectangles reach the display clipped to the screen; one wholly outside is not
// pushed at all.
TEST_F(PlayCalls, PushedRectanglesAreClippedToTheScreen) {
    const struct {
        SDL_Rect r;
        const char *want;
    } cases[] = {
        {{-1, -1, 5, 5}, "rect 0 0 4 4"},
        {{790, 590, 40, 40}, "rect 790 590 10 10"},
        {{799, 599, 1, 1}, "rect 799 599 1 1"},
        {{-1, 300, 1, 1}, ""},
        {{900, 10, 5, 5}, ""},
        {{10, 600, 5, 5}, ""},
    };
    for (const auto &c : cases) {
        call_log_clear();
        push_rect(c.r);
        flush_pushes();
        EXPECT_EQ(c.want, joined(calls_starting({"rect "}))) << c.r.x << ", " << c.r.y;
    }
}

namespace {
// The pixels of cell (row, col) on the screen.
std::vector<Uint32> cell_pixels(int row, int col) {
    std::vector<Uint32> px;
    for (int y = 0; y < TILE_H; y++)
        for (int x = 0; x < TILE_W; x++)
            px.push_back(read_pixel(screen, TILE_W * col + x, TILE_H * row + PLAYFIELD_Y + y));
    return px;
}

// The room with a gate of colour c at cell (4, 5), away from the ball's column.
Level gated_room(int c) {
    Level l = room(1, 0);
    l.grid[4][5].code = (uint8_t)(TILE_SMOKE + c);
    return l;
}
}  // namespace

// The gate composites belong to one level: a new level and a restart drop them, so a
// gate shows its own colour over its cell even where the level before had another.
TEST_F(PlayCalls, GateCompositesAreDroppedOnANewLevelAndARestart) {
    const struct {
        const char *what;
        Timeline keys;
        int rewrite_at;  // the hook frame at which level 0's file gets the gate of colour 3
    } cases[] = {
        {"new level", {press(5, SDLK_F10), press(10, SDLK_F2)}, 0},
        {"restart", {press(30, SDLK_TAB)}, 20},
    };
    for (const auto &c : cases) {
        ASSERT_FALSE(harness_enter_game_dir({{0, gated_room(0)}, {1, gated_room(3)}}).empty());
        curlevel = 0;
        cheat = 0;
        ball.dx = 0;
        std::vector<Uint32> shown, fresh;
        harness_run(
            play_game, c.keys, 200,
            [&] {
                ASSERT_EQ(TILE_SMOKE + 3, level.grid[4][5].code) << c.what;
                shown = cell_pixels(4, 5);
                del_level_layer();
                update_level(&tileset);
                fresh = cell_pixels(4, 5);
            },
            [&] {
                if (harness_frame == c.rewrite_at) {
                    Level l = gated_room(3);
                    save_level("data/level/level0.dat", &l);
                }
            });
        harness_leave_temp_dir();
        cheat = 0;
        EXPECT_TRUE(shown == fresh) << c.what << ": the cell shows the gate of the level before";
    }
}
