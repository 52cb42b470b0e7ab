// The level compiler: reads a level source, validates it and writes the level file
// with the game's own save_level.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include "levelsrc.h"
#include "play/level.h"

static int usage() {
    fprintf(stderr,
            "usage: levelc SOURCE.txt OUTPUT.dat [NAME]   compile one level (and write its name)\n"
            "       levelc --check SOURCE.txt...   only validate\n");
    return 2;
}

int main(int argc, char **argv) {
    if (argc >= 3 && strcmp(argv[1], "--check") == 0) {
        int bad = 0;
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
    if (argc < 3 || argc > 4 || argv[1][0] == '-') return usage();
    LevelSource src;
    SourceError err;
    if (!load_level_source(argv[1], &src, &err)) {
        fprintf(stderr, "%s\n", format_error(argv[1], err).c_str());
        return 1;
    }
    if (!save_level(argv[2], &src.lvl)) {
        fprintf(stderr, "%s: cannot write the level file: %s\n", argv[2], strerror(errno));
        return 1;
    }
    // The name that the pause panel shows, one line.
    if (argc == 4) {
        FILE *f = fopen(argv[3], "wb");
        if (!f || fprintf(f, "%s\n", src.name.c_str()) < 0 || fclose(f) != 0) {
            fprintf(stderr, "%s: cannot write the level's name: %s\n", argv[3], strerror(errno));
            return 1;
        }
    }
    return 0;
}
