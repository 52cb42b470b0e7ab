// Levels that tests and the golden trace build in memory: a walled room, and the room
// with the ball starting up against one block, its first step running the rules on it.
#pragma once
#include <cstring>
#include "play/level.h"

// A walled room over the visible rows with the ball at cell (6, 12) in colour 1, moving
// down, and a spider of another colour sealed off in the hidden corner, so the room is
// not won by itself.
inline Level room(int minutes, int seconds) {
    Level l;
    memset(&l, 0, sizeof l);
    for (int c = 0; c < VISIBLE_COLS; c++)
        l.grid[0][c].code = l.grid[11][c].code = 3;
    for (int r = 0; r < VISIBLE_ROWS; r++)
        l.grid[r][0].code = l.grid[r][24].code = 3;
    l.grid[14][31].code = TILE_SPIDER + 4;
    l.minutes = (uint8_t)minutes;
    l.seconds = (uint8_t)seconds;
    l.start_x = 32 * 12 + 6;
    l.start_y = 48 * 6 + 10;
    l.start_color = 1;
    l.start_down = 1;
    return l;
}

// The room with the ball starting up against a block of code in the row above.
inline Level ball_under(int code, int minutes, int seconds) {
    Level l = room(minutes, seconds);
    l.start_y = 48 * 6 + 1;
    l.start_down = 0;
    l.grid[5][12].code = (uint8_t)code;
    return l;
}
