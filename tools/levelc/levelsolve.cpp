// The level solver: a beam search over the player's steering, one decision per frame,
// that plays the game's own movement and rules (move_ball, ball_action, do_action,
// kill_zarnok) on copies of the play state, and writes the way it finds as a timeline
// of key presses and releases. Each timeline is then checked by a replay through
// play_game with scripted input, frame for frame as the test suite replays it.
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "levelsrc.h"
#include "play/actions.h"
#include "play/ball.h"
#include "play/game.h"
#include "play/level.h"
#include "play/tileset.h"
#include "screens/codes.h"
#include "shell/clock.h"
#include "shell/startup.h"

namespace {

enum { FRAMES_PER_SECOND = 55 };

// ---- Play state snapshots -------------------------------------------------------

// Everything that decides how play goes on: the grid codes, the ball, the animations
// (their first frame changes the grid) and the score.
struct Snap {
    uint8_t code[LEVEL_ROWS][LEVEL_COLS];
    int32_t x, y, color, dx, dy;
    int score;
    int num;
    Action act[MAX_ACTIONS];
    int hist;      // last steering event that led here, -1 for none
    int ev_frame;  // a steering event made on the way here, not yet recorded (-1: none)
    int ev_dx;
    uint64_t key;  // identity for merging equal states
    long h;        // estimated remaining cost
    int events;    // steering events so far
};

void copy_snap(Snap *to, const Snap &from) {
    memcpy(to, &from, offsetof(Snap, act));
    memcpy(to->act, from.act, sizeof(Action) * (size_t)from.num);
    to->hist = from.hist;
    to->ev_frame = from.ev_frame;
    to->ev_dx = from.ev_dx;
    to->key = from.key;
    to->h = from.h;
    to->events = from.events;
}

void snap_to_game(const Snap &s) {
    for (int r = 0; r < LEVEL_ROWS; r++)
        for (int c = 0; c < LEVEL_COLS; c++) level.grid[r][c].code = s.code[r][c];
    ball.x = s.x;
    ball.y = s.y;
    ball.color = s.color;
    ball.dx = s.dx;
    ball.dy = s.dy;
    score = s.score;
    num_action = s.num;
    memcpy(action, s.act, sizeof(Action) * (size_t)s.num);
    ball_killed = 0;
}

void game_to_snap(Snap *s) {
    for (int r = 0; r < LEVEL_ROWS; r++)
        for (int c = 0; c < LEVEL_COLS; c++) s->code[r][c] = level.grid[r][c].code;
    s->x = ball.x;
    s->y = ball.y;
    s->color = ball.color;
    s->dx = ball.dx;
    s->dy = ball.dy;
    s->score = score;
    s->num = num_action;
    memcpy(s->act, action, sizeof(Action) * (size_t)num_action);
}

uint64_t fnv(uint64_t h, const void *data, size_t n) {
    const unsigned char *p = (const unsigned char *)data;
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

uint64_t grid_hash(const uint8_t code[LEVEL_ROWS][LEVEL_COLS]) {
    return fnv(1469598103934665603ull, code, LEVEL_ROWS * LEVEL_COLS);
}

uint64_t snap_key(const Snap &s, uint64_t gh) {
    int32_t v[5] = {s.x, s.y, s.color, s.dx, s.dy};
    uint64_t h = fnv(gh, v, sizeof v);
    for (int i = 0; i < s.num; i++) {
        int32_t a[4] = {s.act[i].type, s.act[i].col, s.act[i].row, s.act[i].step == 0};
        h = fnv(h, a, sizeof a);
    }
    return h;
}

// One frame of play as play_game runs it, from the moment after a pass's input: the
// animations, the won test, the ball's step. Returns 1 when the level was won at the
// won test, -1 when the ball died, 0 otherwise.
int play_frame() {
    do_action(&level, screen, &tileset);
    if (level_won()) return 1;
    ball_killed = 0;
    move_ball(&ball, &level);
    return ball_killed ? -1 : 0;
}

// ---- Distance estimate ----------------------------------------------------------

// Ball positions on a 2-pixel lattice over the visible field.
enum { PW = 400, PH = 288, NPOS = PW * PH };
const uint16_t FAR = 60000;

// Hits still needed: a spider takes one, a skorpion two.
int remaining_hits(const uint8_t code[LEVEL_ROWS][LEVEL_COLS]) {
    int n = 0;
    for (int r = 0; r < LEVEL_ROWS; r++)
        for (int c = 0; c < LEVEL_COLS; c++) {
            int k = code[r][c];
            if (k >= TILE_SPIDER && k < TILE_SPIDER + NUM_COLORS) n += 1;
            if (k >= TILE_SKORPION && k < TILE_SKORPION + NUM_COLORS) n += 2;
        }
    return n;
}

// For each ball colour, the estimated number of frames from every ball position to
// the next useful hit: a spider or skorpion of that colour, or a colour changer that
// leads to one. Free flight is taken as a move of 1 pixel across and 2 down or up.
struct DistMap {
    std::vector<uint16_t> d[NUM_COLORS];
    int remaining;
};

// How a cell treats a ball of colour k: 0 free, 1 free but costly (an egg it can
// push), 2 solid.
int cell_kind(int code, int k) {
    if (code == TILE_EMPTY || code == TILE_SMOKE + k || code == TILE_SANDSTONE + k) return 0;
    if (code == TILE_EGG + k) return 1;
    return 2;
}

void build_dist(const uint8_t code[LEVEL_ROWS][LEVEL_COLS], DistMap *m) {
    m->remaining = remaining_hits(code);
    static std::vector<uint8_t> pos_kind[NUM_COLORS];
    for (int k = 0; k < NUM_COLORS; k++) {
        pos_kind[k].assign(NPOS, 2);
        for (int py = 0; py < PH; py++)
            for (int px = 0; px < PW; px++) {
                int x = 2 * px, y = 2 * py;
                if (x + SRC_BALL_W > VISIBLE_COLS * TILE_W || y + SRC_BALL_H > VISIBLE_ROWS * TILE_H) continue;
                int worst = 0;
                for (int r = y / TILE_H; r <= (y + SRC_BALL_H - 1) / TILE_H; r++)
                    for (int c = x / TILE_W; c <= (x + SRC_BALL_W - 1) / TILE_W; c++)
                        worst = std::max(worst, cell_kind(code[r][c], k));
                pos_kind[k][py * PW + px] = (uint8_t)worst;
            }
    }
    // Seeds: positions from which the ball's probes reach a cell of interest.
    auto touching = [](int px, int py, int r, int c) {
        int x = 2 * px, y = 2 * py;
        bool rows = y - 3 <= TILE_H * r + TILE_H - 1 && y + SRC_BALL_H + 2 >= TILE_H * r;
        bool cols = x - 2 <= TILE_W * c + TILE_W - 1 && x + SRC_BALL_W + 1 >= TILE_W * c;
        if (!rows || !cols) return false;
        bool side = y + SRC_BALL_H - 1 >= TILE_H * r && y <= TILE_H * r + TILE_H - 1;
        bool centre = (x + SRC_BALL_W / 2) / TILE_W == c;
        return side || centre;
    };
    std::vector<uint16_t> direct[NUM_COLORS];
    for (int round = 0; round < 3; round++) {
        for (int k = 0; k < NUM_COLORS; k++) {
            std::vector<uint16_t> seed(NPOS, FAR);
            for (int r = 0; r < VISIBLE_ROWS; r++)
                for (int c = 0; c < VISIBLE_COLS; c++) {
                    int cd = code[r][c];
                    int target = cd == TILE_SPIDER + k || cd == TILE_SKORPION + k;
                    int changer = cd >= TILE_CRUCIFIX && cd < TILE_CRUCIFIX + NUM_COLORS && cd != TILE_CRUCIFIX + k;
                    if (!target && !(changer && round > 0)) continue;
                    int j = cd - TILE_CRUCIFIX;
                    int px0 = std::max(0, (TILE_W * c - SRC_BALL_W - 2) / 2), px1 = std::min(PW - 1, (TILE_W * c + TILE_W + 2) / 2);
                    int py0 = std::max(0, (TILE_H * r - SRC_BALL_H - 3) / 2), py1 = std::min(PH - 1, (TILE_H * r + TILE_H + 3) / 2);
                    for (int py = py0; py <= py1; py++)
                        for (int px = px0; px <= px1; px++) {
                            int p = py * PW + px;
                            if (pos_kind[k][p] == 2 || !touching(px, py, r, c)) continue;
                            uint16_t v = target ? 0 : (direct[j][p] >= FAR - 20 ? FAR : (uint16_t)(direct[j][p] + 20));
                            if (v < seed[p]) seed[p] = v;
                        }
                }
            // Dijkstra over the lattice with a bucket queue.
            std::vector<uint16_t> &d = m->d[k];
            d = seed;
            std::vector<std::vector<int>> buckets(1);
            auto push = [&](int p, int v) {
                if ((size_t)v >= buckets.size()) buckets.resize(v + 1);
                buckets[v].push_back(p);
            };
            for (int p = 0; p < NPOS; p++)
                if (d[p] < FAR) push(p, d[p]);
            for (size_t v = 0; v < buckets.size(); v++) {
                for (size_t i = 0; i < buckets[v].size(); i++) {
                    int p = buckets[v][i];
                    if (d[p] != v) continue;
                    int px = p % PW, py = p / PW;
                    for (int ey = -1; ey <= 1; ey++)
                        for (int ex = -1; ex <= 1; ex++) {
                            if (!ex && !ey) continue;
                            int nx = px + ex, ny = py + ey;
                            if (nx < 0 || ny < 0 || nx >= PW || ny >= PH) continue;
                            int q = ny * PW + nx;
                            int kind = pos_kind[k][q];
                            if (kind == 2) continue;
                            // Across, 2 pixels take 2 frames; up or down, 2 pixels take 1.
                            int cost = ex ? 2 : 1;
                            if (kind == 1) cost += 6;
                            if (v + cost < d[q]) {
                                d[q] = (uint16_t)(v + cost);
                                push(q, (int)v + cost);
                            }
                        }
                }
                std::vector<int>().swap(buckets[v]);
            }
        }
        for (int k = 0; k < NUM_COLORS; k++) direct[k] = m->d[k];
    }
}

std::unordered_map<uint64_t, DistMap *> dist_cache;

const DistMap &dist_for(const Snap &s, uint64_t gh) {
    auto it = dist_cache.find(gh);
    if (it != dist_cache.end()) return *it->second;
    if (dist_cache.size() > 400) {
        for (auto &e : dist_cache) delete e.second;
        dist_cache.clear();
    }
    DistMap *m = new DistMap;
    build_dist(s.code, m);
    dist_cache[gh] = m;
    return *m;
}

long estimate(const Snap &s, uint64_t gh) {
    const DistMap &m = dist_for(s, gh);
    int px = std::min(PW - 1, std::max(0, s.x / 2)), py = std::min(PH - 1, std::max(0, s.y / 2));
    long d = m.d[s.color][py * PW + px];
    // A state from which no hit can be reached ranks behind those that still need a few
    // more hits but can go on.
    if (d >= FAR) return (long)(m.remaining + 3) * 100000 + 99999;
    return (long)m.remaining * 100000 + d;
}

// ---- The search -----------------------------------------------------------------

// A steering event: at hook frame `frame`, dx becomes `dx` (press left, press right or
// release). `parent` is the event before it.
struct Event {
    int parent;
    int frame;
    int dx;
};
std::vector<Event> events;

struct Found {
    int ok;
    int won_frame;            // the pass whose won test completed the level
    std::vector<Event> path;  // in order
};

Found solve(const Snap &start, int frame_limit, int width, int verbose) {
    Found res = {0, 0, {}};
    events.clear();
    std::vector<Snap> beam(1), next;
    copy_snap(&beam[0], start);
    beam[0].hist = -1;
    beam[0].ev_frame = -1;
    beam[0].events = 0;
    uint64_t gh = grid_hash(beam[0].code);
    beam[0].key = snap_key(beam[0], gh);
    beam[0].h = estimate(beam[0], gh);
    next.reserve((size_t)width * 3);
    Snap child;
    long best_h = beam[0].h;
    std::unordered_set<uint64_t> seen;
    for (int frame = 1; frame <= frame_limit; frame++) {
        // Each state picks the input of the previous pass (none before the first) and
        // then plays pass `frame`.
        next.clear();
        seen.clear();
        for (const Snap &s : beam) {
            for (int dx = -1; dx <= 1; dx++) {
                if (frame == 1 && dx != s.dx) continue;
                snap_to_game(s);
                ball.dx = dx;
                int outcome = play_frame();
                if (outcome < 0) continue;
                if (outcome > 0) {
                    // Won at the won test of pass `frame`: the last input no longer
                    // matters, except that a release leaves the next level's ball still.
                    res.ok = 1;
                    res.won_frame = frame;
                    for (int e = s.hist; e >= 0; e = events[e].parent) res.path.push_back(events[e]);
                    std::reverse(res.path.begin(), res.path.end());
                    if (s.dx != 0) res.path.push_back({-1, frame - 1, 0});
                    return res;
                }
                copy_snap(&child, s);
                game_to_snap(&child);
                child.ev_frame = -1;
                if (dx != s.dx) {
                    child.ev_frame = frame - 1;
                    child.ev_dx = dx;
                    child.events = s.events + 1;
                }
                uint64_t g = grid_hash(child.code);
                child.key = snap_key(child, g);
                if (!seen.insert(child.key).second) continue;
                child.h = estimate(child, g);
                next.push_back(child);
            }
        }
        if (next.empty()) {
            if (verbose) fprintf(stderr, "  frame %d: every way dies\n", frame);
            return res;
        }
        size_t keep = std::min(next.size(), (size_t)width);
        std::vector<size_t> order(next.size());
        for (size_t i = 0; i < order.size(); i++) order[i] = i;
        std::partial_sort(order.begin(), order.begin() + keep, order.end(), [&](size_t a, size_t b) {
            if (next[a].h != next[b].h) return next[a].h < next[b].h;
            return next[a].events < next[b].events;
        });
        beam.resize(keep);
        for (size_t i = 0; i < keep; i++) {
            copy_snap(&beam[i], next[order[i]]);
            Snap &b = beam[i];
            if (b.ev_frame >= 0) {
                events.push_back({b.hist, b.ev_frame, b.ev_dx});
                b.hist = (int)events.size() - 1;
                b.ev_frame = -1;
            }
        }
        if (verbose && (beam[0].h / 100000 != best_h / 100000 || frame % 500 == 0)) {
            fprintf(stderr, "  frame %d: %ld hits left, estimate %ld, beam %zu\n", frame, beam[0].h / 100000,
                    beam[0].h % 100000, beam.size());
        }
        best_h = beam[0].h;
    }
    if (verbose) fprintf(stderr, "  out of time\n");
    return res;
}

// ---- Timeline output and the replay check --------------------------------------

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

// The replay: play_game from the level's code, with the events pushed at their hook
// frames as the test harness does, until the next level has been loaded.
struct Replay {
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
Replay replay;
struct ReplayStop {};

void push_key(int type, SDLKey key) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = (Uint8)type;
    e.key.type = (Uint8)type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void replay_hook() {
    replay.frame++;
    // The hook runs inside the pass's WaitFrame, before its timer test and won test.
    if (level_won()) {
        replay.completed_frame = replay.frame;
        replay.lives_then = lives;
        replay.timer_then = timer;
        throw ReplayStop();
    }
    if (replay.frame > replay.limit || lives != 5) throw ReplayStop();
    SDLKey &held = replay.held;
    while (replay.next < replay.path->size() && (*replay.path)[replay.next].frame <= replay.frame) {
        const Event &e = (*replay.path)[replay.next++];
        if (e.dx < 0) held = SDLK_LEFT;
        if (e.dx > 0) held = SDLK_RIGHT;
        push_key(e.dx ? SDL_KEYDOWN : SDL_KEYUP, held);
    }
}

int check_by_replay(int n, const Found &f, int limit) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    replay = {&f.path, 0, 0, n, 0, 0, 0, limit, SDLK_RIGHT};
    strcpy(curpasswd, passwd[n]);
    curlevel = get_password_level();
    ball.dx = 0;
    void (*saved)() = clock_seam.frame_hook;
    clock_seam.frame_hook = replay_hook;
    try {
        play_game();
    } catch (const ReplayStop &) {
    }
    clock_seam.frame_hook = saved;
    while (SDL_PollEvent(&e)) {
    }
    return replay.completed_frame == f.won_frame && replay.lives_then == 5 && replay.timer_then > 0;
}

Uint32 fake_ms = 0;
Uint32 fake_ticks() { return fake_ms; }
void fake_sleep(Uint32 ms) { fake_ms += ms; }

int usage() {
    fprintf(stderr,
            "usage: levelsolve [--beam W] [--out DIR] N...\n"
            "Run from the build directory (it reads ./data). Writes DIR/levelN.solution\n"
            "(default: the source tree's levels/) for each level index N.\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    int width = 600;
    std::string out_dir = XZ_LEVELS_DIR;
    std::vector<int> which;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--beam") && i + 1 < argc) {
            width = atoi(argv[++i]);
        } else if (!strcmp(argv[i], "--out") && i + 1 < argc) {
            out_dir = argv[++i];
        } else if (argv[i][0] >= '0' && argv[i][0] <= '9') {
            which.push_back(atoi(argv[i]));
        } else {
            return usage();
        }
    }
    if (which.empty() || width < 1) return usage();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    init();
    load_media();
    clock_seam.ticks = fake_ticks;
    clock_seam.sleep = fake_sleep;
    clock_seam.frame_hook = nullptr;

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
        ball.dx = 0;
        remove_all_actions();
        score = 0;
        static Snap start;
        game_to_snap(&start);
        int seconds = 60 * level.minutes + level.seconds;
        // The timer loses its first second at the first frame at the latest, so the won
        // test of pass F still sees time left while F <= 55 * (seconds - 1).
        int limit = FRAMES_PER_SECOND * (seconds - 1);
        fprintf(stderr, "level %d \"%s\": %d:%02d, up to %d frames\n", n, src.name.c_str(), level.minutes,
                level.seconds, limit);
        Found f = solve(start, limit, width, 1);
        if (!f.ok) {
            fprintf(stderr, "level %d: no solution found\n", n);
            failed = 1;
            continue;
        }
        if (!check_by_replay(n, f, limit + 100)) {
            fprintf(stderr, "level %d: the replay through play_game did not complete the level (frame %d, lives %d)\n",
                    n, replay.completed_frame, replay.lives_then);
            failed = 1;
            continue;
        }
        int left = seconds - (f.won_frame + FRAMES_PER_SECOND - 1) / FRAMES_PER_SECOND;
        std::string file = out_dir + "/level" + std::to_string(n) + ".solution";
        FILE *o = fopen(file.c_str(), "w");
        if (!o) {
            fprintf(stderr, "%s: cannot write\n", file.c_str());
            failed = 1;
            continue;
        }
        fprintf(o, "# Level %d \"%s\" (code %s), found by levelsolve.\n", n, src.name.c_str(), passwd[n]);
        fprintf(o, "# Completed at the won test of frame %d of %d allowed: at least %d s of %d:%02d left.\n",
                f.won_frame, limit, left, level.minutes, level.seconds);
        fprintf(o, "# Lines: <hook frame> press|release <key>.\n");
        fputs(timeline_text(f).c_str(), o);
        fclose(o);
        fprintf(stderr, "level %d: %d frames, %zu events, %d s left; replay completed at hook frame %d -> %s\n", n,
                f.won_frame, f.path.size(), left, replay.completed_frame, file.c_str());
    }
    CleanUp();
    return failed;
}
