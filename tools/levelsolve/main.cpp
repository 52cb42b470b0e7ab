// The level solver: a beam search over the player's steering, one decision per frame,
// that plays the game's own pass of play (play_step) on copies of the play state, with
// no surface, and writes the way it finds as a timeline of key presses and releases.
// Each timeline is then checked by a replay through play_game with scripted input, frame
// for frame as the test suite replays it. Also the jitter check and the level table.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "app/media.h"
#include "levelsolve.h"
#include "levelsrc.h"
#include "play/game.h"
#include "screens/codes.h"
#include "shell/clock.h"
#include "shell/startup.h"
#include "support.h"

// FNV-1a of a file's bytes, from h on (h itself when the file cannot be read).
static uint64_t file_fnv(uint64_t h, const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return h;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        h = fnv(h, buf, n);
    fclose(f);
    return h;
}

// Prints how to run the solver; returns the exit status of a bad command line.
static int usage() {
    fprintf(
        stderr,
        "usage: levelsolve [--beam W] [--margin PX] [--robust] [--any-pace] [--out DIR] [-v] N...\n"
        "       levelsolve --jitter SEEDS [--own] [--record] [--first-seed K] [--beam W] [--out DIR] N...\n"
        "       levelsolve --table N...\n"
        "Run from the build directory (it reads ./data). Writes DIR/levelN.solution\n"
        "(default: the source tree's levels/) for each level index N, at a person's\n"
        "pace unless --any-pace, keeping PX pixels (4) from what kills; with --robust,\n"
        "a way that also lives when every key lands 7 frames late.\n"
        "--jitter runs the jitter check instead, with seeds K..K+SEEDS-1 (--beam then\n"
        "sets the bot's plan width, 60 by default): the bot goes for the recorded\n"
        "solution's hits in their order, or with --own for the hits it finds itself;\n"
        "with --record its keys land on time, and each seed that completes the level\n"
        "writes its way to DIR/levelN-seedK.solution (a way the bot planned to live\n"
        "with late keys, to take as the level's solution).\n"
        "--table prints a row of the level table of levels/README.md for each level.\n");
    return 2;
}

// Writes the way f as a solution file: the header's first line says where the way comes
// from, `late` (or null) adds a line on late keys. 1 when written.
static int write_solution(const std::string &file, const std::string &origin, const LevelSource &src,
                          const Found &f, int limit, int left, int human, const char *late) {
    FILE *o = fopen(file.c_str(), "w");
    if (!o) {
        fprintf(stderr, "%s: cannot write\n", file.c_str());
        return 0;
    }
    fprintf(o, "# %s\n", origin.c_str());
    fprintf(o, "# Completed at the won test of frame %d of %d allowed: at least %d s of %d:%02d left.\n",
            f.won_frame, limit, left, src.lvl.minutes, src.lvl.seconds);
    fprintf(o, "# Lines: <hook frame> press|release <key>%s.\n",
            human ? "; each key held at least 8 frames, events at least 8 frames apart" : "");
    if (late) fprintf(o, "# %s\n", late);
    fputs(timeline_text(f).c_str(), o);
    fclose(o);
    return 1;
}

// The first line of a solution file's header: the level, and who found its way.
static std::string origin_line(int n, const LevelSource &src, const char *by) {
    return "Level " + std::to_string(n) + " \"" + src.name + "\" (code " + passwd[n] + "), " + by + ".";
}

int main(int argc, char **argv) {
    int width = 0, verbose = 1, human = 1, jitter = 0, margin = 4, table = 0, first_seed = 0, robust = 0,
        own = 0, record = 0;
    std::string out_dir = XZ_LEVELS_DIR;
    std::vector<int> which;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--beam") && i + 1 < argc) {
            width = atoi(argv[++i]);
        } else if (!strcmp(argv[i], "--margin") && i + 1 < argc) {
            margin = atoi(argv[++i]);
        } else if (!strcmp(argv[i], "--first-seed") && i + 1 < argc) {
            first_seed = atoi(argv[++i]);
        } else if (!strcmp(argv[i], "--table")) {
            table = 1;
        } else if (!strcmp(argv[i], "--own")) {
            own = 1;
        } else if (!strcmp(argv[i], "--record")) {
            record = 1;
        } else if (!strcmp(argv[i], "--robust")) {
            robust = 1;
        } else if (!strcmp(argv[i], "--any-pace")) {
            human = 0;
        } else if (!strcmp(argv[i], "--jitter") && i + 1 < argc) {
            jitter = atoi(argv[++i]);
            if (jitter < 1) return usage();
        } else if (!strcmp(argv[i], "-v")) {
            verbose = 2;
        } else if (!strcmp(argv[i], "--out") && i + 1 < argc) {
            out_dir = argv[++i];
        } else if (argv[i][0] >= '0' && argv[i][0] <= '9') {
            which.push_back(atoi(argv[i]));
        } else {
            return usage();
        }
    }
    if (!width) width = jitter ? 60 : 600;
    // Only a person's pace keeps room from what kills.
    if (!human) margin = 0;
    if (which.empty() || width < 1) return usage();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    init();
    load_media();
    // The search plays silently.
    audio_open = 0;
    // SDL turns SIGINT and SIGTERM into quit requests; a search should simply stop.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    use_fake_clock(nullptr);

    int failed = 0;
    for (int n : which) {
        if (n < 0 || n >= numpassword) return usage();
        LevelSource src;
        SourceError err;
        std::string path = std::string(XZ_LEVELS_DIR) + "/level" + std::to_string(n) + ".txt";
        if (!load_level_source(path, &src, &err)) {
            fprintf(stderr, "%s\n", format_error(path, err).c_str());
            failed = 1;
            continue;
        }
        // The start state exactly as play_game makes it.
        curlevel = n;
        load_newlevel(n, &level);
        if (memcmp(level.grid, src.lvl.grid, sizeof level.grid) != 0 || level.start_x != src.lvl.start_x ||
            level.start_y != src.lvl.start_y || level.start_color != src.lvl.start_color ||
            level.start_down != src.lvl.start_down || level.minutes != src.lvl.minutes ||
            level.seconds != src.lvl.seconds) {
            fprintf(stderr, "data/level/level%d.dat differs from %s: build the target data_levels first\n", n,
                    path.c_str());
            failed = 1;
            continue;
        }
        ball.dx = 0;
        remove_all_actions();
        score = 0;
        static Snap start;
        save_play(&start.play);
        int seconds = 60 * level.minutes + level.seconds;
        // The timer loses its first second at the first frame at the latest, so the won
        // test of pass F still sees time left while F <= 55 * (seconds - 1).
        int limit = TIMER_FRAMES * (seconds - 1);
        fprintf(stderr, "level %d \"%s\": %d:%02d, up to %d frames\n", n, src.name.c_str(), level.minutes,
                level.seconds, limit);
        start.held = 0;
        start.mile = 0;
        start.last_ev = LONG_AGO;
        if (table) {
            table_row(n, start, src, margin);
            continue;
        }
        if (jitter) {
            // The bot of its own knows only the level: no route, no recorded way to pick up.
            if (own) {
                route.clear();
                route_rest = 0;
                way_frames.clear();
                way_events.clear();
                fprintf(stderr, "level %d: the bot finds its own way\n", n);
            } else {
                int won_frame = 0;
                std::vector<Event> way = read_solution(n, &won_frame);
                build_route(start, way, won_frame, margin);
                fprintf(stderr,
                        "level %d: the bot follows a route of %zu milestones, then %d hits of its own\n", n,
                        route.size(), route_rest);
            }
            int fair = 0;
            std::string detail;
            for (int seed = first_seed; seed < first_seed + jitter; seed++) {
                std::vector<Event> landed;
                int won = jitter_run(start, limit, (unsigned)seed, width, margin, record ? 0 : (int)MAX_LAG,
                                     &landed);
                char part[64];
                if (won > 0) {
                    Found f = {1, won, landed, 0};
                    ReplayEnd end;
                    if (!check_by_replay(n, f, limit + 100, &end)) {
                        fprintf(stderr,
                                "level %d seed %d: the bot's run, won at frame %d, did not replay through "
                                "play_game (frame %d, lives %d, timer %d)\n",
                                n, seed, won, end.completed_frame, end.lives_then, end.timer_then);
                        failed = 1;
                        snprintf(part, sizeof part, " %d:replay", seed);
                    } else {
                        fair++;
                        const int left = seconds - (won + TIMER_FRAMES - 1) / TIMER_FRAMES;
                        snprintf(part, sizeof part, " %d:%ds", seed, left);
                        if (record) {
                            // The way the bot played with its keys on time, as a solution file.
                            std::string file = out_dir + "/level" + std::to_string(n) + "-seed" +
                                               std::to_string(seed) + ".solution";
                            std::string by = "played by levelsolve's bot of its own (seed " +
                                             std::to_string(seed) + "), keys on time";
                            char late[96];
                            snprintf(late, sizeof late,
                                     "Each plan of the bot was made to live with keys up to %d frames late.",
                                     (int)MAX_LAG);
                            if (write_solution(file, origin_line(n, src, by.c_str()), src, f, limit, left, 1,
                                               late))
                                fprintf(stderr, "level %d seed %d: the way -> %s\n", n, seed, file.c_str());
                            else
                                failed = 1;
                        }
                    }
                } else {
                    snprintf(part, sizeof part, " %d:%s", seed, won == 0 ? "died" : "time");
                }
                detail += part;
                fprintf(stderr, "level %d seed %d:%s\n", n, seed, part + std::to_string(seed).size() + 2);
            }
            route.clear();
            route_rest = 0;
            // Fair: 9 in 10 for the bot that has seen the way, 7 in 10 for the one of its own.
            // The line names the level's source and solution by their hash, so that results
            // of a level as it was no longer pass for the level as it is.
            const int need = own ? 7 : 9;
            const uint64_t source =
                file_fnv(file_fnv(FNV_BASIS, path),
                         std::string(XZ_LEVELS_DIR) + "/level" + std::to_string(n) + ".solution");
            printf("%s level %d (lag 0-%d, source %016llx): %d/%d %s;%s\n", own ? "own" : "jitter", n,
                   (int)MAX_LAG, (unsigned long long)source, fair, jitter,
                   fair * 10 >= need * jitter ? "fair" : "UNFAIR", detail.c_str());
            fflush(stdout);
            continue;
        }
        start.lag_at = -1;
        start.lag_won = 0;
        SearchOptions opts = {human, margin, 0, limit, width, verbose, -1, nullptr};
        if (robust && human) opts.late = &start;
        Found f = solve(start, opts);
        if (!f.ok) {
            fprintf(stderr, "level %d: no solution found\n", n);
            failed = 1;
            continue;
        }
        ReplayEnd end;
        if (!check_by_replay(n, f, limit + 100, &end)) {
            fprintf(
                stderr,
                "level %d: the replay through play_game did not complete the level (frame %d, lives %d)\n", n,
                end.completed_frame, end.lives_then);
            failed = 1;
            continue;
        }
        int left = seconds - (f.won_frame + TIMER_FRAMES - 1) / TIMER_FRAMES;
        std::string file = out_dir + "/level" + std::to_string(n) + ".solution";
        char late[64];
        snprintf(late, sizeof late, "The way also lives when every key lands %d frames late.", (int)MAX_LAG);
        if (!write_solution(file, origin_line(n, src, "found by levelsolve"), src, f, limit, left, human,
                            opts.late ? late : nullptr)) {
            failed = 1;
            continue;
        }
        fprintf(stderr,
                "level %d: %d frames, %zu events, %d s left; replay completed at hook frame %d -> %s\n", n,
                f.won_frame, f.path.size(), left, end.completed_frame, file.c_str());
    }
    CleanUp();
    return failed;
}
