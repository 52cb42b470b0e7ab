// The shipped levels: every level code starts the game at its level, and every level's
// recorded solution keeps to a person's pace and, replayed through the real game loop
// from that code, completes the level at its recorded frame, in time, without losing a
// life, with the score, the lives and the screen at its won test and the score and lives
// at its end that the golden trace of the same run holds.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include "app/run.h"
#include "effects/stars.h"
#include "harness.h"
#include "play/ball.h"
#include "play/blocks.h"
#include "play/game.h"
#include "play/level.h"
#include "screens/codes.h"
#include "shell/clock.h"
#include "shell/startup.h"

namespace {

// Starts a game as the menu does: the current code picks the start level.
void start_with_code(const char *code) {
    strcpy(curpasswd, code);
    curlevel = get_password_level();
    // The ball keeps its sideways step across level loads; a game begins with it still.
    ball.dx = 0;
}

// The screen's hash as the golden trace takes it: XXH3 over the pixel rows.
std::string screen_hash() {
    char hex[20];
    snprintf(hex, sizeof hex, "%016llx", (unsigned long long)harness_screen_hash());
    return hex;
}

// What one frame line of a golden trace holds: "<frame> <screen hash> f.. r.. sc<score>
// l<lives> ...".
struct FrameStats {
    int frame = 0;
    std::string hash;
    int score = -1, lives = -1;
};

// The stats of hook frame `frame` in level n's golden trace, and of its last frame.
void trace_stats(int n, int frame, FrameStats *at, FrameStats *last) {
    std::ifstream in(std::string(XZ_SOURCE_DIR) + "/tests/golden/level" + std::to_string(n) + ".trace");
    std::string line;
    while (std::getline(in, line)) {
        FrameStats f;
        char hash[32];
        if (sscanf(line.c_str(), "%d %31s %*s %*s sc%d l%d", &f.frame, hash, &f.score, &f.lives) != 4)
            continue;
        f.hash = hash;
        if (f.frame == frame) *at = f;
        *last = f;
    }
}

int same_grid(const Level &a, const Level &b) { return memcmp(a.grid, b.grid, sizeof a.grid) == 0; }

// A person's pace: one arrow key down at a time, each held at least 8 frames, and
// every key event at least 8 frames after the one before. Returns "" or the fault.
std::string pace_fault(const Timeline &t) {
    const int MIN_FRAMES = 8;
    SDLKey held = SDLK_UNKNOWN;
    for (size_t i = 0; i < t.size(); i++) {
        const ScriptEvent &e = t[i];
        std::string at = "frame " + std::to_string(e.frame) + ": ";
        if (e.key != SDLK_LEFT && e.key != SDLK_RIGHT) return at + "not an arrow key";
        if (i > 0 && e.frame - t[i - 1].frame < MIN_FRAMES) return at + "too soon after the event before";
        if (e.type == SDL_KEYDOWN) {
            if (held != SDLK_UNKNOWN) return at + "a second key pressed while one is held";
            held = e.key;
        } else {
            if (held != e.key) return at + "a release of a key not held";
            held = SDLK_UNKNOWN;
        }
    }
    return held == SDLK_UNKNOWN ? "" : "a key is never released";
}

// The frame recorded in the solution's header: "won test of frame N".
int recorded_won_frame(const std::string &text) {
    const char *tag = "won test of frame ";
    size_t at = text.find(tag);
    return at == std::string::npos ? 0 : atoi(text.c_str() + at + strlen(tag));
}
}  // namespace

TEST(LevelSolutionPace, RejectsWhatNoHandCanDo) {
    struct Case {
        Timeline t;
        bool ok;
    } cases[] = {
        {{press(10, SDLK_LEFT), release(18, SDLK_LEFT), press(26, SDLK_RIGHT), release(40, SDLK_RIGHT)},
         true},
        {{}, true},
        {{press(10, SDLK_LEFT), release(17, SDLK_LEFT)}, false},
        {{press(10, SDLK_LEFT), release(20, SDLK_LEFT), press(23, SDLK_RIGHT), release(40, SDLK_RIGHT)},
         false},
        {{press(10, SDLK_LEFT), press(20, SDLK_RIGHT), release(30, SDLK_RIGHT)}, false},
        {{press(10, SDLK_LEFT), release(20, SDLK_RIGHT)}, false},
        {{release(10, SDLK_LEFT)}, false},
        {{press(10, SDLK_LEFT)}, false},
        {{press(10, SDLK_UP), release(20, SDLK_UP)}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.ok, pace_fault(c.t).empty()) << pace_fault(c.t);
}

TEST(LevelCodes, EachCodeStartsTheGameAtItsLevel) {
    harness_init();
    // One level, and one code, for each level source.
    int sources = 0;
    while (!harness_read_file(std::string(XZ_SOURCE_DIR) + "/levels/level" + std::to_string(sources) + ".txt")
                .empty())
        sources++;
    ASSERT_EQ(sources, numpassword);
    for (int n = -1; n < numpassword; n++) {
        // n = -1: a code that is not in the table starts at level 0.
        int want = n < 0 ? 0 : n;
        char file[64];
        snprintf(file, sizeof file, "./data/level/level%d.dat", want);
        Level expected;
        ASSERT_EQ(1, load_level(file, &expected)) << file;
        start_with_code(n < 0 ? "plumes" : passwd[n]);
        EXPECT_EQ(want, curlevel) << (n < 0 ? "unknown code" : passwd[n]);
        int shown = -1, grid_ok = 0;
        harness_run(play_game, {}, 2, [&] {
            shown = curlevel;
            grid_ok = same_grid(level, expected);
        });
        EXPECT_EQ(want + 1, shown) << "level number in play for code " << (n < 0 ? "plumes" : passwd[n]);
        EXPECT_TRUE(grid_ok) << "the game did not load " << file;
    }
}

// A level's start is fair: left alone for its first 3 seconds, the ball keeps its colour
// and its life, and never comes within 2 pixels of a skull or a changer of another
// colour.
TEST(LevelStart, LeftAloneTheBallMeetsNoChangerSkullOrDeathInItsFirstThreeSeconds) {
    harness_init();
    for (int n = 0; n < numpassword; n++) {
        start_with_code(passwd[n]);
        std::string fault;
        int start_color = -1;
        auto watch = [&] {
            if (curlevel != n + 1 || !fault.empty()) return;
            if (start_color < 0) start_color = ball.color;
            if (lives != START_LIVES || ball.color != start_color) {
                fault = "frame " + std::to_string(harness_frame) + ": the ball lost its life or its colour";
                return;
            }
            int x0 = ball.x - 2, x1 = ball.x + (int)ball.w + 2, y0 = ball.y - 2,
                y1 = ball.y + (int)ball.h + 2;
            for (int r = std::max(0, y0 / TILE_H); r <= y1 / TILE_H && r < LEVEL_ROWS; r++)
                for (int c = std::max(0, x0 / TILE_W); c <= x1 / TILE_W && c < LEVEL_COLS; c++) {
                    int code = cell_code(&level, r, c);
                    const BlockKind *kind = block_kind(code);
                    int changer = kind && kind->rule == RULE_CHANGE && block_acts_on(code, ball.color);
                    int skull = block_is(code, BLOCK_DEADLY);
                    if (changer || skull)
                        fault = "frame " + std::to_string(harness_frame) + ": the ball is at a " +
                                (skull ? "skull" : "changer") + " in row " + std::to_string(r) + ", column " +
                                std::to_string(c);
                }
        };
        harness_run(play_game, {}, 3 * TIMER_FRAMES, nullptr, watch);
        EXPECT_EQ("", fault) << "level " << n;
    }
}

class LevelSolution : public testing::TestWithParam<int> {};

TEST_P(LevelSolution, CompletesTheLevelInTimeWithoutLosingALife) {
    const int n = GetParam();
    harness_init();
    std::string path = std::string(XZ_SOURCE_DIR) + "/levels/level" + std::to_string(n) + ".solution";
    std::string text = harness_read_file(path);
    ASSERT_FALSE(text.empty()) << path;
    Timeline timeline;
    std::string error;
    ASSERT_EQ(1, harness_parse_timeline(text, &timeline, &error)) << path << ": " << error;
    ASSERT_FALSE(timeline.empty());
    EXPECT_EQ("", pace_fault(timeline)) << path;
    int recorded = recorded_won_frame(text);
    ASSERT_GT(recorded, 0) << path << ": no \"won test of frame N\" in its header";
    int last = std::max(timeline.back().frame, recorded);

    // The state the golden trace's runs start from, so that the screens are the same.
    reset_run_state();
    start_with_code(passwd[n]);
    ASSERT_EQ(n, curlevel);
    // Watched in every pass's frame wait, which comes before the pass's timer test and
    // won test: the first frame at which no spider or skorpion is left, and the first at
    // which the game has moved on to the next level.
    int won_frame = 0, won_timer = 0, won_lives = -1, won_score = -1, next_frame = 0, next_lives = -1;
    std::string won_hash;
    auto watch = [&] {
        if (!won_frame && curlevel == n + 1 && level_won()) {
            won_frame = harness_frame;
            won_timer = timer;
            won_lives = lives;
            won_score = score;
            won_hash = screen_hash();
        }
        if (!next_frame && curlevel == n + 2) {
            next_frame = harness_frame;
            next_lives = lives;
        }
    };
    // The time bonus takes at most one frame per 5 seconds left, so the next level is
    // loaded well within 150 frames of the won test (the last input comes at most 8
    // frames after it).
    const int after = 150;
    if (n < numpassword - 1) {
        harness_run(play_game, timeline, last + after, nullptr, watch);
        EXPECT_EQ(n + 2, curlevel) << "the next level was not started";
        EXPECT_GT(next_frame, 0);
        EXPECT_EQ(5, next_lives);
    } else {
        // The last level ends in the outro, which waits for Escape.
        int escape_at = last + after, returned_at = 0;
        timeline.push_back(press(escape_at, SDLK_ESCAPE));
        int returned = harness_run(
            [&] {
                play_game();
                returned_at = harness_frame;
            },
            timeline, escape_at + 50, nullptr, watch);
        EXPECT_EQ(1, returned);
        EXPECT_GE(returned_at, escape_at) << "the game ended before the outro's Escape";
        EXPECT_EQ(numpassword, curlevel);
    }
    ASSERT_GT(won_frame, 0) << "level " << n << " was not completed";
    EXPECT_EQ(recorded, won_frame) << "the level was completed at another frame than recorded";
    EXPECT_GT(won_timer, 0) << "time ran out";
    EXPECT_EQ(5, won_lives) << "a life was lost";
    // The stat dump: the golden trace's record of the same run.
    FrameStats want_won, want_end;
    trace_stats(n, won_frame, &want_won, &want_end);
    ASSERT_EQ(won_frame, want_won.frame)
        << "no frame " << won_frame << " in tests/golden/level" << n << ".trace";
    EXPECT_EQ(want_won.score, won_score) << "score at the won test";
    EXPECT_EQ(want_won.lives, won_lives) << "lives at the won test";
    EXPECT_EQ(want_won.hash, won_hash) << "the screen at the won test";
    EXPECT_EQ(want_end.score, score) << "score at the end of the run";
    EXPECT_EQ(want_end.lives, lives) << "lives at the end of the run";
    RecordProperty("frames", won_frame);
    RecordProperty("seconds_left", won_timer);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelSolution, testing::Range(0, numpassword),
                         [](const testing::TestParamInfo<int> &param_info) {
                             return "level" + std::to_string(param_info.param);
                         });
