// The level compiler: reads a level source, validates it and writes the level file
// with the game's own save_level.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include "levelsrc.h"
#include "play/level.h"

// Returns 2 so that main can pass it straight on as the exit status, distinct from the 1 of a bad
// source or a failed write.
static int usage() {
    fprintf(stderr,
            "usage: levelc SOURCE.txt OUTPUT.dat   compile one level\n"
            "       levelc --check SOURCE.txt...   only validate\n");
    return 2;
}

int main(int argc, char **argv) {
    if (argc >= 3 && strcmp(argv[1], "--check") == 0) {
        int bad = 0;
        // A bad source does not end the loop, so one run reports on every file named and still
        // exits with 1.
        for (int i = 2; i < argc; i++) {
            LevelSource src;
            SourceError err;
            if (!load_level_source(argv[i], &src, &err)) {
                fprintf(stderr, "%s\n", format_error(argv[i], err).c_str());
                bad = 1;
            }
        }
        return bad;
    }
    // A lone "--check" ends up here with argc 2; the dash test keeps a mistyped option from being
    // read as a source.
    if (argc != 3 || argv[1][0] == '-') return usage();
    LevelSource src;
    SourceError err;
    if (!load_level_source(argv[1], &src, &err)) {
        fprintf(stderr, "%s\n", format_error(argv[1], err).c_str());
        return 1;
    }
    // Reached only with a source that loaded, so a rejected one leaves an existing output
    // untouched.
    if (!save_level(argv[2], &src.lvl)) {
        fprintf(stderr, "%s: cannot write the level file: %s\n", argv[2], strerror(errno));
        return 1;
    }
    return 0;
}
