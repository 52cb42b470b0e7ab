// The ball: its record, and its movement through the level grid with the four probes of
// each step. No SDL here: the images and the drawing are in ball_draw.h.
#pragma once
#include <cstdint>
#include "play/level.h"

struct SDL_Surface;

// Hit directions handed to the block rules.
enum { PUSH_NONE = 0, PUSH_LEFT = 1, PUSH_RIGHT = 2, PUSH_UP = 4, PUSH_DOWN = 8 };

// The size the ball's images are drawn at; the game takes the ball's size from them.
enum { BALL_W = 20, BALL_H = 20 };

struct Ballstruct {
    SDL_Surface *back;                // background pixels under the ball's rectangle
    SDL_Surface *sprite[NUM_COLORS];  // the ball in each colour, keyed, display format
    uint32_t w, h;
    int32_t x, y;  // screen x, playfield y of the top-left corner
    int32_t color;
    int32_t drawn;
    int32_t dy;  // +2 or -2
    int32_t dx;  // -1, 0 or +1
};

// The ball in play.
extern Ballstruct ball;
// Set by the block rules when the ball runs into a cell that kills it; move_ball clears
// it when a step begins and ends the step as soon as it is set. The game loop then runs
// the death.
extern int ball_killed;

// Moves the ball one step (vertical, then horizontal) with all collisions; a death
// ends the step at once with ball_killed set.
void move_ball(Ballstruct *b, Level *lvl);
// 1 when cell (row, col) stops the ball, 0 when it may pass.
int check_border(int row, int col, Ballstruct *b, Level *lvl);
