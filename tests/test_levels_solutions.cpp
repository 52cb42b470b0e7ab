// The shipped levels: every level code starts the game at its level, and every level's
// recorded solution keeps to a person's pace and, replayed through the real game loop
// from that code, completes the level at its recorded frame, in time, without losing a
// life, with the score, the lives and the screen at its won test and the score and lives
// at its end that the golden trace of the same run holds. Its limit leaves a person time
// beyond that way, and its way comes near every block that is not a wall. At most two
// levels are mirror images of themselves, and both jitter bots' committed results are of
// the levels as they are now, and fair.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "app/run.h"
#include "effects/stars.h"
#include "harness.h"
#include "play/ball.h"
#include "play/blocks.h"
#include "play/game.h"
#include "play/level.h"
#include "screens/codes.h"
#include "shell/clock.h"
#include "shell/startup.h"

namespace {

// Starts a game as the menu does: the current code picks the start level.
void start_with_code(const char *code) {
    strcpy(curpasswd, code);
    curlevel = get_password_level();
    // The ball keeps its sideways step across level loads; a game begins with it still.
    ball.dx = 0;
}

// The screen's hash as the golden trace takes it: XXH3 over the pixel rows.
std::string screen_hash() {
    char hex[20];
    snprintf(hex, sizeof hex, "%016llx", (unsigned long long)harness_screen_hash());
    return hex;
}

// What one frame line of a golden trace holds: "<frame> <screen hash> f.. r.. sc<score>
// l<lives> ...".
struct FrameStats {
    int frame = 0;
    std::string hash;
    int score = -1, lives = -1;
};

// The stats of hook frame `frame` in level n's golden trace, and of its last frame.
void trace_stats(int n, int frame, FrameStats *at, FrameStats *last) {
    std::ifstream in(std::string(XZ_SOURCE_DIR) + "/tests/golden/level" + std::to_string(n) + ".trace");
    std::string line;
    while (std::getline(in, line)) {
        FrameStats f;
        char hash[32];
        if (sscanf(line.c_str(), "%d %31s %*s %*s sc%d l%d", &f.frame, hash, &f.score, &f.lives) != 4)
            continue;
        f.hash = hash;
        if (f.frame == frame) *at = f;
        *last = f;
    }
}

int same_grid(const Level &a, const Level &b) { return memcmp(a.grid, b.grid, sizeof a.grid) == 0; }

// How near the way a block must stand to matter, in cells across and up and down.
const int NEAR_CELLS = 2;

// The blocks of lvl, walls aside, that stand more than NEAR_CELLS cells from every cell
// in `reached`, one "kind colour (row R, column C)" each; "" when there is none.
std::string stray_blocks(const Level &lvl, const bool reached[LEVEL_ROWS][LEVEL_COLS]) {
    std::string strays;
    for (int r = 0; r < LEVEL_ROWS; r++)
        for (int c = 0; c < LEVEL_COLS; c++) {
            int code = cell_code(&lvl, r, c);
            if (code == TILE_EMPTY || (code >= TILE_WALL && code <= TILE_WALL_LAST)) continue;
            bool near = false;
            for (int rr = std::max(0, r - NEAR_CELLS); rr <= std::min(LEVEL_ROWS - 1, r + NEAR_CELLS); rr++)
                for (int cc = std::max(0, c - NEAR_CELLS); cc <= std::min(LEVEL_COLS - 1, c + NEAR_CELLS);
                     cc++)
                    near = near || reached[rr][cc];
            if (near) continue;
            const BlockKind *kind = block_kind(code);
            strays += std::string(" ") + (kind ? kind->name : "code") + " " +
                      std::to_string(block_colour(code)) + " (row " + std::to_string(r) + ", column " +
                      std::to_string(c) + ")";
        }
    return strays;
}

// FNV-1a (64 bits) of the bytes of text, from h on: the hash the jitter check names a
// level's source and solution by.
uint64_t fnv1a(uint64_t h, const std::string &text) {
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

// A person's pace: one arrow key down at a time, each held at least 8 frames, and
// every key event at least 8 frames after the one before. Returns "" or the fault.
std::string pace_fault(const Timeline &t) {
    const int MIN_FRAMES = 8;
    SDLKey held = SDLK_UNKNOWN;
    for (size_t i = 0; i < t.size(); i++) {
        const ScriptEvent &e = t[i];
        std::string at = "frame " + std::to_string(e.frame) + ": ";
        if (e.key != SDLK_LEFT && e.key != SDLK_RIGHT) return at + "not an arrow key";
        if (i > 0 && e.frame - t[i - 1].frame < MIN_FRAMES) return at + "too soon after the event before";
        if (e.type == SDL_KEYDOWN) {
            if (held != SDLK_UNKNOWN) return at + "a second key pressed while one is held";
            held = e.key;
        } else {
            if (held != e.key) return at + "a release of a key not held";
            held = SDLK_UNKNOWN;
        }
    }
    return held == SDLK_UNKNOWN ? "" : "a key is never released";
}

// The frame recorded in the solution's header: "won test of frame N".
int recorded_won_frame(const std::string &text) {
    const char *tag = "won test of frame ";
    size_t at = text.find(tag);
    return at == std::string::npos ? 0 : atoi(text.c_str() + at + strlen(tag));
}
}  // namespace

TEST(LevelSolutionPace, RejectsWhatNoHandCanDo) {
    struct Case {
        Timeline t;
        bool ok;
    } cases[] = {
        {{press(10, SDLK_LEFT), release(18, SDLK_LEFT), press(26, SDLK_RIGHT), release(40, SDLK_RIGHT)},
         true},
        {{}, true},
        {{press(10, SDLK_LEFT), release(17, SDLK_LEFT)}, false},
        {{press(10, SDLK_LEFT), release(20, SDLK_LEFT), press(23, SDLK_RIGHT), release(40, SDLK_RIGHT)},
         false},
        {{press(10, SDLK_LEFT), press(20, SDLK_RIGHT), release(30, SDLK_RIGHT)}, false},
        {{press(10, SDLK_LEFT), release(20, SDLK_RIGHT)}, false},
        {{release(10, SDLK_LEFT)}, false},
        {{press(10, SDLK_LEFT)}, false},
        {{press(10, SDLK_UP), release(20, SDLK_UP)}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.ok, pace_fault(c.t).empty()) << pace_fault(c.t);
}

TEST(LevelCodes, EachCodeStartsTheGameAtItsLevel) {
    harness_init();
    // One level, and one code, for each level source.
    int sources = 0;
    while (!harness_read_file(std::string(XZ_SOURCE_DIR) + "/levels/level" + std::to_string(sources) + ".txt")
                .empty())
        sources++;
    ASSERT_EQ(sources, numpassword);
    for (int n = -1; n < numpassword; n++) {
        // n = -1: a code that is not in the table starts at level 0.
        int want = n < 0 ? 0 : n;
        char file[64];
        snprintf(file, sizeof file, "./data/level/level%d.dat", want);
        Level expected;
        ASSERT_EQ(1, load_level(file, &expected)) << file;
        start_with_code(n < 0 ? "plumes" : passwd[n]);
        EXPECT_EQ(want, curlevel) << (n < 0 ? "unknown code" : passwd[n]);
        int shown = -1, grid_ok = 0;
        harness_run(play_game, {}, 2, [&] {
            shown = curlevel;
            grid_ok = same_grid(level, expected);
        });
        EXPECT_EQ(want + 1, shown) << "level number in play for code " << (n < 0 ? "plumes" : passwd[n]);
        EXPECT_TRUE(grid_ok) << "the game did not load " << file;
    }
}

// A level's start is fair: left alone for its first 3 seconds, the ball keeps its colour
// and its life, and never comes within 2 pixels of a skull or a changer of another
// colour.
TEST(LevelStart, LeftAloneTheBallMeetsNoChangerSkullOrDeathInItsFirstThreeSeconds) {
    harness_init();
    for (int n = 0; n < numpassword; n++) {
        start_with_code(passwd[n]);
        std::string fault;
        int start_color = -1;
        auto watch = [&] {
            if (curlevel != n + 1 || !fault.empty()) return;
            if (start_color < 0) start_color = ball.color;
            if (lives != START_LIVES || ball.color != start_color) {
                fault = "frame " + std::to_string(harness_frame) + ": the ball lost its life or its colour";
                return;
            }
            int x0 = ball.x - 2, x1 = ball.x + (int)ball.w + 2, y0 = ball.y - 2,
                y1 = ball.y + (int)ball.h + 2;
            for (int r = std::max(0, y0 / TILE_H); r <= y1 / TILE_H && r < LEVEL_ROWS; r++)
                for (int c = std::max(0, x0 / TILE_W); c <= x1 / TILE_W && c < LEVEL_COLS; c++) {
                    int code = cell_code(&level, r, c);
                    const BlockKind *kind = block_kind(code);
                    int changer = kind && kind->rule == RULE_CHANGE && block_acts_on(code, ball.color);
                    int skull = block_is(code, BLOCK_DEADLY);
                    if (changer || skull)
                        fault = "frame " + std::to_string(harness_frame) + ": the ball is at a " +
                                (skull ? "skull" : "changer") + " in row " + std::to_string(r) + ", column " +
                                std::to_string(c);
                }
        };
        harness_run(play_game, {}, 3 * TIMER_FRAMES, nullptr, watch);
        EXPECT_EQ("", fault) << "level " << n;
    }
}

// Looks: at most two levels' visible grids are exact mirror images of themselves, left to
// right or top to bottom.
TEST(LevelLooks, AtMostTwoLevelsAreExactMirrors) {
    std::string mirrored;
    int count = 0;
    for (int n = 0; n < numpassword; n++) {
        char file[64];
        snprintf(file, sizeof file, "./data/level/level%d.dat", n);
        Level lvl;
        ASSERT_EQ(1, load_level(file, &lvl)) << file;
        bool across = true, updown = true;
        for (int r = 0; r < VISIBLE_ROWS; r++)
            for (int c = 0; c < VISIBLE_COLS; c++) {
                across = across && cell_code(&lvl, r, c) == cell_code(&lvl, r, VISIBLE_COLS - 1 - c);
                updown = updown && cell_code(&lvl, r, c) == cell_code(&lvl, VISIBLE_ROWS - 1 - r, c);
            }
        if (across || updown) {
            count++;
            mirrored +=
                " " + std::to_string(n) + (across ? " left-right" : "") + (updown ? " top-bottom" : "");
        }
    }
    EXPECT_LE(count, 2) << "mirrored levels:" << mirrored;
}

// The jitter check's committed results (scripts/jitter.sh): for each level and each bot a
// line of the level as it is now (the hash of its source and solution), played with keys
// landing 0 to at least 7 frames (about 110 ms) late, that the bot won in time without
// losing a ball in 9 of 10 seeds when it follows the recorded order, 7 of 10 when it
// finds its own.
//
// The levels on the open list are not fair yet at this timing (or their runs did not
// finish) and are being reworked: their lines need not pass, and the test fails as soon
// as one of them does, so that the list only shrinks.
TEST(LevelFairness, BothJitterBotsWinEveryLevelAsItIsNow) {
    const int PERSON_LAG = 7;
    struct Bot {
        const char *file, *tag;
        int need;
    } bots[] = {{"jitter.txt", "jitter", 9}, {"jitter-own.txt", "own", 7}};
    struct Open {
        const char *tag;
        int level;
    };
    const std::vector<Open> open_list = {};  // every level is fair now
    for (const Bot &bot : bots) {
        std::string results = harness_read_file(std::string(XZ_SOURCE_DIR) + "/levels/" + bot.file);
        ASSERT_FALSE(results.empty()) << bot.file;
        for (int n = 0; n < numpassword; n++) {
            std::string dir = std::string(XZ_SOURCE_DIR) + "/levels/level" + std::to_string(n);
            char hash[20];
            snprintf(hash, sizeof hash, "%016llx",
                     (unsigned long long)fnv1a(fnv1a(1469598103934665603ull, harness_read_file(dir + ".txt")),
                                               harness_read_file(dir + ".solution")));
            std::string head = std::string(bot.tag) + " level " + std::to_string(n) + " (";
            int open = 0;
            for (const Open &o : open_list)
                open |= o.level == n && !strcmp(o.tag, bot.tag);
            size_t at = results.find("\n" + head);
            if (at == std::string::npos) {
                if (!open) ADD_FAILURE() << bot.file << ": no line for level " << n;
                continue;
            }
            std::string line = results.substr(at + 1, results.find('\n', at + 1) - at - 1);
            int lag = -1;
            char source[20] = "";
            EXPECT_EQ(2, sscanf(line.c_str() + head.size(), "lag 0-%d, source %16[0-9a-f]", &lag, source))
                << line;
            EXPECT_GE(lag, PERSON_LAG) << line;
            EXPECT_STREQ(hash, source)
                << bot.file << ": level " << n << "'s source or solution changed since its jitter run";
            // The seeds: " S:RESULT" each after the ';', a win as the seconds left ("41s").
            int seeds = 0, won = 0;
            std::string detail = line.substr(line.find(';') + 1), seed;
            for (size_t i = 0; i <= detail.size(); i++) {
                if (i < detail.size() && detail[i] != ' ') {
                    seed += detail[i];
                    continue;
                }
                if (seed.empty()) continue;
                seeds++;
                size_t colon = seed.find(':');
                if (colon != std::string::npos && seed.size() > colon + 2 && seed.back() == 's' &&
                    isdigit((unsigned char)seed[colon + 1]))
                    won++;
                seed.clear();
            }
            EXPECT_GE(seeds, 10) << line;
            int fair = won * 10 >= bot.need * seeds && line.find("not run") == std::string::npos &&
                       line.find("not finished") == std::string::npos;
            if (open) {
                EXPECT_FALSE(fair) << bot.file << ": level " << n
                                   << " is fair now: take it off the open list";
            } else {
                EXPECT_TRUE(fair) << bot.file << ": level " << n << " is not fair: " << line;
            }
        }
    }
}

class LevelSolution : public testing::TestWithParam<int> {};

TEST_P(LevelSolution, CompletesTheLevelInTimeWithoutLosingALife) {
    const int n = GetParam();
    harness_init();
    std::string path = std::string(XZ_SOURCE_DIR) + "/levels/level" + std::to_string(n) + ".solution";
    std::string text = harness_read_file(path);
    ASSERT_FALSE(text.empty()) << path;
    Timeline timeline;
    std::string error;
    ASSERT_EQ(1, harness_parse_timeline(text, &timeline, &error)) << path << ": " << error;
    ASSERT_FALSE(timeline.empty());
    EXPECT_EQ("", pace_fault(timeline)) << path;
    int recorded = recorded_won_frame(text);
    ASSERT_GT(recorded, 0) << path << ": no \"won test of frame N\" in its header";
    int last = std::max(timeline.back().frame, recorded);

    // The state the golden trace's runs start from, so that the screens are the same.
    reset_run_state();
    start_with_code(passwd[n]);
    ASSERT_EQ(n, curlevel);
    // Watched in every pass's frame wait, which comes before the pass's timer test and
    // won test: the first frame at which no spider or skorpion is left, and the first at
    // which the game has moved on to the next level.
    int won_frame = 0, won_timer = 0, won_lives = -1, won_score = -1, next_frame = 0, next_lives = -1;
    std::string won_hash;
    // The level as it starts, and every cell that the ball's box, a pixel wider on each
    // side (what it touches), reaches on the way up to the won test.
    Level start_level;
    bool have_start = false, reached[LEVEL_ROWS][LEVEL_COLS] = {};
    auto watch = [&] {
        if (!won_frame && curlevel == n + 1) {
            if (!have_start) start_level = level, have_start = true;
            for (int r = std::max(0, (ball.y - 1) / TILE_H);
                 r <= std::min(LEVEL_ROWS - 1, (ball.y + (int)ball.h) / TILE_H); r++)
                for (int c = std::max(0, (ball.x - 1) / TILE_W);
                     c <= std::min(LEVEL_COLS - 1, (ball.x + (int)ball.w) / TILE_W); c++)
                    reached[r][c] = true;
        }
        if (!won_frame && curlevel == n + 1 && level_won()) {
            won_frame = harness_frame;
            won_timer = timer;
            won_lives = lives;
            won_score = score;
            won_hash = screen_hash();
        }
        if (!next_frame && curlevel == n + 2) {
            next_frame = harness_frame;
            next_lives = lives;
        }
    };
    // The time bonus takes at most one frame per 5 seconds left, so the next level is
    // loaded well within 150 frames of the won test (the last input comes at most 8
    // frames after it).
    const int after = 150;
    if (n < numpassword - 1) {
        harness_run(play_game, timeline, last + after, nullptr, watch);
        EXPECT_EQ(n + 2, curlevel) << "the next level was not started";
        EXPECT_GT(next_frame, 0);
        EXPECT_EQ(5, next_lives);
    } else {
        // The last level ends in the outro, which waits for Escape.
        int escape_at = last + after, returned_at = 0;
        timeline.push_back(press(escape_at, SDLK_ESCAPE));
        int returned = harness_run(
            [&] {
                play_game();
                returned_at = harness_frame;
            },
            timeline, escape_at + 50, nullptr, watch);
        EXPECT_EQ(1, returned);
        EXPECT_GE(returned_at, escape_at) << "the game ended before the outro's Escape";
        EXPECT_EQ(numpassword, curlevel);
    }
    ASSERT_GT(won_frame, 0) << "level " << n << " was not completed";
    EXPECT_EQ(recorded, won_frame) << "the level was completed at another frame than recorded";
    EXPECT_GT(won_timer, 0) << "time ran out";
    EXPECT_EQ(5, won_lives) << "a life was lost";
    // The stat dump: the golden trace's record of the same run.
    FrameStats want_won, want_end;
    trace_stats(n, won_frame, &want_won, &want_end);
    ASSERT_EQ(won_frame, want_won.frame)
        << "no frame " << won_frame << " in tests/golden/level" << n << ".trace";
    EXPECT_EQ(want_won.score, won_score) << "score at the won test";
    EXPECT_EQ(want_won.lives, won_lives) << "lives at the won test";
    EXPECT_EQ(want_won.hash, won_hash) << "the screen at the won test";
    EXPECT_EQ(want_end.score, score) << "score at the end of the run";
    EXPECT_EQ(want_end.lives, lives) << "lives at the end of the run";
    // Every block matters: each that is not a wall is touched by the way or stands near it.
    ASSERT_TRUE(have_start);
    EXPECT_EQ("", stray_blocks(start_level, reached)) << "level " << n << ": blocks the way never comes near";
    // Time for a person: beyond the way, the limit leaves at least 30 s at the game's real
    // pace, and on the last six levels at least 35 % of the limit.
    const long limit_frames = (long)TIMER_FRAMES * (60 * start_level.minutes + start_level.seconds);
    const long spare = limit_frames - won_frame;
    EXPECT_GE(spare * REAL_FRAME_US, 30L * 1000000) << "level " << n << ": " << spare << " frames to spare";
    if (n >= numpassword - 6) {
        EXPECT_GE(spare * 100, 35 * limit_frames)
            << "level " << n << ": " << spare << " of " << limit_frames << " frames to spare";
    }
    RecordProperty("frames", won_frame);
    RecordProperty("seconds_left", won_timer);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelSolution, testing::Range(0, numpassword),
                         [](const testing::TestParamInfo<int> &param_info) {
                             return "level" + std::to_string(param_info.param);
                         });
