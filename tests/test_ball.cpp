// Ball movement: the worked examples, touching edges and gaps, gates and sandstone of
// the ball's colour, the preferred column, cells outside the grid, and a kill that ends
// the step.
#include <gtest/gtest.h>
#include <cstring>
#include "play/actions.h"
#include "play/ball.h"
#include "play/game.h"
#include "shell/clock.h"
#include "support.h"

namespace {
// An empty level in memory and a 16 x 16 ball; the real ball (its images) comes back
// afterwards. The instant clock makes a step that waited for frames fail at once.
struct Move : testing::Test {
    Ballstruct saved_ball;
    ClockSeam saved_clock;
    void SetUp() override {
        saved_ball = ball;
        saved_clock = clock_seam;
        use_fake_clock(nullptr);
        reset();
    }
    void reset() {
        memset(&level, 0, sizeof level);
        remove_all_actions();
        ball.w = ball.h = 16;
        ball.x = ball.y = 0;
        ball.dx = 0;
        ball.dy = 2;
        ball.color = 2;
        score = 0;
        lives = 5;
        curlevel = 0;
    }
    void TearDown() override {
        ball = saved_ball;
        clock_seam = saved_clock;
        remove_all_actions();
    }
    void put(int row, int col, int code) { level.grid[row][col].code = (uint8_t)code; }
    void step() { move_ball(&ball, &level); }
};
}  // namespace

TEST_F(Move, WorkedExamples) {
    struct Block {
        int row, col, code;
    };
    struct Case {
        const char *what;
        int x, y, dx, dy, color;
        std::vector<Block> cells;
        int calls;
        int x_after, y_after, dx_after, dy_after;
        int wiped_row, wiped_col;  // the spider wiped, -1 for none
    } cases[] = {
        {"free flight", 100, 200, +1, -2, 0, {}, 1, 101, 198, +1, -2, -1, -1},
        {"the centre column decides",
         120,
         192,
         0,
         -2,
         2,
         {{3, 3, 22}, {3, 4, 1}},
         1,
         120,
         196,
         0,
         +2,
         -1,
         -1},
        {"a right probe", 90, 192, 0, -2, 2, {{3, 3, 22}}, 1, 90, 196, 0, +2, 3, 3},
        {"a floor, first frame", 100, 220, 0, +2, 0, {{5, 3, 1}}, 1, 100, 222, 0, +2, -1, -1},
        {"a floor, second frame", 100, 220, 0, +2, 0, {{5, 3, 1}}, 2, 100, 218, 0, -2, -1, -1},
        {"a wall on the left, first frame",
         97,
         100,
         -1,
         +2,
         0,
         {{2, 2, 1}, {3, 2, 1}},
         1,
         96,
         102,
         -1,
         +2,
         -1,
         -1},
        {"a wall on the left, second frame",
         97,
         100,
         -1,
         +2,
         0,
         {{2, 2, 1}, {3, 2, 1}},
         2,
         98,
         104,
         +1,
         +2,
         -1,
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        for (const Block &cell : c.cells)
            put(cell.row, cell.col, cell.code);
        ball.x = c.x;
        ball.y = c.y;
        ball.dx = c.dx;
        ball.dy = c.dy;
        ball.color = c.color;
        for (int i = 0; i < c.calls; i++)
            step();
        EXPECT_EQ(ball.x, c.x_after);
        EXPECT_EQ(ball.y, c.y_after);
        EXPECT_EQ(ball.dx, c.dx_after);
        EXPECT_EQ(ball.dy, c.dy_after);
        if (c.wiped_row >= 0) {
            ASSERT_EQ(num_action, 1);
            EXPECT_EQ(action[0].type, ACTION_WIPE);
            EXPECT_EQ(action[0].row, c.wiped_row);
            EXPECT_EQ(action[0].col, c.wiped_col);
            EXPECT_EQ(score, 15);
        } else {
            EXPECT_EQ(num_action, 0);
            EXPECT_EQ(score, 0);
        }
    }
}

// Top and left edges reach the pixel next to the block; bottom and right edges keep a
// gap of one or two pixels, depending on parity.
TEST_F(Move, TopAndLeftTouchBottomAndRightKeepAGap) {
    enum { CEILING, FLOOR, LEFT_WALL, RIGHT_WALL };
    struct Case {
        int kind, x, y, dx, dy, extreme;
    } cases[] = {
        {CEILING, 100, 200, 0, -2, 144},     // wall row 2 ends at 143: the top edge reaches 144
        {CEILING, 100, 201, 0, -2, 145},     // odd y stops one pixel short
        {FLOOR, 100, 200, 0, +2, 288 - 3},   // wall row 6 starts at F = 288: bottom edge F - 3
        {FLOOR, 100, 201, 0, +2, 288 - 2},   //   or F - 2
        {LEFT_WALL, 120, 200, -1, 2, 96},    // wall column 2 ends at 95: the left edge reaches 96
        {RIGHT_WALL, 200, 200, +1, 2, 254},  // wall column 8 starts at X = 256: right edge X - 2
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " x " << c.x << " y " << c.y);
        reset();
        for (int i = 0; i < LEVEL_COLS; i++) {
            put(1, i, 1);  // a closed room of rows 2..8 (or 1..9)
            put(10, i, 1);
        }
        for (int i = 0; i < LEVEL_COLS; i++) {
            if (c.kind == CEILING) put(2, i, 1);
            if (c.kind == FLOOR) put(6, i, 1);
        }
        for (int r = 0; r < LEVEL_ROWS; r++) {
            if (c.kind == LEFT_WALL) put(r, 2, 1);
            if (c.kind == RIGHT_WALL) put(r, 8, 1);
        }
        ball.x = c.x;
        ball.y = c.y;
        ball.dx = c.dx;
        ball.dy = c.dy;
        int extreme = c.kind == CEILING || c.kind == LEFT_WALL ? 10000 : -10000;
        for (int i = 0; i < 200; i++) {
            int dx_before = ball.dx;
            step();
            // Keep steering toward the wall after a sideways bounce.
            ball.dx = dx_before;
            int top = ball.y, bottom = ball.y + 15, left = ball.x, right = ball.x + 15;
            if (c.kind == CEILING) extreme = std::min(extreme, top);
            if (c.kind == FLOOR) extreme = std::max(extreme, bottom);
            if (c.kind == LEFT_WALL) extreme = std::min(extreme, left);
            if (c.kind == RIGHT_WALL) extreme = std::max(extreme, right);
        }
        EXPECT_EQ(extreme, c.extreme);
    }
}

// A ball of colour 2 moving up from row 5 into cell (4, 3).
TEST_F(Move, GatesAndSandstoneOfTheBallsColourLetItThrough) {
    struct Case {
        int code, y_after, score_after, queued;
    } cases[] = {
        {27, 238, 0, 0},  // own gate: passes
        {28, 244, 0, 0},  // gate of colour 3: bounces
        {62, 238, 5, 1},  // own sandstone: dissolved once by the first probe, then passed
        {61, 244, 0, 0},  // sandstone of colour 1: bounces
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        reset();
        put(4, 3, c.code);
        ball.x = 100;
        ball.y = 240;
        ball.dy = -2;
        step();
        EXPECT_EQ(ball.y, c.y_after);
        EXPECT_EQ(score, c.score_after);
        EXPECT_EQ(num_action, c.queued);
        if (c.code == 62) {
            EXPECT_EQ(level.grid[4][3].code, 0);
        }
    }
}

// A changer of colour 3 hit in the vertical step: the horizontal probes of the same
// call already let the ball through the gate of colour 3.
TEST_F(Move, ColourChangeInTheVerticalStepAppliesToTheHorizontalStep) {
    const int above[] = {43, 1};  // the changer, and a plain wall for comparison
    for (int code : above) {
        reset();
        ball.color = 1;
        ball.x = 111;
        ball.y = 144;
        ball.dy = -2;
        ball.dx = +1;
        put(2, 3, code);
        put(3, 4, 28);
        step();
        EXPECT_EQ(ball.y, 148);
        EXPECT_EQ(ball.color, code == 43 ? 3 : 1);
        EXPECT_EQ(ball.x, code == 43 ? 112 : 109) << "above " << code;
    }
}

// A 24-pixel ball at x 60 spans columns 1 and 2; a stop at its right probe runs the
// rules on column 3 first, and on column 2 only when column 3 is empty.
TEST_F(Move, RightProbeFirstTriesTheColumnHalfABallBeyondIt) {
    struct Case {
        int col3, col2, wiped_col;
    } cases[] = {{22, 22, 3}, {0, 22, 2}, {1, 22, -1}};
    for (const Case &c : cases) {
        reset();
        ball.w = ball.h = 24;
        ball.x = 60;
        ball.y = 240;
        ball.dy = -2;
        put(4, 2, c.col2);
        put(4, 3, c.col3);
        step();
        EXPECT_EQ(ball.dy, +2);
        if (c.wiped_col < 0) {
            EXPECT_EQ(num_action, 0);
        } else {
            ASSERT_EQ(num_action, 1);
            EXPECT_EQ(action[0].col, c.wiped_col);
        }
    }
}

TEST_F(Move, StoppedSidewaysProbeRunsTheRulesEvenWithoutSidewaysMotion) {
    // The floor stops the vertical step first (probe 2), so the egg beside the ball is
    // met only by the sideways probe x + w = 128, in column 4.
    ball.x = 112;
    ball.y = 222;
    ball.dx = 0;
    put(5, 3, 1);
    put(4, 4, 52);
    step();
    EXPECT_EQ(ball.y, 218);
    EXPECT_EQ(ball.x, 112);
    ASSERT_EQ(num_action, 1);
    EXPECT_EQ(action[0].type, ACTION_MOVE);
    EXPECT_EQ(action[0].param1, 5);  // pushed right
}

// With no walls at all the grid's border stops the ball like a wall; with floor
// division a coordinate of -1 lies in column -1, so x never goes negative.
TEST_F(Move, TheGridsBorderStopsTheBall) {
    struct Case {
        int x, y, dx, dy, x_after, y_after;
    } cases[] = {
        {0, 0, -1, -2, 2, 4},
        {1, 1, -1, -2, 0, 5},
        {32 * 32 - 17, 48 * 15 - 17, +1, +2, 32 * 32 - 19, 48 * 15 - 21},
    };
    for (const Case &c : cases) {
        reset();
        ball.x = c.x;
        ball.y = c.y;
        ball.dx = c.dx;
        ball.dy = c.dy;
        step();
        EXPECT_EQ(ball.x, c.x_after) << "from " << c.x << "," << c.y;
        EXPECT_EQ(ball.y, c.y_after) << "from " << c.x << "," << c.y;
        for (int i = 0; i < 500; i++) {
            step();
            ASSERT_GE(ball.x, 0);
            ASSERT_GE(ball.y, 0);
            ASSERT_LE(ball.x + 16, 32 * 32);
            ASSERT_LE(ball.y + 16, 48 * 15);
        }
    }
}

// A skull of the ball's colour marks the ball as killed and ends the step there, in
// either half: nothing after it moves the ball, turns it or runs a rule, and the life
// and the restart are left to the game loop.
TEST_F(Move, KillMarksTheBallAndEndsTheStep) {
    struct Case {
        const char *what;
        int x, y, dx, dy;
        int skull_row, skull_col;
        int x_after, y_after;
    } cases[] = {{"vertical", 100, 240, +1, -2, 4, 3, 100, 240},
                 // Column 3 in the vertical step; only the sideways probe, x - 1 = 95, reaches column 2.
                 {"horizontal", 96, 200, -1, +2, 4, 2, 96, 202}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        ball.color = 4;
        ball_killed = 0;
        put(c.skull_row, c.skull_col, 74);
        // The spider that the sideways probes would meet if the vertical case's step went
        // on after the kill.
        put(5, 3, 24);
        ball.x = c.x;
        ball.y = c.y;
        ball.dx = c.dx;
        ball.dy = c.dy;
        step();
        EXPECT_EQ(ball_killed, 1);
        EXPECT_EQ(lives, 5);
        EXPECT_EQ(ball.x, c.x_after);
        EXPECT_EQ(ball.y, c.y_after);
        EXPECT_EQ(ball.dx, c.dx);
        EXPECT_EQ(ball.dy, c.dy);
        EXPECT_EQ(num_action, 0);
        EXPECT_EQ(level.grid[c.skull_row][c.skull_col].code, 74);
        // The next step starts afresh.
        put(c.skull_row, c.skull_col, 0);
        step();
        EXPECT_EQ(ball_killed, 0);
    }
}
