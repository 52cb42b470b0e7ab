// Program start-up and shutdown: the libraries, the window, the font, and the shell's
// own media that live for the whole run.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

// The picture every screen draws into: its size in pixels and its depth in bits per pixel.
enum { SCREEN_W = 800, SCREEN_H = 600, SCREEN_BPP = 16 };

// Video-mode flags: 0 for a window, SDL_FULLSCREEN after -fs/--fullscreen.
extern Uint32 flags;
// The picture that every screen draws into; the display shows it enlarged.
extern SDL_Surface *screen;
// The game's one font, used by all text output.
extern TTF_Font *font;
// The picture shown when a life is lost (colour-keyed, display format).
extern SDL_Surface *killed;
// 1 while the audio device is open; every sound operation checks it.
extern int audio_open;

// Opens SDL, the text library, the audio device, the font and the window; exits with
// status 2 on a fatal failure.
void init();
// Loads the media of the whole run that the shell owns: the sounds and music, then the
// death picture; a missing start-up file ends the program through startup_fail.
void load_shell_media();
// Releases everything loaded and shuts the libraries down; safe after a partial init.
void CleanUp();
// Releases the start-up media of the modules above the shell; CleanUp runs it first
// when it is set (load_media sets it, so the shell needs to know none of them).
extern void (*release_media)();

// Reports a start-up file that could not be loaded (one line on stderr naming it and
// the reason), cleans up and exits with status 2.
[[noreturn]] void startup_fail(const char *file, const char *reason);
// Loads a BMP that start-up cannot do without; on failure calls startup_fail.
SDL_Surface *load_required_bmp(const char *file);
// The same through load_display_bmp: keyed as key says, at opacity alpha, in the
// display's format.
SDL_Surface *load_required_display_bmp(const char *file, int key, int alpha);
