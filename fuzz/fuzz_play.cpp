// Fuzz harness for play on any level file: the input's first 1934 bytes are a level file
// (as long as the input goes), the rest a steering script, one byte a frame. The real game
// runs headless with the instant clock: the level is loaded as the game loads it, played
// for a few hundred frames (deaths, bonus and level changes included) and left with
// Escape, or Return at a name entry. The fuzzed level is the next to last, so that a won
// one leads to the game's own last level, and that one won (or skipped with the cheat
// keys) to the outro and the won game's name entry, in a few hundred frames. A won
// level's bonus counts its time down 5 seconds a frame, so the harness takes the time
// limit's minutes modulo 4 (a 255:255 level would count down 3111 frames, 15 times the
// play); every other byte reaches the game as given. Needs the game's data directory in
// XZ_FUZZ_DATA (a build's data/).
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
#include "play/upcalls.h"
#include "screens/highscores.h"
#include "shell/clock.h"
#include "shell/startup.h"
#include "support.h"

static const int PLAY_FRAMES = 200;
// Where the level file holds the time limit's minutes: after the signature, the version
// and the grid.
static const size_t LEVEL_MINUTES_AT = 4 + 1 + LEVEL_ROWS * LEVEL_COLS * 4;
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
    // A game directory of links to the build's data and its last level, with the fuzzed
    // level before it and a table of its own.
    std::string dir = fuzz_scratch_dir() + "/game";
    std::string last = "level/level" + std::to_string(level_count() - 1) + ".dat";
    std::string cmd = "mkdir -p '" + dir + "/data/level' && for d in art tiles mus font " + last +
                      "; do ln -s '" + std::string(data) + "'/$d '" + dir + "/data/'$d; done";
    if (system(cmd.c_str()) != 0 || chdir(dir.c_str()) != 0) fuzz_fail("cannot make the game directory");
    init();
    load_media();
    use_fake_clock(steer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    size_t level_len = size < (size_t)LEVEL_FILE_SIZE ? size : (size_t)LEVEL_FILE_SIZE;
    uint8_t file[LEVEL_FILE_SIZE];
    if (level_len) memcpy(file, data, level_len);
    if (level_len > LEVEL_MINUTES_AT) file[LEVEL_MINUTES_AT] %= 4;
    std::string name = "game/data/level/level" + std::to_string(level_count() - 2) + ".dat";
    fuzz_write_input(name.c_str(), file, level_len);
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
    curlevel = level_count() - 2;
    cheat = 0;
    play_game();
    // The slowest way out is both levels won, each counting down its time limit (at most
    // 3:255 here, 87 frames), every death's pause, then the outro.
    if (frame > PLAY_FRAMES + 2000) fuzz_fail("the game did not leave on Escape");
    while (SDL_PollEvent(&e)) {
    }
    return 0;
}
