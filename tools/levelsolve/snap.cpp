// The solver's play state snapshots: their copy, their grid and hashing for merging
// equal states, and one pass of play run on the game's globals.
#include <algorithm>
#include <cstring>
#include "levelsolve.h"
#include "play/blocks.h"
#include "play/step.h"

void copy_snap(Snap *to, const Snap &from) {
    copy_play(&to->play, &from.play);
    copy_search(to, from);
}

void copy_search(Snap *to, const Snap &from) {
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

void grid_codes(const PlayState &p, uint8_t code[LEVEL_ROWS][LEVEL_COLS]) {
    // The grid asked for last, and its codes: most calls ask for the same grid again,
    // and comparing its cells is cheaper than picking their codes out one by one.
    static Cell last[LEVEL_ROWS][LEVEL_COLS];
    static uint8_t last_code[LEVEL_ROWS][LEVEL_COLS];
    static int have = 0;
    if (!have || memcmp(last, p.level.grid, sizeof last)) {
        for (int r = 0; r < LEVEL_ROWS; r++)
            for (int c = 0; c < LEVEL_COLS; c++)
                last_code[r][c] = p.level.grid[r][c].code;
        memcpy(last, p.level.grid, sizeof last);
        have = 1;
    }
    memcpy(code, last_code, sizeof last_code);
}

void effective_grid(const Snap &s, uint8_t code[LEVEL_ROWS][LEVEL_COLS]) {
    grid_codes(s.play, code);
    for (int i = 0; i < s.play.num_action; i++) {
        const Action &a = s.play.action[i];
        if (a.step != 0 || !in_grid(a.row, a.col)) continue;
        if (a.type == ACTION_WIPE) code[a.row][a.col] = TILE_EMPTY;
        if (a.type == ACTION_TRANSFORM) code[a.row][a.col] = (uint8_t)a.param2;
        if (a.type == ACTION_MOVE && in_grid(a.param2, a.param1)) {
            code[a.param2][a.param1] = code[a.row][a.col];
            code[a.row][a.col] = TILE_EMPTY;
        }
    }
}

static const uint64_t FNV_PRIME = 1099511628211ull;

uint64_t fnv(uint64_t h, const void *data, size_t n) {
    const unsigned char *p = (const unsigned char *)data;
    for (size_t i = 0; i < n; i++)
        h = (h ^ p[i]) * FNV_PRIME;
    return h;
}

// The last few grids hashed, byte for byte, with their hashes. The states of a search
// mostly share a handful of grids, and comparing a grid with one of them costs far less
// than hashing it anew; the hash is the same either way.
struct HashMemo {
    enum { SLOTS = 4 };
    unsigned char grid[SLOTS][sizeof(Level::grid)];
    uint64_t hash[SLOTS];
    int used, next;
};

// The slot of m that holds the n bytes of grid, or -1.
static int memo_find(const HashMemo &m, const void *grid, size_t n) {
    for (int i = 0; i < m.used; i++)
        if (!memcmp(m.grid[i], grid, n)) return i;
    return -1;
}

// Keeps the n bytes of grid and their hash h in m, in place of the oldest.
static void memo_put(HashMemo *m, const void *grid, size_t n, uint64_t h) {
    memcpy(m->grid[m->next], grid, n);
    m->hash[m->next] = h;
    m->next = (m->next + 1) % HashMemo::SLOTS;
    if (m->used < HashMemo::SLOTS) m->used++;
}

uint64_t grid_hash(const uint8_t code[LEVEL_ROWS][LEVEL_COLS]) {
    static HashMemo memo;
    const size_t n = LEVEL_ROWS * LEVEL_COLS;
    int i = memo_find(memo, code, n);
    if (i >= 0) return memo.hash[i];
    uint64_t h = fnv(FNV_BASIS, code, n);
    memo_put(&memo, code, n, h);
    return h;
}

uint64_t play_grid_hash(const PlayState &p) {
    // Cells equal in every byte have equal codes: the memo compares whole cells.
    static HashMemo memo;
    const size_t n = sizeof p.level.grid;
    int i = memo_find(memo, p.level.grid, n);
    if (i >= 0) return memo.hash[i];
    uint64_t h = FNV_BASIS;
    for (int r = 0; r < LEVEL_ROWS; r++)
        for (int c = 0; c < LEVEL_COLS; c++)
            h = (h ^ p.level.grid[r][c].code) * FNV_PRIME;
    memo_put(&memo, p.level.grid, n, h);
    return h;
}

uint64_t snap_key(const Snap &s, uint64_t gh) {
    const PlayState &p = s.play;
    int32_t v[5] = {p.x, p.y, p.color, p.dx, p.dy};
    uint64_t h = fnv(gh, v, sizeof v);
    for (int i = 0; i < p.num_action; i++) {
        int32_t a[4] = {p.action[i].type, p.action[i].col, p.action[i].row, p.action[i].step == 0};
        h = fnv(h, a, sizeof a);
    }
    return h;
}

// 1 when the open cell (r, c) lies in a pit that is being laid: beside it in its row an
// egg hangs over a deadly cell.
static int laid_beside(int r, int c, int k) {
    if (r + 1 >= LEVEL_ROWS) return 0;
    for (int cc = c - 1; cc <= c + 1; cc += 2)
        if (cc >= 0 && cc < LEVEL_COLS && is_egg(cell_code(&level, r, cc)) &&
            block_kills(cell_code(&level, r + 1, cc), k))
            return 1;
    return 0;
}

// The room a person keeps from what kills: in the human mode a way that brings the ball
// within margin pixels across (and 2 up or down) of a deadly cell counts as a death, so
// that a key a few frames late does not kill. An open cell over a deadly one counts too,
// as the ball can only fall through it, but with laying_kills 0 not in a pit being laid,
// where the ball stands on the eggs beside it.
static int near_death(int margin, int laying_kills) {
    const int m = margin, k = ball.color;
    int r0 = std::max(0, (ball.y - 2) / TILE_H),
        r1 = std::min(LEVEL_ROWS - 1, (ball.y + BALL_H + 2) / TILE_H);
    int c0 = std::max(0, (ball.x - m) / TILE_W),
        c1 = std::min(LEVEL_COLS - 1, (ball.x + BALL_W + m) / TILE_W);
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++) {
            int code = cell_code(&level, r, c), below = r + 1 < LEVEL_ROWS ? cell_code(&level, r + 1, c) : 0;
            if (block_kills(code, k)) return 1;
            // An open cell or sandstone of the ball's own colour over a deadly cell is no floor.
            if (block_is(code, BLOCK_PASSABLE) && block_acts_on(code, k) && block_kills(below, k) &&
                (laying_kills || code != TILE_EMPTY || !laid_beside(r, c, k)))
                return 1;
        }
    return 0;
}

// The game's parts of a pass, all left out: no drawing, no frame clock (the search does
// not model the level timer, so no time-out), and a won test that ends the pass.
static const StepHooks no_hooks = {nullptr, nullptr, nullptr, nullptr, nullptr};

int play_pass(int margin, int laying_kills) {
    StepReport report;
    play_step(&no_hooks, 0, &report);
    if (report.won) return 1;
    if (report.died) return -1;
    return margin && near_death(margin, laying_kills) ? -1 : 0;
}
