// Bad data: every file the game reads replaced by a missing, an empty, a truncated and
// a garbage copy. A start-up file ends the program with one line naming it and status 2;
// a start-up sound, a screen's picture or sound, a level and the high-score file may be
// bad and the game goes on, through a whole scripted session of every screen.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include "harness.h"
#include "play/game.h"
#include "play/level.h"
#include "screens/codes.h"
#include "screens/highscores.h"
#include "screens/menu.h"
#include "screens/name_entry.h"
#include "shell/clock.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/text.h"

namespace {
const std::string build_data = std::string(XZ_BINARY_DIR) + "/data";
const std::string game = std::string(XZ_BINARY_DIR) + "/xzarnok";

// What can stand in a file's place: nothing, a bad copy, or something that is not a
// regular file (a FIFO would block a plain open until a writer came).
enum Damage { MISSING, EMPTY, TRUNCATED, GARBAGE, FIFO, DIRECTORY };
const Damage all_damage[] = {MISSING, EMPTY, TRUNCATED, GARBAGE, FIFO, DIRECTORY};
const char *damage_name(Damage d) {
    static const char *names[] = {"missing", "empty", "truncated", "garbage", "fifo", "directory"};
    return names[d];
}

typedef std::vector<unsigned char> Bytes;
Bytes read_file(const std::string &path) {
    Bytes b;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return b;
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        b.insert(b.end(), buf, buf + n);
    fclose(f);
    return b;
}
int write_file(const std::string &path, const Bytes &b) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    int ok = b.empty() || fwrite(b.data(), 1, b.size(), f) == b.size();
    return fclose(f) == 0 && ok;
}

// The files of the data directory, by role (paths relative to data/).
std::vector<std::string> startup_pictures() {
    std::vector<std::string> v = {"art/killed.bmp", "tiles/black.bmp", "tiles/skull.bmp",
                                  "tiles/background.bmp"};
    for (int i = 1; i <= 14; i++)
        v.push_back("tiles/wall" + std::to_string(i) + ".bmp");
    for (const char *kind : {"spider", "smoke", "skorpion", "crucifix", "egg", "sandstone", "skull", "ball"})
        for (int k = 1; k <= 5; k++)
            v.push_back(std::string("tiles/") + kind + std::to_string(k) + ".bmp");
    return v;
}
std::vector<std::string> startup_sounds() {
    std::vector<std::string> v;
    for (int i = 17; i <= 22; i++)
        v.push_back("mus/" + std::to_string(i) + ".wav");
    for (const char *m : {"space_de", "planets", "ball_1", "ball_2", "ball_3", "ball_4"})
        v.push_back(std::string("mus/") + m + ".mod");
    return v;
}
std::vector<std::string> screen_files() {
    std::vector<std::string> v = {"mus/bbing.wav", "mus/wargame2.wav"};
    for (const char *p :
         {"intro", "screen01", "screen02", "main", "start_1", "start_2", "enter_1", "enter_2", "highscore_1",
          "highscore_2", "quit_1", "quit_2", "code", "highscore", "end_level", "end_game", "outro"})
        v.push_back(std::string("art/") + p + ".bmp");
    return v;
}
std::vector<std::string> level_files() {
    std::vector<std::string> v;
    for (int i = 0; i < numpassword; i++)
        v.push_back("level/level" + std::to_string(i) + ".dat");
    return v;
}

// The bad copy of a file: nothing, no bytes, its first half, or as many bytes of noise.
Bytes bad_copy(const Bytes &good, Damage d) {
    switch (d) {
        case EMPTY:
            return Bytes();
        case TRUNCATED:
            return Bytes(good.begin(), good.begin() + good.size() / 2);
        case GARBAGE: {
            Bytes b(good.size());
            unsigned seed = 12345;
            for (auto &c : b)
                c = (unsigned char)((seed = seed * 1103515245u + 12345u) >> 16);
            return b;
        }
        default:
            return Bytes();
    }
}

// A scratch copy of the game: the executable, and a data directory of links to the
// build's files with a real high-score file of our own. Removed by the destructor.
struct GameCopy {
    std::string dir;
    GameCopy() {
        char name[] = "/tmp/xzbad.XXXXXX";
        if (!mkdtemp(name)) return;
        dir = name;
        std::string cmd =
            "cp '" + game + "' '" + dir + "/' && cp -rs '" + build_data + "' '" + dir + "/data'";
        if (system(cmd.c_str()) != 0) dir.clear();
        set_table_of_zeros();
    }
    ~GameCopy() {
        if (!dir.empty() && system(("rm -rf '" + dir + "'").c_str()) != 0)
            fprintf(stderr, "cannot remove %s\n", dir.c_str());
    }
    std::string path(const std::string &rel) const { return dir + "/data/" + rel; }
    // Ten empty entries: any score earns place 0, so every game over asks for a name.
    void set_table_of_zeros() {
        unlink(path("highscore.zrk").c_str());
        write_file(path("highscore.zrk"), Bytes(HIGHSCORE_FILE_SIZE, 0));
    }
    // Puts the bad copy in place of the file (a link to the build's file until then).
    int damage(const std::string &rel, Damage d) {
        Bytes good = read_file(build_data + "/" + rel);
        if (good.empty() && d != MISSING) return 0;
        unlink(path(rel).c_str());
        if (d == FIFO) return mkfifo(path(rel).c_str(), 0644) == 0;
        if (d == DIRECTORY) return mkdir(path(rel).c_str(), 0755) == 0;
        return d == MISSING ? 1 : write_file(path(rel), bad_copy(good, d));
    }
    void restore(const std::string &rel) {
        remove(path(rel).c_str());
        if (symlink((build_data + "/" + rel).c_str(), path(rel).c_str()) != 0)
            ADD_FAILURE() << "cannot restore " << rel;
    }
};

std::string slurp(const std::string &path) {
    Bytes b = read_file(path);
    return std::string(b.begin(), b.end());
}

// Every screen once, as a player would go through them: the intro through all three
// pictures, the code entry with the last level's code, a game of that level skipped
// with the cheat keys into the outro, a game given up ball by ball to the name entry,
// and the high-score table; then quit. Events are taken in order, so each one waits in
// the queue until the screen it is meant for reads it.
Timeline whole_session() {
    Timeline t;
    int f = 1200;  // past the intro's second picture, at frame 1000
    auto at = [&](int gap, int type, SDLKey key) {
        f += gap;
        t.push_back({f, type, key});
    };
    auto key = [&](int gap, SDLKey k) { at(gap, SDL_KEYDOWN, k); };
    key(0, SDLK_SPACE);  // leaves the intro
    key(20, SDLK_DOWN);  // enter a level code
    key(10, SDLK_RETURN);
    for (SDLKey k : {SDLK_f, SDLK_r, SDLK_o, SDLK_g})
        key(5, k);
    key(5, SDLK_RETURN);
    key(20, SDLK_UP);  // start a game at the code's level, the last
    key(10, SDLK_RETURN);
    key(30, SDLK_F10);
    key(5, SDLK_RIGHT);
    at(40, SDL_KEYUP, SDLK_RIGHT);
    key(5, SDLK_F2);         // completes the last level: bonus, outro
    key(3000, SDLK_ESCAPE);  // leaves the outro, after any count-down
    for (SDLKey k : {SDLK_b, SDLK_o, SDLK_t})
        key(20, k);  // the winner's name
    key(10, SDLK_RETURN);
    key(50, SDLK_RETURN);  // a second game, given up six times
    for (int i = 0; i < 6; i++)
        key(200, SDLK_TAB);
    for (SDLKey k : {SDLK_b, SDLK_o, SDLK_t})
        key(300, k);  // the name after game over
    key(10, SDLK_RETURN);
    key(50, SDLK_DOWN);  // the high-score table
    key(5, SDLK_DOWN);
    key(5, SDLK_RETURN);
    key(200, SDLK_ESCAPE);
    key(20, SDLK_ESCAPE);  // quits
    return t;
}
const int SESSION_LIMIT = 20000;

// Runs the session; 1 when the menu returned by itself.
int run_session() { return harness_run(main_menu, whole_session(), SESSION_LIMIT); }

// The table the last name entry left: 1 when it is a whole file of 250 bytes with the
// bot's entry at place 0.
int table_has_bot_entry(const std::string &file) {
    if (read_file(file).size() != HIGHSCORE_FILE_SIZE) return 0;
    HighscoreEntry t[HIGHSCORE_ENTRIES];
    return read_highscores(file.c_str(), t) && strcmp(t[0].name, "bot") == 0 && t[0].level == numpassword;
}

// The table in a file, for failure messages.
std::string describe_table(const std::string &file) {
    HighscoreEntry t[HIGHSCORE_ENTRIES];
    std::string s = read_highscores(file.c_str(), t) ? "table:" : "incomplete table:";
    for (const HighscoreEntry &e : t)
        s +=
            std::string(" '") + e.name + "' " + std::to_string(e.score) + " " + std::to_string(e.level) + ";";
    return s;
}

// Names in a directory other than "." and "..".
std::set<std::string> listing(const std::string &dir) {
    std::set<std::string> names;
    if (DIR *dp = opendir(dir.c_str())) {
        while (dirent *e = readdir(dp))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.insert(e->d_name);
        closedir(dp);
    }
    return names;
}
}  // namespace

// The lists above name every file in the data directory, so none goes untested.
TEST(BadFiles, EveryDataFileIsCovered) {
    std::set<std::string> known = {"font/exlogo.ttf", "highscore.zrk", "art/icon.bmp"};
    for (auto *list : {startup_pictures, startup_sounds, screen_files, level_files})
        for (const std::string &f : list())
            known.insert(f);
    for (const char *sub : {"art", "tiles", "mus", "level", "font"})
        for (const std::string &name : listing(build_data + "/" + sub)) {
            EXPECT_TRUE(known.count(sub + ("/" + name))) << sub << "/" << name << " is read by no test here";
        }
    for (const std::string &f : known)
        EXPECT_EQ(access((build_data + "/" + f).c_str(), R_OK), 0) << f;
}

// A bad picture the game needs from the start, or a bad font: one line on standard
// error naming the file, and status 2.
class BadStartupFile : public testing::TestWithParam<std::string> {};
TEST_P(BadStartupFile, IsNamedOnOneLineAndExitsTwo) {
    GameCopy copy;
    ASSERT_FALSE(copy.dir.empty());
    const std::string &rel = GetParam();
    for (Damage d : all_damage) {
        SCOPED_TRACE(std::string(damage_name(d)) + " " + rel);
        ASSERT_TRUE(copy.damage(rel, d));
        std::string out_file = copy.dir + "/out", err = copy.dir + "/err";
        std::string cmd = "cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 60 '" +
                          copy.dir + "/xzarnok' >'" + out_file + "' 2>'" + err + "' </dev/null";
        int st = system(cmd.c_str());
        std::string text = slurp(err);
        ASSERT_TRUE(WIFEXITED(st)) << "ended by signal " << (WIFSIGNALED(st) ? WTERMSIG(st) : 0) << "\n"
                                   << text;
        EXPECT_EQ(WEXITSTATUS(st), 2) << text;
        std::string line = text.substr(0, text.find('\n') + 1);
        if (line.rfind("Couldn't open audio", 0) == 0) text.erase(0, line.size());
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find("./data/" + rel), std::string::npos) << text;
        copy.restore(rel);
    }
}
INSTANTIATE_TEST_SUITE_P(Each, BadStartupFile, testing::ValuesIn([] {
                             std::vector<std::string> v = startup_pictures();
                             v.push_back("font/exlogo.ttf");
                             return v;
                         }()),
                         [](const testing::TestParamInfo<std::string> &param_info) {
                             std::string n = param_info.param;
                             std::replace_if(
                                 n.begin(), n.end(), [](char c) { return !isalnum((unsigned char)c); }, '_');
                             return n;
                         });

// A bad sound or tune loaded at start-up stays silent: the whole session runs, and the
// handle, when it loaded at all, is played for a while on the mixer's own thread. Each
// case starts a fresh game process, since start-up loads these files once.
class BadStartupSound : public testing::TestWithParam<std::string> {};
static void session_with_bad_sound(const std::string &rel, Damage d) {
    GameCopy copy;
    if (copy.dir.empty() || !copy.damage(rel, d) || chdir(copy.dir.c_str()) != 0) exit(3);
    harness_init();
    if (!run_session()) exit(4);
    // The tune or effect from that file, if it loaded, plays for a while.
    for (Mix_Music *m : {mus_title, mus_end, mus_level[0], mus_level[1], mus_level[2], mus_level[3]})
        if (m) {
            halt_music();
            keep_music(m, MUSIC_VOLUME_TITLE);
            SDL_Delay(60);
        }
    for (Mix_Chunk *c : {snd_bounce, snd_hit, snd_color, snd_kill, snd_dissolve, snd_push})
        play_sound(c);
    SDL_Delay(100);
    halt_music();
    if (chdir("/") != 0) exit(5);
    exit(0);
}
TEST_P(BadStartupSound, LeavesTheGamePlayableInSilence) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (Damage d : all_damage) {
        SCOPED_TRACE(damage_name(d));
        EXPECT_EXIT(session_with_bad_sound(GetParam(), d), testing::ExitedWithCode(0), "^$");
    }
}
INSTANTIATE_TEST_SUITE_P(Each, BadStartupSound, testing::ValuesIn(startup_sounds()),
                         [](const testing::TestParamInfo<std::string> &param_info) {
                             std::string n = param_info.param;
                             std::replace_if(
                                 n.begin(), n.end(), [](char c) { return !isalnum((unsigned char)c); }, '_');
                             return n;
                         });

// A screen's own picture or sound that is bad is skipped: every screen still runs, and
// the name entered at the game over is stored.
class BadScreenFile : public testing::TestWithParam<std::string> {};
TEST_P(BadScreenFile, IsSkippedAndEveryScreenGoesOn) {
    GameCopy copy;
    ASSERT_FALSE(copy.dir.empty());
    ASSERT_EQ(chdir(copy.dir.c_str()), 0);
    harness_init();
    for (Damage d : all_damage) {
        SCOPED_TRACE(std::string(damage_name(d)) + " " + GetParam());
        ASSERT_TRUE(copy.damage(GetParam(), d));
        copy.set_table_of_zeros();
        curpasswd[0] = 0;
        EXPECT_TRUE(run_session());
        EXPECT_TRUE(table_has_bot_entry(copy.path("highscore.zrk")))
            << describe_table(copy.path("highscore.zrk"));
        copy.restore(GetParam());
    }
    ASSERT_EQ(chdir(XZ_BINARY_DIR), 0);
}
INSTANTIATE_TEST_SUITE_P(Each, BadScreenFile, testing::ValuesIn(screen_files()),
                         [](const testing::TestParamInfo<std::string> &param_info) {
                             std::string n = param_info.param;
                             std::replace_if(
                                 n.begin(), n.end(), [](char c) { return !isalnum((unsigned char)c); }, '_');
                             return n;
                         });

// A bad level file: a missing, empty or garbage one leaves the level record as it
// was, a truncated one is read as far as it goes, and either way the level plays:
// steering, a death, the cheat skip into the next level and leaving all work.
TEST(BadLevelFile, LeavesThePreviousRecordInPlayAndTheGamePlayable) {
    GameCopy copy;
    ASSERT_FALSE(copy.dir.empty());
    ASSERT_EQ(chdir(copy.dir.c_str()), 0);
    harness_init();
    for (const std::string &rel : level_files()) {
        int index = atoi(rel.c_str() + strlen("level/level"));
        int before = index == 0 ? 1 : index - 1;  // the level played before it
        for (Damage d : all_damage) {
            SCOPED_TRACE(std::string(damage_name(d)) + " " + rel);
            Level previous;
            char name[64];
            snprintf(name, sizeof name, "./data/level/level%d.dat", before);
            ASSERT_TRUE(load_level(name, &level));
            previous = level;
            ASSERT_TRUE(copy.damage(rel, d));
            Level at_start;
            Timeline t = {press(30, SDLK_LEFT),     release(90, SDLK_LEFT),
                          press(100, SDLK_RIGHT),   release(160, SDLK_RIGHT),
                          press(200, SDLK_TAB),     press(400, SDLK_F10),
                          press(410, SDLK_F2),      press(3000, SDLK_ESCAPE),
                          press(3010, SDLK_RETURN),   // in case the game ended at a name entry,
                          press(3020, SDLK_ESCAPE)};  // and the table that shows it
            curlevel = index;
            cheat = 0;
            int frame = 0;
            EXPECT_TRUE(harness_run(play_game, t, 6000, nullptr,
                                    [&] {
                                        if (++frame == 1) at_start = level;
                                    }))
                << "lives " << lives << ", level " << curlevel;
            if (d != TRUNCATED) {
                EXPECT_EQ(memcmp(at_start.grid, previous.grid, sizeof previous.grid), 0);
                EXPECT_EQ(at_start.start_x, previous.start_x);
                EXPECT_EQ(at_start.minutes, previous.minutes);
            } else {
                Bytes good = read_file(build_data + "/" + rel);
                size_t cells = (good.size() / 2 - 5) / 4;  // whole cells the first half holds
                EXPECT_EQ(memcmp(at_start.grid, good.data() + 5, 4 * cells), 0);
                EXPECT_EQ(memcmp((char *)at_start.grid + 4 * cells + 4, (char *)previous.grid + 4 * cells + 4,
                                 sizeof previous.grid - 4 * cells - 4),
                          0);
            }
            copy.restore(rel);
        }
    }
    ASSERT_EQ(chdir(XZ_BINARY_DIR), 0);
}

// A bad high-score file reads as empty entries where it holds no whole record: the
// table screen shows it, and the next name entry replaces the file whole, in one step,
// leaving nothing else but the lock file in the data directory. A FIFO or a directory
// in its place reads as empty and is left as it is; neither blocks a screen.
TEST(BadHighscoreFile, ReadsAsEmptyEntriesAndIsReplacedWholeAtTheNextEntry) {
    GameCopy copy;
    ASSERT_FALSE(copy.dir.empty());
    ASSERT_EQ(chdir(copy.dir.c_str()), 0);
    harness_init();
    Bytes first = read_file(build_data + "/highscore.zrk");
    ASSERT_EQ(first.size(), (size_t)HIGHSCORE_FILE_SIZE);
    std::string file = copy.path("highscore.zrk");
    std::set<std::string> data_before = listing(copy.dir + "/data");
    for (Damage d : all_damage) {
        SCOPED_TRACE(damage_name(d));
        remove(file.c_str());
        int kind = d == FIFO || d == DIRECTORY;  // not a file: read as empty, never written
        if (d == FIFO) {
            ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
        } else if (d == DIRECTORY) {
            ASSERT_EQ(mkdir(file.c_str(), 0755), 0);
        } else if (d != MISSING) {
            ASSERT_TRUE(write_file(file, bad_copy(first, d)));
        }
        HighscoreEntry t[HIGHSCORE_ENTRIES];
        read_highscores(file.c_str(), t);
        size_t whole = d == MISSING || d == EMPTY || kind ? 0 : (d == TRUNCATED ? first.size() / 2 / 25 : 10);
        for (size_t k = whole; k < HIGHSCORE_ENTRIES; k++) {
            EXPECT_TRUE(!t[k].name[0] && !t[k].score && !t[k].level) << "entry " << k;
        }

        // The table screen, then a game lost at once; its score of 0 goes in whatever
        // place the bad table leaves for it.
        Timeline view = {press(150, SDLK_ESCAPE)};
        EXPECT_TRUE(harness_run(high_score, view, 2000));
        Timeline lost;
        for (int i = 0; i < 6; i++)
            lost.push_back(press(10 + 200 * i, SDLK_TAB));
        for (SDLKey k : {SDLK_b, SDLK_o, SDLK_t, SDLK_RETURN})
            lost.push_back(press(1500 + 10 * (int)lost.size(), k));
        lost.push_back(press(2000, SDLK_ESCAPE));
        curlevel = 0;
        EXPECT_TRUE(harness_run(play_game, lost, 8000));
        std::set<std::string> with_lock = data_before;
        with_lock.insert("highscore.zrk.lock");
        if (kind) {
            struct stat st;
            ASSERT_EQ(lstat(file.c_str(), &st), 0);
            EXPECT_TRUE(d == FIFO ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode)) << "it was replaced";
            EXPECT_EQ(listing(copy.dir + "/data"), with_lock);
            remove(file.c_str());
            continue;
        }
        HighscoreEntry after[HIGHSCORE_ENTRIES];
        EXPECT_EQ(read_file(file).size(), (size_t)HIGHSCORE_FILE_SIZE);
        EXPECT_TRUE(read_highscores(file.c_str(), after));
        int place = highscore_place(t, 0);
        for (int k = 0; k < HIGHSCORE_ENTRIES; k++) {
            const HighscoreEntry &want = t[k < place || k == 0 ? k : k - 1];
            if (k == place) {
                EXPECT_STREQ(after[k].name, "bot");
                EXPECT_EQ(after[k].score, 0);
                EXPECT_EQ(after[k].level, 1);
            } else {
                EXPECT_STREQ(after[k].name, want.name) << "entry " << k;
                EXPECT_EQ(after[k].score, want.score) << "entry " << k;
                EXPECT_EQ(after[k].level, want.level) << "entry " << k;
            }
        }
        // Nothing but the table's lock file is added beside it.
        EXPECT_EQ(listing(copy.dir + "/data"), with_lock);
    }
    ASSERT_EQ(chdir(XZ_BINARY_DIR), 0);
}

// A bad window icon: the game starts without one and runs until told to end (SIGTERM,
// after a second in the intro), writing nothing to standard error.
TEST(BadWindowIcon, TheGameStartsWithoutIt) {
    GameCopy copy;
    ASSERT_FALSE(copy.dir.empty());
    for (Damage d : all_damage) {
        SCOPED_TRACE(damage_name(d));
        ASSERT_TRUE(copy.damage("art/icon.bmp", d));
        std::string err = copy.dir + "/err";
        std::string cmd = "cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + copy.dir +
                          "/xzarnok' >/dev/null 2>'" + err +
                          "' </dev/null & pid=$!; sleep 1; kill -TERM $pid; wait $pid";
        int st = system(cmd.c_str());
        std::string text = slurp(err);
        ASSERT_TRUE(WIFEXITED(st));
        EXPECT_EQ(WEXITSTATUS(st), 128 + SIGTERM) << text;
        if (text.rfind("Couldn't open audio", 0) == 0) text.erase(0, text.find('\n') + 1);
        EXPECT_EQ(text, "");
        copy.restore("art/icon.bmp");
    }
}
