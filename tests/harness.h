// Test harness: starts the real game headless with an instant, deterministic frame
// clock, and drives its loops from a timeline of key presses and releases by frame.
#pragma once
#include <SDL.h>
#include <functional>
#include <string>
#include <vector>
#include "play/level.h"
#include "support.h"

// One scripted input: at hook frame `frame` (counted from the start of the run, the
// first WaitFrame or idle poll is frame 1), push the event into SDL's queue.
struct ScriptEvent {
    int frame;
    int type;  // SDL_KEYDOWN, SDL_KEYUP or SDL_QUIT
    SDLKey key;
};
typedef std::vector<ScriptEvent> Timeline;

// Starts SDL with the dummy drivers, runs init() and load_media() once per process, and
// installs the fake clock (support.h) with the harness's frame hook. Safe to call from
// every test.
void harness_init();
// Hook frames counted since the last harness_run began.
extern int harness_frame;
// The status the game asked to end the program with (the window's close request, a quit
// signal) during the last harness_run, -1 when it did not; the run was stopped there.
extern int harness_end_status;

// Parses "<frame> press|release <key name>" lines ('#' starts a comment; "quit" as the
// action pushes a quit request). Key names are SDL's (left, right, escape, return, f1, a).
// Returns 0 and sets *error on a malformed line.
int harness_parse_timeline(const std::string &text, Timeline *timeline, std::string *error);
// Finds an SDL key by its SDL name; SDLK_UNKNOWN when none matches.
SDLKey harness_key(const std::string &name);

// Runs body (a game loop such as play_game) with the timeline fed in. When stop_frame
// is above 0 and body is still running at that frame, at_stop runs there (to inspect
// the state mid-game), then a stop is requested (stop_requested) and the loops wind down.
// Returns 1 when body returned by itself, 0 when it was stopped.
// every_frame, when given, runs at every hook frame before the events are pushed.
int harness_run(const std::function<void()> &body, const Timeline &timeline, int stop_frame = 0,
                const std::function<void()> &at_stop = nullptr,
                const std::function<void()> &every_frame = nullptr);

// While alive, writes past limit bytes fail (even for root), as on a full disk.
struct FileSizeLimit {
    explicit FileSizeLimit(long limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    struct Saved;
    Saved *saved;
};

// Convenience builders.
ScriptEvent press(int frame, SDLKey key);
ScriptEvent release(int frame, SDLKey key);
ScriptEvent quit_request(int frame);

// Moves the process into a fresh temporary directory with its own empty data/ (and
// data/art linked to the build's pictures), so that tests of the screens that write
// ./data/highscore.zrk never touch the build's file. Returns the directory's path.
std::string harness_enter_temp_dir();
// Goes back to the directory harness_enter_temp_dir left and removes the temporary one.
void harness_leave_temp_dir();

// 1 when screen shows text as put_text draws it at (x, y) in colour: every pixel of the
// rendered line that is not black is on the screen at its place. Black pixels are not
// compared, since the star fields may run through them.
int harness_text_shown(const char *text, int x, int y, SDL_Color colour);

// Moves into a fresh temporary directory like harness_enter_temp_dir, with data/mus,
// data/tiles and data/font linked to the build's data as well, the build's high-score
// file copied, and data/level/level<N>.dat written by save_level for each given level
// (the records get the signature stored into them). Leave it with
// harness_leave_temp_dir. Returns the directory's path, empty on a failure.
std::string harness_enter_game_dir(const std::vector<std::pair<int, Level>> &levels);

// The screen's hash as the golden trace records it: XXH3 (64 bits) over the pixel rows;
// 0 without a screen.
Uint64 harness_screen_hash();

// The whole content of a file, or "" when it cannot be read.
std::string harness_read_file(const std::string &path);

// A picture of data/art in the screen's format (black stays 0), loaded once until
// free_pictures releases them all.
SDL_Surface *picture(const std::string &name);
void free_pictures();
// Of img's non-black pixels (every step-th in each direction), the fraction that the
// screen shows unchanged with img's corner at (x, y). Black is skipped: stars run there.
double shown(SDL_Surface *img, int x, int y, int step = 3);
