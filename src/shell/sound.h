// The sound and music catalogue, and the three rules by which every screen plays an
// effect, keeps its music going and halts it. Everything is silent without audio.
#pragma once
#include <SDL_mixer.h>

// The six effects and six pieces of music loaded at start-up (empty when not loaded).
extern Mix_Chunk *snd_bounce, *snd_hit, *snd_color, *snd_kill, *snd_dissolve, *snd_push;
extern Mix_Music *mus_title, *mus_end;
extern Mix_Music *mus_level[4];

// Music volumes on the mixer's 0..128 scale.
enum { MUSIC_VOLUME_LEVEL = 48, MUSIC_VOLUME_TITLE = 80 };

// Loads the effects and music when audio is open; a file that fails stays empty.
void load_sounds();
// Releases every loaded effect and piece of music.
void free_sounds();
// Loads a WAV effect used by one screen; null when audio is closed or loading fails.
Mix_Chunk *load_screen_sound(const char *file);
// Releases a screen's own effect, if any.
void free_screen_sound(Mix_Chunk *chunk);

// Plays an effect once on the first free channel; returns 1 when it started.
int play_sound(Mix_Chunk *chunk);
// Starts music (once, from the beginning, at volume) when none is playing.
// Returns 1 when it started a piece.
int keep_music(Mix_Music *music, int volume);
// The game loop's rule: when no music plays, starts one of the four level pieces
// chosen with rand() % 4.
int keep_level_music();
// Stops whatever music is playing.
void halt_music();
// The main menu's 1-in-1000 draw: plays chunk when rand() % 1000 is 40. No draw at
// all without audio. Returns 1 when the jingle was started.
int menu_jingle(Mix_Chunk *chunk);

// 1 while the player has switched all sound off (M); kept until the program ends.
extern int sound_muted;
// Switches all sound off or on again. The game goes on playing and starting sounds and
// music as always; only what reaches the speakers is silenced. Returns sound_muted.
int toggle_mute();
// Sets the sound off (1) or on (0), as the settings file asks at start-up.
void set_mute(int muted);
// Holds the effects and the music where they are (the pause), and lets them go on.
void pause_sounds();
void resume_sounds();
