// Program entry: moves into the executable's directory, reads the options, then runs
// start-up, the main menu and shutdown.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "app/media.h"
#include "play/game.h"
#include "play/record.h"
#include "screens/codes.h"
#include "screens/menu.h"
#include "shell/input.h"
#include "shell/startup.h"

static void usage() {
    printf("usage :\n");
    printf("         xzarnok [OPTION] \n\n");
    printf("         -fs, --fullscreen - run in fullscreen (instead of a window)\n");
    printf("         -h, --help   - this help\n\n");
}

int main(int argc, char **argv) {
    ignore_broken_pipes();
    // Where the program was started: a replay named on the command line is found from there.
    std::string started_in;
    if (char *cwd = getcwd(nullptr, 0)) {
        started_in = cwd;
        free(cwd);
    }
    // The assets are found relative to the executable's own directory. The directory
    // part is used whole, whatever its length; a path without '/' stays where it is.
    if (argc > 0 && argv[0]) {
        const char *slash = strrchr(argv[0], '/');
        if (slash) {
            std::string dir(argv[0], (size_t)(slash - argv[0]));
            if (chdir(dir.c_str()) != 0) {
                // Goes on in the starting directory.
            }
        }
    }

    const char *replay_file = nullptr;
    std::string replay_path;
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (!strcmp(a, "--replay")) {
            if (i + 1 >= argc) {
                fprintf(stderr, "xzarnok: --replay needs the replay file to play\n");
                return 2;
            }
            replay_file = argv[++i];
            replay_path =
                replay_file[0] == '/' || started_in.empty() ? replay_file : started_in + "/" + replay_file;
            continue;
        }
        if (!strcmp(a, "?") || !strcmp(a, "-?") || !strcmp(a, "-h") || !strcmp(a, "--help") ||
            !strcmp(a, "--h")) {
            usage();
            return 0;
        }
        if (!strcmp(a, "-fs") || !strcmp(a, "--fullscreen")) {
            flags = SDL_FULLSCREEN;
            continue;
        }
        printf("unknown option, try --help\n");
        return 2;
    }

    // A replay is read and checked before anything opens: one it cannot play is refused
    // with its reason.
    static Replay replay;
    if (replay_file) {
        char why[200];
        if (!load_replay_file(replay_path.c_str(), &replay, numpassword, why, sizeof why)) {
            fprintf(stderr, "xzarnok: cannot play the replay %s: %s\n", replay_file, why);
            return 2;
        }
    }

    init();
    load_media();
    if (replay_file) {
        watch_replay(&replay);
    } else {
        recording_enabled = 1;
        main_menu();
    }
    CleanUp();
    return 0;
}
