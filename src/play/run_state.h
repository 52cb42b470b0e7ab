// The state of a game in play that the loop, the rules and the solver share: the game's
// counters, and one save and restore of everything a pass of play reads and changes.
#pragma once
#include "play/actions.h"
#include "play/ball.h"
#include "play/level.h"

// A game's lives at its start.
enum { START_LIVES = 5 };

// Before a game: the start level's index. During a game: the level's number from 1.
extern int curlevel;
// Lives left; the game is over when they fall below 0.
extern int lives;
// Points of the game.
extern int score;
// Leave flag of the game loop and of several screens.
extern int done;
// Cheat keys enabled (F10); kept for the rest of the run.
extern int cheat;

// Everything of play that a pass reads and changes, but the frame clock's timer: the
// level record, the ball's place, colour and motion, the animations, the score, the
// lives and the level's number.
struct PlayState {
    Level level;
    int32_t x, y, color, drawn, dx, dy;
    int score, lives, curlevel;
    int num_action;
    Action action[MAX_ACTIONS];  // the first num_action are live
};

// Copies play's state into s, and back; restore_play leaves the ball's death mark clear.
void save_play(PlayState *s);
void restore_play(const PlayState *s);
// Copies from into to with only its live animations (the rest of to->action is left).
void copy_play(PlayState *to, const PlayState *from);
// Play's state as the program starts it: no game, the first level, five lives, no
// score, no cheat, the ball at rest; the animations emptied.
void reset_play_state();
