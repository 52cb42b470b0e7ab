// The floor of the whole-process measurements: the game's 800x600x16 window, frames
// paced as WaitFrame paces them, and one 1x1 rectangle pushed per frame. Whatever the
// game costs beyond this is the game's own work. XZ_FLOOR_SIZE=WxH sets another window
// size (the game's window at a factor), XZ_FLOOR_FULLSCREEN=1 full screen at that size
// (the desktop's, as the game's full screen is). XZ_FLOOR_MUSIC=FILE also plays that
// tracker module, looped, through SDL_mixer at the game's own audio request, so that the
// game's drawing can be measured apart from the music's mixing.
//
//   xzfloor [seconds]    (runs until Escape or the window closes, or for that long)
#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    Uint32 limit_ms = argc > 1 ? (Uint32)(atof(argv[1]) * 1000) : 0;
    const char *music_file = getenv("XZ_FLOOR_MUSIC");
    int with_music = music_file && *music_file;
    if (SDL_Init(SDL_INIT_VIDEO | (with_music ? SDL_INIT_AUDIO : 0)) < 0) return 2;
    Mix_Music *music = nullptr;
    if (with_music) {
        // The game's request: 44200 Hz, 16-bit little-endian, stereo, 4096 frames a chunk.
        if (Mix_OpenAudio(44200, AUDIO_S16LSB, 2, 4096) < 0 || !(music = Mix_LoadMUS(music_file))) {
            fprintf(stderr, "xzfloor: cannot play %s: %s\n", music_file, Mix_GetError());
            SDL_Quit();
            return 2;
        }
        Mix_VolumeMusic(80);
        Mix_PlayMusic(music, -1);
    }
    SDL_WM_SetCaption("X-Zarnok", nullptr);
    int w = 800, h = 600;
    const char *size = getenv("XZ_FLOOR_SIZE");
    if (size && sscanf(size, "%dx%d", &w, &h) != 2) return 2;
    const char *full = getenv("XZ_FLOOR_FULLSCREEN");
    Uint32 flags = full && *full == '1' ? SDL_FULLSCREEN : 0;
    SDL_Surface *screen = SDL_SetVideoMode(w, h, 16, flags);
    if (!screen) {
        SDL_Quit();
        return 2;
    }
    SDL_UpdateRect(screen, 0, 0, 0, 0);
    Uint32 start = SDL_GetTicks();
    int next_tick = 0, frame = 0, running = 1;
    while (running) {
        // One pixel walks along the top row, so each push carries a change.
        int x = frame % w;
        if (SDL_LockSurface(screen) == 0) {
            Uint16 *row = (Uint16 *)screen->pixels;
            row[x] = (Uint16)(frame & 0x800 ? 0 : 0xFFFF);
            SDL_UnlockSurface(screen);
        }
        SDL_Rect r = {(Sint16)x, 0, 1, 1};
        SDL_UpdateRects(screen, 1, &r);
        frame++;

        // The game's pacing: sleep until 30 ms after the previous frame's tick.
        int now = (int)SDL_GetTicks();
        if (now <= next_tick) SDL_Delay((Uint32)(next_tick - now));
        next_tick = now + 30;

        SDL_Event e;
        if (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) running = 0;
        }
        if (limit_ms && SDL_GetTicks() - start >= limit_ms) running = 0;
    }
    if (music) {
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        Mix_CloseAudio();
    }
    SDL_Quit();
    return 0;
}
