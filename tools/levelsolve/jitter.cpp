// The jitter check's bot: it plays a level as a person with slow hands, planning afresh
// from the real state every HUMAN_FRAMES frames while each of its key events lands up to
// MAX_LAG frames late. With a route it has seen the way and goes for the recorded hits in
// their order; with none it finds its own way, to whichever hits it can reach next.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "levelsolve.h"
#include "levelsrc.h"

// How far a plan of the bot's own looks ahead, in frames.
enum { REPLAN_HORIZON = 700 };

// 1 when the events of `plan` from hook frame `first` on, played from `start`, bring
// the level to at most `goal` hits left (or win it) by the plan's end, without coming
// within margin pixels of death; and, given a late world `late`, without its coming near
// death either while the events land MAX_LAG frames late.
static int plan_holds(const Snap &start, const Snap *late, int first, const Found &plan, int goal,
                      int margin) {
    if (goal < 0) return 0;
    static Snap s, b;
    copy_snap(&s, start);
    if (late) copy_snap(&b, *late);
    size_t next = 0;
    int reached = 0, late_done = late == nullptr;
    // The late world may reach the goal up to MAX_LAG frames after the plan's end.
    for (int frame = first + 1; frame <= plan.won_frame + MAX_LAG; frame++) {
        while (next < plan.path.size() && plan.path[next].frame < frame - 1)
            next++;
        int ev = -2;
        if (next < plan.path.size() && plan.path[next].frame == frame - 1) ev = plan.path[next++].dx;
        if (!reached) {
            if (frame > plan.won_frame) return 0;
            if (ev != -2) s.play.dx = ev;
            restore_play(&s.play);
            int outcome = play_pass(margin);
            if (outcome < 0) return 0;
            if (outcome > 0) {
                reached = 1;
            } else {
                save_play(&s.play);
                advance_route(&s);
                reached = work_left(s) <= goal;
            }
        }
        if (!late_done) {
            if (play_late(&b, frame - 1, ev, margin) < 0) return 0;
            late_done = b.lag_won || work_left(b) <= goal;
        }
        if (reached && late_done) return 1;
    }
    return 0;
}

// A plan for the bot. When every way keeps too close to what kills (a late key has
// brought the ball nearer than the margin), a person still steers for the way out that
// is left: the search is run again with less room than o.margin, down to none, and then,
// if no way lives with late keys too, for a way that lives with keys on time.
static Found solve_in_danger(const Snap &start, const SearchOptions &o) {
    Found plan = solve(start, o);
    SearchOptions on_time = o;
    on_time.late = nullptr;
    const SearchOptions *tries[2] = {&o, &on_time};
    for (const SearchOptions *p : tries) {
        SearchOptions less = *p;
        for (int m = p == &o ? o.margin / 2 : o.margin; !plan.ok; m /= 2) {
            less.margin = m;
            plan = solve(start, less);
            if (m == 0) break;
        }
        if (plan.ok || !o.late) break;
    }
    return plan;
}

// The recorded way, picked up from `s` at hook frame `hook`: the frame of the way whose
// ball is nearest to this one (same colour, direction and milestone), and the way's
// events from there on, moved to now, with one event first if the key held differs.
// Returns 0 when no frame of the way is near enough or the pace would break.
static int follow_way(const Snap &s, int hook, Found *plan) {
    const PlayState &p = s.play;
    // Past the end of a cut route there is no more of the way to follow.
    if (route_rest > 0 && s.mile >= (int)route.size()) return 0;
    int best = -1, best_d = 13;
    for (size_t f = 0; f < way_frames.size(); f++) {
        const WayFrame &w = way_frames[f];
        if (w.mile != s.mile || w.color != p.color || w.dy != p.dy) continue;
        int d = abs(w.x - p.x) + abs(w.y - p.y) + (w.held != s.held ? 4 : 0) + (w.dx != p.dx ? 4 : 0);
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
    // The plan ends two milestones on, or at the won test (or the end of a cut route).
    int goal = std::max(0, (int)route.size() - s.mile - 2) + route_rest, end = (int)way_frames.size() - 1;
    for (size_t f = (size_t)best; f < way_frames.size(); f++)
        if ((int)route.size() - way_frames[f].mile + route_rest <= goal) {
            end = (int)f;
            break;
        }
    plan->ok = 1;
    // A little later than the way itself, for a ball a few pixels off its line.
    plan->won_frame = end + shift + 2 * HUMAN_FRAMES;
    plan->hits_left = goal;
    return 1;
}

// A bot that plays as a person with slow hands: every HUMAN_FRAMES frames it plans
// afresh from the real state (a short beam search at the human pace, to two hits further
// on), and issues the events its plan makes in the next HUMAN_FRAMES frames; each lands
// 0 to max_lag frames late, at random (MAX_LAG in the check; 0 records a way at keys on
// time that was planned to live with late ones). The events already issued count as done
// for its next plan, though they may not have landed yet. Returns the pass whose won test
// completed the level, 0 when the ball died and -1 when time ran out; `landed` gets the
// events as they reached the game.
int jitter_run(const Snap &start, int limit, unsigned seed, int width, int margin, int max_lag,
               std::vector<Event> *landed) {
    uint64_t rng = 0x9E3779B97F4A7C15ull * (seed + 1);
    auto lag = [&] {
        rng ^= rng << 13;
        rng ^= rng >> 7;
        rng ^= rng << 17;
        return (int)(rng % (unsigned)(max_lag + 1));
    };
    static Snap real, plan_start, late;
    copy_snap(&real, start);
    int held = 0, last_issue = LONG_AGO, planned_dx = start.play.dx;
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
            plan_start.play.dx = planned_dx;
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
            while (plan_start.mile < (int)route.size() && estimate(plan_start).dist == UNREACHABLE)
                plan_start.mile++;
            real.mile = late.mile = plan_start.mile;
            // The plan in hand stands while its goal is still ahead and it still reaches
            // it from the real state, with its events on time and late alike. Otherwise
            // the bot picks up the recorded way where its ball is, if that way holds from
            // here, or searches a way of its own to the milestones two on.
            if (!plan.ok || hook >= plan.won_frame || work_left(plan_start) <= plan_goal ||
                !plan_holds(plan_start, &late, hook, plan, plan_goal, margin)) {
                Found way;
                if (follow_way(plan_start, hook, &way) &&
                    plan_holds(plan_start, &late, hook, way, way.hits_left, margin)) {
                    plan = way;
                    plan_goal = way.hits_left;
                } else {
                    int hits = work_left(plan_start);
                    SearchOptions o = {1,
                                       margin,
                                       hook,
                                       std::min(limit, hook + REPLAN_HORIZON),
                                       width,
                                       0,
                                       std::max(0, hits - 2),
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
                real.play.dx = pending[i].dx;
                landed->push_back({-1, hook, pending[i].dx});
                pending.erase(pending.begin() + (long)i);
            } else {
                i++;
            }
        }
        restore_play(&real.play);
        int outcome = play_pass(0);  // the real game: only a real death counts
        if (outcome < 0) {
            fprintf(stderr, "  the bot's ball died at frame %d: (%d, %d), %s, dx %d, dy %d\n", frame,
                    real.play.x, real.play.y, color_name(real.play.color), real.play.dx, real.play.dy);
            return 0;
        }
        if (outcome > 0) {
            if (held) landed->push_back({-1, std::max(hook, last_issue + MAX_LAG + 1), 0});
            return frame;
        }
        save_play(&real.play);
        advance_route(&real);
        // A bounce turns dx round; the bot's next plan starts from what the game did.
        if (pending.empty()) planned_dx = real.play.dx;
    }
    return -1;
}
