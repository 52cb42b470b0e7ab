// Block rules: every row of the summary by tile, the colour change's score floor, eggs
// in every direction, and cells outside the grid.
#include <gtest/gtest.h>
#include <cstring>
#include "play/actions.h"
#include "play/ball.h"
#include "play/game.h"
#include "play/rules.h"
#include "shell/clock.h"
#include "support.h"

namespace {
// An empty level in memory, a ball of colour 2, and an instant clock, so that a rule
// that waited for frames would fail at once instead of hanging.
struct Rules : testing::Test {
    ClockSeam saved;
    void SetUp() override {
        saved = clock_seam;
        use_fake_clock(nullptr);
        memset(&level, 0, sizeof level);
        remove_all_actions();
        ball.color = 2;
        score = 100;
        lives = 3;
        curlevel = 0;
        ball_killed = 0;
    }
    void TearDown() override {
        clock_seam = saved;
        remove_all_actions();
    }
};
}  // namespace

TEST_F(Rules, SummaryByTileForABallOfColour2) {
    const int R = 5, C = 7;
    struct Case {
        const char *what;
        int code, dir;
        int result, score_change;
        int queued;  // type of the queued animation, 0 for none
        int code_after, color_after, killed;
    } cases[] = {
        {"empty", 0, PUSH_UP, 0, 0, 0, 0, 2, 0},
        {"own spider", 22, PUSH_UP, 1, 15, ACTION_WIPE, 22, 2, 0},
        {"own skorpion", 32, PUSH_DOWN, 1, 20, ACTION_TRANSFORM, 32, 2, 0},
        {"other changer", 43, PUSH_LEFT, 1, -5, 0, 43, 3, 0},
        {"own sandstone", 62, PUSH_NONE, 1, 5, ACTION_FADE, 0, 2, 0},
        {"own egg, free target", 52, PUSH_UP, 1, 10, ACTION_MOVE, 52, 2, 0},
        {"own skull", 72, PUSH_UP, 1, 0, 0, 72, 2, 1},
        {"death skull", 75, PUSH_RIGHT, 1, 0, 0, 75, 2, 1},
        {"wall", 1, PUSH_UP, 1, 0, 0, 1, 2, 0},
        {"wall 14", 14, PUSH_DOWN, 1, 0, 0, 14, 2, 0},
        {"other spider", 21, PUSH_UP, 1, 0, 0, 21, 2, 0},
        {"other skorpion", 34, PUSH_UP, 1, 0, 0, 34, 2, 0},
        {"own changer", 42, PUSH_UP, 1, 0, 0, 42, 2, 0},
        {"own gate", 27, PUSH_UP, 1, 0, 0, 27, 2, 0},
        {"other gate", 28, PUSH_UP, 1, 0, 0, 28, 2, 0},
        {"other egg", 54, PUSH_UP, 1, 0, 0, 54, 2, 0},
        {"other sandstone", 61, PUSH_NONE, 1, 0, 0, 61, 2, 0},
        {"other skull", 70, PUSH_UP, 1, 0, 0, 70, 2, 0},
        {"code without meaning", 99, PUSH_UP, 1, 0, 0, 99, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        level.grid[R][C].code = (uint8_t)c.code;
        EXPECT_EQ(ball_action(R, C, c.dir), c.result);
        EXPECT_EQ(score, 100 + c.score_change);
        // A deadly cell only marks the ball: the life and the restart are the game loop's.
        EXPECT_EQ(ball_killed, c.killed);
        EXPECT_EQ(lives, 3);
        EXPECT_EQ(ball.color, c.color_after);
        EXPECT_EQ(level.grid[R][C].code, c.code_after);
        ASSERT_EQ(num_action, c.queued ? 1 : 0);
        if (c.queued) {
            EXPECT_EQ(action[0].type, c.queued);
            EXPECT_EQ(action[0].row, R);
            EXPECT_EQ(action[0].col, C);
        }
    }
}

TEST_F(Rules, QueuedRecordsCarryTheirParameters) {
    level.grid[3][4].code = 32;
    ball_action(3, 4, PUSH_UP);
    EXPECT_EQ(action[0].param1, 32);
    EXPECT_EQ(action[0].param2, 22);
    level.grid[6][6].code = 62;
    ball_action(6, 6, PUSH_NONE);
    EXPECT_EQ(action[1].param1, 62);
    // The sandstone is empty as soon as the call returns: a second call finds nothing.
    EXPECT_EQ(ball_action(6, 6, PUSH_NONE), 0);
    EXPECT_EQ(num_action, 2);
}

TEST_F(Rules, ColourChangeCostsFivePointsOnlyAboveFour) {
    const int cases[][2] = {{100, 95}, {5, 0}, {4, 4}, {0, 0}};
    for (const auto &c : cases) {
        SetUp();
        ball.color = 1;
        score = c[0];
        level.grid[2][2].code = 43;
        ball_action(2, 2, PUSH_DOWN);
        EXPECT_EQ(ball.color, 3);
        EXPECT_EQ(score, c[1]) << "from " << c[0];
        // With the new colour the same changer is a plain bounce.
        ball_action(2, 2, PUSH_DOWN);
        EXPECT_EQ(score, c[1]);
    }
}

TEST_F(Rules, EggMovesInTheHitDirectionOnlyIntoAnEmptyCellInsideTheGrid) {
    struct Case {
        int row, col, dir;
        int blocker;  // code placed in the target, 0 for none
        int moves, to_row, to_col;
    } cases[] = {
        {5, 5, PUSH_LEFT, 0, 1, 5, 4},   {5, 5, PUSH_RIGHT, 0, 1, 5, 6}, {5, 5, PUSH_UP, 0, 1, 4, 5},
        {5, 5, PUSH_DOWN, 0, 1, 6, 5},   {5, 5, PUSH_UP, 1, 0, 4, 5},    {5, 5, PUSH_LEFT, 27, 0, 5, 4},
        {5, 5, PUSH_DOWN, 52, 0, 6, 5},  {5, 5, PUSH_NONE, 0, 0, 5, 5},  {0, 5, PUSH_UP, 0, 0, -1, 5},
        {14, 5, PUSH_DOWN, 0, 0, 15, 5}, {7, 0, PUSH_LEFT, 0, 0, 7, -1}, {7, 31, PUSH_RIGHT, 0, 0, 7, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "egg at " << c.row << "," << c.col << " dir " << c.dir);
        SetUp();
        level.grid[c.row][c.col].code = 52;
        if (c.blocker) level.grid[c.to_row][c.to_col].code = (uint8_t)c.blocker;
        EXPECT_EQ(ball_action(c.row, c.col, c.dir), 1);
        EXPECT_EQ(score, 100 + 10 * c.moves);
        ASSERT_EQ(num_action, c.moves);
        if (c.moves) {
            EXPECT_EQ(action[0].type, ACTION_MOVE);
            EXPECT_EQ(action[0].param1, c.to_col);
            EXPECT_EQ(action[0].param2, c.to_row);
        }
        EXPECT_EQ(level.grid[c.row][c.col].code, 52);  // the animation moves it later
    }
}

TEST_F(Rules, MoveStoneQueuesOnlyIntoAnEmptyTarget) {
    EXPECT_EQ(move_stone(5, 3, 6, 3), 1);
    EXPECT_EQ(score, 110);
    ASSERT_EQ(num_action, 1);
    EXPECT_EQ(action[0].col, 5);
    EXPECT_EQ(action[0].row, 3);
    EXPECT_EQ(action[0].param1, 6);
    EXPECT_EQ(action[0].param2, 3);
    level.grid[3][6].code = 9;
    EXPECT_EQ(move_stone(5, 3, 6, 3), 0);
    EXPECT_EQ(score, 110);
    EXPECT_EQ(num_action, 1);
}

TEST_F(Rules, CellOutsideTheGridIsAPlainBounce) {
    const int cells[][2] = {{-1, 3}, {15, 3}, {3, -1}, {3, 32}, {-5, -5}};
    for (const auto &c : cells) {
        EXPECT_EQ(ball_action(c[0], c[1], PUSH_UP), 1);
    }
    EXPECT_EQ(score, 100);
    EXPECT_EQ(num_action, 0);
    EXPECT_EQ(ball_killed, 0);
}

TEST_F(Rules, FullQueueStillScoresAndEmptiesSandstone) {
    for (int i = 0; i < MAX_ACTIONS; i++)
        add_action(ACTION_WIPE, 0, 0, 0, 0);
    level.grid[2][2].code = 22;
    level.grid[2][3].code = 62;
    ball_action(2, 2, PUSH_UP);
    ball_action(2, 3, PUSH_NONE);
    EXPECT_EQ(score, 120);
    EXPECT_EQ(level.grid[2][2].code, 22);  // no wipe: it can be hit again
    EXPECT_EQ(level.grid[2][3].code, 0);   // vanishes without a fade
}
