// PLACEHOLDER: empty bodies so the game links until its owner replaces this file.
#include "shell/sound.h"
Mix_Chunk *snd_bounce, *snd_hit, *snd_color, *snd_kill, *snd_dissolve, *snd_push;
Mix_Music *mus_title, *mus_end;
Mix_Music *mus_level[4];
void load_sounds() {}
void free_sounds() {}
Mix_Chunk *load_screen_sound(const char *) { return nullptr; }
void free_screen_sound(Mix_Chunk *) {}
int play_sound(Mix_Chunk *) { return 0; }
int keep_music(Mix_Music *, int) { return 0; }
int keep_level_music() { return 0; }
void halt_music() {}
int menu_jingle(Mix_Chunk *) { return 0; }
