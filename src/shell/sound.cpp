// The sound and music catalogue: the twelve handles loaded at start-up, the screens'
// own effects, and the rules for playing an effect, keeping music going and halting it.
#include "shell/sound.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include "shell/media_file.h"
#include "shell/settings.h"
#include "shell/startup.h"

Mix_Chunk *snd_bounce, *snd_hit, *snd_color, *snd_kill, *snd_dissolve, *snd_push;
Mix_Music *mus_title, *mus_end;
Mix_Music *mus_level[4];

// Reads a WAV effect through a stream that the loader closes.
static Mix_Chunk *load_wav(const char *file) {
    SDL_RWops *rw = regular_media(file) ? SDL_RWFromFile(file, "rb") : nullptr;
    return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
}

// Reads a MOD tune of a regular file.
static Mix_Music *load_mod(const char *file) { return regular_media(file) ? Mix_LoadMUS(file) : nullptr; }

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

// The catalogue: every effect and every music of the whole run with its file, in the
// order they are loaded. They are released the tunes of the title and the end first, then
// the effects, then the level music.
static const struct {
    Mix_Chunk **chunk;
    const char *file;
} effects[] = {
    {&snd_bounce, "./data/mus/17.wav"},   {&snd_hit, "./data/mus/18.wav"},
    {&snd_color, "./data/mus/19.wav"},    {&snd_kill, "./data/mus/20.wav"},
    {&snd_dissolve, "./data/mus/21.wav"}, {&snd_push, "./data/mus/22.wav"},
};
static const struct {
    Mix_Music **music;
    const char *file;
} musics[] = {
    {&mus_title, "./data/mus/space_de.mod"},  {&mus_end, "./data/mus/planets.mod"},
    {&mus_level[0], "./data/mus/ball_1.mod"}, {&mus_level[1], "./data/mus/ball_2.mod"},
    {&mus_level[2], "./data/mus/ball_3.mod"}, {&mus_level[3], "./data/mus/ball_4.mod"},
};
// The musics that go before the effects when they are released: the title's and the end's.
enum { MUSICS_FREED_FIRST = 2 };

void load_sounds() {
    if (!audio_open) return;
    for (const auto &e : effects)
        *e.chunk = load_wav(e.file);
    for (const auto &m : musics)
        *m.music = load_mod(m.file);
}

void free_sounds() {
    if (!audio_open) return;
    for (int i = 0; i < MUSICS_FREED_FIRST; i++)
        free_music(musics[i].music);
    for (const auto &e : effects)
        free_chunk(e.chunk);
    for (size_t i = MUSICS_FREED_FIRST; i < sizeof musics / sizeof musics[0]; i++)
        free_music(musics[i].music);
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

// Silences what reaches the speakers, or lets it through again.
static void apply_mute() {
    if (audio_open) Mix_SetPostMix(sound_muted ? silence : nullptr, nullptr);
}

void set_mute(int muted) {
    sound_muted = muted;
    apply_mute();
}

int toggle_mute() {
    sound_muted = !sound_muted;
    apply_mute();
    // The next start comes back to it.
    settings.muted = sound_muted;
    save_settings();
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
