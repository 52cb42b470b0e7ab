// The solver's estimate of the cost still ahead of a state: for each ball colour a
// distance map over the field to the next useful hit, the doom map of the places a ball
// can no longer save, and the floors of eggs the ball can lay over a pit.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>
#include "levelsolve.h"
#include "play/blocks.h"

// Ball positions on a 2-pixel lattice over the visible field.
enum { PW = 400, PH = 288, NPOS = PW * PH };
static const uint16_t FAR = 60000;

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
static void build_doom(const uint8_t code[LEVEL_ROWS][LEVEL_COLS], int k, const std::vector<uint8_t> &kind,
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
static int cell_kind(int code, int k) {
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

static int deadly_cell(int code) { return block_is(code, BLOCK_DEADLY); }

int is_egg(int code) { return block_is(code, BLOCK_PUSHABLE); }

// 1 when the empty cells below (r, c) lead down to a deadly cell.
static int pit_below(const uint8_t code[LEVEL_ROWS][LEVEL_COLS], int r, int c) {
    int d = r + 1;
    while (d < VISIBLE_ROWS && code[d][c] == TILE_EMPTY)
        d++;
    return d < VISIBLE_ROWS && deadly_cell(code[d][c]);
}

// The pushes that lay the pit p0..p1 of row r (inside the run a..b of cells eggs roll
// over) with the eggs of the side `dir` says (+1: from the left), as far as they go, or
// -1 when not even the nearest can. f gets the egg that moves next.
static int pit_pushes(const uint8_t code[LEVEL_ROWS][LEVEL_COLS], int r, int a, int b, FloorPush *f) {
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
static int floor_pushes(const uint8_t code[LEVEL_ROWS][LEVEL_COLS], std::vector<FloorPush> *out) {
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

// `goal`, when given, makes one block the only goal: the next milestone of a route.
static void build_dist(const uint8_t code[LEVEL_ROWS][LEVEL_COLS], DistMap *m, const Milestone *goal) {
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
    // An egg is pushed only into an empty cell, by a ball beside it on the side away
    // from that cell: in its row, or above or below it. A seed on the egg's top, or in
    // its own cell (the lattice lets the ball through an egg, at a cost), would rank a
    // ball bouncing on it as next to its goal, and the search would never leave.
    auto pushes = [&code](int px, int py, int r, int c) {
        int x = 2 * px, y = 2 * py;
        auto open = [&code](int rr, int cc) {
            return rr >= 0 && cc >= 0 && rr < LEVEL_ROWS && cc < LEVEL_COLS && code[rr][cc] == TILE_EMPTY;
        };
        if (y + BALL_H - 1 >= TILE_H * r && y <= TILE_H * r + TILE_H - 1) {
            if (x + BALL_W <= TILE_W * c) return open(r, c + 1);
            if (x >= TILE_W * (c + 1)) return open(r, c - 1);
            return false;
        }
        if (x + BALL_W <= TILE_W * c || x >= TILE_W * (c + 1)) return false;
        return y < TILE_H * r ? open(r + 1, c) : open(r - 1, c);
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
                            if (target && goal && is_egg(cd) && !pushes(px, py, r, c)) continue;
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

static std::unordered_map<uint64_t, DistMap *> dist_cache;

static const DistMap &dist_for(const uint8_t code[LEVEL_ROWS][LEVEL_COLS], uint64_t gh,
                               const Milestone *goal) {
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

// The estimate of a state: hits still needed (with a route: its milestones still to
// reach and the hits left after its end), then the distance to the next one. It is taken
// on the grid as the queued animations will leave it in their first frame, so a hit
// counts from the frame it is made in.
Estimate estimate(const Snap &s) {
    uint8_t code[LEVEL_ROWS][LEVEL_COLS];
    effective_grid(s, code);
    const Milestone *goal = s.mile < (int)route.size() ? &route[(size_t)s.mile] : nullptr;
    const DistMap &m = dist_for(code, grid_hash(code), goal);
    const long left = goal ? (long)(route.size() - (size_t)s.mile) + route_rest : m.remaining;
    const PlayState &p = s.play;
    int px = std::min(PW - 1, std::max(0, p.x / 2)), py = std::min(PH - 1, std::max(0, p.y / 2));
    long d = m.d[p.color][py * PW + px];
    // A state from which no hit can be reached ranks behind those that still need a few
    // more hits but can go on; so does one that is heading into a deadly cell.
    if (d >= FAR) return {left + 3, UNREACHABLE};
    const std::vector<uint8_t> &doom = m.doom[p.color];
    if (!doom.empty() && (doom[py * PW + px] & (p.dy > 0 ? 1 : 2))) return {left + 2, d};
    return {left, d};
}

int est_less(const Estimate &a, const Estimate &b) {
    if (a.left != b.left) return a.left < b.left;
    return a.dist < b.dist;
}

Estimate est_max(const Estimate &a, const Estimate &b) { return est_less(a, b) ? b : a; }
