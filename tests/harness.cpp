// Test harness: the real game, headless, with an instant clock and scripted input.
#include "harness.h"

#include <signal.h>
#include <sys/resource.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
// Inlined, so that every program with the harness hashes without linking the library.
#define XXH_INLINE_ALL
#include <xxhash.h>
#include "app/media.h"
#include "play/level.h"
#include "shell/clock.h"
#include "shell/input.h"
#include "shell/startup.h"
#include "shell/text.h"

// Runs a game loop inside the test process and feeds it scripted input. harness_run points the
// shared state below at its caller's timeline and callbacks and calls the body; the fake clock
// then calls hook once a frame, which counts the frame, reports it, pushes the input that is due
// and in the end raises stop_requested. That state exists once, so runs follow one another and do
// not nest. The other functions prepare or inspect such runs: temporary game directories, screen
// hashes, text and picture comparisons, and a file size limit.
int harness_frame = 0;
int harness_end_status = -1;

namespace {
// These pointers borrow harness_run's arguments and are valid only until it returns, so it sets
// them back to null.
const Timeline *current = nullptr;
size_t next_scripted = 0;
int stop_at = 0;
const std::function<void()> *stop_fn = nullptr;
const std::function<void()> *frame_fn = nullptr;

void push(const ScriptEvent &se) {
    if (se.type == SDL_KEYDOWN || se.type == SDL_KEYUP) {
        push_key(se.type, se.key);
        return;
    }
    SDL_Event e;
    SDL_memset(&e, 0, sizeof e);
    e.type = (Uint8)se.type;
    SDL_PushEvent(&e);
}

// Once a stop is requested the run only winds down: no frame counts and nothing is fed.
void hook() {
    if (stop_requested) return;
    harness_frame++;
    // The callback comes before the stop test, so the stopping frame is still reported: with
    // stop_at 200, frame 200 is recorded, but input scripted for frame 200 is no longer pushed.
    if (frame_fn && *frame_fn) (*frame_fn)();
    if (stop_at > 0 && harness_frame >= stop_at) {
        if (stop_fn && *stop_fn) (*stop_fn)();
        stop_requested = 1;
        return;
    }
    // The index only moves forward, so the timeline has to be in frame order: an event for frame
    // 50 placed after one for frame 300 waits until 300. Several events of one frame all go out in
    // the same call.
    while (current && next_scripted < current->size() && (*current)[next_scripted].frame <= harness_frame) {
        push((*current)[next_scripted]);
        next_scripted++;
    }
}
}  // namespace

// The process's own settings folder: the tests switch full screen and the sound, which
// the game keeps in the settings file, and must touch no player's file nor each other's.
static char config_dir[] = "/tmp/xzconfig.XXXXXX";

// Shuts the game down at process exit, as the program does: an audio device left open
// keeps its mixing thread running while the libraries are unloaded, which crashes.
static void harness_cleanup() {
    CleanUp();
    std::string cmd = std::string("rm -rf '") + config_dir + "'";
    if (system(cmd.c_str()) != 0) {
        // A folder left in /tmp is no fault of the run.
    }
}

// The end of the program, seen instead of taken: the run winds down as after a stop.
static void harness_end_program(int status) {
    harness_end_status = status;
    stop_requested = 1;
}

void harness_init() {
    static int started = 0;
    if (!started) {
        // The final 0 keeps a driver already chosen in the environment, while the 1 for
        // XDG_CONFIG_HOME overrides the user's value. All three must be set before init() starts
        // SDL.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (mkdtemp(config_dir)) setenv("XDG_CONFIG_HOME", config_dir, 1);
        init();
        load_media();
        atexit(harness_cleanup);
        started = 1;
    }
    // Outside the once-only block, so that each call installs the harness's handlers again.
    end_program = harness_end_program;
    use_fake_clock(hook);
}

SDLKey harness_key(const std::string &name) {
    for (int k = SDLK_FIRST; k < SDLK_LAST; k++) {
        const char *n = SDL_GetKeyName((SDLKey)k);
        if (n && name == n) return (SDLKey)k;
    }
    return SDLK_UNKNOWN;
}

// Entries are appended in the order of the text and not sorted. After an error the timeline holds
// the lines parsed before the bad one.
int harness_parse_timeline(const std::string &text, Timeline *timeline, std::string *error) {
    std::istringstream in(text);
    std::string line;
    int lineno = 0;
    timeline->clear();
    while (std::getline(in, line)) {
        lineno++;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        int frame;
        std::string action;
        if (!(words >> frame)) {
            // A line without a number is accepted only when nothing but blanks is left, as after
            // cutting a comment; the \r allows for CRLF files.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            *error = "line " + std::to_string(lineno) + ": expected a frame number";
            return 0;
        }
        if (!(words >> action)) {
            *error = "line " + std::to_string(lineno) + ": expected press, release or quit";
            return 0;
        }
        if (action == "quit") {
            timeline->push_back(quit_request(frame));
            continue;
        }
        std::string key;
        // Takes the rest of the line, not one word, because SDL key names such as "left shift"
        // contain spaces.
        std::getline(words >> std::ws, key);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\r'))
            key.pop_back();
        SDLKey k = harness_key(key);
        if ((action != "press" && action != "release") || k == SDLK_UNKNOWN) {
            *error = "line " + std::to_string(lineno) + ": bad action or key '" + key + "'";
            return 0;
        }
        timeline->push_back(action == "press" ? press(frame, k) : release(frame, k));
    }
    return 1;
}

int harness_run(const std::function<void()> &body, const Timeline &timeline, int stop_frame,
                const std::function<void()> &at_stop, const std::function<void()> &every_frame) {
    harness_init();
    SDL_Event e;
    // Drops events left in the queue, which would otherwise reach this run as input that is not in
    // its script.
    while (SDL_PollEvent(&e)) {
    }
    current = &timeline;
    next_scripted = 0;
    stop_at = stop_frame;
    stop_fn = &at_stop;
    frame_fn = &every_frame;
    harness_frame = 0;
    harness_end_status = -1;
    stop_requested = 0;
    body();
    // Must be read before the flag is cleared. harness_end_program raises the same flag, so a run
    // in which the game ended the program also returns 0.
    int returned = !stop_requested;
    stop_requested = 0;
    current = nullptr;
    stop_at = 0;
    stop_fn = nullptr;
    frame_fn = nullptr;
    while (SDL_PollEvent(&e)) {
    }
    return returned;
}

ScriptEvent press(int frame, SDLKey key) { return {frame, SDL_KEYDOWN, key}; }
ScriptEvent release(int frame, SDLKey key) { return {frame, SDL_KEYUP, key}; }
ScriptEvent quit_request(int frame) { return {frame, SDL_QUIT, SDLK_UNKNOWN}; }

static std::string temp_dir, temp_return;

std::string harness_enter_temp_dir() {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return "";
    char name[] = "/tmp/xztest.XXXXXX";
    if (!mkdtemp(name)) return "";
    temp_return = cwd;
    temp_dir = name;
    std::string data = temp_dir + "/data";
    mkdir(data.c_str(), 0755);
    // The link's target is built from the absolute working directory, since a relative one would
    // be resolved from the link's own folder.
    std::string art = temp_return + "/data/art";
    if (symlink(art.c_str(), (data + "/art").c_str()) != 0) return "";
    if (chdir(temp_dir.c_str()) != 0) return "";
    return temp_dir;
}

void harness_leave_temp_dir() {
    if (temp_dir.empty()) return;
    // Leaves the directory before deleting it, so the process is never left standing in a removed
    // one.
    if (chdir(temp_return.c_str()) != 0) return;
    std::string cmd = "rm -rf '" + temp_dir + "'";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", temp_dir.c_str());
    temp_dir.clear();
}

int harness_text_shown(const char *text, int x, int y, SDL_Color colour) {
    SDL_Surface *line = render_text(text, colour);
    if (!line || !screen) return 0;
    SDL_Surface *conv = SDL_ConvertSurface(line, screen->format, SDL_SWSURFACE);
    SDL_FreeSurface(line);
    if (!conv) return 0;
    int ok = 1;
    for (int j = 0; j < conv->h && ok; j++)
        for (int i = 0; i < conv->w && ok; i++) {
            Uint32 want = read_pixel(conv, i, j);
            int sx = x + i, sy = y + j;
            // Black and off-screen pixels are skipped, so text that runs over an edge is judged by
            // its visible part.
            if (want == 0 || sx < 0 || sy < 0 || sx >= screen->w || sy >= screen->h) continue;
            ok = read_pixel(screen, sx, sy) == want;
        }
    SDL_FreeSurface(conv);
    return ok;
}

std::string harness_enter_game_dir(const std::vector<std::pair<int, Level>> &levels) {
    std::string dir = harness_enter_temp_dir();
    if (dir.empty()) return "";
    for (const char *sub : {"mus", "tiles", "font"}) {
        std::string from = temp_return + "/data/" + sub;
        if (symlink(from.c_str(), (dir + "/data/" + sub).c_str()) != 0) return "";
    }
    // Copied, not linked, so that a new score is written to the temporary file. The relative
    // target works because the process has already moved there.
    std::string copy = "cp '" + temp_return + "/data/highscore.zrk' data/ 2>/dev/null";
    if (system(copy.c_str()) != 0) {
        // No table in the build: the name entry then starts from an empty one.
    }
    mkdir("data/level", 0755);
    for (const auto &entry : levels) {
        // save_level stores the signature into the record it is given, so it gets a copy and the
        // caller's list stays unchanged.
        Level lvl = entry.second;
        char name[64];
        snprintf(name, sizeof name, "data/level/level%d.dat", entry.first);
        if (!save_level(name, &lvl)) return "";
    }
    return dir;
}

Uint64 harness_screen_hash() {
    if (!screen) return 0;
    SDL_LockSurface(screen);
    XXH3_state_t *st = XXH3_createState();
    XXH3_64bits_reset(st);
    // Hashes only the visible bytes of each row; the pitch may include padding, whose content
    // would make equal screens hash differently.
    int row_bytes = screen->w * screen->format->BytesPerPixel;
    for (int y = 0; y < screen->h; y++)
        XXH3_64bits_update(st, (const Uint8 *)screen->pixels + y * screen->pitch, (size_t)row_bytes);
    Uint64 hash = XXH3_64bits_digest(st);
    XXH3_freeState(st);
    SDL_UnlockSurface(screen);
    return hash;
}

std::string harness_read_file(const std::string &path) {
    std::string s;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

static std::map<std::string, SDL_Surface *> pictures;

SDL_Surface *picture(const std::string &name) {
    // A reference into the map: the first lookup creates a null entry, which is filled below. A
    // picture that failed to load stays null and is tried again on the next call.
    SDL_Surface *&s = pictures[name];
    if (!s) {
        SDL_Surface *raw = SDL_LoadBMP(("./data/art/" + name).c_str());
        if (raw) s = SDL_ConvertSurface(raw, screen->format, SDL_SWSURFACE);
        SDL_FreeSurface(raw);
    }
    return s;
}

void free_pictures() {
    for (auto &p : pictures)
        SDL_FreeSurface(p.second);
    // Emptied so that a later picture() loads afresh instead of returning a freed surface.
    pictures.clear();
}

double shown(SDL_Surface *img, int x, int y, int step) {
    if (!img) return 0;
    int seen = 0, same = 0;
    for (int j = 0; j < img->h; j += step)
        for (int i = 0; i < img->w; i += step) {
            Uint32 want = read_pixel(img, i, j);
            if (!want || x + i >= 800 || y + j >= 600) continue;
            // Counts only the sampled pixels that are compared: with 100 seen and 90 equal the
            // result is 0.9, and with none seen it is 0.
            seen++;
            same += read_pixel(screen, x + i, y + j) == want;
        }
    return seen ? (double)same / seen : 0;
}

struct FileSizeLimit::Saved {
    struct sigaction action;
    rlimit limit;
};

FileSizeLimit::FileSizeLimit(long limit) : saved(new Saved) {
    // A write past the limit raises SIGXFSZ; ignored, the write fails with EFBIG.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    // The signal is ignored before the limit is lowered, because its default action would kill the
    // process.
    sigaction(SIGXFSZ, &ignore, &saved->action);
    getrlimit(RLIMIT_FSIZE, &saved->limit);
    rlimit small = saved->limit;
    // Only the soft limit changes; the hard one stays, so the destructor can raise the soft limit
    // again without privileges.
    small.rlim_cur = (rlim_t)limit;
    setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit() {
    // Undone in reverse order: the limit is lifted before the old signal action returns.
    setrlimit(RLIMIT_FSIZE, &saved->limit);
    sigaction(SIGXFSZ, &saved->action, nullptr);
    delete saved;
}
