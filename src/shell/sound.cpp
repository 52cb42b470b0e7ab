// The sound and music catalogue: the twelve handles loaded at start-up, the screens'
// own effects, and the rules for playing an effect, keeping music going and halting it.
#include "shell/sound.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include "shell/startup.h"

Mix_Chunk *snd_bounce, *snd_hit, *snd_color, *snd_kill, *snd_dissolve, *snd_push;
Mix_Music *mus_title, *mus_end;
Mix_Music *mus_level[4];

// Reads a WAV effect through a stream opened "rb" that the loader closes.
static Mix_Chunk *load_wav(const char *file) {
    SDL_RWops *rw = SDL_RWFromFile(file, "rb");
    if (!rw) return nullptr;
    return Mix_LoadWAV_RW(rw, 1);
}

// Release a handle and empty it, as free_surface does; both take null.
static void free_chunk(Mix_Chunk **chunk) {
    Mix_FreeChunk(*chunk);
    *chunk = nullptr;
}

// Releasing a music that is playing stops it first.
static void free_music(Mix_Music **music) {
    Mix_FreeMusic(*music);
    *music = nullptr;
}

void load_sounds() {
    if (!audio_open) return;
    snd_bounce = load_wav("./data/mus/17.wav");
    snd_hit = load_wav("./data/mus/18.wav");
    snd_color = load_wav("./data/mus/19.wav");
    snd_kill = load_wav("./data/mus/20.wav");
    snd_dissolve = load_wav("./data/mus/21.wav");
    snd_push = load_wav("./data/mus/22.wav");
    mus_title = Mix_LoadMUS("./data/mus/space_de.mod");
    mus_end = Mix_LoadMUS("./data/mus/planets.mod");
    mus_level[0] = Mix_LoadMUS("./data/mus/ball_1.mod");
    mus_level[1] = Mix_LoadMUS("./data/mus/ball_2.mod");
    mus_level[2] = Mix_LoadMUS("./data/mus/ball_3.mod");
    mus_level[3] = Mix_LoadMUS("./data/mus/ball_4.mod");
}

void free_sounds() {
    if (!audio_open) return;
    free_music(&mus_title);
    free_music(&mus_end);
    free_chunk(&snd_bounce);
    free_chunk(&snd_hit);
    free_chunk(&snd_color);
    free_chunk(&snd_kill);
    free_chunk(&snd_dissolve);
    free_chunk(&snd_push);
    for (int i = 0; i < 4; i++)
        free_music(&mus_level[i]);
}

Mix_Chunk *load_screen_sound(const char *file) {
    if (!audio_open) return nullptr;
    return load_wav(file);
}

void free_screen_sound(Mix_Chunk *chunk) { free_chunk(&chunk); }

int play_sound(Mix_Chunk *chunk) {
    if (!audio_open || !chunk) return 0;
    // -1 takes the first free of the mixer's four channels; with all busy it fails.
    return Mix_PlayChannel(-1, chunk, 0) >= 0 ? 1 : 0;
}

int keep_music(Mix_Music *music, int volume) {
    if (!audio_open || Mix_PlayingMusic()) return 0;
    if (!music || Mix_PlayMusic(music, 0) < 0) return 0;
    Mix_VolumeMusic(volume);
    return 1;
}

int keep_level_music() {
    if (!audio_open || Mix_PlayingMusic()) return 0;
    return keep_music(mus_level[rand() % 4], MUSIC_VOLUME_LEVEL);
}

void halt_music() {
    if (audio_open) Mix_HaltMusic();
}

int menu_jingle(Mix_Chunk *chunk) {
    if (!audio_open) return 0;
    if (rand() % 1000 != 40) return 0;
    return play_sound(chunk);
}

int sound_muted = 0;

// The mixer's last step: the mixed samples become silence.
static void silence(void *, Uint8 *stream, int len) { memset(stream, 0, (size_t)len); }

int toggle_mute() {
    sound_muted = !sound_muted;
    if (audio_open) Mix_SetPostMix(sound_muted ? silence : nullptr, nullptr);
    return sound_muted;
}

void pause_sounds() {
    if (!audio_open) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void resume_sounds() {
    if (!audio_open) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}
