// Level file: byte layout, round trip, rejected signatures, short files, the won test.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "play/level.h"

namespace {
// Nothing deletes these files, so each test uses a name of its own, and no test may create the one
// that stands for a missing file.
std::string temp_path(const char *name) { return std::string(testing::TempDir()) + name; }

// Returns void because ASSERT_TRUE needs it. A failure ends only this helper, and the calling test
// goes on. An existing file is replaced.
void write_file(const std::string &path, const std::vector<unsigned char> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);  // an empty vector has no buffer
    fclose(f);
}

// A file that cannot be opened gives an empty vector, so check the size or the save's result
// before indexing.
std::vector<unsigned char> read_file(const std::string &path) {
    std::vector<unsigned char> bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    // An int, not a char: the signature holds 0xFF bytes, which must stay distinct from EOF.
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back((unsigned char)c);
    fclose(f);
    return bytes;
}

// The magic and the version stay 0 here, so the values found in a saved file come from save_level.
Level sample() {
    Level l;
    memset(&l, 0, sizeof l);
    for (int r = 0; r < LEVEL_ROWS; r++)
        for (int c = 0; c < LEVEL_COLS; c++) {
            // The largest code is 14 * 7 + 31 = 129, which fits in a byte. Codes repeat, as in (0,
            // 7) and (1, 0), so the extra bytes hold the row and the column and reveal swapped or
            // shifted cells.
            l.grid[r][c].code = (uint8_t)(r * 7 + c);
            l.grid[r][c].extra[0] = (uint8_t)r;
            l.grid[r][c].extra[1] = (uint8_t)c;
            l.grid[r][c].extra[2] = 0xA5;
        }
    l.minutes = 2;
    l.seconds = 30;
    l.reserved = 0x77;
    // 320 is 0x0140 and 288 is 0x0120: their two bytes differ, so a wrong byte order shows.
    l.start_x = 320;
    l.start_y = 288;
    l.start_color = 3;
    l.start_down = 1;
    return l;
}
}  // namespace

TEST(LevelFile, SaveWritesTheFieldsAtTheirOffsets) {
    Level l = sample();
    std::string path = temp_path("layout.dat");
    ASSERT_EQ(save_level(path.c_str(), &l), 1);
    std::vector<unsigned char> b = read_file(path);
    // 4 bytes of signature, 1 of version, 15 * 32 cells of 4 bytes (1920) and 9 bytes of closing
    // fields make 1934.
    ASSERT_EQ(b.size(), 1934u);
    EXPECT_EQ(b[0], 0xEE);
    EXPECT_EQ(b[1], 0xFF);
    EXPECT_EQ(b[2], 0xEE);
    EXPECT_EQ(b[3], 0xFF);
    EXPECT_EQ(b[4], 1);
    // Cell (row 3, col 5) starts at 5 + 128*3 + 4*5.
    EXPECT_EQ(b[5 + 128 * 3 + 20], 3 * 7 + 5);
    EXPECT_EQ(b[5 + 128 * 3 + 21], 3);
    EXPECT_EQ(b[5 + 128 * 3 + 23], 0xA5);
    // The closing fields start right after the grid, at 5 + 1920 = 1925.
    EXPECT_EQ(b[1925], 2);
    EXPECT_EQ(b[1926], 30);
    EXPECT_EQ(b[1927], 0x77);
    EXPECT_EQ(b[1928], 0x40);  // 320 little-endian
    EXPECT_EQ(b[1929], 0x01);
    EXPECT_EQ(b[1930], 0x20);  // 288
    EXPECT_EQ(b[1931], 0x01);
    EXPECT_EQ(b[1932], 3);
    EXPECT_EQ(b[1933], 1);
}

TEST(LevelFile, RoundTripKeepsEveryField) {
    Level l = sample();
    std::string path = temp_path("round.dat");
    ASSERT_EQ(save_level(path.c_str(), &l), 1);
    Level back;
    // Starts from zeros, so a closing field that load_level does not fill differs from the
    // sample's nonzero value.
    memset(&back, 0, sizeof back);
    ASSERT_EQ(load_level(path.c_str(), &back), 1);
    EXPECT_EQ(back.magic, LEVEL_MAGIC);
    EXPECT_EQ(back.version, 1);
    EXPECT_EQ(memcmp(back.grid, l.grid, sizeof l.grid), 0);
    EXPECT_EQ(back.minutes, 2);
    EXPECT_EQ(back.seconds, 30);
    EXPECT_EQ(back.reserved, 0x77);
    EXPECT_EQ(back.start_x, 320);
    EXPECT_EQ(back.start_y, 288);
    EXPECT_EQ(back.start_color, 3);
    EXPECT_EQ(back.start_down, 1);
}

TEST(LevelFile, AnyVersionLoads) {
    Level l = sample();
    std::string path = temp_path("v7.dat");
    ASSERT_EQ(save_level(path.c_str(), &l), 1);
    std::vector<unsigned char> b = read_file(path);
    // Byte 4, right after the signature, is the version; save_level wrote 1 there.
    b[4] = 7;
    write_file(path, b);
    Level back;
    memset(&back, 0, sizeof back);
    EXPECT_EQ(load_level(path.c_str(), &back), 1);
    EXPECT_EQ(back.version, 7);
    EXPECT_EQ(back.start_x, 320);
}

TEST(LevelFile, WrongSignatureChangesOnlyMagic) {
    Level l = sample();
    Level before = l;
    std::string path = temp_path("badsig.dat");
    // The file has its full length, so only the signature can be the reason for the refusal. Had
    // the fields been read, start_x would be 0x0909.
    std::vector<unsigned char> b(1934, 9);
    b[0] = 0xFF;
    b[1] = 0xEE;
    b[2] = 0xFF;
    b[3] = 0xEE;
    write_file(path, b);
    EXPECT_EQ(load_level(path.c_str(), &l), 0);
    // The refused signature does stay in the record: the bytes FF EE FF EE, read as little-endian,
    // are 0xEEFFEEFF.
    EXPECT_EQ(l.magic, 0xEEFFEEFFu);
    EXPECT_EQ(memcmp(l.grid, before.grid, sizeof l.grid), 0);
    EXPECT_EQ(l.start_x, before.start_x);
}

TEST(LevelFile, ShortFilesKeepTheFieldsTheyDoNotReach) {
    Level l = sample();
    Level before = l;
    std::string path = temp_path("short.dat");
    // The signature alone is enough for a load to count as successful, even with no version byte
    // after it.
    write_file(path, {0xEE, 0xFF, 0xEE, 0xFF});
    EXPECT_EQ(load_level(path.c_str(), &l), 1);
    EXPECT_EQ(memcmp(l.grid, before.grid, sizeof l.grid), 0);
    EXPECT_EQ(l.start_y, before.start_y);

    // A file that ends in the middle of the grid replaces the cells it holds.
    std::vector<unsigned char> b = {0xEE, 0xFF, 0xEE, 0xFF, 1, 42, 0, 0, 0, 43};
    // These ten bytes are the signature, the version, the whole first cell (42, 0, 0, 0) and only
    // the code of the second, 43. The third cell must therefore keep the sample's code.
    write_file(path, b);
    EXPECT_EQ(load_level(path.c_str(), &l), 1);
    EXPECT_EQ(l.grid[0][0].code, 42);
    EXPECT_EQ(l.grid[0][1].code, 43);
    EXPECT_EQ(l.grid[0][2].code, before.grid[0][2].code);
    EXPECT_EQ(l.minutes, before.minutes);
}

TEST(LevelFile, MissingOrEmptyFileLeavesTheRecord) {
    Level l = sample();
    Level before = l;
    EXPECT_EQ(load_level(temp_path("does-not-exist.dat").c_str(), &l), 0);
    // With no file to read, not even the magic may change, so the whole record is compared; for
    // the empty file below only the grid is.
    EXPECT_EQ(memcmp(&l, &before, sizeof l), 0);
    std::string path = temp_path("empty.dat");
    write_file(path, {});
    EXPECT_EQ(load_level(path.c_str(), &l), 0);
    EXPECT_EQ(memcmp(l.grid, before.grid, sizeof l.grid), 0);
}

TEST(LevelFile, SaveFailsWhenTheFileCannotBeCreated) {
    Level l = sample();
    EXPECT_EQ(save_level("/nonexistent-dir/x.dat", &l), 0);
}

TEST(LevelWon, CountsSpidersAndSkorpionsOfEveryColourAnywhere) {
    // The skorpion cases use row 14, column 31, the grid's last cell, so a scan that stops a row
    // or a column early fails.
    struct Case {
        int row, col;
        uint8_t code;
        int won;
    } cases[] = {
        {0, 0, TILE_EMPTY, 1},
        {5, 5, TILE_SPIDER, 0},
        {5, 5, TILE_SPIDER + 1, 0},
        {5, 5, TILE_SPIDER + 2, 0},
        {5, 5, TILE_SPIDER + 3, 0},
        {5, 5, TILE_SPIDER + 4, 0},
        {14, 31, TILE_SKORPION, 0},
        {14, 31, TILE_SKORPION + 1, 0},
        {14, 31, TILE_SKORPION + 2, 0},
        {14, 31, TILE_SKORPION + 3, 0},
        {14, 31, TILE_SKORPION + 4, 0},
        {3, 3, TILE_SMOKE, 1},
        {3, 3, TILE_CRUCIFIX + 1, 1},
        {3, 3, TILE_EGG, 1},
        {3, 3, TILE_SANDSTONE, 1},
        {3, 3, TILE_SKULL + 4, 1},
        {3, 3, TILE_DEATH, 1},
        {3, 3, 19, 1},
        {3, 3, 35, 1},
    };
    for (const Case &c : cases) {
        // level_won() takes no argument and reads the global level, so each case clears it;
        // otherwise a spider from the case before would still count.
        memset(&level, 0, sizeof level);
        for (int col = 0; col < LEVEL_COLS; col++)
            level.grid[0][col].code = TILE_WALL;
        // Set after the wall row, so that the case at (0, 0) replaces a wall with an empty cell.
        level.grid[c.row][c.col].code = c.code;
        EXPECT_EQ(level_won(), c.won) << "code " << (int)c.code;
    }
    // Leaves no creatures in the global level for tests that run later in the same process.
    memset(&level, 0, sizeof level);
}

TEST(LevelGrid, CellsOutsideTheGridReadAsWalls) {
    // With every cell empty, a wall in the answers below can come only from the range check.
    // Column 32 of row 0 would otherwise fall on the empty cell (1, 0) in memory.
    memset(&level, 0, sizeof level);
    EXPECT_EQ(cell_code(&level, 0, 0), TILE_EMPTY);
    EXPECT_EQ(cell_code(&level, -1, 0), TILE_WALL);
    EXPECT_EQ(cell_code(&level, 15, 0), TILE_WALL);
    EXPECT_EQ(cell_code(&level, 0, 32), TILE_WALL);
    EXPECT_EQ(cell_code(&level, 0, -5), TILE_WALL);
}
