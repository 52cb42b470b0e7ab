// The queue of running block animations and what each frame of one does to the grid.
// No SDL here: drawing the frames is actions_draw.h's.
#pragma once
#include <cstdint>
#include "play/level.h"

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
// The grid step of one frame of a: the change that frame n = a->step makes to lvl (only
// a first frame changes it), then a->step moves on to the next frame. Returns 1 when
// frame n was the animation's last, so that its record goes.
int step_action(Action *a, Level *lvl);
// Advances every live animation by one frame, removing each that ends: its grid step,
// then, when drawn is given, drawn(a, n, lvl) for the frame n it was in (do_action draws
// each frame so). A removed record's successor moves down into its slot and waits for
// the next frame.
void step_actions(Level *lvl, void (*drawn)(const Action &a, int n, Level *lvl) = nullptr);
