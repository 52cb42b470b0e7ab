// levelway: turns a level's recorded solution (levels/levelN.solution, a timeline of
// "<frame> press|release <key>" lines) into the game's replay format, so that the pause
// panel can show the level's way with the one replay player.
// Usage: levelway SOLUTION LEVEL_INDEX OUTPUT.xzr
#include <SDL_keysym.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "play/replay.h"
#include "play/run_state.h"

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: levelway SOLUTION LEVEL_INDEX OUTPUT.xzr\n");
        return 2;
    }
    FILE *in = fopen(argv[1], "r");
    if (!in) {
        fprintf(stderr, "levelway: cannot read %s\n", argv[1]);
        return 1;
    }
    static Replay r;
    memset(&r, 0, sizeof r);
    r.start_level = (uint8_t)atoi(argv[2]);
    r.lives = START_LIVES;
    r.seed = 1;  // the seed the solution tests and the golden trace start from
    // The solutions are recorded from a game started at frame 0 of the timer's cycle, and a
    // key pushed at frame F is taken by the F-th pass's poll.
    char line[256];
    int lineno = 0, won = 0;
    while (fgets(line, sizeof line, in)) {
        lineno++;
        const char *w = strstr(line, "won test of frame ");
        if (line[0] == '#') {
            if (w) won = atoi(w + 18);
            continue;
        }
        int frame;
        char act[16], key[16];
        if (sscanf(line, "%d %15s %15s", &frame, act, key) != 3) continue;
        int left = !strcmp(key, "left"), right = !strcmp(key, "right");
        int press = !strcmp(act, "press"), release = !strcmp(act, "release");
        if ((!left && !right) || (!press && !release) || frame <= 0 || r.count == REPLAY_MAX_EVENTS ||
            (r.count && (uint32_t)frame <= r.events[r.count - 1].poll)) {
            fprintf(stderr, "%s:%d: not a steering event in order: %s", argv[1], lineno, line);
            fclose(in);
            return 1;
        }
        ReplayEvent &e = r.events[r.count++];
        e.poll = (uint32_t)frame;
        e.key = left ? SDLK_LEFT : SDLK_RIGHT;
        e.kind = press ? REPLAY_PRESS : REPLAY_RELEASE;
    }
    fclose(in);
    if (won <= 0) {
        fprintf(stderr, "%s: no \"won test of frame N\" in its header\n", argv[1]);
        return 1;
    }
    // The replay ends one poll after the won test (the bonus and the next level shown), or
    // after the way's last key let go, which may come a few frames after it.
    r.end_poll = (uint32_t)won + 1;
    if (r.count && r.events[r.count - 1].poll > r.end_poll) r.end_poll = r.events[r.count - 1].poll;
    FILE *out = fopen(argv[3], "wb");
    if (!out || !write_replay(out, &r) || fclose(out) != 0) {
        fprintf(stderr, "levelway: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
