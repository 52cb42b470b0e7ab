// The shipped levels: every level code starts the game at its level, and every level's
// recorded solution, replayed through the real game loop from that code, completes the
// level in time without losing a life.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "harness.h"
#include "play/ball.h"
#include "play/game.h"
#include "play/level.h"
#include "screens/codes.h"
#include "shell/clock.h"

namespace {

// Starts a game as the menu does: the current code picks the start level.
void start_with_code(const char *code) {
    strcpy(curpasswd, code);
    curlevel = get_password_level();
    // The ball keeps its sideways step across level loads; a game begins with it still.
    ball.dx = 0;
}

int same_grid(const Level &a, const Level &b) { return memcmp(a.grid, b.grid, sizeof a.grid) == 0; }
}  // namespace

TEST(LevelCodes, EachCodeStartsTheGameAtItsLevel) {
    harness_init();
    ASSERT_EQ(18, numpassword);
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
    int last = timeline.back().frame;

    start_with_code(passwd[n]);
    ASSERT_EQ(n, curlevel);
    // Watched in every pass's frame wait, which comes before the pass's timer test and
    // won test: the first frame at which no spider or skorpion is left, and the first at
    // which the game has moved on to the next level.
    int won_frame = 0, won_timer = 0, won_lives = -1, next_frame = 0, next_lives = -1;
    auto watch = [&] {
        if (!won_frame && curlevel == n + 1 && level_won()) {
            won_frame = harness_frame;
            won_timer = timer;
            won_lives = lives;
        }
        if (!next_frame && curlevel == n + 2) {
            next_frame = harness_frame;
            next_lives = lives;
        }
    };
    // The time bonus takes at most one frame per 5 seconds left, so the next level is
    // loaded well within 150 frames of the last input (made in the pass before the
    // level is found won).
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
    EXPECT_EQ(last + 1, won_frame) << "the level was completed at another frame than recorded";
    EXPECT_GT(won_timer, 0) << "time ran out";
    EXPECT_EQ(5, won_lives) << "a life was lost";
    RecordProperty("frames", won_frame);
    RecordProperty("seconds_left", won_timer);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelSolution, testing::Range(0, 18),
                         [](const testing::TestParamInfo<int> &info) {
                             return "level" + std::to_string(info.param);
                         });
