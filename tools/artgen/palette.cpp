// The game's five colours: ball k and every block of colour k are drawn from these.
#include "palette.h"

// Chosen far apart in hue and in brightness, so that they stay apart on any screen and
// for players who confuse red and green (yellow is light, blue and purple are dark).
static const Color kBase[NUM_COLORS] = {
    {225, 38, 32},   // red
    {250, 212, 30},  // yellow
    {44, 196, 64},   // green
    {40, 104, 240},  // blue
    {176, 64, 224},  // purple
};

Color color_base(int k) { return kBase[k % NUM_COLORS]; }

Color color_light(int k) { return lighten(color_base(k), 0.45f); }

Color color_deep(int k) { return shade(color_base(k), 0.42f); }
