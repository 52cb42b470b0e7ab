// The level table of levels/README.md: for each level, its limit in real time, its
// recorded solution's length and the real time it leaves, both jitter bots' results, the
// narrowest runs its ball passes through and the kinds of block it holds.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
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

// Level n's result in a jitter results file of levels/ ("9/10"), "-" when it has none.
static std::string jitter_result(const char *file, const char *tag, int n) {
    std::ifstream in(std::string(XZ_LEVELS_DIR) + "/" + file);
    std::string line, head = std::string(tag) + " level " + std::to_string(n) + " (";
    while (std::getline(in, line)) {
        if (line.compare(0, head.size(), head) != 0) continue;
        size_t at = line.find("): ");
        if (at != std::string::npos) return line.substr(at + 3, line.find(' ', at + 3) - at - 3);
    }
    return "-";
}

// One line of the level table for level n: its limit and the real time that takes at
// the game's pace, its solution's length and the real time left beyond it, both jitter
// bots' results, the narrowest free run the ball passes through across and up and down,
// and the kinds of block the level holds.
void table_row(int n, const Snap &start, const LevelSource &src, int margin) {
    int won = 0;
    std::vector<Event> path = read_solution(n, &won);
    Narrowest narrow = {99, 99};
    play_way(start, path, won, margin, 1, narrow_step, &narrow);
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
    const int seconds = 60 * src.lvl.minutes + src.lvl.seconds;
    const long limit_frames = (long)TIMER_FRAMES * seconds;
    const long real_limit = limit_frames * REAL_FRAME_US / 1000000,
               real_left = (limit_frames - won) * REAL_FRAME_US / 1000000;
    printf("| %d | %s | %d:%02d (%ld s) | %d | %ld s (%ld %%) | %s | %s | %d x %d | %s |\n", n,
           src.name.c_str(), src.lvl.minutes, src.lvl.seconds, real_limit, won, real_left,
           100 * (limit_frames - won) / limit_frames, jitter_result("jitter.txt", "jitter", n).c_str(),
           jitter_result("jitter-own.txt", "own", n).c_str(), narrow.w, narrow.h, kinds.c_str());
}
