// The block rules: what the ball does to a cell it runs into (wipe, transform, colour
// change, dissolve, push, kill or a plain bounce), with scores and sounds.
#include "play/rules.h"

#include "play/actions.h"
#include "play/ball.h"
#include "play/blocks.h"
#include "play/level.h"
#include "play/run_state.h"
#include "play/step.h"

// The cell beyond (row, col) in hit direction dir; 0 when the direction names none.
static int beyond(int row, int col, int dir, int *to_row, int *to_col) {
    *to_row = row, *to_col = col;
    switch (dir) {
        case PUSH_LEFT:
            *to_col = col - 1;
            return 1;
        case PUSH_RIGHT:
            *to_col = col + 1;
            return 1;
        case PUSH_UP:
            *to_row = row - 1;
            return 1;
        case PUSH_DOWN:
            *to_row = row + 1;
            return 1;
        default:
            return 0;
    }
}

int ball_action(int row, int col, int dir) {
    // A cell outside the grid acts as a wall: a plain bounce, nothing read or written.
    if (!in_grid(row, col)) {
        play_effect(PLAY_BOUNCE);
        return 1;
    }
    Cell &cell = level.grid[row][col];
    if (cell.code == TILE_EMPTY) return 0;
    int code = cell.code, k = ball.color, handled = 0;
    const BlockKind *kind = block_kind(code);
    // A code of no kind, and a kind that does not act on this ball's colour, bounce it.
    int rule = kind && block_acts_on(code, k) ? kind->rule : RULE_BOUNCE;
    switch (rule) {
        case RULE_WIPE:
            add_action(ACTION_WIPE, col, row, 0, 0);
            play_effect(PLAY_HIT);
            score += 15;
            handled = 1;
            break;
        case RULE_TRANSFORM:
            add_action(ACTION_TRANSFORM, col, row, code, TILE_SPIDER + k);
            play_effect(PLAY_HIT);
            score += 20;
            handled = 1;
            break;
        case RULE_CHANGE:
            ball.color = code - kind->base;
            play_effect(PLAY_COLOR);
            if (score > 4) score -= 5;
            handled = 1;
            break;
        case RULE_DISSOLVE:
            add_action(ACTION_FADE, col, row, code, 0);
            cell.code = TILE_EMPTY;
            play_effect(PLAY_DISSOLVE);
            score += 5;
            handled = 1;
            break;
        case RULE_PUSH: {
            int to_row, to_col;
            if (beyond(row, col, dir, &to_row, &to_col) && move_stone(col, row, to_col, to_row)) {
                play_effect(PLAY_PUSH);
                handled = 1;
            }
            break;
        }
        case RULE_KILL:
            // The death itself (the pause, the restart) is the game loop's, once move_ball
            // has returned.
            ball_killed = 1;
            handled = 1;
            break;
        default:
            // A wall, a gate of another colour: a plain bounce.
            break;
    }
    if (!handled) play_effect(PLAY_BOUNCE);
    return 1;
}

int move_stone(int col, int row, int to_col, int to_row) {
    // A target outside the grid reads as a wall, so such a push never happens.
    if (cell_code(&level, to_row, to_col) != TILE_EMPTY || !in_grid(row, col)) return 0;
    add_action(ACTION_MOVE, col, row, to_col, to_row);
    score += 10;
    return 1;
}
