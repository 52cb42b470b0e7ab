// The level compiler: malformed and unplayable sources are rejected at the right file,
// line and column; a good source compiles into a level file that the game reads back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include "harness.h"
#include "play/blocks.h"
#include "play/level.h"

namespace {
const std::string LEVELC = std::string(XZ_BINARY_DIR) + "/tools/levelc/levelc";

// Per process: ctest runs the compiler tests side by side.
std::string temp_path(const std::string &name) {
    return std::string(testing::TempDir()) + std::to_string(getpid()) + "." + name;
}

void write_text(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// Runs the compiler on source text; returns its exit status and its standard error.
int compile(const std::string &text, const std::string &src, const std::string &out, std::string *err) {
    write_text(src, text);
    std::string errfile = temp_path("levelc.err");
    std::string cmd = LEVELC + " " + src + " " + out + " 2>" + errfile;
    int status = system(cmd.c_str());
    *err = harness_read_file(errfile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A small good level: lines 1..9 are the header, the grid starts on line 10.
const char *const HEADER[] = {
    "code: testroom",   "name: Test Room",        "time: 1:05",
    "start: 166 110",   "color: green",           "direction: up",
    "legend: # wall 2", "legend: g spider green", "grid:",
};
const char *const GRID[15] = {
    "#########################.......", "#.......................#.......",
    "#...g...................#.......", "#.......................#.......",
    "#.......................#.......", "#.......................#.......",
    "#.......................#.......", "#.......................#.......",
    "#.......................#.......", "#.......................#.......",
    "#.......................#.......", "#########################.......",
    "................................", "................................",
    "................................",
};

typedef std::vector<std::pair<int, std::string>> Rows;

// The good source with header line `hline` (1-based, 0 for none) replaced by `header`
// and the grid rows listed in `rows` (0-based) replaced.
std::string source(int hline = 0, const std::string &header = "", const Rows &rows = {}) {
    std::string s;
    for (int i = 0; i < 9; i++)
        s += (i + 1 == hline ? header : std::string(HEADER[i])) + "\n";
    for (int r = 0; r < 15; r++) {
        std::string row = GRID[r];
        for (const auto &rr : rows)
            if (rr.first == r) row = rr.second;
        s += row + "\n";
    }
    return s;
}

// Grid row r of the good level with character c put at column col.
std::string row_with(int r, int col, char c) {
    std::string s = GRID[r];
    s[col] = c;
    return s;
}
}  // namespace

TEST(LevelCompiler, GoodSourceCompilesAndLoads) {
    std::string err, out = temp_path("good.dat");
    remove(out.c_str());
    ASSERT_EQ(0, compile(source(), temp_path("good.txt"), out, &err)) << err;
    EXPECT_EQ("", err);
    EXPECT_EQ((size_t)LEVEL_FILE_SIZE, harness_read_file(out).size());
    Level l;
    memset(&l, 0xCD, sizeof l);
    ASSERT_EQ(1, load_level(out.c_str(), &l));
    EXPECT_EQ(LEVEL_MAGIC, l.magic);
    EXPECT_EQ(1, l.minutes);
    EXPECT_EQ(5, l.seconds);
    EXPECT_EQ(166, l.start_x);
    EXPECT_EQ(110, l.start_y);
    EXPECT_EQ(2, l.start_color);
    EXPECT_EQ(0, l.start_down);
    for (int r = 0; r < LEVEL_ROWS; r++)
        for (int c = 0; c < LEVEL_COLS; c++) {
            int want = GRID[r][c] == '#' ? 2 : GRID[r][c] == 'g' ? TILE_SPIDER + 2 : TILE_EMPTY;
            ASSERT_EQ(want, l.grid[r][c].code) << "row " << r << " column " << c;
            ASSERT_EQ(0, l.grid[r][c].extra[0]);
        }
}

TEST(LevelCompiler, StartGivenAsCellIsCentredInIt) {
    std::string err, out = temp_path("cell.dat");
    ASSERT_EQ(0, compile(source(4, "start: cell 6 12"), temp_path("cell.txt"), out, &err)) << err;
    Level l;
    ASSERT_EQ(1, load_level(out.c_str(), &l));
    EXPECT_EQ(12 * 32 + 6, l.start_x);
    EXPECT_EQ(6 * 48 + 14, l.start_y);
}

struct BadCase {
    const char *what;
    std::string text;
    int line, col;
    const char *message;  // a part of the expected message
};

TEST(LevelCompiler, RejectsBadSourcesWithFileLineAndColumn) {
    std::string no_spider = source(0, "", {{2, GRID[1]}});
    // A spider in a closed box of walls at rows 4..6, columns 9..11.
    Rows boxed = {{4, "#........###............#......."},
                  {5, "#........#g#............#......."},
                  {6, "#........###............#......."}};
    const BadCase cases[] = {
        {"unknown key", source(2, "nmae: Test Room"), 2, 1, "unknown key 'nmae'"},
        {"line without a key", source(6, "direction up"), 6, 1, "expected 'key: value'"},
        {"bad time", source(3, "time: 1:5"), 3, 7, "m:ss"},
        {"seconds out of range", source(3, "time: 1:75"), 3, 7, "out of range"},
        {"zero time", source(3, "time: 0:00"), 3, 7, "zero"},
        {"start not a number", source(4, "start: 166 abc"), 4, 12, "start y"},
        {"colour outside 0..4", source(5, "color: 5"), 5, 8, "colour 5 is outside 0..4"},
        {"unknown colour", source(5, "color: pink"), 5, 8, "unknown colour 'pink'"},
        {"legend colour outside 0..4", source(8, "legend: g spider 9"), 8, 18, "colour 9 is outside 0..4"},
        {"code without an image", source(8, "legend: g code 17"), 8, 16, "code 17 has no image"},
        {"wall number without an image", source(7, "legend: # wall 15"), 7, 16, "code 15 has no image"},
        {"background slot is no cell", source(7, "legend: # code 255"), 7, 16, "code 255 has no image"},
        {"unknown kind", source(8, "legend: g ghost green"), 8, 11, "unknown tile kind 'ghost'"},
        {"legend character twice", source(8, "legend: # spider green"), 8, 9, "already in the legend"},
        {"character not in the legend", source(0, "", {{3, row_with(3, 7, 'x')}}), 13, 8,
         "'x' is not in the legend"},
        {"short grid line", source(0, "", {{5, std::string(GRID[5]).substr(0, 30)}}), 15, 31, "it needs 32"},
        {"long grid line", source(0, "", {{5, std::string(GRID[5]) + "."}}), 15, 33, "it needs 32"},
        {"missing grid lines", source().substr(0, source().size() - 2 * 33), 23, 1, "the grid has 13 lines"},
        {"missing header line", source(3, "# no time"), 9, 1, "missing 'time:'"},
        {"no spider or skorpion", no_spider, 9, 1, "no spider or skorpion"},
        {"ball outside the playfield", source(4, "start: 790 110"), 4, 8, "outside the visible playfield"},
        {"ball below the playfield", source(4, "start: 100 560"), 4, 8, "outside the visible playfield"},
        {"ball overlaps a block", source(4, "start: 140 110"), 4, 8,
         "overlaps spider green at row 2, column 4"},
        {"ball overlaps a wall", source(4, "start: 20 110"), 4, 8, "overlaps wall 2 at row 2, column 0"},
        {"open to the right", source(0, "", {{10, row_with(10, 24, '.')}}), 20, 25,
         "reach row 10, column 24"},
        {"open at the top", source(0, "", {{0, row_with(0, 10, 'g')}}), 10, 11, "reach row 0, column 10"},
        {"the ball on the edge", source(4, "start: 166 10", {{0, row_with(0, 5, '.')}}), 10, 6,
         "not enclosed"},
        {"spider walled in", source(0, "", boxed), 15, 11,
         "spider green lies outside the ball's reachable area"},
    };
    for (const BadCase &c : cases) {
        std::string src = temp_path("bad.txt"), err;
        EXPECT_EQ(1, compile(c.text, src, temp_path("bad.dat"), &err)) << c.what;
        std::string where = src + ":" + std::to_string(c.line) + ":" + std::to_string(c.col) + ": ";
        EXPECT_EQ(0u, err.find(where)) << c.what << ": " << err;
        EXPECT_NE(std::string::npos, err.find(c.message)) << c.what << ": " << err;
    }
}

// Every kind of the block table is named in level sources by its name (and its alias),
// with a colour for a coloured kind and a number for each code of a kind of several;
// the compiled level holds each code where the grid put it.
TEST(LevelCompiler, EveryBlockKindHasASourceName) {
    const char *const colour_names[NUM_COLORS] = {"red", "yellow", "green", "blue", "purple"};
    // Every character but '.', the grid's wall '#' and its spider 'g'.
    std::string legend, chars = "abcdefhijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/=";
    std::vector<int> codes;
    auto add = [&](const std::string &words, int code) {
        legend += std::string("legend: ") + chars[codes.size()] + " " + words + "\n";
        codes.push_back(code);
    };
    for (int i = 0; i < num_block_kinds; i++) {
        const BlockKind &k = block_kinds[i];
        for (const char *name : {k.name, k.alias}) {
            if (!name) continue;
            for (int code = k.base; code < k.base + k.count; code++) {
                if (k.flags & BLOCK_COLOURED)
                    add(std::string(name) + " " + colour_names[code - k.base], code);
                else if (k.count > 1)
                    add(std::string(name) + " " + std::to_string(code), code);
                else
                    add(name, code);
            }
        }
    }
    ASSERT_LE(codes.size(), chars.size());
    ASSERT_LE(codes.size(), 4u * 23);
    // The kinds on the odd rows 3..9 of the room, empty rows between, so that the ball
    // could reach each one.
    std::string text =
        "name: Every Kind\ncode: everykind\ntime: 1:00\nstart: cell 6 12\ncolor: red\ndirection: up\n"
        "legend: # wall 2\nlegend: g spider green\n" +
        legend + "grid:\n";
    std::vector<std::string> rows(GRID, GRID + 15);
    auto cell_of = [](size_t i, int *r, int *c) { *r = 3 + 2 * (int)(i / 23), *c = 1 + (int)(i % 23); };
    for (size_t i = 0; i < codes.size(); i++) {
        int r, c;
        cell_of(i, &r, &c);
        rows[r][c] = chars[i];
    }
    for (const std::string &row : rows)
        text += row + "\n";
    std::string err, out = temp_path("kinds.dat");
    ASSERT_EQ(0, compile(text, temp_path("kinds.txt"), out, &err)) << err;
    Level l;
    ASSERT_EQ(1, load_level(out.c_str(), &l));
    for (size_t i = 0; i < codes.size(); i++) {
        int r, c;
        cell_of(i, &r, &c);
        EXPECT_EQ(l.grid[r][c].code, codes[i]) << "legend " << chars[i];
    }
}
