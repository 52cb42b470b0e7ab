// Play's grid modules linked alone, with no SDL: a level played a few hundred passes by
// play_step with no hooks, its sounds counted. Linking this program at all is the check
// that the grid modules make no SDL call; running it, that play goes on without a screen.
#include <cstdio>
#include <cstring>
#include "play/ball.h"
#include "play/blocks.h"
#include "play/run_state.h"
#include "play/step.h"

static int heard = 0;
static void count_sound(int) { heard++; }

int main() {
    reset_play_state();
    memset(&level, 0, sizeof level);
    for (int c = 0; c < VISIBLE_COLS; c++)
        level.grid[0][c].code = level.grid[11][c].code = TILE_WALL;
    for (int r = 0; r < VISIBLE_ROWS; r++)
        level.grid[r][0].code = level.grid[r][24].code = TILE_WALL;
    level.grid[2][12].code = TILE_SPIDER + 1;
    ball.w = BALL_W;
    ball.h = BALL_H;
    ball.x = 32 * 12 + 6;
    ball.y = 48 * 6 + 10;
    ball.color = 1;
    ball.dy = -2;
    play_sound_hook = count_sound;
    const StepHooks none = {};
    StepReport report = {};
    int pass = 0;
    while (pass < 1000 && !report.won) {
        play_step(&none, 0, &report);
        pass++;
    }
    if (!report.won || score != 15 || heard < 1) {
        fprintf(stderr, "core_alone: the spider above the ball was not cleared (pass %d, score %d)\n", pass,
                score);
        return 1;
    }
    printf("core_alone: won in pass %d with %d sounds, no SDL linked\n", pass, heard);
    return 0;
}
