// One pass of play, the same for the game, the solver and the tests.
#include "play/step.h"

#include <cstring>
#include "play/ball.h"
#include "play/level.h"

void (*play_sound_hook)(int sound) = nullptr;

// The sounds of the pass being run.
static int pass_sounds = 0;

void play_effect(int sound) {
    pass_sounds |= 1 << sound;
    if (play_sound_hook) play_sound_hook(sound);
}

int play_step(const StepHooks *h, int skip, StepReport *r) {
    memset(r, 0, sizeof *r);
    pass_sounds = 0;
    if (h->draw_ball) h->draw_ball();
    step_actions(&level, h->draw_action);
    r->timed_out = h->frame ? h->frame() : 0;
    if (r->timed_out && h->lose_ball) h->lose_ball();
    if (level_won() || skip) {
        r->won = 1;
        if (!h->level_done || !h->level_done()) {
            r->ended = 1;
            r->sounds = pass_sounds;
            return 0;
        }
    }
    move_ball(&ball, &level);
    r->died = ball_killed;
    if (ball_killed && h->lose_ball) h->lose_ball();
    r->sounds = pass_sounds;
    return 1;
}
