// The level solver: a beam search over the player's steering, one decision per frame,
// that plays the game's own ball movement, block rules and animation grid steps
// (move_ball, ball_action, step_actions) on copies of the play state, with no surface,
// and writes the way it finds as a timeline of key presses and releases. Each timeline
// is then checked by a replay through play_game with scripted input, frame for frame
// as the test suite replays it.
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "app/media.h"
#include "levelsrc.h"
#include "play/actions.h"
#include "play/ball.h"
#include "play/blocks.h"
#include "play/game.h"
#include "play/level.h"
#include "screens/codes.h"
#include "shell/clock.h"
#include "shell/startup.h"
#include "support.h"

namespace {

// ---- Play state snapshots -------------------------------------------------------

// Everything that decides how play goes on: the grid codes, the ball, the animations
// (their first frame changes the grid) and the score.
struct Snap {
    uint8_t code[LEVEL_ROWS][LEVEL_COLS];
    int32_t x, y, color, dx, dy;
    int score;
    int num;
    Action act[MAX_ACTIONS];
    int held;      // the key held down: -1 left, +1 right, 0 none
    int last_ev;   // hook frame of the last steering event (a long way back at the start)
    int hist;      // last steering event that led here, -1 for none
    int ev_frame;  // a steering event made on the way here, not yet recorded (-1: none)
    int ev_dx;
    uint64_t key;  // identity for merging equal states
    long h;        // estimated remaining cost
    int events;    // steering events so far
    int mile;      // with a route: the first of its milestones not yet reached
    // In the late world of a robust search: the steering event still on its way (it lands
    // at hook frame lag_at), and whether this world has already won.
    int lag_at, lag_dx, lag_won;
};

void copy_snap(Snap *to, const Snap &from) {
    memcpy(to, &from, offsetof(Snap, act));
    memcpy(to->act, from.act, sizeof(Action) * (size_t)from.num);
    to->held = from.held;
    to->last_ev = from.last_ev;
    to->hist = from.hist;
    to->ev_frame = from.ev_frame;
    to->ev_dx = from.ev_dx;
    to->key = from.key;
    to->h = from.h;
    to->events = from.events;
    to->mile = from.mile;
    to->lag_at = from.lag_at;
    to->lag_dx = from.lag_dx;
    to->lag_won = from.lag_won;
}

void snap_to_game(const Snap &s) {
    for (int r = 0; r < LEVEL_ROWS; r++)
        for (int c = 0; c < LEVEL_COLS; c++)
            level.grid[r][c].code = s.code[r][c];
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
        for (int c = 0; c < LEVEL_COLS; c++)
            s->code[r][c] = level.grid[r][c].code;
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
    for (size_t i = 0; i < n; i++)
        h = (h ^ p[i]) * 1099511628211ull;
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

// The room a person keeps from what kills: in the human mode a way that brings the ball
// within this many pixels across (and 2 up or down) of a deadly cell counts as a death,
// so that a key a few frames late does not kill.
int safety_margin = 0;

int near_death() {
    const int m = safety_margin, k = ball.color;
    int r0 = std::max(0, (ball.y - 2) / TILE_H),
        r1 = std::min(LEVEL_ROWS - 1, (ball.y + BALL_H + 2) / TILE_H);
    int c0 = std::max(0, (ball.x - m) / TILE_W),
        c1 = std::min(LEVEL_COLS - 1, (ball.x + BALL_W + m) / TILE_W);
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++) {
            int code = cell_code(&level, r, c), below = r + 1 < LEVEL_ROWS ? cell_code(&level, r + 1, c) : 0;
            if (block_kills(code, k)) return 1;
            // Sandstone of the ball's own colour over a deadly cell is no floor.
            if (block_is(code, BLOCK_PASSABLE) && block_acts_on(code, k) && block_kills(below, k)) return 1;
        }
    return 0;
}

// One frame of play as play_game runs it, from the moment after a pass's input: the
// animations' grid steps, the won test, the ball's step, all on the grid alone (no
// surface, no drawing). Returns 1 when the level was won at the won test, -1 when the
// ball's step ended in its death (the game would then run the death and restart the
// level), 0 otherwise.
int play_frame() {
    step_actions(&level);
    if (level_won()) return 1;
    move_ball(&ball, &level);
    if (ball_killed) return -1;
    return safety_margin && near_death() ? -1 : 0;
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
            if (block_is(k, BLOCK_TARGET)) n += block_kind(k)->rule == RULE_TRANSFORM ? 2 : 1;
        }
    return n;
}

// For each ball colour, the estimated number of frames from every ball position to
// the next useful hit: a spider or skorpion of that colour, or a colour changer that
// leads to one. Free flight is taken as a move of 1 pixel across and 2 down or up.
struct DistMap {
    std::vector<uint16_t> d[NUM_COLORS];
    // Per colour and position: bit 0 set when a ball moving down there is doomed, bit 1
    // when one moving up is (empty for a colour that nothing can kill).
    std::vector<uint8_t> doom[NUM_COLORS];
    int remaining;
};

// Marks the positions from which a ball of colour k can no longer avoid a deadly cell,
// whatever the player does. A backward search over the 2-pixel lattice with the ball's
// motion made simple: each step of two frames takes it two rows on up or down (turning
// at whatever stops it) and one lattice column across, or not across. A step into a
// cell that kills is a death; a position is doomed when every choice of the step ends
// in a death or in a doomed position. This is only a guide for the search.
void build_doom(const uint8_t code[LEVEL_ROWS][LEVEL_COLS], int k, const std::vector<uint8_t> &kind,
                std::vector<uint8_t> *doom) {
    auto deadly = [&](int c) { return block_kills(c, k); };
    int any = 0;
    for (int r = 0; r < VISIBLE_ROWS; r++)
        for (int c = 0; c < VISIBLE_COLS; c++)
            any |= deadly(code[r][c]);
    doom->clear();
    if (!any) return;
    // Positions whose box touches a deadly cell (1 pixel beyond, like the probes).
    std::vector<uint8_t> dead(NPOS, 0);
    for (int py = 0; py < PH; py++)
        for (int px = 0; px < PW; px++) {
            int x = 2 * px, y = 2 * py, hit = 0;
            for (int r = y / TILE_H; r <= std::min(LEVEL_ROWS - 1, (y + BALL_H) / TILE_H); r++)
                for (int c = x / TILE_W; c <= std::min(LEVEL_COLS - 1, (x + BALL_W) / TILE_W); c++)
                    hit |= deadly(code[r][c]);
            dead[py * PW + px] = (uint8_t)hit;
        }
    const int DEATH = -1;
    // One step from position p going in direction dir (0 down, 1 up) with sideways move h.
    auto step = [&](int p, int dir, int h, int *ndir) {
        int px = p % PW, py = p / PW;
        for (int i = 0; i < 2; i++) {
            int ny = py + (dir ? -1 : 1);
            int q = ny * PW + px;
            if (ny < 0 || ny >= PH || kind[q] == 2) {
                if (ny >= 0 && ny < PH && dead[q]) return DEATH;
                dir ^= 1;
            } else {
                py = ny;
            }
        }
        int nx = px + h;
        if (nx >= 0 && nx < PW) {
            int q = py * PW + nx;
            if (kind[q] != 2)
                px = nx;
            else if (dead[q])
                return DEATH;
        }
        *ndir = dir;
        return py * PW + px;
    };
    doom->assign(NPOS, 0);
    std::vector<uint8_t> &dm = *doom;
    for (int sweep = 0; sweep < 400; sweep++) {
        int changed = 0;
        for (int p = 0; p < NPOS; p++) {
            if (kind[p] == 2) continue;
            for (int dir = 0; dir < 2; dir++) {
                if (dm[p] & (1 << dir)) continue;
                int lost = 1;
                for (int h = -1; h <= 1 && lost; h++) {
                    int nd = 0;
                    int q = step(p, dir, h, &nd);
                    if (q != DEATH && !(dm[q] & (1 << nd))) lost = 0;
                }
                if (lost) {
                    dm[p] |= (uint8_t)(1 << dir);
                    changed = 1;
                }
            }
        }
        if (!changed) break;
    }
}

// How a cell treats a ball of colour k: 0 free, 1 free but costly (an egg it can
// push), 2 solid.
int cell_kind(int code, int k) {
    if (block_is(code, BLOCK_PASSABLE) && block_acts_on(code, k)) return 0;
    if (block_is(code, BLOCK_PUSHABLE) && block_acts_on(code, k)) return 1;
    return 2;
}

// Floors the ball can lay. An egg rolled along its row over a cell whose way down ends
// in a deadly cell hangs there as a floor. A pit is a run of such cells in a row, open
// while one of them is. The eggs of one side fill it as far as they can: they cannot
// pass each other, so the egg nearest the pit goes to its far end, the next one to the
// cell before, and so on. Each push needs the ball low in the cell behind the egg, which
// must be empty and over no pit. Whether the ball can then cross is the doom map's
// to say.
struct FloorPush {
    int r, p0, p1;  // the pit: row r, columns p0..p1
    int c;          // the egg to push, or -1 when no egg can lay the pit
    int dir;        // +1 right, -1 left
    int color;      // the egg's colour: only a ball of it pushes
    int extra;      // pushes beyond the fewest that lay this pit from either side
};

int deadly_cell(int code) { return block_is(code, BLOCK_DEADLY); }

int is_egg(int code) { return block_is(code, BLOCK_PUSHABLE); }

// 1 when the empty cells below (r, c) lead down to a deadly cell.
int pit_below(const uint8_t code[LEVEL_ROWS][LEVEL_COLS], int r, int c) {
    int d = r + 1;
    while (d < VISIBLE_ROWS && code[d][c] == TILE_EMPTY)
        d++;
    return d < VISIBLE_ROWS && deadly_cell(code[d][c]);
}

// The pushes that lay the pit p0..p1 of row r (inside the run a..b of cells eggs roll
// over) with the eggs of the side `dir` says (+1: from the left), as far as they go, or
// -1 when not even the nearest can. f gets the egg that moves next.
int pit_pushes(const uint8_t code[LEVEL_ROWS][LEVEL_COLS], int r, int a, int b, FloorPush *f) {
    uint8_t row[VISIBLE_COLS];
    for (int c = 0; c < VISIBLE_COLS; c++)
        row[c] = code[r][c];
    auto standable = [&](int c) {
        return c >= a && c <= b && row[c] == TILE_EMPTY && !pit_below(code, r, c);
    };
    const int dir = f->dir, w = f->p1 - f->p0 + 1;
    const int far_end = dir > 0 ? f->p1 : f->p0;
    int total = 0, k = 0;
    for (int c = far_end; c >= a && c <= b && k < w; c -= dir) {
        if (!is_egg(row[c])) continue;
        int t = far_end - dir * k, egg = row[c], ok = 1;
        if (t == c) {
            k++;
            continue;
        }
        row[c] = TILE_EMPTY;
        for (int x = c + dir; x != t + dir; x += dir)
            ok &= row[x] == TILE_EMPTY;
        for (int x = c - dir; x != t - dir; x += dir)
            ok &= standable(x);
        // The eggs that can go count; the first that cannot ends the side's share.
        if (!ok) break;
        k++;
        if (f->c < 0) {
            f->c = c;
            f->color = block_colour(egg);
        }
        row[t] = (uint8_t)egg;
        total += (t - c) * dir;
    }
    return k > 0 ? total : -1;
}

// The open pits of the visible grid that have an egg beside them in their row's run,
// each with the egg that lays it from either side (c is -1 for a side that cannot); returns the
// fewest pushes that lay them all.
int floor_pushes(const uint8_t code[LEVEL_ROWS][LEVEL_COLS], std::vector<FloorPush> *out) {
    out->clear();
    int total = 0;
    for (int r = 1; r + 1 < VISIBLE_ROWS; r++) {
        auto rollable = [&](int c) { return code[r][c] == TILE_EMPTY || is_egg(code[r][c]); };
        for (int a = 0; a < VISIBLE_COLS;) {
            if (!rollable(a)) {
                a++;
                continue;
            }
            int b = a;
            while (b + 1 < VISIBLE_COLS && rollable(b + 1))
                b++;
            for (int p0 = a; p0 <= b;) {
                if (!pit_below(code, r, p0)) {
                    p0++;
                    continue;
                }
                int p1 = p0, open = 0, eggs = 0;
                while (p1 + 1 <= b && pit_below(code, r, p1 + 1))
                    p1++;
                for (int c = a; c <= b; c++) {
                    if (c >= p0 && c <= p1)
                        open |= code[r][c] == TILE_EMPTY;
                    else
                        eggs += is_egg(code[r][c]);
                }
                // A pit with no egg beside it is the level's own hazard, not a floor to lay.
                if (open && eggs) {
                    FloorPush fl = {r, p0, p1, -1, 1, 0, 0}, fr = {r, p0, p1, -1, -1, 0, 0};
                    int nl = pit_pushes(code, r, a, b, &fl);
                    int nr = pit_pushes(code, r, a, b, &fr);
                    int best = nl < 0 ? nr : nr < 0 ? nl : std::min(nl, nr);
                    fl.extra = nl - best;
                    fr.extra = nr - best;
                    out->push_back(fl);
                    out->push_back(fr);
                    total += std::max(0, best);
                }
                p0 = p1 + 1;
            }
            a = b + 1;
        }
    }
    return total;
}

// ---- The route --------------------------------------------------------------

// A step of a known way through the level, in its order: a block hit or pushed (the cell
// no longer holds `code`), or a colour taken at a changer.
struct Milestone {
    int colour_change;  // 0: the cell (r, c) changes from `code`; 1: the ball takes `color`
    int r, c;           // the block's cell, or the changer's
    int code;
    int color;
};
// The route the jitter bot follows: the order of the recorded solution's hits, as a person
// who has seen the way knows what to go for next. Empty for the solver itself.
std::vector<Milestone> route;

// The grid as the queued animations leave it in their first frame, so that a hit counts
// from the frame it is made in.
void effective_grid(const Snap &s, uint8_t code[LEVEL_ROWS][LEVEL_COLS]) {
    memcpy(code, s.code, LEVEL_ROWS * LEVEL_COLS);
    for (int i = 0; i < s.num; i++) {
        const Action &a = s.act[i];
        if (a.step != 0 || !in_grid(a.row, a.col)) continue;
        if (a.type == ACTION_WIPE) code[a.row][a.col] = TILE_EMPTY;
        if (a.type == ACTION_TRANSFORM) code[a.row][a.col] = (uint8_t)a.param2;
        if (a.type == ACTION_MOVE && in_grid(a.param2, a.param1)) {
            code[a.param2][a.param1] = code[a.row][a.col];
            code[a.row][a.col] = TILE_EMPTY;
        }
    }
}

int milestone_done(const Milestone &m, const Snap &s, const uint8_t eff[LEVEL_ROWS][LEVEL_COLS]) {
    return m.colour_change ? s.color == m.color : eff[m.r][m.c] != m.code;
}

// Moves the state's route index past every milestone it has reached.
void advance_route(Snap *s) {
    if (route.empty()) return;
    uint8_t eff[LEVEL_ROWS][LEVEL_COLS];
    effective_grid(*s, eff);
    while (s->mile < (int)route.size() && milestone_done(route[(size_t)s->mile], *s, eff))
        s->mile++;
}

// What is left to do: with a route its milestones, else the hits still needed.
int work_left(const Snap &s) { return route.empty() ? remaining_hits(s.code) : (int)route.size() - s.mile; }

// `goal`, when given, makes one block the only goal: the next milestone of a route.
void build_dist(const uint8_t code[LEVEL_ROWS][LEVEL_COLS], DistMap *m, const Milestone *goal) {
    m->remaining = remaining_hits(code);
    static std::vector<uint8_t> pos_kind[NUM_COLORS];
    for (int k = 0; k < NUM_COLORS; k++) {
        pos_kind[k].assign(NPOS, 2);
        for (int py = 0; py < PH; py++)
            for (int px = 0; px < PW; px++) {
                int x = 2 * px, y = 2 * py;
                if (x + BALL_W > VISIBLE_COLS * TILE_W || y + BALL_H > VISIBLE_ROWS * TILE_H) continue;
                int worst = 0;
                for (int r = y / TILE_H; r <= (y + BALL_H - 1) / TILE_H; r++)
                    for (int c = x / TILE_W; c <= (x + BALL_W - 1) / TILE_W; c++)
                        worst = std::max(worst, cell_kind(code[r][c], k));
                pos_kind[k][py * PW + px] = (uint8_t)worst;
            }
    }
    // Seeds: positions from which the ball's probes reach a cell of interest.
    auto touching = [](int px, int py, int r, int c) {
        int x = 2 * px, y = 2 * py;
        bool rows = y - 3 <= TILE_H * r + TILE_H - 1 && y + BALL_H + 2 >= TILE_H * r;
        bool cols = x - 2 <= TILE_W * c + TILE_W - 1 && x + BALL_W + 1 >= TILE_W * c;
        if (!rows || !cols) return false;
        bool side = y + BALL_H - 1 >= TILE_H * r && y <= TILE_H * r + TILE_H - 1;
        bool centre = (x + BALL_W / 2) / TILE_W == c;
        return side || centre;
    };
    // To the doom map an egg is what it is to the ball's next bounce: solid, so that an
    // egg laid over a deadly cell is a floor.
    for (int k = 0; k < NUM_COLORS; k++) {
        std::vector<uint8_t> bounce = pos_kind[k];
        for (uint8_t &v : bounce)
            if (v == 1) v = 2;
        build_doom(code, k, bounce, &m->doom[k]);
    }
    // The floors still to lay rank behind every way to a hit: they count only where no
    // hit can be reached, and then by the pushes still needed.
    std::vector<FloorPush> floors;
    const int floor_total = floor_pushes(code, &floors);
    const int FLOOR_BASE = 4000, FLOOR_PUSH = 1500;
    std::vector<uint16_t> direct[NUM_COLORS];
    for (int round = 0; round < 3; round++) {
        for (int k = 0; k < NUM_COLORS; k++) {
            std::vector<uint16_t> seed(NPOS, FAR);
            for (int r = 0; r < VISIBLE_ROWS; r++)
                for (int c = 0; c < VISIBLE_COLS; c++) {
                    int cd = code[r][c];
                    int target = block_is(cd, BLOCK_TARGET) && block_acts_on(cd, k);
                    if (goal) {
                        int here = r == goal->r && c == goal->c;
                        target = here &&
                                 (goal->colour_change
                                      ? cd == TILE_CRUCIFIX + goal->color && k != goal->color
                                      : cd == goal->code && (cd == TILE_SPIDER + k ||
                                                             cd == TILE_SKORPION + k || cd == TILE_EGG + k));
                    }
                    int changer = block_is(cd, BLOCK_COLOURED) && block_kind(cd)->rule == RULE_CHANGE &&
                                  block_acts_on(cd, k);
                    if (!target && !(changer && round > 0)) continue;
                    int j = cd - TILE_CRUCIFIX;
                    int px0 = std::max(0, (TILE_W * c - BALL_W - 2) / 2),
                        px1 = std::min(PW - 1, (TILE_W * c + TILE_W + 2) / 2);
                    int py0 = std::max(0, (TILE_H * r - BALL_H - 3) / 2),
                        py1 = std::min(PH - 1, (TILE_H * r + TILE_H + 3) / 2);
                    for (int py = py0; py <= py1; py++)
                        for (int px = px0; px <= px1; px++) {
                            int p = py * PW + px;
                            if (pos_kind[k][p] == 2 || !touching(px, py, r, c)) continue;
                            uint16_t v =
                                target ? 0 : (direct[j][p] >= FAR - 20 ? FAR : (uint16_t)(direct[j][p] + 20));
                            if (v < seed[p]) seed[p] = v;
                        }
                }
            // The place behind the next egg of each pit, low enough to push it; and over
            // the pit, no way through where the ball cannot be sure to live.
            const std::vector<uint8_t> &doom = m->doom[k];
            std::vector<uint8_t> barred(NPOS, 0);
            for (const FloorPush &f : floors) {
                if (doom.empty()) break;
                for (int px = 0; px < PW; px++) {
                    int x = 2 * px;
                    if (x + BALL_W <= TILE_W * f.p0 || x >= TILE_W * (f.p1 + 1)) continue;
                    for (int py = 0; py <= (TILE_H * f.r + TILE_H) / 2 && py < PH; py++)
                        barred[py * PW + px] |= doom[py * PW + px] != 0;
                }
            }
            for (const FloorPush &f : floors) {
                if (f.c < 0 || f.color != k) continue;
                uint16_t v =
                    (uint16_t)std::min(FAR - 1000, FLOOR_BASE + FLOOR_PUSH * (floor_total + f.extra));
                int px0 = f.dir > 0 ? 16 * f.c - 12 : 16 * f.c + 16;
                int py0 = (TILE_H * f.r - BALL_H + 2) / 2, py1 = (TILE_H * f.r + TILE_H - 2) / 2;
                for (int py = std::max(0, py0); py <= std::min(PH - 1, py1); py++)
                    for (int px = std::max(0, px0); px <= std::min(PW - 1, px0 + 2); px++) {
                        int p = py * PW + px;
                        if (pos_kind[k][p] != 2 && v < seed[p]) seed[p] = v;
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
                            if (kind == 2 || barred[q]) continue;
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
        for (int k = 0; k < NUM_COLORS; k++)
            direct[k] = m->d[k];
    }
}

std::unordered_map<uint64_t, DistMap *> dist_cache;

const DistMap &dist_for(const uint8_t code[LEVEL_ROWS][LEVEL_COLS], uint64_t gh, const Milestone *goal) {
    if (goal) {
        int32_t g[5] = {goal->colour_change, goal->r, goal->c, goal->code, goal->color};
        gh = fnv(gh, g, sizeof g);
    }
    auto it = dist_cache.find(gh);
    if (it != dist_cache.end()) return *it->second;
    if (dist_cache.size() > 150) {
        for (auto &e : dist_cache)
            delete e.second;
        dist_cache.clear();
    }
    DistMap *m = new DistMap;
    build_dist(code, m, goal);
    dist_cache[gh] = m;
    return *m;
}

// The distance part of the estimate of a state from which no hit can be reached.
const long UNREACHABLE = 99999;

// The estimate of a state: hits still needed (with a route: its milestones still to
// reach), then the distance to the next one. It is taken on the grid as the queued
// animations will leave it in their first frame, so a hit counts from the frame it is
// made in.
long estimate(const Snap &s) {
    uint8_t code[LEVEL_ROWS][LEVEL_COLS];
    effective_grid(s, code);
    const Milestone *goal = s.mile < (int)route.size() ? &route[(size_t)s.mile] : nullptr;
    const DistMap &m = dist_for(code, grid_hash(code), goal);
    const long left = goal ? (long)(route.size() - (size_t)s.mile) : m.remaining;
    int px = std::min(PW - 1, std::max(0, s.x / 2)), py = std::min(PH - 1, std::max(0, s.y / 2));
    long d = m.d[s.color][py * PW + px];
    // A state from which no hit can be reached ranks behind those that still need a few
    // more hits but can go on; so does one that is heading into a deadly cell.
    if (d >= FAR) return (left + 3) * 100000 + UNREACHABLE;
    const std::vector<uint8_t> &doom = m.doom[s.color];
    if (!doom.empty() && (doom[py * PW + px] & (s.dy > 0 ? 1 : 2))) return (left + 2) * 100000 + d;
    return left * 100000 + d;
}

// ---- The search -----------------------------------------------------------------

// A person's pace: a key is held for at least this many frames, and steering events
// come at least this many frames apart. The human mode keeps one key down at a time:
// from no key it presses Left or Right, from a held key it releases it.
enum { HUMAN_FRAMES = 8 };
// The jitter check's slow hands: each key event lands 0 to MAX_LAG frames late.
enum { MAX_LAG = 4 };
// How long a way to a goal goes on once there.
enum { SETTLE_FRAMES = 6 * HUMAN_FRAMES };
const int LONG_AGO = -1000000;

// A steering event: at hook frame `frame`, dx becomes `dx` (press left, press right or
// release). `parent` is the event before it.
struct Event {
    int parent;
    int frame;
    int dx;
};
std::vector<Event> events;

// The recorded way frame by frame, for the bot to pick up where its own play stands:
// after each pass, the ball, the key held and the milestones reached.
struct WayFrame {
    int x, y, color, dx, dy, held, mile;
};
std::vector<WayFrame> way_frames;
std::vector<Event> way_events;

struct Found {
    int ok;
    int won_frame;            // the pass whose won test completed the level
    std::vector<Event> path;  // in order
    int hits_left;            // with goal_hits: the hits left where the way ends
};

struct SearchOptions {
    int human;        // 1: keys held and events spaced HUMAN_FRAMES apart
    int first;        // hook frame of the start state: passes first+1.. are played
    int frame_limit;  // the last pass to play
    int width;
    int verbose;
    int goal_hits;  // stop at the first frame whose best state needs at most this many
                    // hits (-1: search until the level is won)
    // With a late world: a way counts only when it also lives with every event landing
    // MAX_LAG frames late, played from this state (null: events land on time).
    const Snap *late;
};

// Plays one pass of the late world `b` (in place), where the event chosen at `hook` (ev,
// -2 for none) lands MAX_LAG frames on. Returns -1 when that world dies.
int play_late(Snap *b, int hook, int ev) {
    if (b->lag_won) return 0;
    if (ev != -2) {
        b->lag_at = hook + MAX_LAG;
        b->lag_dx = ev;
    }
    snap_to_game(*b);
    if (b->lag_at == hook) ball.dx = b->lag_dx;
    int outcome = play_frame();
    if (outcome < 0) return -1;
    if (outcome > 0) {
        b->lag_won = 1;
        return 0;
    }
    game_to_snap(b);
    advance_route(b);
    return 0;
}

long late_estimate(const Snap &b) { return b.lag_won ? 0 : estimate(b); }

uint64_t late_key(const Snap &b, int frame) {
    int32_t v[3] = {b.lag_at - frame, b.lag_dx, b.lag_won};
    return fnv(snap_key(b, grid_hash(b.code)), v, sizeof v);
}

// Identity of a state for merging: its play state, and in the human mode the key held
// and how soon the next event may come.
uint64_t state_key(const Snap &s, uint64_t gh, int frame, int human) {
    uint64_t h = snap_key(s, gh);
    if (!human) return h;
    int32_t v[3] = {s.held, std::min((int)HUMAN_FRAMES, frame - s.last_ev), s.mile};
    return fnv(h, v, sizeof v);
}

std::vector<Event> path_to(int hist) {
    std::vector<Event> p;
    for (int e = hist; e >= 0; e = events[e].parent)
        p.push_back(events[e]);
    std::reverse(p.begin(), p.end());
    return p;
}

// The beam search from `start` (at hook frame o.first; its held and last_ev say what the
// keys are doing). A state chooses the input of the hook frame before each pass, then
// plays the pass. Returns the way to the won test, or with goal_hits set, the way to the
// best state of the first frame that reaches the goal or of the last frame played.
Found solve(const Snap &start, const SearchOptions &o) {
    Found res = {0, 0, {}, 0};
    long sims = 0, deaths = 0;
    events.clear();
    std::vector<Snap> beam(1), next, beam_b, next_b;
    const bool robust = o.late != nullptr;
    if (robust) {
        beam_b.resize(1);
        copy_snap(&beam_b[0], *o.late);
    }
    Snap child_b;
    copy_snap(&beam[0], start);
    beam[0].hist = -1;
    beam[0].ev_frame = -1;
    beam[0].events = 0;
    uint64_t gh = grid_hash(beam[0].code);
    beam[0].key = state_key(beam[0], gh, o.first, o.human);
    beam[0].h = estimate(beam[0]);
    if (robust) beam[0].h = std::max(beam[0].h, late_estimate(beam_b[0]));
    const int width = o.width;
    next.reserve((size_t)width * 3);
    Snap child;
    long best_h = beam[0].h;
    std::unordered_set<uint64_t> seen;
    int settle = -1;
    for (int frame = o.first + 1; frame <= o.frame_limit; frame++) {
        const int hook = frame - 1;  // the input chosen now is pushed at this hook frame
        next.clear();
        next_b.clear();
        seen.clear();
        for (size_t bi = 0; bi < beam.size(); bi++) {
            const Snap &s = beam[bi];
            // The choices: -2 keeps the keys as they are; otherwise the new dx.
            int choice[3], nc = 0;
            choice[nc++] = -2;
            if (hook >= 1) {
                if (!o.human) {
                    for (int dx = -1; dx <= 1; dx++)
                        if (dx != s.dx) choice[nc++] = dx;
                } else if (hook - s.last_ev >= HUMAN_FRAMES) {
                    if (s.held) {
                        choice[nc++] = 0;
                    } else {
                        choice[nc++] = -1;
                        choice[nc++] = 1;
                    }
                }
            }
            for (int ci = 0; ci < nc; ci++) {
                int ev = choice[ci];
                snap_to_game(s);
                if (ev != -2) ball.dx = ev;
                int outcome = play_frame();
                sims++;
                if (outcome < 0) {
                    deaths++;
                    continue;
                }
                int made = ev != -2;
                if (outcome > 0) {
                    // Won at the won test of this pass: the input just chosen no longer
                    // matters. The frame-exact timeline ends with a release there, which
                    // leaves the next level's ball still; a person lets a held key go as
                    // soon as the pace allows, and with no key held the timeline ends.
                    res.ok = 1;
                    res.won_frame = frame;
                    res.path = path_to(s.hist);
                    if (!o.human)
                        res.path.push_back({-1, hook, 0});
                    else if (s.held)
                        res.path.push_back({-1, std::max(hook, s.last_ev + HUMAN_FRAMES), 0});
                    return res;
                }
                copy_snap(&child, s);
                game_to_snap(&child);
                advance_route(&child);
                child.ev_frame = -1;
                if (made) {
                    child.ev_frame = hook;
                    child.ev_dx = ev;
                    child.events = s.events + 1;
                    child.last_ev = hook;
                    child.held = ev < 0 ? -1 : ev > 0 ? 1 : 0;
                }
                uint64_t g = grid_hash(child.code);
                child.key = state_key(child, g, frame, o.human);
                if (robust) {
                    copy_snap(&child_b, beam_b[bi]);
                    sims++;
                    if (play_late(&child_b, hook, ev) < 0) {
                        deaths++;
                        continue;
                    }
                    child.key ^= late_key(child_b, frame) * 31;
                }
                if (!seen.insert(child.key).second) continue;
                child.h = estimate(child);
                if (robust) {
                    child.h = std::max(child.h, late_estimate(child_b));
                    next_b.push_back(child_b);
                }
                next.push_back(child);
            }
        }
        if (next.empty()) {
            if (o.verbose) fprintf(stderr, "  frame %d: every way dies\n", frame);
            return res;
        }
        std::vector<size_t> order(next.size());
        for (size_t i = 0; i < order.size(); i++)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            if (next[a].h != next[b].h) return next[a].h < next[b].h;
            return next[a].events < next[b].events;
        });
        // The beam is shared out by hits still needed: half for the states furthest on,
        // and shares for those one, two or three hits behind, so that a hit that leads
        // into a dead end does not take every other way out of the search.
        std::vector<size_t> chosen;
        {
            static const double SHARE[4] = {0.5, 0.25, 0.15, 0.1};
            long best_rem = next[order[0]].h / 100000;
            int taken[4] = {0, 0, 0, 0};
            std::vector<char> used(order.size(), 0);
            for (size_t i = 0; i < order.size() && chosen.size() < (size_t)width; i++) {
                long band = next[order[i]].h / 100000 - best_rem;
                if (band > 3) continue;
                if (taken[band] >= SHARE[band] * width) continue;
                taken[band]++;
                used[i] = 1;
                chosen.push_back(order[i]);
            }
            for (size_t i = 0; i < order.size() && chosen.size() < (size_t)width; i++)
                if (!used[i]) chosen.push_back(order[i]);
            std::sort(chosen.begin(), chosen.end(), [&](size_t a, size_t b) {
                if (next[a].h != next[b].h) return next[a].h < next[b].h;
                return next[a].events < next[b].events;
            });
        }
        size_t keep = chosen.size();
        beam.resize(keep);
        if (robust) beam_b.resize(keep);
        for (size_t i = 0; i < keep; i++) {
            copy_snap(&beam[i], next[chosen[i]]);
            if (robust) copy_snap(&beam_b[i], next_b[chosen[i]]);
            Snap &b = beam[i];
            if (b.ev_frame >= 0) {
                events.push_back({b.hist, b.ev_frame, b.ev_dx});
                b.hist = (int)events.size() - 1;
                b.ev_frame = -1;
            }
        }
        // A way to a goal goes on for a while once there, so that it does not end where
        // the ball can no longer keep clear of what kills.
        if (o.goal_hits >= 0 && settle < 0 && beam[0].h / 100000 <= o.goal_hits)
            settle = frame + SETTLE_FRAMES;
        if (o.goal_hits >= 0 && (frame == settle || frame == o.frame_limit)) {
            res.ok = 1;
            res.won_frame = frame;  // here: the frame the way ends at
            res.path = path_to(beam[0].hist);
            res.hits_left = work_left(beam[0]);
            return res;
        }
        if (o.verbose && (beam[0].h / 100000 != best_h / 100000 || frame % 500 == 0)) {
            fprintf(stderr,
                    "  frame %d: %ld hits left, estimate %ld, beam %zu; best ball at (%d, %d), %s; %ld of "
                    "%ld moves died\n",
                    frame, beam[0].h / 100000, beam[0].h % 100000, beam.size(), beam[0].x, beam[0].y,
                    color_name(beam[0].color), deaths, sims);
        }
        best_h = beam[0].h;
        if (o.verbose > 1 && frame % 2000 == 0) {
            // The best state's grid, for a look at where the search is stuck.
            for (int r = 0; r < VISIBLE_ROWS; r++) {
                char row[VISIBLE_COLS + 1];
                for (int c = 0; c < VISIBLE_COLS; c++) {
                    int k = beam[0].code[r][c];
                    row[c] = k == 0 ? '.' : k <= TILE_WALL_LAST ? '#' : (char)('A' + k % 26);
                    if (beam[0].x / TILE_W == c && beam[0].y / TILE_H == r) row[c] = '@';
                }
                row[VISIBLE_COLS] = 0;
                fprintf(stderr, "    %s\n", row);
            }
        }
    }
    if (o.verbose) fprintf(stderr, "  out of time\n");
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
// Ends the replay at the first won test, death or frame past the limit, through the
// game's stop request; the game then only winds down, and no frame counts.
void replay_hook() {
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
    stop_requested = 0;
    play_game();
    stop_requested = 0;
    clock_seam.frame_hook = saved;
    while (SDL_PollEvent(&e)) {
    }
    return replay.completed_frame == f.won_frame && replay.lives_then == START_LIVES && replay.timer_then > 0;
}

// ---- The jitter check -------------------------------------------------------------

// A bot that plays as a person with slow hands: every HUMAN_FRAMES frames it plans
// afresh from the real state (a short beam search at the human pace, to two hits further
// on), and issues the events its plan makes in the next HUMAN_FRAMES frames; each lands
// 0 to 4 frames late, at random. The events already issued count as done for its next
// plan, though they may not have landed yet. Returns the pass whose won test completed
// the level, 0 when the ball died and -1 when time ran out; `landed` gets the events as
// they reached the game.
enum { REPLAN_HORIZON = 700 };

// 1 when the events of `plan` from hook frame `first` on, played from `start`, bring
// the level to at most `goal` hits left (or win it) by the plan's end, without coming
// near death; and, given a late world `late`, without its coming near death either while
// the events land MAX_LAG frames late.
int plan_holds(const Snap &start, const Snap *late, int first, const Found &plan, int goal) {
    if (goal < 0) return 0;
    static Snap s, b;
    copy_snap(&s, start);
    if (late) copy_snap(&b, *late);
    size_t next = 0;
    int done = 0, late_done = late == nullptr;
    // The late world may reach the goal up to MAX_LAG frames after the plan's end.
    for (int frame = first + 1; frame <= plan.won_frame + MAX_LAG; frame++) {
        while (next < plan.path.size() && plan.path[next].frame < frame - 1)
            next++;
        int ev = -2;
        if (next < plan.path.size() && plan.path[next].frame == frame - 1) ev = plan.path[next++].dx;
        if (!done) {
            if (frame > plan.won_frame) return 0;
            if (ev != -2) s.dx = ev;
            snap_to_game(s);
            int outcome = play_frame();
            if (outcome < 0) return 0;
            if (outcome > 0) {
                done = 1;
            } else {
                game_to_snap(&s);
                advance_route(&s);
                done = work_left(s) <= goal;
            }
        }
        if (!late_done) {
            if (play_late(&b, frame - 1, ev) < 0) return 0;
            late_done = b.lag_won || work_left(b) <= goal;
        }
        if (done && late_done) return 1;
    }
    return 0;
}

// A plan for the bot. When every way keeps too close to what kills (a late key has
// brought the ball nearer than the margin), a person still steers for the way out that
// is left: the search is run again with less room, down to none, and then, if no way
// lives with late keys too, for a way that lives with keys on time.
Found solve_in_danger(const Snap &start, const SearchOptions &o) {
    const int margin = safety_margin;
    Found plan = solve(start, o);
    SearchOptions on_time = o;
    on_time.late = nullptr;
    const SearchOptions *tries[2] = {&o, &on_time};
    for (const SearchOptions *p : tries) {
        for (int m = p == &o ? margin / 2 : margin; !plan.ok; m /= 2) {
            safety_margin = m;
            plan = solve(start, *p);
            if (m == 0) break;
        }
        if (plan.ok || !o.late) break;
    }
    safety_margin = margin;
    return plan;
}

// The recorded way, picked up from `s` at hook frame `hook`: the frame of the way whose
// ball is nearest to this one (same colour, direction and milestone), and the way's
// events from there on, moved to now, with one event first if the key held differs.
// Returns 0 when no frame of the way is near enough or the pace would break.
int follow_way(const Snap &s, int hook, Found *plan) {
    int best = -1, best_d = 13;
    for (size_t f = 0; f < way_frames.size(); f++) {
        const WayFrame &w = way_frames[f];
        if (w.mile != s.mile || w.color != s.color || w.dy != s.dy) continue;
        int d = abs(w.x - s.x) + abs(w.y - s.y) + (w.held != s.held ? 4 : 0) + (w.dx != s.dx ? 4 : 0);
        if (d < best_d) best_d = d, best = (int)f;
    }
    if (best < 0) return 0;
    const int shift = hook - best;
    plan->path.clear();
    int last = s.last_ev, held = s.held;
    auto add = [&](int frame, int dx) {
        if (frame < last + HUMAN_FRAMES) return 0;
        if (held != 0 && dx != 0) return 0;  // one key at a time: a release comes first
        plan->path.push_back({-1, frame, dx});
        last = frame;
        held = dx;
        return 1;
    };
    if (way_frames[(size_t)best].held != s.held &&
        !add(std::max(hook, s.last_ev + HUMAN_FRAMES), way_frames[(size_t)best].held))
        return 0;
    for (const Event &e : way_events)
        if (e.frame >= best && !add(e.frame + shift, e.dx)) return 0;
    // The plan ends two milestones on, or at the won test.
    int goal = std::max(0, (int)route.size() - s.mile - 2), end = (int)way_frames.size() - 1;
    for (size_t f = (size_t)best; f < way_frames.size(); f++)
        if ((int)route.size() - way_frames[f].mile <= goal) {
            end = (int)f;
            break;
        }
    plan->ok = 1;
    // A little later than the way itself, for a ball a few pixels off its line.
    plan->won_frame = end + shift + 2 * HUMAN_FRAMES;
    plan->hits_left = goal;
    return 1;
}

int jitter_run(const Snap &start, int limit, unsigned seed, int width, std::vector<Event> *landed) {
    uint64_t rng = 0x9E3779B97F4A7C15ull * (seed + 1);
    auto lag = [&] {
        rng ^= rng << 13;
        rng ^= rng >> 7;
        rng ^= rng << 17;
        return (int)(rng % (MAX_LAG + 1));
    };
    static Snap real, plan_start, late;
    copy_snap(&real, start);
    int held = 0, last_issue = LONG_AGO, planned_dx = start.dx;
    struct Pending {
        int issued, at, dx;  // the bot knows when it issued an event, not when it lands
    };
    std::vector<Pending> pending;
    Found plan = {0, 0, {}, 0};
    int plan_goal = 0;
    landed->clear();
    for (int frame = 1; frame <= limit; frame++) {
        int hook = frame - 1;
        if (hook >= 1 && (hook - 1) % HUMAN_FRAMES == 0) {
            copy_snap(&plan_start, real);
            plan_start.dx = planned_dx;
            plan_start.held = held;
            plan_start.last_ev = last_issue;
            // The late world: the real state, with the event still on its way landing as
            // late as it can.
            copy_snap(&late, real);
            late.lag_at = -1;
            late.lag_won = 0;
            for (const Pending &p : pending) {
                late.lag_at = p.issued + MAX_LAG;
                late.lag_dx = p.dx;
            }
            // A milestone the real play has made out of reach (an egg pushed elsewhere) is
            // given up: the bot goes for the next one.
            while (plan_start.mile < (int)route.size() && estimate(plan_start) % 100000 == UNREACHABLE)
                plan_start.mile++;
            real.mile = late.mile = plan_start.mile;
            // The plan in hand stands while its goal is still ahead and it still reaches
            // it from the real state, with its events on time and late alike. Otherwise
            // the bot picks up the recorded way where its ball is, if that way holds from
            // here, or searches a way of its own to the milestones two on.
            if (!plan.ok || hook >= plan.won_frame || work_left(plan_start) <= plan_goal ||
                !plan_holds(plan_start, &late, hook, plan, plan_goal)) {
                Found way;
                if (follow_way(plan_start, hook, &way) &&
                    plan_holds(plan_start, &late, hook, way, way.hits_left)) {
                    plan = way;
                    plan_goal = way.hits_left;
                } else {
                    int hits = work_left(plan_start);
                    SearchOptions o = {1,     hook, std::min(limit, hook + REPLAN_HORIZON),
                                       width, 0,    std::max(0, hits - 2),
                                       &late};
                    plan = solve_in_danger(plan_start, o);
                    if (plan.ok && plan.hits_left >= hits) {
                        // No hit within reach of the short plan: look wider and further.
                        // (When every way dies, a longer look finds no more.)
                        o.width = 5 * width;
                        o.frame_limit = std::min(limit, hook + 4 * REPLAN_HORIZON);
                        plan = solve_in_danger(plan_start, o);
                    }
                    // A plan that makes no hit is not kept: the next window plans again.
                    plan_goal = plan.ok && plan.hits_left < hits ? plan.hits_left : -1;
                }
            }
            for (const Event &e : plan.path) {
                if (e.frame >= hook + HUMAN_FRAMES) break;
                if (e.frame < hook) continue;
                held = e.dx < 0 ? -1 : e.dx > 0 ? 1 : 0;
                last_issue = e.frame;
                planned_dx = e.dx;
                pending.push_back({e.frame, e.frame + lag(), e.dx});
            }
        }
        for (size_t i = 0; i < pending.size();) {
            if (pending[i].at == hook) {
                real.dx = pending[i].dx;
                landed->push_back({-1, hook, pending[i].dx});
                pending.erase(pending.begin() + (long)i);
            } else {
                i++;
            }
        }
        snap_to_game(real);
        int margin = safety_margin;
        safety_margin = 0;  // the real game: only a real death counts
        int outcome = play_frame();
        safety_margin = margin;
        if (outcome < 0) {
            fprintf(stderr, "  the bot's ball died at frame %d: (%d, %d), %s, dx %d, dy %d\n", frame, real.x,
                    real.y, color_name(real.color), real.dx, real.dy);
            return 0;
        }
        if (outcome > 0) {
            if (held) landed->push_back({-1, std::max(hook, last_issue + MAX_LAG + 1), 0});
            return frame;
        }
        game_to_snap(&real);
        advance_route(&real);
        // A bounce turns dx round; the bot's next plan starts from what the game did.
        if (pending.empty()) planned_dx = real.dx;
    }
    return -1;
}

// ---- The level table ------------------------------------------------------------

// The recorded solution of level n as steering events, or an empty list.
std::vector<Event> read_solution(int n, int *won_frame) {
    std::vector<Event> out;
    *won_frame = 0;
    std::string path = std::string(XZ_LEVELS_DIR) + "/level" + std::to_string(n) + ".solution";
    FILE *f = fopen(path.c_str(), "r");
    if (!f) return out;
    char line[256];
    while (fgets(line, sizeof line, f)) {
        const char *won = strstr(line, "won test of frame ");
        if (line[0] == '#') {
            if (won) *won_frame = atoi(won + 18);
            continue;
        }
        int frame;
        char act[16], key[16];
        if (sscanf(line, "%d %15s %15s", &frame, act, key) != 3) continue;
        int dx = !strcmp(act, "release") ? 0 : !strcmp(key, "left") ? -1 : 1;
        out.push_back({-1, frame, dx});
    }
    fclose(f);
    return out;
}

// Plays the recorded way `path` from `start` on the grid up to its won test, calling
// step(state, key held, colour before the pass, grid before the pass) after every pass
// but the last.
template <class Step>
void play_way(const Snap &start, const std::vector<Event> &path, int won, Step step) {
    static Snap s;
    copy_snap(&s, start);
    uint8_t before[LEVEL_ROWS][LEVEL_COLS];
    size_t next = 0;
    int held = 0;
    for (int frame = 1; frame <= won; frame++) {
        while (next < path.size() && path[next].frame == frame - 1)
            s.dx = held = path[next++].dx;
        effective_grid(s, before);
        const int colour = s.color;
        snap_to_game(s);
        if (play_frame()) break;
        game_to_snap(&s);
        step(s, held, colour, before);
    }
}

// The route of the recorded solution `path` from `start`: each spider, skorpion or egg
// it hits or pushes and each colour it takes, in order.
void build_route(const Snap &start, const std::vector<Event> &path, int won) {
    route.clear();
    way_frames.clear();
    way_events = path;
    way_frames.push_back({start.x, start.y, start.color, start.dx, start.dy, 0, 0});
    play_way(start, path, won,
             [](const Snap &s, int held, int colour, const uint8_t before[LEVEL_ROWS][LEVEL_COLS]) {
                 uint8_t after[LEVEL_ROWS][LEVEL_COLS];
                 effective_grid(s, after);
                 for (int r = 0; r < LEVEL_ROWS; r++)
                     for (int c = 0; c < LEVEL_COLS; c++) {
                         int k = before[r][c];
                         int block = block_is(k, BLOCK_TARGET) || is_egg(k);
                         if (block && after[r][c] != k) route.push_back({0, r, c, k, 0});
                     }
                 if (s.color != colour) {
                     // The changer that gave the colour: the one of that colour the ball's probes touch.
                     int cr = -1, cc = -1;
                     for (int r = std::max(0, (s.y - 3) / TILE_H);
                          r <= std::min(LEVEL_ROWS - 1, (s.y + BALL_H + 3) / TILE_H); r++)
                         for (int c = std::max(0, (s.x - 3) / TILE_W);
                              c <= std::min(LEVEL_COLS - 1, (s.x + BALL_W + 3) / TILE_W); c++)
                             if (s.code[r][c] == TILE_CRUCIFIX + s.color) cr = r, cc = c;
                     if (cr >= 0) route.push_back({1, cr, cc, 0, s.color});
                 }
                 way_frames.push_back({s.x, s.y, s.color, s.dx, s.dy, held, (int)route.size()});
             });
}

// The free run of cells for a ball of colour k through cell (r, c), across (dc = 1)
// or up and down (dr = 1), in cells.
int free_run(const Snap &s, int r, int c, int dr, int dc) {
    auto free_cell = [&](int rr, int cc) {
        if (rr < 0 || cc < 0 || rr >= LEVEL_ROWS || cc >= LEVEL_COLS) return false;
        int code = s.code[rr][cc];
        // What the ball is sent to hit does not narrow its way.
        return code == TILE_EMPTY || code == TILE_SMOKE + s.color || code == TILE_SANDSTONE + s.color ||
               code == TILE_SPIDER + s.color || code == TILE_SKORPION + s.color;
    };
    int n = 1;
    for (int i = 1; free_cell(r + dr * i, c + dc * i); i++)
        n++;
    for (int i = 1; free_cell(r - dr * i, c - dc * i); i++)
        n++;
    return n;
}

// One line of the level table for level n: its solution's length and time left, the
// narrowest free run the ball passes through across and up and down, and the kinds of
// block the level holds.
void table_row(int n, const Snap &start, const LevelSource &src) {
    int won = 0;
    std::vector<Event> path = read_solution(n, &won);
    int narrow_w = 99, narrow_h = 99;
    play_way(start, path, won, [&](const Snap &s, int, int, const uint8_t(*)[LEVEL_COLS]) {
        // Only where the ball lies wholly in one cell does a run say how much room it has.
        int r = s.y / TILE_H, c = s.x / TILE_W;
        if ((s.y + BALL_H - 1) / TILE_H == r && (s.x + BALL_W - 1) / TILE_W == c) {
            narrow_w = std::min(narrow_w, free_run(s, r, c, 0, 1));
            narrow_h = std::min(narrow_h, free_run(s, r, c, 1, 0));
        }
    });
    // The kinds of block the level holds, walls and empty cells aside, in the table's order.
    std::string kinds;
    for (int i = 0; i < num_block_kinds; i++) {
        const BlockKind &kind = block_kinds[i];
        if (kind.rule == RULE_NONE || kind.rule == RULE_BOUNCE) continue;
        int any = 0;
        for (int r = 0; r < LEVEL_ROWS; r++)
            for (int c = 0; c < LEVEL_COLS; c++)
                any |= block_kind(src.lvl.grid[r][c].code) == &kind;
        if (any) kinds += std::string(kinds.empty() ? "" : ", ") + kind.name;
    }
    int seconds = 60 * src.lvl.minutes + src.lvl.seconds;
    int left = seconds - (won + TIMER_FRAMES - 1) / TIMER_FRAMES;
    printf("| %d | %s | %d:%02d | %d | %d s (%d %%) | %d x %d | %s |\n", n, src.name.c_str(), src.lvl.minutes,
           src.lvl.seconds, won, left, 100 * left / seconds, narrow_w, narrow_h, kinds.c_str());
}

int usage() {
    fprintf(stderr,
            "usage: levelsolve [--beam W] [--margin PX] [--robust] [--any-pace] [--out DIR] [-v] N...\n"
            "       levelsolve --jitter SEEDS [--first-seed K] [--beam W] N...\n"
            "       levelsolve --table N...\n"
            "Run from the build directory (it reads ./data). Writes DIR/levelN.solution\n"
            "(default: the source tree's levels/) for each level index N, at a person's\n"
            "pace unless --any-pace, keeping PX pixels (4) from what kills; with --robust,\n"
            "a way that also lives when every key lands 4 frames late.\n"
            "--jitter runs the jitter check instead, with seeds K..K+SEEDS-1 (--beam then\n"
            "sets the bot's plan width, 60 by default).\n"
            "--table prints a row of the level table of levels/README.md for each level.\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    int width = 0, verbose = 1, human = 1, jitter = 0, margin = 4, table = 0, first_seed = 0, robust = 0;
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
    if (human) safety_margin = margin;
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
        game_to_snap(&start);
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
            table_row(n, start, src);
            continue;
        }
        if (jitter) {
            int won_frame = 0;
            std::vector<Event> way = read_solution(n, &won_frame);
            build_route(start, way, won_frame);
            fprintf(stderr, "level %d: the bot follows a route of %zu milestones\n", n, route.size());
            int fair = 0;
            std::string detail;
            for (int seed = first_seed; seed < first_seed + jitter; seed++) {
                std::vector<Event> landed;
                int won = jitter_run(start, limit, (unsigned)seed, width, &landed);
                char part[64];
                if (won > 0) {
                    Found f = {1, won, landed, 0};
                    if (!check_by_replay(n, f, limit + 100)) {
                        fprintf(stderr,
                                "level %d seed %d: the bot's run, won at frame %d, did not replay through "
                                "play_game (frame %d, lives %d, timer %d)\n",
                                n, seed, won, replay.completed_frame, replay.lives_then, replay.timer_then);
                        failed = 1;
                        snprintf(part, sizeof part, " %d:replay", seed);
                    } else {
                        fair++;
                        snprintf(part, sizeof part, " %d:%ds", seed,
                                 seconds - (won + TIMER_FRAMES - 1) / TIMER_FRAMES);
                    }
                } else {
                    snprintf(part, sizeof part, " %d:%s", seed, won == 0 ? "died" : "time");
                }
                detail += part;
                fprintf(stderr, "level %d seed %d:%s\n", n, seed, part + std::to_string(seed).size() + 2);
            }
            route.clear();
            printf("jitter level %d: %d/%d %s;%s\n", n, fair, jitter,
                   fair * 10 >= 9 * jitter ? "fair" : "UNFAIR", detail.c_str());
            fflush(stdout);
            continue;
        }
        start.lag_at = -1;
        start.lag_won = 0;
        SearchOptions opts = {human, 0, limit, width, verbose, -1, robust && human ? &start : nullptr};
        Found f = solve(start, opts);
        if (!f.ok) {
            fprintf(stderr, "level %d: no solution found\n", n);
            failed = 1;
            continue;
        }
        if (!check_by_replay(n, f, limit + 100)) {
            fprintf(
                stderr,
                "level %d: the replay through play_game did not complete the level (frame %d, lives %d)\n", n,
                replay.completed_frame, replay.lives_then);
            failed = 1;
            continue;
        }
        int left = seconds - (f.won_frame + TIMER_FRAMES - 1) / TIMER_FRAMES;
        std::string file = out_dir + "/level" + std::to_string(n) + ".solution";
        FILE *o = fopen(file.c_str(), "w");
        if (!o) {
            fprintf(stderr, "%s: cannot write\n", file.c_str());
            failed = 1;
            continue;
        }
        fprintf(o, "# Level %d \"%s\" (code %s), found by levelsolve.\n", n, src.name.c_str(), passwd[n]);
        fprintf(o, "# Completed at the won test of frame %d of %d allowed: at least %d s of %d:%02d left.\n",
                f.won_frame, limit, left, src.lvl.minutes, src.lvl.seconds);
        fprintf(o, "# Lines: <hook frame> press|release <key>%s.\n",
                human ? "; each key held at least 8 frames, events at least 8 frames apart" : "");
        if (opts.late) fprintf(o, "# The way also lives when every key lands %d frames late.\n", MAX_LAG);
        fputs(timeline_text(f).c_str(), o);
        fclose(o);
        fprintf(stderr,
                "level %d: %d frames, %zu events, %d s left; replay completed at hook frame %d -> %s\n", n,
                f.won_frame, f.path.size(), left, replay.completed_frame, file.c_str());
    }
    CleanUp();
    return failed;
}
