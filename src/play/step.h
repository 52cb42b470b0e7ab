// One pass of play: what the game loop, the solver and the tests run frame by frame. The
// parts of a pass that are not play's own (drawing, the frame clock, the death and
// level-end screens) are hooks, which the game fills and the solver leaves empty.
#pragma once
#include "play/actions.h"

// The effects play makes, heard through play_sound_hook.
enum { PLAY_BOUNCE, PLAY_HIT, PLAY_COLOR, PLAY_DISSOLVE, PLAY_PUSH, NUM_PLAY_SOUNDS };

// Where play's effects are heard: the game points it at the sound catalogue (null: silent).
extern void (*play_sound_hook)(int sound);
// Plays one of play's effects (PLAY_*) through the hook, and notes it for the pass's report.
void play_effect(int sound);

// The game's parts of a pass. A null hook does nothing (a null frame reports no time-out),
// but a null level_done ends the pass at a won test, as the level is done.
struct StepHooks {
    void (*draw_ball)();                                      // the ball and the gates over it
    void (*draw_action)(const Action &a, int n, Level *lvl);  // an animation's frame n
    int (*frame)();       // ends the frame (clock, music, status line); 1 when the time is out
    void (*lose_ball)();  // a death: the picture, the pause, the level again, a life less
    int (*level_done)();  // the bonus, then the next level; 0 when the game ended there
};

// What a pass met, for its caller to act on.
struct StepReport {
    int timed_out;  // the time ran out at the frame's end
    int won;        // the won test found nothing left to clear (or the level was skipped)
    int ended;      // level_done ended the game: the pass stopped there
    int died;       // the ball's step ended in its death
    int sounds;     // the effects played, one bit each (1 << PLAY_*)
};

// Runs one pass of play up to its input, in the game loop's order: the ball and the gates
// drawn, the animations' frames, the frame's end, the time-out, the won test (skip: as if
// won, the cheat key), the ball's step and its death. Fills report; 1 when the game goes
// on, 0 when it ended in the pass.
int play_step(const StepHooks *hooks, int skip, StepReport *report);
