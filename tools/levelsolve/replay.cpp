// The solver's output and its check: a way written as a timeline of key presses and
// releases, and the replay of a way through play_game with scripted input, frame for
// frame as the test suite replays it.
#include <cstdio>
#include <cstring>
#include "levelsolve.h"
#include "play/game.h"
#include "screens/codes.h"
#include "shell/clock.h"
#include "support.h"

std::string timeline_text(const Found &f) {
    std::string out;
    const char *held = "right";
    char line[64];
    for (const Event &e : f.path) {
        if (e.dx < 0) held = "left";
        if (e.dx > 0) held = "right";
        snprintf(line, sizeof line, "%d %s %s\n", e.frame, e.dx ? "press" : "release", held);
        out += line;
    }
    return out;
}

// The replay in progress: play_game from the level's code, with the events pushed at
// their hook frames as the test harness does, until the level's won test.
struct SolutionReplay {
    const std::vector<Event> *path;
    size_t next;
    int frame;
    int start_level;
    int completed_frame;
    int lives_then;
    int timer_then;
    int limit;
    SDLKey held;
};
static SolutionReplay replay;

// Ends the replay at the first won test, death or frame past the limit, through the
// game's stop request; the game then only winds down, and no frame counts.
static void replay_hook() {
    if (stop_requested) return;
    replay.frame++;
    // The hook runs inside the pass's WaitFrame, before its timer test and won test.
    if (level_won()) {
        replay.completed_frame = replay.frame;
        replay.lives_then = lives;
        replay.timer_then = timer;
        stop_requested = 1;
        return;
    }
    if (replay.frame > replay.limit || lives != START_LIVES) {
        stop_requested = 1;
        return;
    }
    SDLKey &held = replay.held;
    while (replay.next < replay.path->size() && (*replay.path)[replay.next].frame <= replay.frame) {
        const Event &e = (*replay.path)[replay.next++];
        if (e.dx < 0) held = SDLK_LEFT;
        if (e.dx > 0) held = SDLK_RIGHT;
        push_key(e.dx ? SDL_KEYDOWN : SDL_KEYUP, held);
    }
}

int check_by_replay(int n, const Found &f, int limit, ReplayEnd *end) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    replay = {&f.path, 0, 0, n, 0, 0, 0, limit, SDLK_RIGHT};
    strcpy(curpasswd, passwd[n]);
    curlevel = get_password_level();
    ball.dx = 0;
    void (*saved)() = clock_seam.frame_hook;
    clock_seam.frame_hook = replay_hook;
    stop_requested = 0;
    play_game();
    stop_requested = 0;
    clock_seam.frame_hook = saved;
    while (SDL_PollEvent(&e)) {
    }
    *end = {replay.completed_frame, replay.lives_then, replay.timer_then};
    return replay.completed_frame == f.won_frame && replay.lives_then == START_LIVES && replay.timer_then > 0;
}
