// The level table of levels/README.md: for each level, its recorded solution's length
// and time left, the narrowest runs its ball passes through and the kinds of block it holds.
#include <algorithm>
#include <cstdio>
#include "levelsolve.h"
#include "levelsrc.h"
#include "play/blocks.h"
#include "shell/clock.h"

// The free run of cells for the ball of s (of its colour) through cell (r, c), across
// (dc = 1) or up and down (dr = 1), in cells.
static int free_run(const Snap &s, int r, int c, int dr, int dc) {
    const PlayState &p = s.play;
    auto free_cell = [&](int rr, int cc) {
        if (rr < 0 || cc < 0 || rr >= LEVEL_ROWS || cc >= LEVEL_COLS) return false;
        int code = p.level.grid[rr][cc].code;
        // What the ball is sent to hit does not narrow its way.
        return code == TILE_EMPTY || code == TILE_SMOKE + p.color || code == TILE_SANDSTONE + p.color ||
               code == TILE_SPIDER + p.color || code == TILE_SKORPION + p.color;
    };
    int n = 1;
    for (int i = 1; free_cell(r + dr * i, c + dc * i); i++)
        n++;
    for (int i = 1; free_cell(r - dr * i, c - dc * i); i++)
        n++;
    return n;
}

// The narrowest runs met so far on a way, across and up and down.
struct Narrowest {
    int w, h;
};

// A pass of the way for table_row: the runs through the ball's cell narrow the way's.
static void narrow_step(const Snap &s, int, int, const uint8_t (*)[LEVEL_COLS], void *ctx) {
    Narrowest *n = (Narrowest *)ctx;
    const PlayState &p = s.play;
    // Only where the ball lies wholly in one cell does a run say how much room it has.
    int r = p.y / TILE_H, c = p.x / TILE_W;
    if ((p.y + BALL_H - 1) / TILE_H == r && (p.x + BALL_W - 1) / TILE_W == c) {
        n->w = std::min(n->w, free_run(s, r, c, 0, 1));
        n->h = std::min(n->h, free_run(s, r, c, 1, 0));
    }
}

// One line of the level table for level n: its solution's length and time left, the
// narrowest free run the ball passes through across and up and down, and the kinds of
// block the level holds.
void table_row(int n, const Snap &start, const LevelSource &src, int margin) {
    int won = 0;
    std::vector<Event> path = read_solution(n, &won);
    Narrowest narrow = {99, 99};
    play_way(start, path, won, margin, narrow_step, &narrow);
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
           src.lvl.seconds, won, left, 100 * left / seconds, narrow.w, narrow.h, kinds.c_str());
}
