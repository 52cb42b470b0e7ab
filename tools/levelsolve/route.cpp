// The solver's recorded ways: a level's solution read back and played on the grid, and
// the route along it (the hits in their order) that the jitter bot follows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "levelsolve.h"
#include "play/blocks.h"

std::vector<Milestone> route;
int route_rest = 0;
std::vector<WayFrame> way_frames;
std::vector<Event> way_events;

static int milestone_done(const Milestone &m, const Snap &s, const uint8_t eff[LEVEL_ROWS][LEVEL_COLS]) {
    return m.colour_change ? s.play.color == m.color : eff[m.r][m.c] != m.code;
}

void advance_route(Snap *s) {
    if (route.empty()) return;
    uint8_t eff[LEVEL_ROWS][LEVEL_COLS];
    effective_grid(*s, eff);
    // Milestones count strictly in order, several at once if already met. The index never goes
    // back, so a colour change stays counted after the ball takes another colour.
    while (s->mile < (int)route.size() && milestone_done(route[(size_t)s->mile], *s, eff))
        s->mile++;
}

int work_left(const Snap &s) {
    if (s.mile < (int)route.size()) return (int)route.size() - s.mile + route_rest;
    uint8_t code[LEVEL_ROWS][LEVEL_COLS];
    if (route.empty()) {
        grid_codes(s.play, code);
    } else {
        // Past the route's end, hits count as the route counted them: from the grid its
        // animations leave in their first frame.
        effective_grid(s, code);
    }
    return remaining_hits(code);
}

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
            // 18 is the length of the phrase found, so atoi starts at the number.
            if (won) *won_frame = atoi(won + 18);
            continue;
        }
        int frame;
        char act[16], key[16];
        if (sscanf(line, "%d %15s %15s", &frame, act, key) != 3) continue;
        // A release gives 0 whatever its key: "40 release left" becomes frame 40, dx 0.
        int dx = !strcmp(act, "release") ? 0 : !strcmp(key, "left") ? -1 : 1;
        out.push_back({-1, frame, dx});
    }
    fclose(f);
    return out;
}

void play_way(const Snap &start, const std::vector<Event> &path, int won, int margin, int laying_kills,
              WayStep step, void *ctx) {
    static Snap s;
    copy_snap(&s, start);
    uint8_t before[LEVEL_ROWS][LEVEL_COLS];
    size_t next = 0;
    int held = 0;
    for (int frame = 1; frame <= won; frame++) {
        // An event of hook frame 12 steers pass 13. The events must be in frame order, since one
        // whose frame has passed would hold up those after it.
        while (next < path.size() && path[next].frame == frame - 1)
            s.play.dx = held = path[next++].dx;
        effective_grid(s, before);
        const int colour = s.play.color;
        restore_play(&s.play);
        // A win or a death ends the way before step sees that pass.
        if (play_pass(margin, laying_kills)) break;
        save_play(&s.play);
        step(s, held, colour, before, ctx);
    }
}

// A pass of the way for build_route: the blocks it changed and the colour it took go on
// the route, and the pass on the way frames.
static void route_step(const Snap &s, int held, int colour, const uint8_t before[LEVEL_ROWS][LEVEL_COLS],
                       void *) {
    const PlayState &p = s.play;
    uint8_t after[LEVEL_ROWS][LEVEL_COLS];
    effective_grid(s, after);
    for (int r = 0; r < LEVEL_ROWS; r++)
        for (int c = 0; c < LEVEL_COLS; c++) {
            int k = before[r][c];
            int block = block_is(k, BLOCK_TARGET) || is_egg(k);
            if (block && after[r][c] != k) route.push_back({0, r, c, k, 0});
        }
    if (p.color != colour) {
        // The changer that gave the colour: the one of that colour the ball's probes touch.
        int cr = -1, cc = -1;
        for (int r = std::max(0, (p.y - 3) / TILE_H);
             r <= std::min(LEVEL_ROWS - 1, (p.y + BALL_H + 3) / TILE_H); r++)
            for (int c = std::max(0, (p.x - 3) / TILE_W);
                 c <= std::min(LEVEL_COLS - 1, (p.x + BALL_W + 3) / TILE_W); c++)
                if (p.level.grid[r][c].code == TILE_CRUCIFIX + p.color) cr = r, cc = c;
        if (cr >= 0) route.push_back({1, cr, cc, 0, p.color});
    }
    route_rest = remaining_hits(after);
    way_frames.push_back({p.x, p.y, p.color, p.dx, p.dy, held, (int)route.size()});
}

void build_route(const Snap &start, const std::vector<Event> &path, int won, int margin) {
    route.clear();
    route_rest = 0;
    way_frames.clear();
    way_events = path;
    const PlayState &p = start.play;
    way_frames.push_back({p.x, p.y, p.color, p.dx, p.dy, 0, 0});
    play_way(start, path, won, margin, 0, route_step, nullptr);
    // A way played to its won test leaves nothing after the route.
    if ((int)way_frames.size() >= won) route_rest = 0;
}
