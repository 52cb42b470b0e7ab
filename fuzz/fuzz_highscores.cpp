// Fuzz harness for the high-score file: any byte string as the file reads without a
// fault into ten entries (the complete records as stored, the rest empty, every name
// terminated), and the table then writes back whole as a 250-byte file that reads the
// same, with nothing left beside it.
#include <dirent.h>
#include <sys/stat.h>
#include <cstring>
#include "fuzz_util.h"
#include "screens/highscores.h"

// The number of directory entries besides "." and "..".
static int count_files(const std::string &dir) {
    DIR *dp = opendir(dir.c_str());
    if (!dp) fuzz_fail("cannot list the scratch directory");
    int n = 0;
    while (dirent *e = readdir(dp))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) n++;
    closedir(dp);
    return n;
}

static int same_entry(const HighscoreEntry &a, const HighscoreEntry &b) {
    return !strcmp(a.name, b.name) && a.score == b.score && a.level == b.level;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string path = fuzz_write_input("highscore.zrk", data, size);
    HighscoreEntry table[HIGHSCORE_ENTRIES];
    memset(table, 0x5A, sizeof table);
    int full = read_highscores(path.c_str(), table);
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

    // Written back, the table is a whole file that reads the same.
    std::string dir = fuzz_scratch_dir() + "/out";
    mkdir(dir.c_str(), 0755);
    std::string out = dir + "/highscore.zrk";
    if (!write_highscores(out.c_str(), table)) fuzz_fail("write_highscores failed in the scratch directory");
    struct stat st;
    if (stat(out.c_str(), &st) != 0 || st.st_size != HIGHSCORE_FILE_SIZE)
        fuzz_fail("the written file is not 250 bytes");
    if (count_files(dir) != 2) fuzz_fail("the write left a temporary file behind");  // the table and its lock
    HighscoreEntry back[HIGHSCORE_ENTRIES];
    if (!read_highscores(out.c_str(), back)) fuzz_fail("the written file does not read whole");
    for (int k = 0; k < HIGHSCORE_ENTRIES; k++)
        if (!same_entry(back[k], table[k])) fuzz_fail("the written file reads differently");
    return 0;
}
