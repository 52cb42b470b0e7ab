// The recording of the game in play, its file in the replays folder, and the playback of
// a recorded game's input.
#include "play/record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>
#include "shell/clock.h"
#include "shell/files.h"

int recording_enabled = 0;
const Replay *playback = nullptr;

// The game being recorded (a replay's worth of events, so kept out of the stack).
static Replay rec;
static int rec_on = 0;
static uint32_t rec_polls = 0;

// Where playback stands: the polls so far and the next event to feed.
static uint32_t pb_polls = 0, pb_next = 0;

#ifndef XZ_VERSION_MAJOR
#define XZ_VERSION_MAJOR 0
#define XZ_VERSION_MINOR 0
#define XZ_VERSION_PATCH 0
#endif

void start_recording(int start_level, int start_lives, int start_score) {
    rec_on = 0;
    if (!recording_enabled || playback) return;
    rec.version[0] = XZ_VERSION_MAJOR;
    rec.version[1] = XZ_VERSION_MINOR;
    rec.version[2] = XZ_VERSION_PATCH;
    rec.start_level = (uint8_t)start_level;
    rec.lives = (uint8_t)start_lives;
    rec.score = start_score;
    rec.timer_phase = (uint8_t)(frame_count % TIMER_FRAMES);
    rec.truncated = 0;
    rec.seed = (uint32_t)time(nullptr) ^ ((uint32_t)getpid() << 16);
    rec.end_poll = 0;
    rec.count = 0;
    srand(rec.seed);
    rec_polls = 0;
    rec_on = 1;
}

void record_poll(const SDL_Event *e) {
    if (!rec_on) return;
    rec_polls++;
    if (!e) return;
    uint8_t kind;
    if (e->type == SDL_KEYDOWN)
        kind = REPLAY_PRESS;
    else if (e->type == SDL_KEYUP)
        kind = REPLAY_RELEASE;
    else if (e->type == SDL_ACTIVEEVENT && !e->active.gain &&
             (e->active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)))
        kind = REPLAY_FOCUS_LOST;
    else
        return;  // nothing play acts on
    if (rec.count == REPLAY_MAX_EVENTS) {
        rec.truncated = 1;
        return;
    }
    ReplayEvent &r = rec.events[rec.count++];
    r.poll = rec_polls;
    r.key = kind == REPLAY_FOCUS_LOST ? 0 : (uint16_t)e->key.keysym.sym;
    r.kind = kind;
}

int is_recording() { return rec_on; }

const Replay *current_recording() { return &rec; }

// A replay file's name: the date and time, the score and the level; 1 when name is one.
static int parse_name(const char *name, int *score, int *level) {
    int y, mo, d, h, mi, s, n = 0;
    if (sscanf(name, "%4d-%2d-%2d_%2d-%2d-%2d_score%d_level%d%n", &y, &mo, &d, &h, &mi, &s, score, level,
               &n) != 8)
        return 0;
    const char *rest = name + n;
    if (*rest == '-') rest += strspn(rest + 1, "0123456789") + 1;
    return strcmp(rest, ".xzr") == 0;
}

// Keeps the newest REPLAYS_KEPT replays and those the table holds; removes the others.
// Only files named as this game names its replays are ever removed.
static void trim_replays(int (*kept)(int, int)) {
    DIR *d = opendir(REPLAYS_DIR);
    if (!d) return;
    std::vector<std::string> names;
    while (struct dirent *e = readdir(d)) {
        int score, level;
        if (parse_name(e->d_name, &score, &level)) names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.rbegin(), names.rend());
    for (size_t i = REPLAYS_KEPT; i < names.size(); i++) {
        int score, level;
        parse_name(names[i].c_str(), &score, &level);
        if (kept && kept(score, level)) continue;
        unlink((std::string(REPLAYS_DIR) + "/" + names[i]).c_str());
    }
}

int end_recording(int end_score, int end_level, int (*kept)(int, int)) {
    if (!rec_on) return 0;
    rec_on = 0;
    rec.end_poll = rec_polls;
    struct stat st;
    if (mkdir(REPLAYS_DIR, 0755) != 0 && (stat(REPLAYS_DIR, &st) != 0 || !S_ISDIR(st.st_mode))) return 0;
    char stamp[32];
    time_t now = time(nullptr);
    struct tm tm_now;
    localtime_r(&now, &tm_now);
    strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &tm_now);
    char base[96], path[160], tmp[160];
    snprintf(base, sizeof base, "%s/%s_score%06d_level%02d", REPLAYS_DIR, stamp,
             end_score < 0 ? 0 : end_score, end_level < 0 ? 0 : end_level);
    snprintf(path, sizeof path, "%s.xzr", base);
    for (int n = 2; access(path, F_OK) == 0 && n < 100; n++)
        snprintf(path, sizeof path, "%s-%d.xzr", base, n);
    snprintf(tmp, sizeof tmp, "%s/.recording-%d.tmp", REPLAYS_DIR, (int)getpid());
    unlink(tmp);
    int fd = open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (fd < 0) return 0;
    FILE *f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        unlink(tmp);
        return 0;
    }
    int ok = write_replay(f, &rec) && fflush(f) == 0 && fsync(fileno(f)) == 0;
    if (fclose(f) != 0) ok = 0;
    if (ok) ok = rename(tmp, path) == 0;
    if (!ok) {
        unlink(tmp);
        return 0;
    }
    trim_replays(kept);
    return 1;
}

void start_playback(const Replay *r) {
    playback = r;
    pb_polls = pb_next = 0;
    srand(r->seed);
    // The level timer's cycle where it stood when the game was recorded.
    frame_count += ((int)r->timer_phase - frame_count % TIMER_FRAMES + TIMER_FRAMES) % TIMER_FRAMES;
}

int playback_poll(SDL_Event *event) {
    if (!playback) return 0;
    pb_polls++;
    if (pb_next >= playback->count || playback->events[pb_next].poll != pb_polls) return 0;
    const ReplayEvent &r = playback->events[pb_next++];
    memset(event, 0, sizeof *event);
    if (r.kind == REPLAY_FOCUS_LOST) {
        event->type = SDL_ACTIVEEVENT;
        event->active.gain = 0;
        event->active.state = SDL_APPINPUTFOCUS;
        return 1;
    }
    event->type = r.kind == REPLAY_PRESS ? SDL_KEYDOWN : SDL_KEYUP;
    event->key.state = r.kind == REPLAY_PRESS ? SDL_PRESSED : SDL_RELEASED;
    event->key.keysym.sym = (SDLKey)r.key;
    return 1;
}

int playback_over() { return playback && pb_polls >= playback->end_poll; }

// An Escape, as the player would press it.
static int escape(SDL_Event *event) {
    memset(event, 0, sizeof *event);
    event->type = SDL_KEYDOWN;
    event->key.state = SDL_PRESSED;
    event->key.keysym.sym = SDLK_ESCAPE;
    return 1;
}

// The player's keys while a replay plays: the speed, the hold, the end. 1 when the player
// ended it.
static int viewer_keys(int idle) {
    SDL_Event e;
    if (!(idle ? poll_event_idle(&e) : poll_event(&e)) || e.type != SDL_KEYDOWN) return 0;
    switch (e.key.keysym.sym) {
        case SDLK_1:
        case SDLK_2:
        case SDLK_4:
            frame_ms = FRAME_MS / (e.key.keysym.sym - SDLK_0);
            return 0;
        case SDLK_p:
        case SDLK_PAUSE:
            // Held until P again (or Escape), the game's own clock stopped meanwhile.
            while (!stop_requested) {
                if (!poll_event_idle(&e) || e.type != SDL_KEYDOWN) continue;
                if (e.key.keysym.sym == SDLK_ESCAPE) return 1;
                if (e.key.keysym.sym == SDLK_p || e.key.keysym.sym == SDLK_PAUSE) break;
            }
            return 0;
        case SDLK_ESCAPE:
            return 1;
        default:
            return 0;
    }
}

int play_poll(SDL_Event *event, int idle) {
    if (!playback) {
        int got = idle ? poll_event_idle(event) : poll_event(event);
        record_poll(got ? event : nullptr);
        return got;
    }
    if (viewer_keys(idle) || playback_over()) return escape(event);
    return playback_poll(event);
}

void stop_playback() { playback = nullptr; }

int load_replay_file(const char *path, Replay *r, int levels, char *why, int size) {
    char reason[160];
    FILE *f = open_regular(path, reason, sizeof reason);
    if (!f) {
        snprintf(why, (size_t)size, "cannot open it: %s", reason);
        return 0;
    }
    int ok = read_replay(f, r, levels, why, size);
    fclose(f);
    return ok;
}
