// The three star fields written straight into the screen's pixels behind the screens
// outside play.
#pragma once
#include <SDL.h>
#include <cstdint>

enum { BGFX_HSCROLL = 0, BGFX_ZOOM = 1, BGFX_VSCROLL = 2 };
enum { NUM_STARS = 1000 };

// Star positions (base points in the zoom mode), depths and drawn flags.
extern int32_t starx[NUM_STARS], stary[NUM_STARS], starz[NUM_STARS];
extern uint8_t stard[NUM_STARS];
// The star window: left, top, right and bottom bounds.
extern int sx1, sy1, sx2, sy2;
// Frames drawn by bgfx since the program started.
extern int bgfx_count;

// Places the 1000 stars at random in the window (x1, y1)..(x2, y2).
void init_bgfx(int x1, int y1, int x2, int y2);
// Forgets which stars are drawn, once the picture under them has been drawn afresh: the
// next frame erases none of them into it, and the field flies on where it was.
void bgfx_forget_drawn();
// Advances the star field in mode by one frame and draws it into surface.
void bgfx(int mode, SDL_Surface *surface);
// Packs three 5-bit intensities into a screen pixel value.
uint16_t getrgb(int r, int g, int b);
