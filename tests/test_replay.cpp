// Replays: the file written and read back field by field; every bad file refused with its
// reason, and by the program with its one line and status 2; the recording of a game and
// where it is kept; each level's installed way played by the replay player; and the way
// watched from the pause panel, after which the paused game is exactly as it was.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "app/run.h"
#include "harness.h"
#include "play/ball_draw.h"
#include "play/game.h"
#include "play/record.h"
#include "play/run_state.h"
#include "rooms.h"
#include "screens/codes.h"
#include "screens/highscores.h"
#include "shell/clock.h"
#include "shell/startup.h"
#include "shell/text.h"

namespace {
// The bytes of a replay as write_replay writes it.
std::string bytes(const Replay &r) {
    char *buf = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&buf, &size);
    EXPECT_TRUE(f && write_replay(f, &r));
    fclose(f);
    std::string s(buf, size);
    free(buf);
    return s;
}

// A small replay: a game from level index 3, three events, ended at poll 500.
Replay &sample() {
    static Replay r;
    memset(&r, 0, sizeof r);
    r.version[0] = 1;
    r.start_level = 3;
    r.lives = 5;
    r.timer_phase = 17;
    r.score = 1234;
    r.seed = 0xC0FFEE;
    r.end_poll = 500;
    r.count = 3;
    r.events[0] = {10, SDLK_LEFT, REPLAY_PRESS};
    r.events[1] = {18, SDLK_LEFT, REPLAY_RELEASE};
    r.events[2] = {300, 0, REPLAY_FOCUS_LOST};
    return r;
}

// read_replay on the bytes b: 1 and r, or 0 and why.
int read_bytes(const std::string &b, Replay *r, std::string *why) {
    FILE *f = fmemopen((void *)b.data(), b.size(), "rb");
    char reason[200] = "";
    int ok = f && read_replay(f, r, numpassword, reason, sizeof reason);
    if (f) fclose(f);
    *why = reason;
    return ok;
}

// Offsets in the file: the format, the start level, the event count, the first event.
enum { AT_FORMAT = 4, AT_LEVEL = 9, AT_COUNT = 25, AT_EVENTS = 29 };
}  // namespace

TEST(ReplayFile, WrittenAndReadBackFieldByField) {
    harness_init();
    const Replay &r = sample();
    std::string b = bytes(r);
    ASSERT_EQ(b.size(), (size_t)REPLAY_HEADER_SIZE + 3 * REPLAY_EVENT_SIZE);
    EXPECT_EQ(b.substr(0, 4), REPLAY_SIGNATURE);
    EXPECT_EQ((unsigned char)b[AT_LEVEL], 3);
    EXPECT_EQ((unsigned char)b[AT_COUNT], 3);
    // The first event: poll 10 little-endian, the Left key, a press.
    EXPECT_EQ((unsigned char)b[AT_EVENTS], 10);
    EXPECT_EQ((unsigned char)b[AT_EVENTS + 4] | (unsigned char)b[AT_EVENTS + 5] << 8, SDLK_LEFT);
    EXPECT_EQ((unsigned char)b[AT_EVENTS + 6], REPLAY_PRESS);
    static Replay back;
    std::string why;
    ASSERT_TRUE(read_bytes(b, &back, &why)) << why;
    EXPECT_EQ(bytes(back), b);
    EXPECT_EQ(back.score, 1234);
    EXPECT_EQ(back.seed, 0xC0FFEEu);
    EXPECT_EQ(back.events[2].kind, REPLAY_FOCUS_LOST);
}

namespace {
struct BadReplay {
    const char *what;
    std::string bytes;
    const char *reason;  // a part of the one-line reason
};
std::vector<BadReplay> bad_replays() {
    std::string good = bytes(sample());
    auto with = [&](size_t at, unsigned char v) {
        std::string b = good;
        b[at] = (char)v;
        return b;
    };
    return {
        {"empty", "", "not a replay"},
        {"a level file", std::string("\xEE\xFF\xEE\xFF", 4) + good.substr(4), "not a replay"},
        {"unknown format", with(AT_FORMAT, 9), "format 9"},
        {"level outside the set", with(AT_LEVEL, (unsigned char)numpassword), "levels 1 to"},
        {"ends inside the header", good.substr(0, 20), "ends inside its header"},
        {"ends inside an event", good.substr(0, good.size() - 3), "ends inside event 3"},
        {"events out of order", with(AT_EVENTS + REPLAY_EVENT_SIZE, 9), "not after the one before"},
        {"an event of no kind", with(AT_EVENTS + 6, 7), "no known kind"},
        {"more events than a replay holds", with(AT_COUNT + 3, 1), "more than"},
        {"bytes after the events", good + "x", "goes on after its last event"},
        {"events after its end", with(AT_COUNT - 4 + 1, 0), "after the game's end"},
    };
}
}  // namespace

// Each bad file is refused by the reader with its reason, and by the program with that
// reason on one line and status 2, before anything opens: nothing of its directory changes.
TEST(ReplayFile, EveryBadFileIsRefusedWithItsReasonAndStatus2) {
    harness_init();
    std::string dir = harness_enter_temp_dir();
    ASSERT_FALSE(dir.empty());
    for (const BadReplay &c : bad_replays()) {
        SCOPED_TRACE(c.what);
        static Replay r;
        std::string why;
        EXPECT_FALSE(read_bytes(c.bytes, &r, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        FILE *f = fopen("bad.xzr", "wb");
        ASSERT_TRUE(f);
        fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        fclose(f);
        std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + XZ_BINARY_DIR +
                          "/xzarnok --replay bad.xzr >out 2>err </dev/null";
        int st = system(cmd.c_str());
        std::string err = harness_read_file("err");
        ASSERT_TRUE(WIFEXITED(st));
        EXPECT_EQ(WEXITSTATUS(st), 2);
        EXPECT_EQ(err, "xzarnok: cannot play the replay bad.xzr: " + why + "\n");
        EXPECT_EQ(harness_read_file("out"), "");
    }
    // A directory, and a FIFO, are no replays; neither blocks.
    mkdir("adir.xzr", 0755);
    mkfifo("fifo.xzr", 0644);
    for (const char *name : {"adir.xzr", "fifo.xzr"}) {
        static Replay r;
        char why[200];
        EXPECT_FALSE(load_replay_file(name, &r, numpassword, why, sizeof why)) << name;
        EXPECT_NE(std::string(why).find("not a regular file"), std::string::npos) << name << ": " << why;
    }
    // The data directory was not touched: no replays folder, no table.
    struct stat st;
    EXPECT_NE(stat("data/replays", &st), 0);
    EXPECT_NE(stat("data/highscore.zrk", &st), 0);
    harness_leave_temp_dir();
}

namespace {
// The replay files in the replays folder, by name.
std::vector<std::string> replay_files() {
    std::vector<std::string> names;
    if (DIR *d = opendir(REPLAYS_DIR)) {
        while (struct dirent *e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

// A recorded game is written when it ends, whatever ends it (Escape here, a signal or the
// close request through the program's end), named for its date, score and level; the
// folder keeps the newest 20 and the games the table holds.
TEST(Recording, EveryGameIsKeptAndTheFolderTrimmed) {
    harness_init();
    ASSERT_FALSE(harness_enter_game_dir({{0, room(1, 0)}}).empty());
    HighscoreEntry table[HIGHSCORE_ENTRIES] = {};
    table[0].score = 777;
    table[0].level = 9;
    strcpy(table[0].name, "kept");
    ASSERT_EQ(write_highscores(highscore_file, table), 1);
    mkdir(REPLAYS_DIR, 0755);
    // Older replays: 25 of other games, one of the table's entry, and a file not the game's.
    for (int i = 0; i < 25; i++) {
        char name[96];
        snprintf(name, sizeof name, REPLAYS_DIR "/2020-01-%02d_10-00-00_score%06d_level01.xzr", i + 1, i);
        fclose(fopen(name, "wb"));
    }
    fclose(fopen(REPLAYS_DIR "/2019-05-05_10-00-00_score000777_level09.xzr", "wb"));
    fclose(fopen(REPLAYS_DIR "/notes.txt", "wb"));
    recording_enabled = 1;
    curlevel = 0;
    harness_run(play_game, {press(5, SDLK_LEFT), release(20, SDLK_LEFT), press(40, SDLK_ESCAPE)}, 200);
    // The program's end (a signal, the close button) while a game is recorded keeps it too.
    curlevel = 0;
    int ended = harness_run(play_game, {press(5, SDLK_RIGHT), quit_request(30)}, 200);
    recording_enabled = 0;
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(harness_end_status, 0);
    std::vector<std::string> files = replay_files();
    // 20 newest (the two games and 18 of the older ones), the table's game, the other file.
    ASSERT_EQ(files.size(), 22u);
    EXPECT_EQ(files[0], "2019-05-05_10-00-00_score000777_level09.xzr");
    EXPECT_EQ(files[1], "2020-01-08_10-00-00_score000007_level01.xzr");
    EXPECT_EQ(files.back(), "notes.txt");
    int games = 0;
    for (const std::string &f : files) {
        if (f.compare(0, 4, "2020") == 0 || f.compare(0, 4, "2019") == 0 || f == "notes.txt") continue;
        games++;
        EXPECT_NE(f.find("_score000000_level01"), std::string::npos) << f;
        static Replay r;
        char why[200];
        ASSERT_TRUE(
            load_replay_file((std::string(REPLAYS_DIR) + "/" + f).c_str(), &r, numpassword, why, sizeof why))
            << f << ": " << why;
        EXPECT_EQ(r.start_level, 0);
        EXPECT_GE(r.count, 1u);
    }
    EXPECT_EQ(games, 2);
    harness_leave_temp_dir();
}

// Each level's way, installed as a replay, played by the game's replay player, completes
// its level at the frame its solution records, without a life lost.
TEST(LevelWays, EachInstalledWayWinsItsLevelAtTheRecordedFrame) {
    harness_init();
    for (int n = 0; n < numpassword; n++) {
        SCOPED_TRACE("level " + std::to_string(n + 1));
        std::string solution =
            harness_read_file(std::string(XZ_SOURCE_DIR) + "/levels/level" + std::to_string(n) + ".solution");
        size_t at = solution.find("won test of frame ");
        ASSERT_NE(at, std::string::npos);
        int recorded = atoi(solution.c_str() + at + 18);
        static Replay way;
        char why[200];
        std::string file = "./data/way/level" + std::to_string(n) + ".xzr";
        ASSERT_TRUE(load_replay_file(file.c_str(), &way, numpassword, why, sizeof why)) << why;
        reset_run_state();
        int won_frame = 0, won_lives = -1;
        harness_run([] { watch_replay(&way); }, {}, recorded + 600, nullptr,
                    [&] {
                        if (!won_frame && curlevel == n + 1 && level_won()) {
                            won_frame = harness_frame;
                            won_lives = lives;
                        }
                    });
        EXPECT_EQ(won_frame, recorded);
        EXPECT_EQ(won_lives, START_LIVES);
    }
}

// W in the pause panel plays the level's way from its start, then the paused game is
// back: play's state, the timer and its cycle and the picture, byte for byte.
TEST(LevelWays, WatchedFromThePauseTheGameComesBackExactly) {
    harness_init();
    reset_run_state();
    curlevel = 0;  // the build's first level, with its way
    static PlayState before, after;
    int timer_before = 0, phase_before = 0, timer_after = -1, phase_after = -1, watching_seen = 0;
    Uint64 picture_before = 0, picture_after = 0;
    SDL_Rect ball_before = {}, ball_after = {};
    // A way takes some 1200 frames; P at 100, W at 150, P again long after.
    Timeline t = {press(30, SDLK_RIGHT), release(60, SDLK_RIGHT), press(100, SDLK_p),
                  press(150, SDLK_w),    press(2400, SDLK_p),     press(2500, SDLK_ESCAPE)};
    harness_run(play_game, t, 3000, nullptr, [&] {
        if (harness_frame == 140) {
            save_play(&before);
            timer_before = timer;
            phase_before = frame_count % TIMER_FRAMES;
            picture_before = harness_screen_hash();
            ball_before = ball_drawn_rect();
        }
        if (harness_frame == 600)
            watching_seen = harness_text_shown("WATCHING", 0, 4, rgb(255, 255, 0)) || ball.x != before.x ||
                            ball.y != before.y;
        if (harness_frame == 2390) {
            save_play(&after);
            timer_after = timer;
            phase_after = frame_count % TIMER_FRAMES;
            picture_after = harness_screen_hash();
            ball_after = ball_drawn_rect();
        }
    });
    EXPECT_TRUE(watching_seen) << "the way did not play";
    PlayState a, b;
    memset(&a, 0, sizeof a);
    memset(&b, 0, sizeof b);
    copy_play(&a, &before);
    copy_play(&b, &after);
    EXPECT_EQ(memcmp(&a, &b, sizeof a), 0) << "play's state changed";
    EXPECT_EQ(timer_after, timer_before);
    EXPECT_EQ(phase_after, phase_before);
    EXPECT_EQ(picture_after, picture_before);
    EXPECT_EQ(memcmp(&ball_after, &ball_before, sizeof ball_before), 0);
}
