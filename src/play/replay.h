// Replays: the input of a game as the game took it, kept in a .xzr file and played again
// through the real loop. The file: a header (signature, format, the game's version, where
// the game started: level, lives, score, the timer's cycle, the random seed), then the
// events, each the poll of play that took it, the key and whether it went down or up.
// Read and written field by field, little-endian.
#pragma once
#include <cstdint>
#include <cstdio>

// The file's signature and the one format this game reads and writes.
#define REPLAY_SIGNATURE "XZRP"
enum { REPLAY_FORMAT = 1 };
// The header and an event, in bytes; at most REPLAY_MAX_EVENTS events, so that a replay
// stays under 64 KB.
enum { REPLAY_HEADER_SIZE = 29, REPLAY_EVENT_SIZE = 8, REPLAY_MAX_EVENTS = 8000 };
// What an event is: a key let go or pressed, or the window losing the keyboard (which
// pauses a game).
enum { REPLAY_RELEASE = 0, REPLAY_PRESS = 1, REPLAY_FOCUS_LOST = 2 };

// One input the game took: at its poll-th poll of play (counted from 1: each pass of
// play and each wait of the pause panel polls once).
struct ReplayEvent {
    uint32_t poll;
    uint16_t key;  // the key symbol (0 for a focus loss)
    uint8_t kind;  // REPLAY_*
};

// Where the recorded game started, and its events.
struct Replay {
    uint8_t version[3];   // the game's version that recorded it: major, minor, patch
    uint8_t start_level;  // the level's index
    uint8_t lives;        // lives at the start
    uint8_t timer_phase;  // the frame count modulo the level timer's 55 frames, at the start
    uint8_t truncated;    // 1 when the game went on past REPLAY_MAX_EVENTS events
    int32_t score;        // the score at the start
    uint32_t seed;        // the random numbers' seed at the start
    uint32_t end_poll;    // the poll at which the game ended (a replay ends there)
    uint32_t count;       // events held
    ReplayEvent events[REPLAY_MAX_EVENTS];
};

// Writes r to f; 1 when every byte was written.
int write_replay(FILE *f, const Replay *r);
// Reads a replay from f into r, checking it: 1, or 0 with a one-line reason in why (a
// wrong signature, an unknown format, a level outside the set of levels levels, events out
// of order or of an unknown kind, a file that ends early or goes on after its events).
int read_replay(FILE *f, Replay *r, int levels, char *why, int why_size);
