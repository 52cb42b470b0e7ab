// The queue of running block animations, advanced one frame per pass of play.
#pragma once
#include <SDL.h>
#include <cstdint>
#include "play/level.h"
#include "play/tileset.h"

enum { ACTION_MOVE = 1, ACTION_WIPE = 2, ACTION_TRANSFORM = 3, ACTION_FADE = 4 };
enum { MAX_ACTIONS = 100 };

// The animations' last frames and opacity steps (opacity 0..255, frames counted from 0).
// A wipe closes its cell from both edges in frames 1..WIPE_FRAMES.
enum { WIPE_FRAMES = 25 };
// A transform draws the new block at TRANSFORM_OPACITY + TRANSFORM_OPACITY_STEP * n.
enum { TRANSFORM_FRAMES = 12, TRANSFORM_OPACITY = 15, TRANSFORM_OPACITY_STEP = 20 };
// A fade draws the dissolving block at 255 - FADE_OPACITY_STEP * n.
enum { FADE_FRAMES = 17, FADE_OPACITY_STEP = 15 };

struct Action {
    int32_t type;
    int32_t col;
    int32_t row;
    int32_t param1;
    int32_t param2;
    int32_t step;
    int32_t saved_code;
};

// The queue: the first num_action records are live, oldest first.
extern Action action[MAX_ACTIONS];
extern int num_action;

// Queues an animation; 0 when the queue is full.
int add_action(int type, int col, int row, int param1, int param2);
// Removes live record index; anything else does nothing.
void kill_action(int index);
// Empties the queue without drawing.
void remove_all_actions();
// Advances every live animation by one frame, drawing it onto scr.
void do_action(Level *lvl, SDL_Surface *scr, Tileset *ts);
