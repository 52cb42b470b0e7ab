// The game loop: one game from the chosen level to its end, with lives, score, the
// status line, deaths, level completion and the cheat keys.
#pragma once
#include "play/level.h"
#include "play/replay.h"
#include "play/run_state.h"

// The frames a death pauses play for.
enum { DEATH_PAUSE_FRAMES = 100 };
// The status line's height, and how long the note that F1 saved the screen stays in its
// place: 64 frames, about a second at the game's pace.
enum { STATUS_LINE_H = 24, NOTE_FRAMES = 64 };

// Runs one game starting at level index curlevel (recorded when recording_enabled).
void play_game();
// Plays the recorded game r back through the game loop, its last screen kept about three
// seconds: the same screens, sounds and score, with "REPLAY" in the status line, and no
// table written. Returns 1.
int watch_replay(const Replay *r);
// Starts (or restarts) the level with file index index into lvl. Returns 1.
int load_newlevel(int index, Level *lvl);
// Takes a life and restarts the level in play: after a time-out, the Tab key, and a
// step of the ball that ended in its death.
void kill_zarnok();
// The level-complete picture and the time bonus count-down.
void end_level();
// Lets play's effects be heard through the sound catalogue (play_sound_hook).
void attach_play_sounds();

// The level-complete panel (data/art/end_level.bmp, drawn centred): its size, and the
// dark inset across it, from its top, where the game writes the next level's code.
enum {
    END_LEVEL_W = 400,
    END_LEVEL_H = 170,
    NEXT_CODE_INSET_TOP = 112,
    NEXT_CODE_INSET_BOTTOM = 138,
    NEXT_CODE_ROW = NEXT_CODE_INSET_TOP + 3
};

// The pause panel over the middle of the field, and the lines of its title and of the
// state of the sound.
enum {
    PAUSE_PANEL_X = 170,
    PAUSE_PANEL_Y = 180,
    PAUSE_PANEL_W = 460,
    PAUSE_PANEL_H = 265,
    PAUSE_TITLE_Y = PAUSE_PANEL_Y + 16,
    PAUSE_SOUND_Y = PAUSE_PANEL_Y + 225
};
