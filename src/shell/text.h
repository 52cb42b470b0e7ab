// Text output: one line in the game's font as an opaque box on black.
#pragma once
#include <SDL.h>

// Shared buffer into which callers format a line before drawing it.
extern char outtxt[90];
// The rectangle of the text most recently drawn.
extern SDL_Rect dst;
// Scratch handle for an image that is released right after drawing.
extern SDL_Surface *out;
// Foreground of the status and game-over texts, and the background of every text.
extern SDL_Color white;
extern SDL_Color black;

// Draws text with its top-left corner at (x, y) in colour on black; pushes the drawn
// rectangle at once when update is nonzero. Empty text draws nothing (dst gets size 0).
void put_text(const char *text, int x, int y, SDL_Color colour, int update);
// The same, centred across the screen's width.
void put_text_centered(const char *text, int y, SDL_Color colour, int update);
// Renders text shaded in fg on black, or returns null for empty text or a failure. The
// box is as high as the band of rows that the font's printable ASCII glyphs reach, so
// lines stacked that far apart never cover each other's glyphs.
SDL_Surface *render_text(const char *text, SDL_Color fg);
// Measures the band of rows that the font's printable ASCII glyphs reach in a rendered
// line, which render_text keeps. 0 when the font renders no glyph (a damaged file).
int measure_text_band();
// Makes an SDL_Color from red, green and blue.
SDL_Color rgb(Uint8 r, Uint8 g, Uint8 b);
