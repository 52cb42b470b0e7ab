// Fuzz harness for the level reader: any byte string as a level file loads without a
// fault, and gives exactly the record the file format says, starting from a record
// full of other values so that every field the file does not reach is seen to stay.
#include <cstring>
#include "fuzz_util.h"
#include "play/level.h"

// A record whose every byte differs from the zeros of a fresh one.
static void fill_pattern(Level *lvl) {
    memset(lvl, 0, sizeof *lvl);
    unsigned char *p = (unsigned char *)lvl;
    for (size_t i = 0; i < sizeof *lvl; i++)
        p[i] = (unsigned char)(0xA5 ^ (i * 7));
}

// The record that reading data over `before` must give, field by field as the format
// lays them out; 1-byte fields are taken as far as the file reaches, 2-byte fields only
// when both bytes are there.
static int expected_load(const uint8_t *data, size_t size, const Level &before, Level *want) {
    *want = before;
    if (size < 4) {
        for (size_t i = 0; i < size; i++)
            want->magic = (want->magic & ~(0xFFu << (8 * i))) | ((uint32_t)data[i] << (8 * i));
        return 0;
    }
    want->magic =
        (uint32_t)data[0] | ((uint32_t)data[1] << 8) | ((uint32_t)data[2] << 16) | ((uint32_t)data[3] << 24);
    if (want->magic != LEVEL_MAGIC) return 0;
    size_t at = 4;
    auto byte = [&](uint8_t *field) {
        if (at < size) *field = data[at];
        at++;
    };
    auto word = [&](uint16_t *field) {
        if (at + 1 < size) *field = (uint16_t)(data[at] | (data[at + 1] << 8));
        at += 2;
    };
    byte(&want->version);
    for (int r = 0; r < LEVEL_ROWS; r++)
        for (int c = 0; c < LEVEL_COLS; c++) {
            byte(&want->grid[r][c].code);
            for (int i = 0; i < 3; i++)
                byte(&want->grid[r][c].extra[i]);
        }
    byte(&want->minutes);
    byte(&want->seconds);
    byte(&want->reserved);
    word(&want->start_x);
    word(&want->start_y);
    byte(&want->start_color);
    byte(&want->start_down);
    return 1;
}

static int same_record(const Level &a, const Level &b) {
    return a.magic == b.magic && a.version == b.version && !memcmp(a.grid, b.grid, sizeof a.grid) &&
           a.minutes == b.minutes && a.seconds == b.seconds && a.reserved == b.reserved &&
           a.start_x == b.start_x && a.start_y == b.start_y && a.start_color == b.start_color &&
           a.start_down == b.start_down;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string path = fuzz_write_input("level.dat", data, size);
    Level before, got, want;
    fill_pattern(&before);
    got = before;
    int result = load_level(path.c_str(), &got);
    int want_result = expected_load(data, size, before, &want);
    if (result != want_result) fuzz_fail("load_level result differs from the file's signature test");
    if (!same_record(got, want)) fuzz_fail("load_level record differs from the file's fields");

    // A record that was read in full survives a save and a reload unchanged.
    if (result && size >= LEVEL_FILE_SIZE) {
        std::string saved = fuzz_scratch_dir() + "/saved.dat";
        Level copy = got, back;
        if (!save_level(saved.c_str(), &copy)) fuzz_fail("save_level failed in the scratch directory");
        memset(&back, 0, sizeof back);
        if (!load_level(saved.c_str(), &back)) fuzz_fail("a saved level does not load");
        if (!same_record(back, copy)) fuzz_fail("a saved level loads differently");
    }
    return 0;
}
