// The game's counters and the save and restore of play's state.
#include "play/run_state.h"

#include <cstddef>
#include <cstring>

int curlevel = 0;
int lives = START_LIVES;
int score = 0;
int done = 0;
int cheat = 0;

// Copies the ball field by field; done and cheat are not part of the state and stay outside it.
void save_play(PlayState *s) {
    s->level = level;
    s->x = ball.x;
    s->y = ball.y;
    s->color = ball.color;
    s->drawn = ball.drawn;
    s->dx = ball.dx;
    s->dy = ball.dy;
    s->score = score;
    s->lives = lives;
    s->curlevel = curlevel;
    s->num_action = num_action;
    // Only the live animations are copied; entries of s->action from num_action on keep whatever
    // they held.
    memcpy(s->action, action, sizeof(Action) * (size_t)num_action);
}

void restore_play(const PlayState *s) {
    level = s->level;
    ball.x = s->x;
    ball.y = s->y;
    ball.color = s->color;
    ball.drawn = s->drawn;
    ball.dx = s->dx;
    ball.dy = s->dy;
    score = s->score;
    lives = s->lives;
    curlevel = s->curlevel;
    num_action = s->num_action;
    memcpy(action, s->action, sizeof(Action) * (size_t)s->num_action);
    // PlayState does not hold the death mark, so one left by the play being replaced is cleared
    // here.
    ball_killed = 0;
}

void copy_play(PlayState *to, const PlayState *from) {
    // Copies every member before action in one go, so action must stay the last member of
    // PlayState.
    memcpy(to, from, offsetof(PlayState, action));
    memcpy(to->action, from->action, sizeof(Action) * (size_t)from->num_action);
}

void reset_play_state() {
    curlevel = 0;
    lives = START_LIVES;
    score = 0;
    done = 0;
    cheat = 0;
    ball.dx = 0;
    ball_killed = 0;
    remove_all_actions();
}
