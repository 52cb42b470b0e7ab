// What the tests, the golden trace, the fuzzers, the benchmarks and the level solver
// share: the fake frame clock, the pixel reader and the key pusher.
#pragma once
#include <SDL.h>

// The fake clock's tick count in milliseconds. It moves only when the game sleeps, so
// the loops run at once and the same way every time.
extern Uint32 fake_ticks_ms;
// Sleeps taken on the fake clock so far, and the length of the last one.
extern int fake_sleeps;
extern Uint32 fake_last_sleep;
// Puts the fake clock in the clock seam, with hook (or none) as its per-frame hook. The
// tick count goes on from where it stands.
void use_fake_clock(void (*hook)());

// The value of the pixel at (x, y) of s, in s's own format (any depth).
Uint32 read_pixel(SDL_Surface *s, int x, int y);
// The same as 8-bit red, green and blue.
SDL_Color read_rgb(SDL_Surface *s, int x, int y);

// Pushes a key press or release (type SDL_KEYDOWN or SDL_KEYUP) into SDL's queue now.
void push_key(int type, SDLKey key);
// The events themselves: a key press or release (type SDL_KEYDOWN or SDL_KEYUP) with the
// modifiers mod, and a gamepad's stick axis (0 across, 1 up and down; -32768..32767), hat
// (SDL_HAT_* bits) and button going down or up.
SDL_Event key_event(int type, SDLKey key, SDLMod mod = KMOD_NONE);
SDL_Event pad_axis(int axis, int value);
SDL_Event pad_hat(Uint8 value);
SDL_Event pad_button(int button, int down);
