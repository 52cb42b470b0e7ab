// One pass of play (play_step) with no hooks, as the solver runs it, and the save and
// restore of play's state: a state saved mid-level, played on and restored is the same
// state, byte for byte, and plays on the same way.
#include <gtest/gtest.h>
#include <cstring>
#include "harness.h"
#include "play/run_state.h"
#include "play/step.h"
#include "rooms.h"

namespace {
// The busy room of the golden trace, smaller: a spider under the ball, a skorpion and a
// changer above it, sandstone and eggs, so that the pass runs every kind of animation.
Level busy() {
    Level l = room(1, 0);
    l.grid[8][12].code = TILE_SPIDER + 1;
    l.grid[10][12].code = TILE_SANDSTONE + 1;
    l.grid[2][12].code = TILE_SKORPION + 1;
    l.grid[1][12].code = TILE_CRUCIFIX + 3;
    for (int r = 3; r <= 8; r++)
        l.grid[r][10].code = l.grid[r][15].code = (uint8_t)(TILE_EGG + 1);
    return l;
}

// Starts the room as load_newlevel does, without a screen.
void start(const Level &l) {
    reset_play_state();
    level = l;
    ball.x = l.start_x;
    ball.y = l.start_y;
    ball.color = l.start_color;
    ball.dy = l.start_down ? 2 : -2;
    ball.dx = 0;
}

// n passes with no hooks, steering right from pass 40 to 80; the sounds of each pass.
std::vector<int> play(int n, int from = 0) {
    static const StepHooks none = {};
    std::vector<int> sounds;
    for (int i = from; i < from + n; i++) {
        ball.dx = i >= 40 && i < 80 ? 1 : 0;
        StepReport r;
        play_step(&none, 0, &r);
        sounds.push_back(r.sounds);
    }
    return sounds;
}

// The state of play as bytes: the saved record with its dead animation slots cleared.
std::string bytes_of(const PlayState &s) {
    PlayState c;
    memset(&c, 0, sizeof c);
    copy_play(&c, &s);
    return std::string((const char *)&c, sizeof c);
}
}  // namespace

TEST(PlayState, SavedStateRestoredIsTheSameAndPlaysOnTheSame) {
    harness_init();
    start(busy());
    play(60);
    ASSERT_GT(num_action + score, 0) << "the room did nothing in 60 passes";
    static PlayState saved, again, after_first, after_second;
    save_play(&saved);
    std::vector<int> first = play(200, 60);
    save_play(&after_first);
    restore_play(&saved);
    save_play(&again);
    EXPECT_EQ(bytes_of(again), bytes_of(saved));
    std::vector<int> second = play(200, 60);
    save_play(&after_second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(bytes_of(after_second), bytes_of(after_first));
    EXPECT_NE(bytes_of(after_first), bytes_of(saved));
}

// With no hooks a pass ends at the won test and says so; the spider's wipe was heard.
TEST(PlayStep, WithoutHooksStopsAtTheWonTestAndReportsItsSounds) {
    harness_init();
    Level l = room(1, 0);
    l.grid[14][31].code = TILE_EMPTY;
    l.grid[2][12].code = TILE_SPIDER + 1;
    start(l);
    static const StepHooks none = {};
    StepReport r = {};
    int passes = 0, hit_heard = 0;
    while (passes < 500 && play_step(&none, 0, &r)) {
        hit_heard |= r.sounds & (1 << PLAY_HIT);
        passes++;
    }
    EXPECT_TRUE(r.won);
    EXPECT_TRUE(r.ended);
    EXPECT_TRUE(hit_heard);
    EXPECT_EQ(score, 15);
    EXPECT_LT(passes, 500);
}
