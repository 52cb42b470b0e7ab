// What the level solver's files share: the play state snapshot, the estimate, the route,
// the beam search and its results, the replay check, the jitter bot and the level table.
// Each section names the file that owns it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "play/run_state.h"

struct LevelSource;

// The estimated cost still ahead of a state (estimate.cpp), ranked by work left first,
// then by distance.
struct Estimate {
    long left;  // hits (or route milestones) still needed; 2 more when heading into a
                // deadly cell, 3 more when no hit can be reached
    long dist;  // then the distance to the next of them, in frames (UNREACHABLE: none)
};

// ---- snap.cpp: play state snapshots and one pass of play ----------------------

// A state of the search: everything that decides how play goes on (the grid, the ball,
// the animations, whose first frame changes the grid, and the score), and the search's
// own fields.
struct Snap {
    PlayState play;
    int held;      // the key held down: -1 left, +1 right, 0 none
    int last_ev;   // hook frame of the last steering event (a long way back at the start)
    int hist;      // last steering event that led here, -1 for none
    int ev_frame;  // a steering event made on the way here, not yet recorded (-1: none)
    int ev_dx;
    uint64_t key;  // identity for merging equal states
    Estimate h;    // estimated remaining cost
    int events;    // steering events so far
    int mile;      // with a route: the first of its milestones not yet reached
    // In the late world of a robust search: the steering event still on its way (it lands
    // at hook frame lag_at), and whether this world has already won.
    int lag_at, lag_dx, lag_won;
};

// Copies a state: its play state with only the live animations, and the search's fields.
void copy_snap(Snap *to, const Snap &from);
// Copies only the search's fields of a state, for one whose play state is saved anew.
void copy_search(Snap *to, const Snap &from);
// The tile codes of p's grid.
void grid_codes(const PlayState &p, uint8_t code[LEVEL_ROWS][LEVEL_COLS]);
// The grid of s as its queued animations leave it in their first frame, so that a hit
// counts from the frame it is made in.
void effective_grid(const Snap &s, uint8_t code[LEVEL_ROWS][LEVEL_COLS]);
// FNV-1a's start value.
const uint64_t FNV_BASIS = 1469598103934665603ull;
// FNV-1a of n bytes, from h on.
uint64_t fnv(uint64_t h, const void *data, size_t n);
// The hash of a grid's codes.
uint64_t grid_hash(const uint8_t code[LEVEL_ROWS][LEVEL_COLS]);
// The hash of p's grid: grid_hash of its codes.
uint64_t play_grid_hash(const PlayState &p);
// The identity of s's play state, from its grid's hash gh: the ball and the animations.
uint64_t snap_key(const Snap &s, uint64_t gh);
// One pass of play from the moment after its input, on the grid alone: play_step with no
// hooks, then in the human mode (margin > 0) the test that the ball keeps margin pixels
// from what kills. Returns 1 when the level was won at the won test, -1 when the ball
// died or came too near death, 0 otherwise. With laying_kills 0 the open cells of a pit
// being laid with eggs are not near death: the ball crosses such a pit on its eggs.
int play_pass(int margin, int laying_kills = 1);

// ---- estimate.cpp: the distance estimate ----------------------------------------

// The distance part of the estimate of a state from which no hit can be reached.
const long UNREACHABLE = 99999;

// Hits still needed: a spider takes one, a skorpion two.
int remaining_hits(const uint8_t code[LEVEL_ROWS][LEVEL_COLS]);
// 1 when code is an egg.
int is_egg(int code);
// The estimate of a state: the work left, then the distance to the next hit (or the
// route's next milestone), taken on the grid its animations leave in their first frame.
Estimate estimate(const Snap &s);
// 1 when a ranks before b: less work left, or as much and a shorter distance.
int est_less(const Estimate &a, const Estimate &b);
// The later-ranking of a and b.
Estimate est_max(const Estimate &a, const Estimate &b);

// ---- search.cpp: the beam search ------------------------------------------------

// A person's pace: a key is held for at least this many frames, and steering events
// come at least this many frames apart. The human mode keeps one key down at a time:
// from no key it presses Left or Right, from a held key it releases it.
enum { HUMAN_FRAMES = 8 };
// The jitter check's slow hands: each key event lands 0 to MAX_LAG frames late (at the
// game's pace of about 15.6 ms a frame, up to about 110 ms).
enum { MAX_LAG = 7 };
// The last event of a start state: long enough ago for any key.
const int LONG_AGO = -1000000;

// A steering event: at hook frame `frame`, dx becomes `dx` (press left, press right or
// release). `parent` is the event before it.
struct Event {
    int parent;
    int frame;
    int dx;
};

// What a search found.
struct Found {
    int ok;
    int won_frame;            // the pass whose won test completed the level
    std::vector<Event> path;  // in order
    int hits_left;            // with goal_hits: the hits left where the way ends
};

// How a search runs.
struct SearchOptions {
    int human;        // 1: keys held and events spaced HUMAN_FRAMES apart
    int margin;       // the pixels the ball keeps from what kills (0: only a death counts)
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
// -2 for none) lands MAX_LAG frames on, keeping margin pixels from what kills. Returns
// -1 when that world dies.
int play_late(Snap *b, int hook, int ev, int margin);
// The beam search from `start` (at hook frame o.first; its held and last_ev say what the
// keys are doing). Returns the way to the won test, or with goal_hits set, the way to the
// best state of the first frame that reaches the goal or of the last frame played.
Found solve(const Snap &start, const SearchOptions &o);

// ---- route.cpp: recorded ways and the route along them -------------------------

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
extern std::vector<Milestone> route;
// The hits still left where the route ends: 0 when it runs to the won test, more when
// the recorded way came too near death before that and the route was cut there.
extern int route_rest;

// The recorded way frame by frame, for the bot to pick up where its own play stands:
// after each pass, the ball, the key held and the milestones reached.
struct WayFrame {
    int x, y, color, dx, dy, held, mile;
};
extern std::vector<WayFrame> way_frames;
// The recorded way's events.
extern std::vector<Event> way_events;

// Moves the state's route index past every milestone it has reached.
void advance_route(Snap *s);
// What is left to do: with a route its milestones still ahead and the hits left after
// its end; past a cut route's end, and with no route, the hits still needed.
int work_left(const Snap &s);
// The recorded solution of level n as steering events, or an empty list; won_frame gets
// the frame its header says the level is completed at.
std::vector<Event> read_solution(int n, int *won_frame);
// What play_way calls after every pass of a way but the last: the state, the key held,
// and the colour and the grid (with its animations' first frames) before the pass.
typedef void (*WayStep)(const Snap &s, int held, int colour, const uint8_t before[LEVEL_ROWS][LEVEL_COLS],
                        void *ctx);
// Plays the recorded way `path` from `start` on the grid up to its won test (or till the
// ball comes within margin pixels of death, as play_pass counts it with laying_kills),
// calling step after every pass but the last.
void play_way(const Snap &start, const std::vector<Event> &path, int won, int margin, int laying_kills,
              WayStep step, void *ctx);
// The route and the way frames of the recorded solution `path` from `start`: each spider,
// skorpion or egg it hits or pushes and each colour it takes, in order, up to where the
// way comes within margin pixels of death. The open cells of a pit that is being laid do
// not end it: eggs are pushed out over their pits beside them, and the way goes on.
void build_route(const Snap &start, const std::vector<Event> &path, int won, int margin);

// ---- replay.cpp: timeline output and the replay check --------------------------

// A way as the lines of a solution file.
std::string timeline_text(const Found &f);

// Where a replay ended: the hook frame of its won test (0: none), and the lives and the
// timer then.
struct ReplayEnd {
    int completed_frame;
    int lives_then;
    int timer_then;
};

// Replays f through play_game from level n's code, with its events pushed at their hook
// frames, for up to limit frames; 1 when it completes the level at f's won frame with
// every life and time left. end gets where it ended.
int check_by_replay(int n, const Found &f, int limit, ReplayEnd *end);

// ---- jitter.cpp: the jitter bot -------------------------------------------------

// Plays the level from `start` as a person with slow hands, following the route (if there
// is one; else to the hits the plans find), with plans of
// the given beam width that keep margin pixels from what kills, while its keys land 0 to
// max_lag frames late. Returns the pass whose won test completed the level, 0 when the
// ball died and -1 when time ran out; `landed` gets the events as they reached the game.
int jitter_run(const Snap &start, int limit, unsigned seed, int width, int margin, int max_lag,
               std::vector<Event> *landed);

// ---- table.cpp: the level table -------------------------------------------------

// Prints level n's row of the level table, from its recorded solution played from start.
void table_row(int n, const Snap &start, const LevelSource &src, int margin);
