// Timings of the game's hot paths: a pass of play on a busy level, a menu frame, each
// star-field mode, draw_level, a status-field redraw and update_level with 30 gates.
// The real loops run with the frame clock's sleep taken out; each pass is one iteration.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "app/media.h"
#include "effects/stars.h"
#include "play/actions_draw.h"
#include "play/ball.h"
#include "play/game.h"
#include "play/level.h"
#include "play/record.h"
#include "play/tileset.h"
#include "screens/menu.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/text.h"
#include "support.h"

namespace {
typedef std::chrono::steady_clock Clock;

// The busy level: a walled field with 30 gates, a ball bouncing in its own column and
// 130 blocks for the animations; a skorpion out of sight keeps it from being won.
const int GATES = 30;
Level busy_level() {
    Level l;
    memset(&l, 0, sizeof l);
    for (int r = 0; r < LEVEL_ROWS; r++)
        for (int c = 0; c < LEVEL_COLS; c++) {
            int inside = r >= 1 && r <= 10 && c >= 1 && c <= 23;
            l.grid[r][c].code = (uint8_t)(inside ? (int)TILE_EMPTY : TILE_WALL + (r + c) % 14);
        }
    int gates = 0;
    for (int r = 1; r <= 6 && gates < GATES; r++)
        for (int c = 4; c <= 8 && gates < GATES; c++, gates++)
            l.grid[r][c].code = (uint8_t)(TILE_SMOKE + (r + c) % NUM_COLORS);
    static const int kinds[] = {TILE_SPIDER, TILE_SKORPION, TILE_EGG, TILE_SANDSTONE, TILE_CRUCIFIX};
    for (int r = 1; r <= 10; r++)
        for (int c = 11; c <= 23; c++)
            l.grid[r][c].code = (uint8_t)(kinds[(r + c) % 5] + (r * c) % NUM_COLORS);
    l.grid[14][31].code = TILE_SKORPION;
    l.minutes = 99;
    l.start_x = 36;
    l.start_y = 100;
    l.start_down = 1;
    return l;
}

// Keeps the animation queue at running_anims records (100 unless a benchmark says
// otherwise), of all four kinds in turn, over the blocks of the busy level.
int next_anim = 0;
int running_anims = MAX_ACTIONS;  // how many animations play keeps running
void fill_actions() {
    static const int types[] = {ACTION_MOVE, ACTION_WIPE, ACTION_TRANSFORM, ACTION_FADE};
    while (num_action < running_anims) {
        int k = next_anim++;
        int row = 1 + k % 10, col = 11 + (k / 10) % 12;
        int type = types[k % 4];
        int code = level.grid[row][col].code ? level.grid[row][col].code : TILE_SPIDER + k % 5;
        switch (type) {
            case ACTION_MOVE:
                add_action(type, col, row, col + 1, row);
                break;
            case ACTION_WIPE:
                add_action(type, col, row, 0, 0);
                break;
            case ACTION_TRANSFORM:
                add_action(type, col, row, code, TILE_SPIDER + k % 5);
                break;
            default:
                add_action(type, col, row, TILE_SANDSTONE + k % 5, 0);
                break;
        }
    }
}

std::string game_dir;  // the scratch game directory holding the busy level

// Starts the game headless once, from the build directory, then moves into a scratch
// game directory whose level 0 is the busy level.
void start_game() {
    static int started = 0;
    if (started) return;
    started = 1;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // XZ_BENCH_ROOT names another directory with a data/ to time (other art, say).
    const char *root = getenv("XZ_BENCH_ROOT");
    std::string data_root = root && *root ? root : XZ_BINARY_DIR;
    if (chdir(data_root.c_str()) != 0) exit(2);
    init();
    load_media();
    char name[] = "/tmp/xzbench.XXXXXX";
    if (!mkdtemp(name)) exit(2);
    game_dir = name;
    std::string cmd = "mkdir -p '" + game_dir + "/data/level' && ln -s '" + data_root + "/data/art' '" +
                      game_dir + "/data/art' && ln -s '" + data_root + "/data/mus' '" + game_dir +
                      "/data/mus'";
    if (system(cmd.c_str()) != 0 || chdir(game_dir.c_str()) != 0) exit(2);
    Level l = busy_level();
    if (!save_level("./data/level/level0.dat", &l)) exit(2);
    load_level("./data/level/level0.dat", &level);
    use_fake_clock(nullptr);
}

// Drives a real loop one pass per iteration: the frame hook ends each iteration, so an
// iteration is everything the loop does between two frame-clock calls. Pass times are
// kept to report their median and their 99th percentile.
struct LoopRun {
    benchmark::State *state = nullptr;
    int warmup = 0;    // hook frames before timing starts
    int timing = 0;    // 1 while iterations run
    int finished = 0;  // 1 once the loop has been asked to leave
    void (*each_pass)() = nullptr;
    Clock::time_point last;
    std::vector<double> passes_us;
};
LoopRun run;

void loop_hook() {
    if (run.finished) return;
    if (run.warmup > 0) {
        run.warmup--;
        if (run.each_pass) run.each_pass();
        run.last = Clock::now();
        return;
    }
    Clock::time_point now = Clock::now();
    if (run.timing)
        run.passes_us.push_back(std::chrono::duration<double, std::micro>(now - run.last).count());
    if (!run.state->KeepRunning()) {
        run.finished = 1;
        push_key(SDL_KEYDOWN, SDLK_ESCAPE);
        return;
    }
    run.timing = 1;
    if (run.each_pass) run.each_pass();
    run.last = Clock::now();
}

void report_passes(benchmark::State &state) {
    std::vector<double> &p = run.passes_us;
    if (p.empty()) return;
    std::sort(p.begin(), p.end());
    state.counters["median_us"] = p[p.size() / 2];
    state.counters["p99_us"] = p[std::min(p.size() - 1, p.size() * 99 / 100)];
}

void drive(benchmark::State &state, void (*body)(), int warmup, void (*each_pass)()) {
    start_game();
    run = LoopRun();
    run.state = &state;
    run.warmup = warmup;
    run.each_pass = each_pass;
    clock_seam.frame_hook = loop_hook;
    body();
    clock_seam.frame_hook = nullptr;
    if (!run.finished) state.SkipWithError("the loop ended before the benchmark did");
    report_passes(state);
}

// Play: the timer is kept from running out, and the queue full.
void play_pass_setup() {
    timer = 5999;
    fill_actions();
}
void play_body() {
    curlevel = 0;
    play_game();
}

// The menu: the intro it opens with is left at once, and a key that changes nothing
// keeps the idle intro from coming back.
int menu_frames = 0;
void menu_pass_setup() {
    if (++menu_frames % 200 == 0) push_key(SDL_KEYDOWN, SDLK_UP);
}
}  // namespace

// A pass of play on the busy level with a full queue, and with fewer animations to
// show what each costs.
static void BM_PlayPass(benchmark::State &state) {
    running_anims = (int)state.range(0);
    drive(state, play_body, 60, play_pass_setup);
    running_anims = MAX_ACTIONS;
}
BENCHMARK(BM_PlayPass)
    ->ArgName("animations")
    ->Arg(100)
    ->Arg(0)
    ->Arg(25)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond);

// The same pass with 100 animations while the game is recorded, as every game is: what the
// recording of each poll costs a frame.
static void BM_PlayPassRecorded(benchmark::State &state) {
    running_anims = MAX_ACTIONS;
    recording_enabled = 1;
    drive(state, play_body, 60, play_pass_setup);
    recording_enabled = 0;
}
BENCHMARK(BM_PlayPassRecorded)->Unit(benchmark::kMicrosecond);

static void BM_MenuFrame(benchmark::State &state) {
    menu_frames = 0;
    start_game();
    push_key(SDL_KEYDOWN, SDLK_SPACE);  // leaves the intro in its first frame
    drive(state, main_menu, 20, menu_pass_setup);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// One star-field frame in the window its screen uses, with the frame's push.
static void BM_Bgfx(benchmark::State &state) {
    start_game();
    int mode = (int)state.range(0);
    static const int windows[3][4] = {{0, 0, 800, 600}, {0, 0, 800, 600}, {310, 130, 800, 600}};
    SDL_FillRect(screen, nullptr, 0);
    init_bgfx(windows[mode][0], windows[mode][1], windows[mode][2], windows[mode][3]);
    for (auto _ : state) {
        bgfx(mode, screen);
        flush_pushes();
    }
}
BENCHMARK(BM_Bgfx)
    ->ArgName("mode")
    ->Arg(BGFX_HSCROLL)
    ->Arg(BGFX_ZOOM)
    ->Arg(BGFX_VSCROLL)
    ->Unit(benchmark::kMicrosecond);

static void BM_DrawLevel(benchmark::State &state) {
    start_game();
    load_level("./data/level/level0.dat", &level);
    for (auto _ : state)
        draw_level(&tileset);
}
BENCHMARK(BM_DrawLevel)->Unit(benchmark::kMicrosecond);

// A status field as the game redraws it when its value changes.
static void BM_StatusField(benchmark::State &state) {
    start_game();
    int value = 0;
    for (auto _ : state) {
        snprintf(outtxt, sizeof outtxt, "SCORE: %06d  ", value++ % 1000000);
        put_text(outtxt, 300, 4, white, 1);
        flush_pushes();
    }
}
BENCHMARK(BM_StatusField)->Unit(benchmark::kMicrosecond);

// The gates of the busy level redrawn from their composites, as in every pass of play.
static void BM_UpdateLevel(benchmark::State &state) {
    start_game();
    load_level("./data/level/level0.dat", &level);
    del_level_layer();
    draw_level(&tileset);
    update_level(&tileset);  // builds the composites once, as the first pass of a level does
    flush_pushes();
    for (auto _ : state) {
        update_level(&tileset);
        flush_pushes();
    }
    state.counters["gates"] = GATES;
}
BENCHMARK(BM_UpdateLevel)->Unit(benchmark::kMicrosecond);

// One frame of 100 running animations of one kind (0: the mix that play uses).
static void BM_DoAction(benchmark::State &state) {
    start_game();
    load_level("./data/level/level0.dat", &level);
    draw_level(&tileset);
    int only = (int)state.range(0);
    static const int kinds[] = {0, ACTION_MOVE, ACTION_WIPE, ACTION_TRANSFORM, ACTION_FADE};
    for (auto _ : state) {
        state.PauseTiming();
        if (kinds[only] == 0) {
            running_anims = MAX_ACTIONS;
            fill_actions();
        } else {
            for (int k = num_action; k < MAX_ACTIONS; k++)
                add_action(kinds[only], 11 + k % 12, 1 + k % 10,
                           kinds[only] == ACTION_MOVE ? 12 + k % 12 : TILE_SPIDER,
                           kinds[only] == ACTION_MOVE ? 1 + k % 10
                                                      : (kinds[only] == ACTION_TRANSFORM ? TILE_EGG : 0));
        }
        state.ResumeTiming();
        do_action(&level, screen, &tileset);
        flush_pushes();
    }
}
BENCHMARK(BM_DoAction)->ArgName("kind")->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    del_level_layer();
    CleanUp();
    if (!game_dir.empty()) {
        std::string cmd = "rm -rf '" + game_dir + "'";
        if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", game_dir.c_str());
    }
    return 0;
}
