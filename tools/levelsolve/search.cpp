// The solver's beam search over the player's steering: one decision per frame (keep the
// keys, press or release), each played as a pass of the game on a copy of the play
// state; equal states merge, and the beam keeps the best by the estimate.
#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>
#include "levelsolve.h"
#include "levelsrc.h"

// How long a way to a goal goes on once there.
enum { SETTLE_FRAMES = 6 * HUMAN_FRAMES };

// The steering events of the search in hand, each with the one before it.
static std::vector<Event> events;

int play_late(Snap *b, int hook, int ev, int margin) {
    if (b->lag_won) return 0;
    if (ev != -2) {
        b->lag_at = hook + MAX_LAG;
        b->lag_dx = ev;
    }
    restore_play(&b->play);
    if (b->lag_at == hook) ball.dx = b->lag_dx;
    int outcome = play_pass(margin);
    if (outcome < 0) return -1;
    if (outcome > 0) {
        b->lag_won = 1;
        return 0;
    }
    save_play(&b->play);
    advance_route(b);
    return 0;
}

// The estimate of a late world: nothing left once it has won.
static Estimate late_estimate(const Snap &b) { return b.lag_won ? Estimate{0, 0} : estimate(b); }

// Identity of a late world: its play state and the event still on its way.
static uint64_t late_key(const Snap &b, int frame) {
    int32_t v[3] = {b.lag_at - frame, b.lag_dx, b.lag_won};
    return fnv(snap_key(b, play_grid_hash(b.play)), v, sizeof v);
}

// Identity of a state for merging: its play state, and in the human mode the key held
// and how soon the next event may come.
static uint64_t state_key(const Snap &s, uint64_t gh, int frame, int human) {
    uint64_t h = snap_key(s, gh);
    if (!human) return h;
    int32_t v[3] = {s.held, std::min((int)HUMAN_FRAMES, frame - s.last_ev), s.mile};
    return fnv(h, v, sizeof v);
}

// The events that led to the recorded event hist, in order.
static std::vector<Event> path_to(int hist) {
    std::vector<Event> p;
    for (int e = hist; e >= 0; e = events[e].parent)
        p.push_back(events[e]);
    std::reverse(p.begin(), p.end());
    return p;
}

// 1 when state a ranks before b: by the estimate, then by fewer steering events.
static bool ranks_before(const Snap &a, const Snap &b) {
    if (est_less(a.h, b.h)) return true;
    if (est_less(b.h, a.h)) return false;
    return a.events < b.events;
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
    uint64_t gh = play_grid_hash(beam[0].play);
    beam[0].key = state_key(beam[0], gh, o.first, o.human);
    beam[0].h = estimate(beam[0]);
    if (robust) beam[0].h = est_max(beam[0].h, late_estimate(beam_b[0]));
    const int width = o.width;
    next.reserve((size_t)width * 3);
    Snap child;
    Estimate best_h = beam[0].h;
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
                        if (dx != s.play.dx) choice[nc++] = dx;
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
                restore_play(&s.play);
                if (ev != -2) ball.dx = ev;
                int outcome = play_pass(o.margin);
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
                copy_search(&child, s);
                save_play(&child.play);
                advance_route(&child);
                child.ev_frame = -1;
                if (made) {
                    child.ev_frame = hook;
                    child.ev_dx = ev;
                    child.events = s.events + 1;
                    child.last_ev = hook;
                    child.held = ev < 0 ? -1 : ev > 0 ? 1 : 0;
                }
                uint64_t g = play_grid_hash(child.play);
                child.key = state_key(child, g, frame, o.human);
                if (robust) {
                    copy_snap(&child_b, beam_b[bi]);
                    sims++;
                    if (play_late(&child_b, hook, ev, o.margin) < 0) {
                        deaths++;
                        continue;
                    }
                    child.key ^= late_key(child_b, frame) * 31;
                }
                if (!seen.insert(child.key).second) continue;
                child.h = estimate(child);
                if (robust) {
                    child.h = est_max(child.h, late_estimate(child_b));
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
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return ranks_before(next[a], next[b]); });
        // The beam is shared out by hits still needed: half for the states furthest on,
        // and shares for those one, two or three hits behind, so that a hit that leads
        // into a dead end does not take every other way out of the search.
        std::vector<size_t> chosen;
        {
            static const double SHARE[4] = {0.5, 0.25, 0.15, 0.1};
            long best_rem = next[order[0]].h.left;
            int taken[4] = {0, 0, 0, 0};
            std::vector<char> used(order.size(), 0);
            for (size_t i = 0; i < order.size() && chosen.size() < (size_t)width; i++) {
                long band = next[order[i]].h.left - best_rem;
                if (band > 3) continue;
                if (taken[band] >= SHARE[band] * width) continue;
                taken[band]++;
                used[i] = 1;
                chosen.push_back(order[i]);
            }
            for (size_t i = 0; i < order.size() && chosen.size() < (size_t)width; i++)
                if (!used[i]) chosen.push_back(order[i]);
            std::sort(chosen.begin(), chosen.end(),
                      [&](size_t a, size_t b) { return ranks_before(next[a], next[b]); });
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
        if (o.goal_hits >= 0 && settle < 0 && beam[0].h.left <= o.goal_hits) settle = frame + SETTLE_FRAMES;
        if (o.goal_hits >= 0 && (frame == settle || frame == o.frame_limit)) {
            res.ok = 1;
            res.won_frame = frame;  // here: the frame the way ends at
            res.path = path_to(beam[0].hist);
            res.hits_left = work_left(beam[0]);
            return res;
        }
        if (o.verbose && (beam[0].h.left != best_h.left || frame % 500 == 0)) {
            fprintf(stderr,
                    "  frame %d: %ld hits left, estimate %ld, beam %zu; best ball at (%d, %d), %s; %ld of "
                    "%ld moves died\n",
                    frame, beam[0].h.left, beam[0].h.dist, beam.size(), beam[0].play.x, beam[0].play.y,
                    color_name(beam[0].play.color), deaths, sims);
        }
        best_h = beam[0].h;
        if (o.verbose > 1 && frame % 2000 == 0) {
            // The best state's grid, for a look at where the search is stuck.
            for (int r = 0; r < VISIBLE_ROWS; r++) {
                char row[VISIBLE_COLS + 1];
                for (int c = 0; c < VISIBLE_COLS; c++) {
                    int k = beam[0].play.level.grid[r][c].code;
                    row[c] = k == 0 ? '.' : k <= TILE_WALL_LAST ? '#' : (char)('A' + k % 26);
                    if (beam[0].play.x / TILE_W == c && beam[0].play.y / TILE_H == r) row[c] = '@';
                }
                row[VISIBLE_COLS] = 0;
                fprintf(stderr, "    %s\n", row);
            }
        }
    }
    if (o.verbose) fprintf(stderr, "  out of time\n");
    return res;
}
