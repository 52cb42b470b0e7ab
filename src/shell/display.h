// The frame's collected pushes to the display: rectangles are gathered while a frame
// is drawn and reach the display in one call, so that a frame costs one round trip.
#pragma once
#include <SDL.h>

// Collects rectangle r of screen for the next flush (clipped to the screen).
void push_rect(const SDL_Rect &r);
// Pushes the whole screen at once; rectangles collected so far are dropped with it.
void push_screen();
// Pushes every collected rectangle with one SDL_UpdateRects call.
void flush_pushes();
// Number of rectangles waiting for the next flush.
int pending_pushes();
// Draws a full-screen BMP at (0, 0) onto the screen without pushing it, through the
// scratch handle `out`; a picture that cannot be loaded is skipped. 1 when drawn.
int draw_picture(const char *file);
// Display calls made so far (each SDL_UpdateRect or SDL_UpdateRects counts one).
extern long display_calls;
