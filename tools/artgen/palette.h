// The game's five colours and the shades that the pictures derive from them.
#pragma once
#include "paint.h"
#include "play/level.h"

// Base colour of colour index k (0 red, 1 yellow, 2 green, 3 blue, 4 purple).
Color color_base(int k);
// A brighter, lighter version for highlights and glows.
Color color_light(int k);
// A deep version for panels, shadows and outlines (never near black).
Color color_deep(int k);
// Signed distance (negative inside) at (x, y) of colour k's own mark, centred on (cx, cy)
// and about 2r across: 0 a triangle, 1 a disc, 2 a plus, 3 a square, 4 a star. Every
// block of colour k and the ball of colour k carry it, so the colours can be told apart
// by shape alone.
float color_mark(int k, float x, float y, float cx, float cy, float r);
// Draws colour k's mark centred on (cx, cy), about 2r across: a pale fill (the colour's
// light shade whitened by paleness) in a dark outline, so that it stands out in brightness
// on any colour and through a gate's half opacity.
void draw_color_mark(Image &img, int k, float cx, float cy, float r, float outline_px = 1.2f,
                     float paleness = 0.75f);
