// The golden trace: fixed scripted runs through the real loops, recorded frame by frame
// (a hash of the screen, the rectangles pushed, the sounds and music started, score,
// lives and timer), written to or compared with the trace files kept in the repository.
//
//   xztrace write DIR    records every run into DIR/<run>.trace
//   xztrace check DIR    replays every run and reports the first frame that differs
//
// The display and mixer calls are intercepted at link time (--wrap), so the game's code
// runs unchanged: pushes are recorded, sounds and music are recorded and not played,
// and the music's playing state follows the game's own start and halt calls, which
// keeps every run independent of the audio thread's timing.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dirent.h>
#include <unistd.h>
#include <xxhash.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "app/run.h"
#include "effects/stars.h"
#include "harness.h"
#include "media_names.h"
#include "play/ball.h"
#include "play/game.h"
#include "play/level.h"
#include "play/record.h"
#include "rooms.h"
#include "screens/codes.h"
#include "screens/intro_outro.h"
#include "screens/menu.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/startup.h"

// What happened since the last recorded frame.
static std::vector<SDL_Rect> frame_rects;
static int frame_full_pushes = 0;
static std::string frame_sounds;
static int music_playing = 0;
static Mix_Music *music_current = nullptr;

static void note(const std::string &what) {
    if (!frame_sounds.empty()) frame_sounds += ',';
    frame_sounds += what;
}

extern "C" {
void __real_SDL_UpdateRects(SDL_Surface *screen, int numrects, SDL_Rect *rects);
void __real_SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
void __real_Mix_FreeMusic(Mix_Music *music);

void __wrap_SDL_UpdateRects(SDL_Surface *surface, int numrects, SDL_Rect *rects) {
    for (int i = 0; i < numrects; i++)
        frame_rects.push_back(rects[i]);
    __real_SDL_UpdateRects(surface, numrects, rects);
}

void __wrap_SDL_UpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    if (x == 0 && y == 0 && w == 0 && h == 0) {
        frame_full_pushes++;
    } else {
        SDL_Rect r = {(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
        frame_rects.push_back(r);
    }
    __real_SDL_UpdateRect(surface, x, y, w, h);
}

void __wrap_Mix_FreeMusic(Mix_Music *music) {
    if (music == music_current) {
        music_playing = 0;
        music_current = nullptr;
    }
    __real_Mix_FreeMusic(music);
}

int __wrap_Mix_PlayChannelTimed(int channel, Mix_Chunk *chunk, int loops, int ticks) {
    note("snd:" + media_name(chunk) + "@" + std::to_string(channel) + "x" + std::to_string(loops) + "t" +
         std::to_string(ticks));
    return 0;
}

int __wrap_Mix_PlayMusic(Mix_Music *music, int loops) {
    note("mus:" + media_name(music) + "x" + std::to_string(loops));
    music_playing = 1;
    music_current = music;
    return 0;
}

int __wrap_Mix_VolumeMusic(int volume) {
    if (volume >= 0) note("vol:" + std::to_string(volume));
    return MIX_MAX_VOLUME;
}

int __wrap_Mix_PlayingMusic() { return music_playing; }

int __wrap_Mix_HaltMusic() {
    note("halt");
    music_playing = 0;
    music_current = nullptr;
    return 0;
}
}

// The lines recorded by the current run.
static std::vector<std::string> *recording = nullptr;

// Set while a game is compared with its replay: the screen is hashed with the status line's
// replay mark blanked, and the pushed rectangles (which push the mark too) are left out.
static int masking = 0;

// The screen's hash with the replay mark's place (between the score and the time) black.
static Uint64 masked_screen_hash() {
    SDL_Surface *copy = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
    if (!copy) return 0;
    SDL_Rect mark = {480, 0, 120, 24};
    SDL_FillRect(copy, &mark, 0);
    SDL_Surface *was = screen;
    screen = copy;
    Uint64 h = harness_screen_hash();
    screen = was;
    SDL_FreeSurface(copy);
    return h;
}

static std::string frame_line() {
    Uint64 screen_hash = masking ? masked_screen_hash() : harness_screen_hash();
    std::vector<Sint32> flat;
    for (const SDL_Rect &r : frame_rects) {
        flat.push_back(r.x);
        flat.push_back(r.y);
        flat.push_back(r.w);
        flat.push_back(r.h);
    }
    Uint32 rect_hash = (Uint32)XXH3_64bits(flat.data(), flat.size() * sizeof(Sint32));
    char buf[160];
    if (masking)
        snprintf(buf, sizeof buf, "%d %016llx sc%d l%d t%d", harness_frame, (unsigned long long)screen_hash,
                 score, lives, timer);
    else
        snprintf(buf, sizeof buf, "%d %016llx f%d r%zu:%08x sc%d l%d t%d", harness_frame,
                 (unsigned long long)screen_hash, frame_full_pushes, frame_rects.size(), rect_hash, score,
                 lives, timer);
    std::string line = buf;
    if (!frame_sounds.empty()) line += " " + frame_sounds;
    frame_rects.clear();
    frame_full_pushes = 0;
    frame_sounds.clear();
    return line;
}

// When a check fails, the run is played again to keep pictures of the screen: at the line
// of the first differing frame (and the line before it, the last as recorded), with
// capture_as naming the files.
static long capture_line = -1;
static std::string capture_as;

static void record_frame() {
    if (!recording) return;
    recording->push_back(frame_line());
    long line = (long)recording->size() - 1;
    if (capture_line < 0 || !screen || (line != capture_line && line != capture_line - 1)) return;
    std::string file = capture_as + (line == capture_line ? "-now.bmp" : "-before.bmp");
    SDL_SaveBMP(screen, file.c_str());
}

// The state every run starts from, so that each run's trace depends on its script alone.
static void reset_state() {
    reset_run_state();
    fake_ticks_ms = 1000;
    music_playing = 0;
    music_current = nullptr;
    frame_rects.clear();
    frame_full_pushes = 0;
    frame_sounds.clear();
    // Full screen of the picture's own size, on both runtimes: the pushes then land where
    // they land in the window.
    set_desktop_size(SCREEN_W, SCREEN_H);
}

// A room whose column holds a spider below the ball, a skorpion and a changer above it
// and sandstone under the spider, all in the ball's colour but the changer's, with an
// column of eggs to each side: wipes, a transform, a fade, a colour change and plain bounces.
static Level busy_room(int minutes, int seconds) {
    Level l = room(minutes, seconds);
    l.grid[8][12].code = TILE_SPIDER + 1;
    l.grid[10][12].code = TILE_SANDSTONE + 1;
    l.grid[2][12].code = TILE_SKORPION + 1;
    l.grid[1][12].code = TILE_CRUCIFIX + 3;
    for (int r = 3; r <= 8; r++)
        l.grid[r][10].code = l.grid[r][15].code = (uint8_t)(TILE_EGG + 1);
    l.grid[4][5].code = TILE_SMOKE + 2;
    l.grid[7][20].code = TILE_SKULL + 2;
    return l;
}

struct Run {
    std::string name;
    std::function<void()> body;
};

static Timeline parse_or_die(const std::string &text, const std::string &what) {
    Timeline t;
    std::string error;
    if (!harness_parse_timeline(text, &t, &error)) {
        fprintf(stderr, "%s: %s\n", what.c_str(), error.c_str());
        exit(2);
    }
    return t;
}

// One level's recorded solution, started from its code as the menu starts a game.
static void level_run(int n) {
    std::string path = std::string(XZ_SOURCE_DIR) + "/levels/level" + std::to_string(n) + ".solution";
    std::string text = harness_read_file(path);
    Timeline t = parse_or_die(text, path);
    // Until 150 frames after the later of the last input and the recorded won test.
    int last = t.empty() ? 0 : t.back().frame;
    size_t won_at = text.find("won test of frame ");
    if (won_at != std::string::npos) last = std::max(last, atoi(text.c_str() + won_at + 18));
    strcpy(curpasswd, passwd[n]);
    curlevel = get_password_level();
    if (n == numpassword - 1) {
        // The last level ends in the outro, which waits for Escape.
        t.push_back(press(last + 150, SDLK_ESCAPE));
        harness_run(play_game, t, last + 200, nullptr, record_frame);
    } else {
        harness_run(play_game, t, last + 150, nullptr, record_frame);
    }
}

// The front end: the intro's whole cycle, the code entry, the table, the sound and full
// screen switched off and on in the menu, a game that skips two levels by the cheat keys
// for points, is paused (the sound switched there and in play), dies on a skull until the
// game is over, and enters a name, which the table then shows; then the menu is left and
// the outro shown.
static void front_end_run() {
    Level bonus = room(9, 59);
    std::vector<std::pair<int, Level>> levels = {
        {0, room(1, 0)}, {1, bonus}, {2, bonus}, {3, ball_under(TILE_SKULL + 1, 1, 0)}};
    if (harness_enter_game_dir(levels).empty()) {
        fprintf(stderr, "could not make a game directory\n");
        exit(2);
    }
    Timeline t = {press(1600, SDLK_a),      press(1620, SDLK_DOWN),   press(1630, SDLK_RETURN),
                  press(1640, SDLK_g),      press(1642, SDLK_o),      press(1644, SDLK_n),
                  press(1646, SDLK_d),      press(1648, SDLK_o),      press(1650, SDLK_l),
                  press(1652, SDLK_a),      press(1654, SDLK_x),      press(1660, SDLK_BACKSPACE),
                  press(1670, SDLK_RETURN), press(1700, SDLK_DOWN),   press(1710, SDLK_RETURN),
                  press(1850, SDLK_ESCAPE), press(1852, SDLK_m),      press(1855, SDLK_m),
                  press(1857, SDLK_F11),    press(1858, SDLK_F11),    press(1860, SDLK_UP),
                  press(1865, SDLK_UP),     press(1870, SDLK_RETURN), press(1880, SDLK_F10),
                  press(1885, SDLK_F2),     press(2010, SDLK_p),      press(2015, SDLK_m),
                  press(2020, SDLK_m),      press(2025, SDLK_p),      press(2030, SDLK_m),
                  press(2035, SDLK_m),      press(2050, SDLK_F2),     press(3100, SDLK_t),
                  press(3102, SDLK_e),      press(3104, SDLK_s),      press(3106, SDLK_t),
                  press(3110, SDLK_RETURN), press(3200, SDLK_DOWN),   press(3205, SDLK_ESCAPE),
                  press(3300, SDLK_ESCAPE)};
    harness_run(main_menu, t, 4000, nullptr, record_frame);
    reset_state();
    done = 0;
    harness_run(outro, {press(60, SDLK_ESCAPE)}, 200, nullptr, record_frame);
    harness_leave_temp_dir();
}

// Deaths: a death block twice, then a busy room whose timer runs out twice, the
// suicide key, and Escape.
static void deaths_run() {
    std::vector<std::pair<int, Level>> levels = {{0, ball_under(TILE_DEATH, 1, 0)}, {1, busy_room(0, 8)}};
    if (harness_enter_game_dir(levels).empty()) {
        fprintf(stderr, "could not make a game directory\n");
        exit(2);
    }
    curlevel = 0;
    Timeline t = {press(50, SDLK_F10),     press(60, SDLK_F2),      press(300, SDLK_LEFT),
                  release(360, SDLK_LEFT), press(450, SDLK_RIGHT),  release(560, SDLK_RIGHT),
                  press(1300, SDLK_TAB),   press(1500, SDLK_ESCAPE)};
    harness_run(play_game, t, 2000, nullptr, record_frame);
    harness_leave_temp_dir();
}

static std::vector<Run> all_runs() {
    std::vector<Run> runs;
    for (int n = 0; n < numpassword; n++)
        runs.push_back({"level" + std::to_string(n), [n] { level_run(n); }});
    runs.push_back({"frontend", front_end_run});
    runs.push_back({"deaths", deaths_run});
    return runs;
}

static std::vector<std::string> record(const Run &run) {
    std::vector<std::string> lines;
    reset_state();
    recording = &lines;
    harness_init();
    run.body();
    recording = nullptr;
    return lines;
}

static std::vector<std::string> read_lines(const std::string &path, int *ok) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    *ok = (bool)in;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// A scripted game recorded as the program records one, then its replay file played back
// by the game's replay player: frame for frame the same screen (the replay's mark aside),
// sounds, score, lives and timer. The game holds deaths, a pause, a time-out, the suicide
// key and Escape. 0 when they agree.
static int replay_check() {
    std::vector<std::pair<int, Level>> levels = {{0, ball_under(TILE_DEATH, 1, 0)}, {1, busy_room(0, 8)}};
    if (harness_enter_game_dir(levels).empty()) {
        fprintf(stderr, "could not make a game directory\n");
        return 2;
    }
    std::vector<std::string> played, replayed;
    masking = 1;
    reset_state();
    recording = &played;
    recording_enabled = 1;
    Timeline t = {press(50, SDLK_F10),      press(60, SDLK_F2),    press(300, SDLK_LEFT),
                  release(360, SDLK_LEFT),  press(400, SDLK_p),    press(430, SDLK_m),
                  press(440, SDLK_m),       press(480, SDLK_p),    press(500, SDLK_RIGHT),
                  release(610, SDLK_RIGHT), press(1300, SDLK_TAB), press(1500, SDLK_ESCAPE)};
    harness_run(play_game, t, 2000, nullptr, record_frame);
    recording_enabled = 0;
    static Replay r;
    char why[200] = "no replay written";
    std::string file;
    if (DIR *d = opendir(REPLAYS_DIR)) {
        while (struct dirent *e = readdir(d))
            if (strstr(e->d_name, ".xzr")) file = std::string(REPLAYS_DIR) + "/" + e->d_name;
        closedir(d);
    }
    int ok = !file.empty() && load_replay_file(file.c_str(), &r, numpassword, why, sizeof why);
    if (ok) {
        reset_state();
        recording = &replayed;
        harness_run([] { watch_replay(&r); }, {}, (int)played.size() + 400, nullptr, record_frame);
    }
    recording = nullptr;
    masking = 0;
    harness_leave_temp_dir();
    if (!ok) {
        printf("replay: the recorded game cannot be played back: %s\n", why);
        return 1;
    }
    size_t i = 0;
    while (i < played.size() && i < replayed.size() && played[i] == replayed[i])
        i++;
    if (i == played.size()) {
        printf("replay: %zu frames of the game as played (%u events, %zu bytes)\n", played.size(),
               (unsigned)r.count, (size_t)REPLAY_HEADER_SIZE + (size_t)REPLAY_EVENT_SIZE * r.count);
        return 0;
    }
    printf("replay: differs from the game at frame line %zu (of %zu)\n", i + 1, played.size());
    printf("  played:   %s\n", played[i].c_str());
    printf("  replayed: %s\n", i < replayed.size() ? replayed[i].c_str() : "(end)");
    return 1;
}

int main(int argc, char **argv) {
    if (argc == 2 && strcmp(argv[1], "replay") == 0) {
        harness_init();
        return replay_check();
    }
    if (argc < 3 || (strcmp(argv[1], "write") != 0 && strcmp(argv[1], "check") != 0)) {
        fprintf(stderr, "usage: xztrace write|check DIR [RUN...]\n       xztrace replay\n");
        return 2;
    }
    int writing = strcmp(argv[1], "write") == 0;
    std::string dir = argv[2];
    harness_init();
    int failed = 0;
    for (const Run &run : all_runs()) {
        if (argc > 3) {
            int wanted = 0;
            for (int i = 3; i < argc; i++)
                wanted |= run.name == argv[i];
            if (!wanted) continue;
        }
        std::vector<std::string> got = record(run);
        std::string path = dir + "/" + run.name + ".trace";
        if (writing) {
            std::ofstream out(path);
            for (const std::string &l : got)
                out << l << '\n';
            if (!out) {
                fprintf(stderr, "could not write %s\n", path.c_str());
                return 2;
            }
            printf("%s: %zu frames\n", run.name.c_str(), got.size());
            continue;
        }
        int ok;
        std::vector<std::string> want = read_lines(path, &ok);
        if (!ok) {
            printf("%s: no trace file %s\n", run.name.c_str(), path.c_str());
            failed = 1;
            continue;
        }
        size_t n = got.size() < want.size() ? got.size() : want.size();
        size_t i = 0;
        while (i < n && got[i] == want[i])
            i++;
        if (i == n && got.size() == want.size()) {
            printf("%s: %zu frames as recorded\n", run.name.c_str(), got.size());
            continue;
        }
        failed = 1;
        printf("%s: differs from frame line %zu (of %zu recorded, %zu now)\n", run.name.c_str(), i + 1,
               want.size(), got.size());
        printf("  recorded: %s\n", i < want.size() ? want[i].c_str() : "(end)");
        printf("  now:      %s\n", i < got.size() ? got[i].c_str() : "(end)");
        // The screen as it is now at that frame, and at the frame before, the last one as
        // recorded (the trace keeps hashes, not pictures), in the working directory.
        char cwd[4096];
        capture_as = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/golden-" + run.name + "-line" +
                     std::to_string(i + 1);
        capture_line = (long)i;
        record(run);
        capture_line = -1;
        printf(
            "  pictures: %s-now.bmp (this frame now)\n            %s-before.bmp (the frame before, as "
            "recorded)\n",
            capture_as.c_str(), capture_as.c_str());
    }
    if (!writing) printf("%s\n", failed ? "golden trace: FAILED" : "golden trace: all runs as recorded");
    return failed;
}
