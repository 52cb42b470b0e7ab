// Fuzz harness for the high-score file's reader, fed from memory (no file per input, and
// no save): any byte string as the file reads without a fault into ten entries (the
// complete records as stored, the rest empty, every name terminated).
#include <cstring>
#include "fuzz_util.h"
#include "screens/highscores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    HighscoreEntry table[HIGHSCORE_ENTRIES];
    memset(table, 0x5A, sizeof table);
    FILE *f = fuzz_memory_file(data, size);
    int full = read_highscores_file(f, table);
    fclose(f);
    if (full != (size >= HIGHSCORE_FILE_SIZE)) fuzz_fail("the result does not tell a complete file");

    size_t complete = size / HIGHSCORE_RECORD_SIZE;
    for (size_t k = 0; k < HIGHSCORE_ENTRIES; k++) {
        const HighscoreEntry &e = table[k];
        if (memchr(e.name, 0, sizeof e.name) == nullptr) fuzz_fail("a name without its terminating zero");
        if (k >= complete) {
            if (e.name[0] || e.score || e.level) fuzz_fail("an entry the file does not hold is not empty");
            continue;
        }
        const uint8_t *rec = data + HIGHSCORE_RECORD_SIZE * k;
        size_t len = strnlen((const char *)rec, 19);
        if (strlen(e.name) != len || memcmp(e.name, rec, len)) fuzz_fail("a name differs from its record");
        int32_t score = (int32_t)((uint32_t)rec[20] | ((uint32_t)rec[21] << 8) | ((uint32_t)rec[22] << 16) |
                                  ((uint32_t)rec[23] << 24));
        if (e.score != score || e.level != (int8_t)rec[24])
            fuzz_fail("a score or level differs from its record");
    }
    return 0;
}
