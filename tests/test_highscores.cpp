// The high-score file (layout, round trip, damaged files, failed writes) and the table
// screen's fade, formats and leaving.
#include <SDL_ttf.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "harness.h"
#include "play/game.h"
#include "screens/highscores.h"
#include "shell/startup.h"
#include "shell/text.h"

namespace {
typedef std::vector<unsigned char> Bytes;

Bytes read_file(const std::string &path) {
    std::string s = harness_read_file(path);
    return Bytes(s.begin(), s.end());
}

void write_file(const std::string &path, const Bytes &b) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    if (!b.empty()) fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

void set_entry(HighscoreEntry *e, const char *name, int score, int level) {
    memset(e, 0, sizeof *e);
    strncpy(e->name, name, sizeof e->name - 1);
    e->score = score;
    e->level = (int8_t)level;
}

// A table with a mix of names, scores and levels, scores falling.
void sample_table(HighscoreEntry t[HIGHSCORE_ENTRIES]) {
    const char *names[] = {"Nineteen characters",
                           "",
                           "a b c",
                           "x",
                           "Zed",
                           "\x1b"
                           "esc",
                           "q",
                           "r",
                           "s",
                           "t"};
    const int scores[] = {2147483647, 1234567, 5000, 5000, 999, 15, 10, 5, 0, 0};
    for (int k = 0; k < HIGHSCORE_ENTRIES; k++)
        set_entry(&t[k], names[k], scores[k], k + 1);
    t[9].level = -1;
}

// The record k a file holds for name, score and level, with zeros after the name.
Bytes record(const char *name, uint32_t score, uint8_t level) {
    Bytes b(25, 0);
    memcpy(b.data(), name, strlen(name));
    for (int i = 0; i < 4; i++)
        b[20 + i] = (unsigned char)(score >> (8 * i));
    b[24] = level;
    return b;
}

// A temporary directory of the test's own.
struct TempDir : testing::Test {
    std::string dir;
    void SetUp() override {
        char name[] = "/tmp/xzhs.XXXXXX";
        ASSERT_TRUE(mkdtemp(name));
        dir = name;
    }
    void TearDown() override { ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0); }
    std::string path(const char *name) const { return dir + "/" + name; }
    // The names in a directory, "." and ".." left out, in order.
    std::vector<std::string> listing(const std::string &d) const {
        std::vector<std::string> names;
        DIR *dp = opendir(d.c_str());
        if (!dp) return names;
        while (dirent *e = readdir(dp))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
        closedir(dp);
        std::sort(names.begin(), names.end());
        return names;
    }
};
typedef TempDir HighscoreFile;
}  // namespace

TEST_F(HighscoreFile, WritesTenRecordsFieldByFieldAndReadsThemBack) {
    HighscoreEntry t[HIGHSCORE_ENTRIES];
    sample_table(t);
    // Bytes after a name's zero are written as zeros, whatever the memory holds; a name
    // that fills its 20 bytes is cut at 19 characters.
    memcpy(t[3].name, "x\0garbage", 9);
    memset(t[4].name, 'Z', sizeof t[4].name);
    ASSERT_EQ(write_highscores(path("hs").c_str(), t), 1);

    Bytes b = read_file(path("hs"));
    ASSERT_EQ(b.size(), 250u);
    Bytes r0 = record("Nineteen characters", 2147483647u, 1);
    Bytes r3 = record("x", 5000, 4);
    Bytes r4 = record("ZZZZZZZZZZZZZZZZZZZ", 999, 5);
    Bytes r9 = record("t", 0, 0xFF);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 25), r0);
    EXPECT_EQ(Bytes(b.begin() + 75, b.begin() + 100), r3);
    EXPECT_EQ(Bytes(b.begin() + 100, b.begin() + 125), r4);
    EXPECT_EQ(Bytes(b.begin() + 225, b.end()), r9);
    EXPECT_EQ(b[25 + 20], 0x87);  // 1234567 = 0x0012D687, little-endian
    EXPECT_EQ(b[25 + 21], 0xD6);
    EXPECT_EQ(b[25 + 22], 0x12);

    HighscoreEntry back[HIGHSCORE_ENTRIES];
    ASSERT_EQ(read_highscores(path("hs").c_str(), back), 1);
    for (int k = 0; k < HIGHSCORE_ENTRIES; k++) {
        const char *want = k == 4 ? "ZZZZZZZZZZZZZZZZZZZ" : t[k].name;
        EXPECT_STREQ(back[k].name, want) << k;
        EXPECT_EQ(back[k].score, t[k].score) << k;
        EXPECT_EQ(back[k].level, t[k].level) << k;
    }
    EXPECT_EQ(back[9].level, -1);  // the level byte is read as a signed number
    // No temporary file left; the lock file stays for the next save.
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"hs", "hs.lock"}));
}

TEST_F(HighscoreFile, MissingShortAndDamagedFilesGiveEmptyEntries) {
    Bytes full;
    for (int k = 0; k < 10; k++) {
        Bytes r = record("player", (uint32_t)(1000 - k), (uint8_t)(k + 1));
        full.insert(full.end(), r.begin(), r.end());
    }
    Bytes unterminated = full;
    memset(unterminated.data() + 25, 'N', 20);  // record 1's name has no zero
    struct Case {
        const char *name;
        Bytes bytes;  // file contents; "missing" writes no file
        int result;
        int entries;  // records that come from the file
    } cases[] = {
        {"missing", {}, 0, 0},
        {"empty", Bytes(), 0, 0},
        {"100 bytes", Bytes(full.begin(), full.begin() + 100), 0, 4},
        {"record cut in its score", Bytes(full.begin(), full.begin() + 72), 0, 2},
        {"250 bytes", full, 1, 10},
        {"longer than 250 bytes",
         [&] {
             Bytes b = full;
             b.resize(300, 0xAA);
             return b;
         }(),
         1, 10},
        {"name without its zero", unterminated, 1, 10},
    };
    for (const Case &c : cases) {
        std::string p = path("hs");
        unlink(p.c_str());
        if (strcmp(c.name, "missing")) write_file(p, c.bytes);
        HighscoreEntry t[HIGHSCORE_ENTRIES];
        memset(t, 0x55, sizeof t);
        EXPECT_EQ(read_highscores(p.c_str(), t), c.result) << c.name;
        for (int k = 0; k < HIGHSCORE_ENTRIES; k++) {
            if (k < c.entries) {
                const char *want = (c.bytes == unterminated && k == 1) ? "NNNNNNNNNNNNNNNNNNN" : "player";
                EXPECT_STREQ(t[k].name, want) << c.name << " entry " << k;
                EXPECT_EQ(t[k].score, 1000 - k) << c.name << " entry " << k;
                EXPECT_EQ(t[k].level, k + 1) << c.name << " entry " << k;
            } else {
                EXPECT_STREQ(t[k].name, "") << c.name << " entry " << k;
                EXPECT_EQ(t[k].score, 0) << c.name << " entry " << k;
                EXPECT_EQ(t[k].level, 0) << c.name << " entry " << k;
            }
        }
    }
}

TEST_F(HighscoreFile, FailedWriteLeavesTheOldFileByteForByte) {
    HighscoreEntry old_table[HIGHSCORE_ENTRIES], t[HIGHSCORE_ENTRIES];
    sample_table(old_table);
    std::string p = path("hs");
    ASSERT_EQ(write_highscores(p.c_str(), old_table), 1);
    const Bytes old = read_file(p);
    sample_table(t);
    set_entry(&t[0], "newcomer", 2147483647, 3);

    // The disk fills up in the middle of the write: a file size limit makes writes
    // fail even for root.
    int result;
    {
        FileSizeLimit full_disk(100);
        result = write_highscores(p.c_str(), t);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read_file(p), old);
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"hs", "hs.lock"}));

    // The old name is a directory the rename cannot replace.
    std::string d = path("taken");
    ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
    write_file(d + "/inside", Bytes{1, 2, 3});
    EXPECT_EQ(write_highscores(d.c_str(), t), 0);
    EXPECT_EQ(read_file(d + "/inside"), (Bytes{1, 2, 3}));
    EXPECT_EQ(listing(dir).size(), 3u);  // "hs", its lock and "taken", no temporary file

    // The directory does not exist, or is a file.
    EXPECT_EQ(write_highscores(path("nowhere/hs").c_str(), t), 0);
    EXPECT_EQ(write_highscores((p + "/hs").c_str(), t), 0);
    EXPECT_EQ(read_file(p), old);
    EXPECT_EQ(listing(dir).size(), 3u);
}

TEST_F(HighscoreFile, WriteThroughALinkReplacesTheFileItNames) {
    HighscoreEntry t[HIGHSCORE_ENTRIES];
    sample_table(t);
    ASSERT_EQ(mkdir(path("store").c_str(), 0755), 0);
    write_file(path("store/hs"), Bytes(250, 0));
    ASSERT_EQ(symlink((dir + "/store/hs").c_str(), path("link").c_str()), 0);
    ASSERT_EQ(write_highscores(path("link").c_str(), t), 1);
    struct stat st;
    ASSERT_EQ(lstat(path("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    Bytes b = read_file(path("store/hs"));
    ASSERT_EQ(b.size(), 250u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 25), record("Nineteen characters", 2147483647u, 1));
}

namespace {
// What a directory holds, name by name: the kind, a link's target and a file's bytes.
std::string snapshot(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *dp = opendir(dir.c_str())) {
        while (dirent *e = readdir(dp))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
        closedir(dp);
    }
    std::sort(names.begin(), names.end());
    std::string s;
    for (const std::string &n : names) {
        std::string p = dir + "/" + n;
        struct stat st;
        if (lstat(p.c_str(), &st) != 0) continue;
        char target[512] = "";
        if (S_ISLNK(st.st_mode) && readlink(p.c_str(), target, sizeof target - 1) < 0) target[0] = 0;
        s += n + " mode " + std::to_string(st.st_mode) + " -> " + target;
        if (S_ISREG(st.st_mode)) s += " [" + harness_read_file(p) + "]";
        s += "\n";
    }
    return s;
}
}  // namespace

// What may stand at the table's path: the game writes a table there only over nothing, a
// regular file the player may write, or a link to a table; anything else is named and
// left exactly as it was (a FIFO without blocking).
TEST_F(HighscoreFile, WritesOnlyOverATableAndNamesAnythingElse) {
    HighscoreEntry t[HIGHSCORE_ENTRIES];
    sample_table(t);
    struct Kind {
        const char *what;
        std::function<void(const std::string &)> make;  // puts the kind at the path given
        const char *reason;                             // null when the write must succeed
    } kinds[] = {
        {"nothing yet", [](const std::string &) {}, nullptr},
        {"a damaged table", [](const std::string &p) { write_file(p, Bytes(100, 7)); }, nullptr},
        {"a link to a table",
         [](const std::string &p) {
             write_file(p + ".real", Bytes(250, 0));
             ASSERT_EQ(symlink((p + ".real").c_str(), p.c_str()), 0);
         },
         nullptr},
        {"a link to a text file",
         [](const std::string &p) {
             FILE *f = fopen((p + ".txt").c_str(), "w");
             ASSERT_TRUE(f);
             fputs("a letter of the player's\n", f);
             fclose(f);
             ASSERT_EQ(symlink((p + ".txt").c_str(), p.c_str()), 0);
         },
         "hs links to a file that is not a high-score table"},
        {"a dangling link",
         [](const std::string &p) { ASSERT_EQ(symlink((p + ".gone").c_str(), p.c_str()), 0); },
         "hs is a link to nothing"},
        {"a read-only table",
         [](const std::string &p) {
             write_file(p, Bytes(250, 0));
             ASSERT_EQ(chmod(p.c_str(), 0444), 0);
         },
         "hs is read-only"},
        {"a directory", [](const std::string &p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); },
         "hs is a directory"},
        {"a FIFO", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "hs is not a regular file"},
        {"a link to a FIFO",
         [](const std::string &p) {
             ASSERT_EQ(mkfifo((p + ".fifo").c_str(), 0644), 0);
             ASSERT_EQ(symlink((p + ".fifo").c_str(), p.c_str()), 0);
         },
         "hs links to a file that is not a high-score table"},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.what);
        std::string sub = path(k.what);
        ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
        std::string hs = sub + "/hs";
        k.make(hs);
        std::string before = snapshot(sub);
        char why[200] = "";
        int ok = write_highscores(hs.c_str(), t, why, sizeof why);
        if (!k.reason) {
            EXPECT_EQ(ok, 1) << why;
            HighscoreEntry back[HIGHSCORE_ENTRIES];
            EXPECT_EQ(read_highscores(hs.c_str(), back), 1);
            EXPECT_STREQ(back[0].name, "Nineteen characters");
        } else {
            EXPECT_EQ(ok, 0);
            EXPECT_STREQ(why, k.reason);
            EXPECT_EQ(snapshot(sub), before);
        }
    }
}

// A save waits for the lock another game holds, then reads the table that game wrote:
// both entries stay.
TEST_F(HighscoreFile, SaveWaitsForTheLockAndKeepsWhatTheOtherGameSaved) {
    HighscoreEntry t[HIGHSCORE_ENTRIES];
    memset(t, 0, sizeof t);
    std::string hs = path("hs");
    ASSERT_EQ(write_highscores(hs.c_str(), t), 1);
    int locked[2];
    ASSERT_EQ(pipe(locked), 0);
    pid_t other = fork();
    if (other == 0) {
        // The other game: takes the lock, and while it holds it writes its entry.
        int fd = open((hs + ".lock").c_str(), O_RDONLY);
        char byte = 1;
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(locked[1], &byte, 1) != 1) _exit(1);
        usleep(300 * 1000);
        HighscoreEntry mine[HIGHSCORE_ENTRIES];
        memset(mine, 0, sizeof mine);
        set_entry(&mine[0], "other", 900, 3);
        FILE *f = fopen(hs.c_str(), "wb");
        Bytes r = record("other", 900, 3);
        if (!f || fwrite(r.data(), 1, r.size(), f) != r.size()) _exit(2);
        Bytes rest(225, 0);
        if (fwrite(rest.data(), 1, rest.size(), f) != rest.size() || fclose(f) != 0) _exit(3);
        _exit(0);
    }
    char byte;
    ASSERT_EQ(read(locked[0], &byte, 1), 1);
    HighscoreEntry mine;
    set_entry(&mine, "this", 500, 2);
    int place = -1;
    char why[200] = "";
    EXPECT_EQ(save_highscore(hs.c_str(), &mine, &place, why, sizeof why), 1) << why;
    int st = 0;
    waitpid(other, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    close(locked[0]);
    close(locked[1]);
    EXPECT_EQ(place, 1);
    HighscoreEntry after[HIGHSCORE_ENTRIES];
    ASSERT_EQ(read_highscores(hs.c_str(), after), 1);
    EXPECT_STREQ(after[0].name, "other");
    EXPECT_STREQ(after[1].name, "this");
}

// What saves killed midway left beside the table goes at the next save: the fixed
// temporary name, and the random ones of earlier versions; other names stay.
TEST_F(HighscoreFile, SaveRemovesTheTemporariesOfKilledSaves) {
    HighscoreEntry t[HIGHSCORE_ENTRIES];
    sample_table(t);
    for (const char *n : {"hs.tmp", "hs.tmp.a1B2c3", "hs.tmp.zzzzzz", "hs.tmp.keep-me", "other.tmp.a1B2c3"})
        write_file(path(n), Bytes(10, 1));
    ASSERT_EQ(write_highscores(path("hs").c_str(), t), 1);
    EXPECT_EQ(listing(dir),
              (std::vector<std::string>{"hs", "hs.lock", "hs.tmp.keep-me", "other.tmp.a1B2c3"}));
}

namespace {
// 1 when row r of the table screen shows entry e in grey v: every glyph pixel of its
// name, score and level as each line looks drawn alone.
int table_row_shown(const HighscoreEntry &e, int r, int v) {
    char text[100];
    SDL_Color c = {(Uint8)v, (Uint8)v, (Uint8)v, 0};
    int y = 300 + 18 * r;
    snprintf(text, sizeof text, "%-20s", e.name);
    int ok = harness_text_shown(text, 200, y, c);
    snprintf(text, sizeof text, "%06d", (int)e.score);
    ok &= harness_text_shown(text, 410, y, c);
    snprintf(text, sizeof text, "%02d", (int)e.level);
    return ok & harness_text_shown(text, 560, y, c);
}

// The table screen in a temporary game directory holding its own high-score file.
struct TableScreen : testing::Test {
    HighscoreEntry table[HIGHSCORE_ENTRIES];
    void SetUp() override {
        harness_init();
        ASSERT_NE(harness_enter_temp_dir(), "");
        const char *names[] = {"Ada", "", "Bo", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ivy"};
        const int scores[] = {1234567, 5000, 4000, 3000, 2000, 1000, 500, 100, 0, 0};
        const int levels[] = {17, 5, 4, 4, 3, 3, 2, 1, 1, 1};
        for (int k = 0; k < HIGHSCORE_ENTRIES; k++)
            set_entry(&table[k], names[k], scores[k], levels[k]);
        ASSERT_EQ(write_highscores(highscore_file, table), 1);
    }
    void TearDown() override { harness_leave_temp_dir(); }

    // 1 when row r shows its name, score and level in grey v.
    int row_shown(int r, int v) { return table_row_shown(table[r], r, v); }
    // 1 when nothing but stars (which have no red) lies in row r's band.
    int row_blank(int r) {
        for (int y = 300 + 18 * r + 5; y < 300 + 18 * r + 18; y++)
            for (int x = 200; x < 620; x++) {
                if (read_rgb(screen, x, y).r) return 0;
            }
        return 1;
    }
};
}  // namespace

TEST_F(TableScreen, RowsFadeInOneAfterTheOtherAndOnlyEscapeLeaves) {
    // Mid-fade, at frame 45: rows 0..3 are done, row 4 has had 6 of its greys,
    // row 5 is not drawn yet.
    harness_run(high_score, {}, 45, [&]() {
        EXPECT_TRUE(harness_text_shown("NAME               SCORE      LEVEL", 200, 270, rgb(0, 0, 238)));
        EXPECT_TRUE(row_shown(0, 238));
        EXPECT_TRUE(row_shown(3, 255));
        EXPECT_TRUE(row_shown(4, 102 + 5 * 17));
        EXPECT_TRUE(row_blank(5));
    });

    // Other keys neither stop nor speed the fade; row 0 ends one grey short of white.
    Timeline keys = {press(3, SDLK_RETURN), press(4, SDLK_a), press(5, SDLK_SPACE), quit_request(6)};
    EXPECT_EQ(harness_run(high_score, keys, 150,
                          [&]() {
                              EXPECT_TRUE(row_shown(0, 238));
                              for (int r = 1; r < 10; r++)
                                  EXPECT_TRUE(row_shown(r, 255)) << r;
                          }),
              0);

    // Escape during the fade leaves at once with the rows drawn so far.
    done = 0;
    EXPECT_EQ(harness_run(high_score, {press(25, SDLK_ESCAPE)}, 500), 1);
    EXPECT_EQ(harness_frame, 25);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(row_shown(1, 255));
    EXPECT_TRUE(row_blank(3));
}

TEST_F(TableScreen, MissingFileShowsTenEmptyRows) {
    unlink(highscore_file);
    memset(table, 0, sizeof table);
    harness_run(high_score, {}, 120, [&]() {
        for (int r = 0; r < 10; r++)
            EXPECT_TRUE(row_shown(r, r ? 255 : 238)) << r;
    });
}

// The first table that ships with the game, after its fade: each row 18 pixels below the
// last shows every glyph whole (descenders included), and the fixed-width header puts
// SCORE and LEVEL over their columns.
TEST(TableText, DefaultTableRowsShowEveryGlyphWhole) {
    harness_init();
    HighscoreEntry table[HIGHSCORE_ENTRIES];
    ASSERT_EQ(read_highscores(highscore_file, table), 1);
    ASSERT_STREQ(table[4].name, "Hazel Nightjar");  // descenders in the middle of the table
    harness_run(high_score, {}, 150, [&]() {
        EXPECT_TRUE(harness_text_shown("NAME               SCORE      LEVEL", 200, 270, rgb(0, 0, 238)));
        for (int r = 0; r < HIGHSCORE_ENTRIES; r++)
            EXPECT_TRUE(table_row_shown(table[r], r, r == 0 ? 238 : 255)) << r;
    });
    // Every character is as wide as any other: SCORE starts over the score column (x 410)
    // and LEVEL ends over the end of the level column (x 560, two digits).
    int w1 = 0, w19 = 0, h = 0;
    TTF_SizeText(font, "N", &w1, &h);
    TTF_SizeText(font, "NAME               ", &w19, &h);
    EXPECT_EQ(w19, 19 * w1);
    EXPECT_LE(std::abs(200 + w19 - 410), 2);
    EXPECT_LE(std::abs(200 + 35 * w1 - (560 + 2 * w1)), 4);
}
