// Animation queue: adding and removing records, the grid changes of the first frame,
// the frames each type draws, its erase strips and the order of removal.
#include <gtest/gtest.h>
#include <cstring>
#include "play/actions_draw.h"
#include "support.h"

namespace {
// Colours exactly representable in the 16-bit playfield surface.
const Uint8 BG[3] = {0, 0, 255};      // background image
const Uint8 OLD[3] = {255, 0, 0};     // the block being animated
const Uint8 NEW[3] = {0, 255, 0};     // the block a transform turns into
const Uint8 JUNK[3] = {255, 255, 0};  // what the screen held before

SDL_Surface *solid(int w, int h, const Uint8 c[3]) {
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, c[0], c[1], c[2]));
    return s;
}

// A tileset of plain colours and a 16-bit screen of its own, filled with JUNK.
struct Queue : testing::Test {
    Tileset ts;
    SDL_Surface *scr = nullptr;
    Level lvl;
    void SetUp() override {
        memset(&ts, 0, sizeof ts);
        ts.tile[TILE_EMPTY] = solid(32, 48, JUNK);
        ts.tile[TILE_WALL] = solid(32, 48, JUNK);
        ts.tile[TILE_BACKGROUND] = solid(800, 600, BG);
        ts.tile[TILE_EGG + 2] = solid(32, 48, OLD);
        ts.tile[TILE_SPIDER + 2] = solid(32, 48, NEW);
        ts.tile[TILE_SKORPION + 2] = solid(32, 48, OLD);
        ts.tile[TILE_SANDSTONE + 2] = solid(32, 48, OLD);
        scr = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 16, 0xF800, 0x07E0, 0x001F, 0);
        reset();
    }
    void reset() {
        SDL_FillRect(scr, nullptr, SDL_MapRGB(scr->format, JUNK[0], JUNK[1], JUNK[2]));
        memset(&lvl, 0, sizeof lvl);
        remove_all_actions();
    }
    void TearDown() override {
        for (auto *s : ts.tile)
            if (s) SDL_FreeSurface(s);
        SDL_FreeSurface(scr);
        remove_all_actions();
        free_action_copies();
    }
    bool is(int x, int y, const Uint8 c[3]) {
        SDL_Color seen = read_rgb(scr, x, y);
        return seen.r == c[0] && seen.g == c[1] && seen.b == c[2];
    }
    void frame() { do_action(&lvl, scr, &ts); }
};
}  // namespace

TEST_F(Queue, AddStoresTheRecordAndRefusesWhenFullOrOutsideTheGrid) {
    EXPECT_EQ(add_action(ACTION_TRANSFORM, 4, 3, 32, 22), 1);
    const Action &a = action[0];
    EXPECT_EQ(a.type, ACTION_TRANSFORM);
    EXPECT_EQ(a.col, 4);
    EXPECT_EQ(a.row, 3);
    EXPECT_EQ(a.param1, 32);
    EXPECT_EQ(a.param2, 22);
    EXPECT_EQ(a.step, 0);
    EXPECT_EQ(a.saved_code, 0);

    // Records whose cell (or a move's target) leaves the 15 x 32 grid are refused.
    EXPECT_EQ(add_action(ACTION_WIPE, -1, 3, 0, 0), 0);
    EXPECT_EQ(add_action(ACTION_WIPE, 32, 3, 0, 0), 0);
    EXPECT_EQ(add_action(ACTION_WIPE, 3, 15, 0, 0), 0);
    EXPECT_EQ(add_action(ACTION_MOVE, 31, 3, 32, 3), 0);
    EXPECT_EQ(add_action(ACTION_MOVE, 3, 0, 3, -1), 0);
    EXPECT_EQ(num_action, 1);

    for (int i = 1; i < MAX_ACTIONS; i++)
        EXPECT_EQ(add_action(ACTION_WIPE, 1, 1, 0, 0), 1);
    EXPECT_EQ(add_action(ACTION_WIPE, 1, 1, 0, 0), 0);
    EXPECT_EQ(num_action, MAX_ACTIONS);
}

TEST_F(Queue, KillActionKeepsOrderAndIgnoresDeadIndexes) {
    for (int i = 0; i < 4; i++)
        add_action(ACTION_WIPE, i, 1, 0, 0);
    action[2].step = 7;
    kill_action(1);
    ASSERT_EQ(num_action, 3);
    EXPECT_EQ(action[0].col, 0);
    EXPECT_EQ(action[1].col, 2);
    EXPECT_EQ(action[1].step, 7);
    EXPECT_EQ(action[2].col, 3);
    kill_action(3);
    kill_action(-1);
    EXPECT_EQ(num_action, 3);
}

// A push in each direction: the grid changes on the first frame, the block is drawn at
// 33 or 49 offsets one pixel apart behind a 2-pixel erase strip, and the record goes in
// the frame the block reaches its target.
TEST_F(Queue, MoveSlidesOnePixelAFrameBehindItsEraseStrip) {
    struct Case {
        int dx, dy, frames;
    } cases[] = {{+1, 0, 33}, {-1, 0, 33}, {0, +1, 49}, {0, -1, 49}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        reset();
        const int row = 5, col = 10, X = 32 * col, Y = 48 * row + 24;
        lvl.grid[row][col].code = TILE_EGG + 2;
        ASSERT_EQ(add_action(ACTION_MOVE, col, row, col + c.dx, row + c.dy), 1);
        for (int n = 0; n < c.frames; n++) {
            ASSERT_EQ(num_action, 1) << "frame " << n;
            frame();
            if (n == 0) {
                EXPECT_EQ(lvl.grid[row][col].code, TILE_EMPTY);
                EXPECT_EQ(lvl.grid[row + c.dy][col + c.dx].code, TILE_EGG + 2);
                EXPECT_EQ(action[0].saved_code, TILE_EGG + 2);
            }
            int bx = X + c.dx * n, by = Y + c.dy * n;
            // The block's leading and trailing edges, and the strip just behind it.
            EXPECT_TRUE(is(bx, by, OLD) && is(bx + 31, by + 47, OLD)) << "frame " << n;
            if (c.dx > 0) {
                EXPECT_TRUE(is(bx - 1, by + 49, BG) && is(bx - 2, by, BG)) << "frame " << n;
            }
            if (c.dx < 0) {
                EXPECT_TRUE(is(bx + 32, by + 49, BG) && is(bx + 33, by, BG)) << "frame " << n;
            }
            if (c.dy > 0) {
                EXPECT_TRUE(is(bx + 33, by - 1, BG) && is(bx, by - 2, BG)) << "frame " << n;
            }
            if (c.dy < 0) {
                EXPECT_TRUE(is(bx + 33, by + 48, BG) && is(bx, by + 49, BG)) << "frame " << n;
            }
        }
        EXPECT_EQ(num_action, 0);
        // The strip is only 2 pixels deep: what lay further behind was never touched.
        if (c.dx > 0) {
            EXPECT_TRUE(is(X - 3, Y, JUNK));
        }
        if (c.dy < 0) {
            EXPECT_TRUE(is(X, Y + 50, JUNK));
        }
    }
}

TEST_F(Queue, WipeClearsOnItsSilentFirstFrameThenClosesFromTopAndBottom) {
    const int row = 2, col = 3, X = 96, Y = 48 * row + 24;
    lvl.grid[row][col].code = TILE_SPIDER + 2;
    add_action(ACTION_WIPE, col, row, 0, 0);
    frame();
    EXPECT_EQ(lvl.grid[row][col].code, TILE_EMPTY);
    EXPECT_EQ(action[0].step, 1);
    EXPECT_TRUE(is(X, Y, JUNK));  // nothing drawn on the first frame
    frame();                      // n = 1: one row at each edge
    EXPECT_TRUE(is(X, Y, BG) && is(X + 31, Y + 47, BG));
    EXPECT_TRUE(is(X, Y + 1, JUNK) && is(X, Y + 46, JUNK));
    for (int n = 2; n <= 24; n++)
        frame();
    EXPECT_TRUE(is(X + 5, Y + 23, BG) && is(X + 5, Y + 24, BG));  // the strips have met
    EXPECT_EQ(num_action, 1);
    frame();  // n = 25, the last frame
    EXPECT_EQ(num_action, 0);
}

TEST_F(Queue, TransformSetsTheNewCodeFirstAndEndsFullyCovered) {
    const int row = 4, col = 6, X = 192, Y = 48 * row + 24;
    lvl.grid[row][col].code = TILE_SKORPION + 2;
    add_action(ACTION_TRANSFORM, col, row, TILE_SKORPION + 2, TILE_SPIDER + 2);
    frame();
    EXPECT_EQ(lvl.grid[row][col].code, TILE_SPIDER + 2);
    EXPECT_FALSE(is(X, Y, NEW));  // opacity 15 of 255: mostly the old block
    for (int n = 1; n <= 11; n++)
        frame();
    EXPECT_EQ(num_action, 1);
    frame();  // n = 12: opacity 255
    EXPECT_EQ(num_action, 0);
    EXPECT_TRUE(is(X, Y, NEW) && is(X + 31, Y + 47, NEW));
}

TEST_F(Queue, FadeStartsOpaqueOnTheBackgroundAndEndsAsBackground) {
    const int row = 1, col = 1, X = 32, Y = 72;
    add_action(ACTION_FADE, col, row, TILE_SANDSTONE + 2, 0);
    frame();
    EXPECT_TRUE(is(X, Y, OLD) && is(X + 31, Y + 47, OLD));
    EXPECT_EQ(lvl.grid[row][col].code, TILE_EMPTY);  // a fade never writes the grid
    for (int n = 1; n <= 16; n++)
        frame();
    EXPECT_EQ(num_action, 1);
    frame();  // n = 17: opacity 0
    EXPECT_EQ(num_action, 0);
    EXPECT_TRUE(is(X, Y, BG) && is(X + 31, Y + 47, BG));
}

TEST_F(Queue, RecordMovingIntoARemovedSlotWaitsForTheNextFrame) {
    lvl.grid[5][5].code = TILE_EGG + 2;
    lvl.grid[8][8].code = TILE_SPIDER + 2;
    lvl.grid[9][9].code = TILE_SPIDER + 2;
    add_action(ACTION_MOVE, 5, 5, 6, 5);
    for (int n = 0; n < 32; n++)
        frame();
    add_action(ACTION_WIPE, 8, 8, 0, 0);  // index 1, step 0
    add_action(ACTION_WIPE, 9, 9, 0, 0);  // index 2, step 0
    ASSERT_EQ(action[0].step, 32);
    frame();  // the move arrives and goes; the wipe behind it moves to index 0 untouched
    ASSERT_EQ(num_action, 2);
    EXPECT_EQ(action[0].row, 8);
    EXPECT_EQ(action[0].step, 0);
    EXPECT_EQ(lvl.grid[8][8].code, TILE_SPIDER + 2);
    // The record after it was handled in the same frame.
    EXPECT_EQ(action[1].row, 9);
    EXPECT_EQ(action[1].step, 1);
    EXPECT_EQ(lvl.grid[9][9].code, TILE_EMPTY);
    frame();
    EXPECT_EQ(lvl.grid[8][8].code, TILE_EMPTY);
    EXPECT_EQ(action[0].step, 1);
}

TEST_F(Queue, EmptyingDuringAMoveLeavesTheBlockAtItsTarget) {
    lvl.grid[5][5].code = TILE_EGG + 2;
    add_action(ACTION_MOVE, 5, 5, 5, 4);
    frame();
    remove_all_actions();
    EXPECT_EQ(num_action, 0);
    EXPECT_EQ(lvl.grid[4][5].code, TILE_EGG + 2);
    EXPECT_EQ(lvl.grid[5][5].code, TILE_EMPTY);
}

// The grid steps alone, with no surface, change the grid and the queue exactly as the
// drawn frames do: a push each way, wipes, a transform, a fade, and records that end
// while others go on.
TEST_F(Queue, GridStepsAloneMatchTheDrawnFrames) {
    lvl.grid[5][5].code = TILE_EGG + 2;
    lvl.grid[7][3].code = TILE_EGG + 2;
    lvl.grid[2][2].code = TILE_SPIDER + 2;
    lvl.grid[2][9].code = TILE_SPIDER + 2;
    lvl.grid[4][6].code = TILE_SKORPION + 2;
    add_action(ACTION_MOVE, 5, 5, 6, 5);
    add_action(ACTION_WIPE, 2, 2, 0, 0);
    add_action(ACTION_MOVE, 3, 7, 3, 6);
    add_action(ACTION_TRANSFORM, 6, 4, TILE_SKORPION + 2, TILE_SPIDER + 2);
    add_action(ACTION_FADE, 1, 1, TILE_SANDSTONE + 2, 0);
    Level grid_only = lvl;
    Action queue[MAX_ACTIONS];
    int queued = num_action;
    memcpy(queue, action, sizeof queue);
    for (int n = 0; n < 60; n++) {
        SCOPED_TRACE(testing::Message() << "frame " << n);
        if (n == 10) add_action(ACTION_WIPE, 9, 2, 0, 0);
        frame();
        Level drawn = lvl;
        Action drawn_queue[MAX_ACTIONS];
        int drawn_num = num_action;
        memcpy(drawn_queue, action, sizeof drawn_queue);

        // The same frame on the grid alone.
        memcpy(action, queue, sizeof queue);
        num_action = queued;
        if (n == 10) add_action(ACTION_WIPE, 9, 2, 0, 0);
        step_actions(&grid_only);
        ASSERT_EQ(memcmp(&grid_only.grid, &drawn.grid, sizeof drawn.grid), 0);
        ASSERT_EQ(num_action, drawn_num);
        ASSERT_EQ(memcmp(action, drawn_queue, sizeof(Action) * (size_t)drawn_num), 0);
        queued = num_action;
        memcpy(queue, action, sizeof queue);
    }
    EXPECT_EQ(num_action, 0);
    EXPECT_EQ(grid_only.grid[5][6].code, TILE_EGG + 2);
    EXPECT_EQ(grid_only.grid[6][3].code, TILE_EGG + 2);
    EXPECT_EQ(grid_only.grid[4][6].code, TILE_SPIDER + 2);
    EXPECT_EQ(grid_only.grid[2][9].code, TILE_EMPTY);
}

// Transforms and fades blend a converted copy of their tile. Two fades of one tile at
// different opacities in the same frames each show their own opacity, and a tile put
// in the slot after an animation ended is the one the next animation shows.
TEST_F(Queue, BlendedCopiesFollowTheirOpacityAndTheirTile) {
    const int X1 = 32, Y1 = 72, X2 = 96, Y2 = 72;
    add_action(ACTION_FADE, 1, 1, TILE_SANDSTONE + 2, 0);
    for (int n = 0; n < 6; n++)
        frame();
    add_action(ACTION_FADE, 3, 1, TILE_SANDSTONE + 2, 0);
    frame();  // the first at frame 6, the second at frame 0, opaque
    EXPECT_TRUE(is(X2, Y2, OLD) && is(X2 + 31, Y2 + 47, OLD));
    EXPECT_FALSE(is(X1, Y1, OLD));
    EXPECT_FALSE(is(X1, Y1, BG));
    // The second waits a frame when the first ends and it moves into its slot.
    for (int n = 0; n < 18; n++)
        frame();
    EXPECT_EQ(num_action, 0);
    EXPECT_TRUE(is(X1, Y1, BG) && is(X2, Y2, BG));

    // A new image in the same slot, as a reloaded tileset would put there.
    SDL_FreeSurface(ts.tile[TILE_SANDSTONE + 2]);
    ts.tile[TILE_SANDSTONE + 2] = solid(32, 48, NEW);
    add_action(ACTION_FADE, 5, 2, TILE_SANDSTONE + 2, 0);
    frame();
    EXPECT_TRUE(is(160, 120, NEW) && is(191, 167, NEW));
}
