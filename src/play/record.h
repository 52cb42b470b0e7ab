// The game's replays in play: the recording of a game as it goes (written into the
// replays folder when the game ends, whatever ends it), and the playback that feeds a
// recorded game's input to the real loop in place of the player's.
#pragma once
#include <SDL.h>
#include "play/replay.h"

// Where the replays go, beside the player's score table.
#define REPLAYS_DIR "./data/replays"
// The newest replays kept; a replay of a game that holds a place in the table is kept too.
enum { REPLAYS_KEPT = 20 };

// 1 when games are recorded: the program sets it, the tests that record set it.
extern int recording_enabled;
// The replay being played back, or null while the player plays.
extern const Replay *playback;

// Begins the recording of a game that starts now (at level index start_level, with lives
// and score): notes where the timer's cycle stands and seeds the random numbers, so that
// the game can be played again exactly. Nothing when recording is off.
void start_recording(int start_level, int start_lives, int start_score);
// Notes one poll of play (null: it found no event) and the event it took.
void record_poll(const SDL_Event *event);
// Ends the recording and writes it, atomically, into REPLAYS_DIR, named for the date and
// its score and level, then keeps only the newest REPLAYS_KEPT and those whose score and
// level some entry of the table holds (kept(score, level) says which). 1 when written;
// 0 when there was nothing to write or it could not be.
int end_recording(int end_score, int end_level, int (*kept)(int score, int level));
// 1 while a game is being recorded.
int is_recording();
// The recording in hand (its events so far), for the tests.
const Replay *current_recording();

// Starts feeding r's input to play: seeds the random numbers, sets the timer's cycle and
// counts polls from 0.
void start_playback(const Replay *r);
// One poll of play during playback: 1 with the recorded event of this poll in *event, 0
// when none is due.
int playback_poll(SDL_Event *event);
// 1 once playback has reached the poll at which the recorded game ended.
int playback_over();
// Stops feeding recorded input.
void stop_playback();

// Takes play's one event of a poll (idle: the pause panel's wait) into event: the player's,
// noted in the recording; or during playback the recorded one, while the player's own keys
// steer the playback: 1, 2 and 4 set its speed, P holds it until P again, Escape ends it
// (as a recorded Escape, which leaves the game). 1 when an event was taken.
int play_poll(SDL_Event *event, int idle);

// Reads the replay file at path into r, which it checks as read_replay does, and refuses
// what is not a regular file: 1, or 0 with a one-line reason in why.
int load_replay_file(const char *path, Replay *r, int levels, char *why, int why_size);
