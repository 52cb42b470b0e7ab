// Fuzz harness for play on any level file: the input's first 1934 bytes are the level
// file (as long as the input goes), the rest a steering script, one byte a frame. The
// real game runs headless with the instant clock: the level is loaded as the game
// loads it, played for a few hundred frames (deaths, bonus and level changes
// included) and left with Escape, or Return at a name entry. Needs the game's data
// directory in XZ_FUZZ_DATA (a build's data/).
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "app/media.h"
#include "fuzz_util.h"
#include "play/game.h"
#include "play/level.h"
#include "screens/highscores.h"
#include "shell/clock.h"
#include "shell/startup.h"
#include "support.h"

static const int PLAY_FRAMES = 200;
static const uint8_t *script = nullptr;
static size_t script_len = 0;
static int frame = 0;

// One key a frame from the script; past the frame budget, the keys that leave.
static void steer() {
    frame++;
    if (frame > PLAY_FRAMES) {
        push_key(SDL_KEYDOWN, frame % 2 ? SDLK_ESCAPE : SDLK_RETURN);
        return;
    }
    if ((size_t)frame > script_len) return;
    uint8_t b = script[frame - 1];
    static const SDLKey keys[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_F5,  SDLK_F7,
                                  SDLK_F9,   SDLK_F2,    SDLK_TAB, SDLK_F10};
    switch (b >> 5) {
        case 0:
        case 1:
        case 2:
            push_key(SDL_KEYDOWN, keys[b & 1]);
            break;
        case 3:
        case 4:
            push_key(SDL_KEYUP, SDLK_LEFT);
            break;
        case 5:
            push_key(SDL_KEYDOWN, keys[b & 7]);
            break;
        default:
            break;
    }
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const char *data = getenv("XZ_FUZZ_DATA");
    if (!data || !*data) fuzz_fail("XZ_FUZZ_DATA must name the game's data directory");
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A game directory of links to the build's data, with its own levels and table.
    std::string dir = fuzz_scratch_dir() + "/game";
    std::string cmd = "mkdir -p '" + dir + "/data/level' && for d in art tiles mus font; do ln -s '" +
                      std::string(data) + "'/$d '" + dir + "/data/'$d; done";
    if (system(cmd.c_str()) != 0 || chdir(dir.c_str()) != 0) fuzz_fail("cannot make the game directory");
    init();
    load_media();
    use_fake_clock(steer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    size_t level_len = size < (size_t)LEVEL_FILE_SIZE ? size : (size_t)LEVEL_FILE_SIZE;
    std::string level_file = fuzz_write_input("game/data/level/level0.dat", data, level_len);
    script = data + level_len;
    script_len = size - level_len;
    frame = 0;
    // Each input starts from the same record and an empty table, as a fresh run would.
    memset(&level, 0, sizeof level);
    char zeros[HIGHSCORE_FILE_SIZE] = {0};
    fuzz_write_input("game/data/highscore.zrk", (const uint8_t *)zeros, sizeof zeros);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    curlevel = 0;
    cheat = 0;
    play_game();
    // The slowest way out is 18 won levels, each counting down the longest time limit
    // (255:255, 3111 frames), then the outro.
    if (frame > PLAY_FRAMES + 18 * 3200 + 1000) fuzz_fail("the game did not leave on Escape");
    while (SDL_PollEvent(&e)) {
    }
    return 0;
}
