// render_audio: plays a module or an effect through SDL_mixer, exactly as the game does,
// into a WAV file, using SDL's disk audio driver at full speed. A listening aid.
//
//   render_audio <in.mod|in.wav> <out.wav>
#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "synth.h"

// Plays the input once through SDL_mixer into SDL's disk driver, which dumps raw 16-bit stereo
// samples to a temporary file named after the output, then reads that dump back and wraps it as a
// WAV. A name ending in .mod takes the music route and any other name the chunk route. The dump is
// deleted once it has been read.
int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: render_audio <in.mod|in.wav> <out.wav>\n");
        return 1;
    }
    std::string raw = std::string(argv[2]) + ".raw";
    // These must be set before SDL_Init, which picks the driver from the environment.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (SDL_Init(SDL_INIT_AUDIO) < 0 || Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 4096) < 0) {
        fprintf(stderr, "render_audio: %s\n", SDL_GetError());
        return 1;
    }
    std::string in = argv[1];
    int is_mod = in.size() > 4 && in.compare(in.size() - 4, 4, ".mod") == 0;
    Mix_Music *mus = nullptr;
    Mix_Chunk *chunk = nullptr;
    if (is_mod) {
        mus = Mix_LoadMUS(in.c_str());
        if (mus) Mix_PlayMusic(mus, 0);
    } else {
        chunk = Mix_LoadWAV(in.c_str());
        if (chunk) Mix_PlayChannel(-1, chunk, 0);
    }
    if (!mus && !chunk) {
        fprintf(stderr, "render_audio: %s: %s\n", argv[1], Mix_GetError());
        return 1;
    }
    Uint32 t0 = SDL_GetTicks();
    // The limit is five minutes of real time, so a module that never ends cannot hang the tool.
    while ((is_mod ? Mix_PlayingMusic() : Mix_Playing(-1)) && SDL_GetTicks() - t0 < 300000)
        SDL_Delay(2);
    Mix_FreeMusic(mus);
    Mix_FreeChunk(chunk);
    // Closing the device finishes the dump, so this must come before the file is read.
    Mix_CloseAudio();
    SDL_Quit();

    FILE *f = fopen(raw.c_str(), "rb");
    if (!f) return 1;
    std::vector<float> buf;
    unsigned char b[2];
    while (fread(b, 1, 2, f) == 2)
        buf.push_back((int16_t)(b[0] | (b[1] << 8)) / 32768.0f);
    fclose(f);
    remove(raw.c_str());
    return write_wav(argv[2], buf, 44100, 2) ? 0 : 1;
}
