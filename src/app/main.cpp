// Program entry: moves into the executable's directory, reads the options, then runs
// start-up, the main menu and shutdown.
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "app/media.h"
#include "screens/menu.h"
#include "shell/startup.h"

static void usage() {
    printf("usage :\n");
    printf("         xzarnok [OPTION] \n\n");
    printf("         -fs, --fullscreen - run in fullscreen (instead of a window)\n");
    printf("         -h, --help   - this help\n\n");
}

int main(int argc, char **argv) {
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

    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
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
        return 0;
    }

    init();
    load_media();
    main_menu();
    CleanUp();
    return 0;
}
