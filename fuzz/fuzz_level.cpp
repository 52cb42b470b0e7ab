// Fuzz harness for the level reader, fed from memory (no file per input): any byte
// string as a level file loads without a fault, and gives exactly the record the file
// format says, starting from a record full of other values so that every field the file
// does not reach is seen to stay.
#include <cstring>
#include "fuzz_util.h"
#include "play/level.h"

// The harness's own checks are left out of the coverage that steers the fuzzer (and out
// of its cost): only the reader's branches count.
#ifdef __clang__
#define XZ_NO_COVERAGE __attribute__((no_sanitize("coverage"), noinline))
#else
#define XZ_NO_COVERAGE
#endif

// A record whose every byte differs from the zeros of a fresh one.
XZ_NO_COVERAGE static void fill_pattern(Level *lvl) {
    memset(lvl, 0, sizeof *lvl);
    unsigned char *p = (unsigned char *)lvl;
    for (size_t i = 0; i < sizeof *lvl; i++)
        p[i] = (unsigned char)(0xA5 ^ (i * 7));
}

// The record that reading data over `before` must give, field by field as the format
// lays them out; 1-byte fields are taken as far as the file reaches, 2-byte fields only
// when both bytes are there.
XZ_NO_COVERAGE static int expected_load(const uint8_t *data, size_t size, const Level &before, Level *want) {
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

XZ_NO_COVERAGE static int same_record(const Level &a, const Level &b) {
    return a.magic == b.magic && a.version == b.version && !memcmp(a.grid, b.grid, sizeof a.grid) &&
           a.minutes == b.minutes && a.seconds == b.seconds && a.reserved == b.reserved &&
           a.start_x == b.start_x && a.start_y == b.start_y && a.start_color == b.start_color &&
           a.start_down == b.start_down;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Level before, got, want;
    fill_pattern(&before);
    got = before;
    FILE *f = fuzz_memory_file(data, size);
    int result = load_level_file(f, &got);
    fclose(f);
    int want_result = expected_load(data, size, before, &want);
    if (result != want_result) fuzz_fail("load_level result differs from the file's signature test");
    if (!same_record(got, want)) fuzz_fail("load_level record differs from the file's fields");
    return 0;
}
