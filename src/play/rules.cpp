// The block rules: what the ball does to a cell it runs into (wipe, transform, colour
// change, dissolve, push, kill or a plain bounce), with scores and sounds.
#include "play/rules.h"

#include "play/actions.h"
#include "play/ball.h"
#include "play/game.h"
#include "play/level.h"
#include "shell/sound.h"

int ball_action(int row, int col, int dir) {
    // A cell outside the grid acts as a wall: a plain bounce, nothing read or written.
    if (!in_grid(row, col)) {
        play_sound(snd_bounce);
        return 1;
    }
    Cell &cell = level.grid[row][col];
    if (cell.code == TILE_EMPTY) return 0;
    int handled = 0;

    // Each rule reads the code and the colour afresh: an earlier rule may change them.
    int code = cell.code, k = ball.color;
    if (code == TILE_SPIDER + k) {
        add_action(ACTION_WIPE, col, row, 0, 0);
        play_sound(snd_hit);
        score += 15;
        handled = 1;
    }
    code = cell.code, k = ball.color;
    if (code == TILE_SKORPION + k) {
        add_action(ACTION_TRANSFORM, col, row, code, TILE_SPIDER + k);
        play_sound(snd_hit);
        score += 20;
        handled = 1;
    }
    code = cell.code, k = ball.color;
    if (code >= TILE_CRUCIFIX && code < TILE_CRUCIFIX + NUM_COLORS && code != TILE_CRUCIFIX + k) {
        ball.color = code - TILE_CRUCIFIX;
        play_sound(snd_color);
        if (score > 4) score -= 5;
        handled = 1;
    }
    code = cell.code, k = ball.color;
    if (code == TILE_SANDSTONE + k) {
        add_action(ACTION_FADE, col, row, code, 0);
        cell.code = TILE_EMPTY;
        play_sound(snd_dissolve);
        score += 5;
        handled = 1;
    }
    code = cell.code, k = ball.color;
    if (code == TILE_EGG + k) {
        int to_row = row, to_col = col, has_target = 1;
        switch (dir) {
            case PUSH_LEFT:
                to_col = col - 1;
                break;
            case PUSH_RIGHT:
                to_col = col + 1;
                break;
            case PUSH_UP:
                to_row = row - 1;
                break;
            case PUSH_DOWN:
                to_row = row + 1;
                break;
            default:
                has_target = 0;
                break;
        }
        if (has_target && move_stone(col, row, to_col, to_row)) {
            play_sound(snd_push);
            handled = 1;
        }
    }
    code = cell.code, k = ball.color;
    if (code == TILE_DEATH || code == TILE_SKULL + k) {
        // The death itself (the pause, the restart) is the game loop's, once move_ball
        // has returned.
        ball_killed = 1;
        handled = 1;
    }
    if (!handled) play_sound(snd_bounce);
    return 1;
}

int move_stone(int col, int row, int to_col, int to_row) {
    // A target outside the grid reads as a wall, so such a push never happens.
    if (cell_code(&level, to_row, to_col) != TILE_EMPTY || !in_grid(row, col)) return 0;
    add_action(ACTION_MOVE, col, row, to_col, to_row);
    score += 10;
    return 1;
}
