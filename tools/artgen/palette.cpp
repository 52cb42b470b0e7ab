// The game's five colours: ball k and every block of colour k are drawn from these.
#include "palette.h"

#include <algorithm>

// Chosen far apart in hue and in brightness. Some of them still look alike to colour-blind
// players (red and yellow, green and purple), so each also carries a shape of its own.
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

float color_mark(int k, float x, float y, float cx, float cy, float r) {
    switch (k % NUM_COLORS) {
        case 0:
            return sd_triangle(x, y, cx, cy - r * 1.05f, cx + r * 1.1f, cy + r * 0.85f, cx - r * 1.1f,
                               cy + r * 0.85f);
        case 1:
            return sd_circle(x, y, cx, cy, r * 0.9f);
        case 2: {
            float arm = r * 0.36f;
            return std::min(sd_box(x, y, cx - r, cy - arm, cx + r, cy + arm, 0),
                            sd_box(x, y, cx - arm, cy - r, cx + arm, cy + r, 0));
        }
        case 3:
            return sd_box(x, y, cx - r * 0.8f, cy - r * 0.8f, cx + r * 0.8f, cy + r * 0.8f, 0);
        default:
            return sd_star(x, y, cx, cy + r * 0.1f, r * 1.15f, r * 0.5f);
    }
}

void draw_color_mark(Image &img, int k, float cx, float cy, float r, float outline_px, float paleness) {
    int x0 = (int)(cx - 2 * r - 3), y0 = (int)(cy - 2 * r - 3), x1 = (int)(cx + 2 * r + 4),
        y1 = (int)(cy + 2 * r + 4);
    fill_shape(
        img, x0, y0, x1, y1, [=](float x, float y) { return color_mark(k, x, y, cx, cy, r) - outline_px; },
        rgb(12, 10, 14));
    Color pale = lighten(color_light(k), paleness);
    fill_shape(
        img, x0, y0, x1, y1, [=](float x, float y) { return color_mark(k, x, y, cx, cy, r); },
        [=](float, float y) { return mix(pale, shade(pale, 0.88f), clamp01((y - cy + r) / (2 * r))); });
}
