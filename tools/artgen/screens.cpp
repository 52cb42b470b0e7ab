// The pictures outside the playfield: the death and level-end pictures, the game-over
// screen, the main menu and its buttons, the intro pages, the code and high-score screens,
// the outro and the desktop icon. Areas where the game draws text or stars stay pure black.
#include "screens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "palette.h"
#include "play/game.h"
#include "screens/help_keys.h"
#include "screens/menu.h"
#include "tiles.h"

namespace {

const Color kBlack = {0, 0, 0};
// The darkest colour that still differs from black once the game turns a picture into its
// 16-bit screen format: key-coloured pictures use it for shapes that must not vanish.
const Color kNearBlack = {12, 12, 20};

TTF_Font *font_title = nullptr;  // the logo
TTF_Font *font_big = nullptr;    // big headings
TTF_Font *font_head = nullptr;   // headings
TTF_Font *font_label = nullptr;  // button labels
TTF_Font *font_bold = nullptr;   // bold body text
TTF_Font *font_body = nullptr;   // body text

void open_fonts() {
    font_title = open_font("DejaVuSans-BoldOblique.ttf", 96);
    font_big = open_font("DejaVuSans-Bold.ttf", 72);
    font_head = open_font("DejaVuSans-Bold.ttf", 34);
    font_label = open_font("DejaVuSans-Bold.ttf", 26);
    font_bold = open_font("DejaVuSans-Bold.ttf", 15);
    font_body = open_font("DejaVuSans.ttf", 14);
}

void close_fonts() {
    for (TTF_Font *f : {font_title, font_big, font_head, font_label, font_bold, font_body})
        TTF_CloseFont(f);
}

// ---- shared pieces ----

// Gold lettering with a dark outline and a glow of colour glow.
TextStyle gold_text(int outline, Color glow, int glow_px) {
    TextStyle st;
    st.top = rgb(255, 246, 190);
    st.bottom = rgb(232, 146, 28);
    st.outline = rgb(90, 40, 8);
    st.outline_px = outline;
    st.glow = glow;
    st.glow_px = glow_px;
    st.glow_alpha = 0.7f;
    st.shadow_px = outline + 1;
    st.emboss_px = 4;
    return st;
}

// Plain lettering in one colour with a thin dark outline.
TextStyle flat_text(Color c, Color outline, int outline_px = 1) {
    TextStyle st;
    st.top = c;
    st.bottom = c;
    st.outline = outline;
    st.outline_px = outline_px;
    return st;
}

// The game's title lettering, centred at cx with its top at y.
void draw_logo(Image &img, int cx, int y) {
    draw_text_centered(img, font_title, "X-Zarnok", cx, y, gold_text(3, rgb(60, 120, 255), 14));
}

// Static stars for decoration: dots of varying brightness inside the box, outside keep-out.
void star_dots(Image &img, int x0, int y0, int x1, int y1, int count, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; i++) {
        float x = rng.range(x0, x1), y = rng.range(y0, y1);
        float b = rng.range(0.35f, 1.0f);
        Color c = shade(mix(rgb(200, 210, 255), rgb(255, 240, 200), rng.uniform()), b);
        if (rng.uniform() < 0.12f) {
            fill_circle(img, x, y, 1.3f, c);
            draw_line(img, x - 4, y, x + 4, y, 0.6f, c, 0.6f);
            draw_line(img, x, y - 4, x, y + 4, 0.6f, c, 0.6f);
        } else {
            fill_circle(img, x, y, 0.7f, c);
        }
    }
}

// A glossy ball of colour k with radius r, with its colour's mark when it is big enough.
void big_ball(Image &img, float cx, float cy, float r, int k) {
    fill_ball(img, cx, cy, r, r, color_base(k), 1.0f, std::max(1.0f, r * 0.08f), shade(color_deep(k), 0.55f));
    if (r >= 8) draw_color_mark(img, k, cx, cy, r * 0.48f, std::max(1.1f, r * 0.1f));  // too small below
}

// A row of tiles laid along y, from x0 on, chosen in turn from codes.
void tile_row(Image &img, int x0, int y, int count, const std::vector<Image> &tiles) {
    for (int i = 0; i < count; i++)
        blit(img, tiles[i % tiles.size()], x0 + i * TILE_W, y);
}

// A framed panel: dark face, metallic rim.
void framed_panel(Image &img, int x0, int y0, int x1, int y1, Color face_top, Color face_bottom, Color rim) {
    fill_shape(
        img, x0, y0, x1, y1,
        [=](float x, float y) { return sd_box(x, y, x0 + 0.5f, y0 + 0.5f, x1 - 0.5f, y1 - 0.5f, 10); },
        [=](float, float y) { return mix(face_top, face_bottom, clamp01((y - y0) / (y1 - y0))); });
    stroke_shape(
        img, x0 - 2, y0 - 2, x1 + 2, y1 + 2,
        [=](float x, float y) { return sd_box(x, y, x0 + 1.5f, y0 + 1.5f, x1 - 1.5f, y1 - 1.5f, 9); }, 2.5f,
        rim);
    stroke_shape(
        img, x0 - 2, y0 - 2, x1 + 2, y1 + 2,
        [=](float x, float y) { return sd_box(x, y, x0 + 4.5f, y0 + 4.5f, x1 - 4.5f, y1 - 4.5f, 7); }, 0.8f,
        shade(rim, 0.6f));
}

// A golden cup standing on its foot, centred at cx with its rim at y.
void trophy(Image &img, float cx, float y, float s) {
    Color gold = rgb(240, 186, 60);
    auto cup = [=](float x, float py) {
        float bowl = std::max(sd_ellipse(x, py, cx, y, 30 * s, 52 * s), y - py);  // lower half of an ellipse
        float rim = sd_box(x, py, cx - 33 * s, y - 5 * s, cx + 33 * s, y + 3 * s, 3 * s);
        const float nx[6] = {cx - 12 * s, cx + 12 * s, cx + 4 * s, cx + 6 * s, cx - 6 * s, cx - 4 * s};
        const float ny[6] = {y + 40 * s, y + 40 * s, y + 56 * s, y + 72 * s, y + 72 * s, y + 56 * s};
        float stem = sd_polygon(x, py, nx, ny, 6);
        float knot = sd_ellipse(x, py, cx, y + 57 * s, 7 * s, 3.5f * s);
        float base = std::min(sd_box(x, py, cx - 17 * s, y + 70 * s, cx + 17 * s, y + 77 * s, 2 * s),
                              sd_box(x, py, cx - 26 * s, y + 76 * s, cx + 26 * s, y + 86 * s, 3 * s));
        float handles =
            std::min(std::fabs(sd_ellipse(x, py, cx - 32 * s, y + 14 * s, 12 * s, 16 * s)) - 3.5f * s,
                     std::fabs(sd_ellipse(x, py, cx + 32 * s, y + 14 * s, 12 * s, 16 * s)) - 3.5f * s);
        handles = std::max(handles, std::fabs(x - cx) < 30 * s ? 1e9f : -1e9f);
        return std::min({bowl, rim, stem, knot, base, handles});
    };
    int x0 = (int)(cx - 50 * s), x1 = (int)(cx + 50 * s), y0 = (int)(y - 10 * s), y1 = (int)(y + 92 * s);
    fill_shape(
        img, x0, y0, x1, y1, [&](float x, float py) { return cup(x, py) - 1.5f; }, rgb(80, 44, 8));
    fill_embossed(
        img, x0, y0, x1, y1, cup,
        [=](float x, float py) {
            float t = std::fabs(x - cx) / (34 * s);
            return mix(rgb(255, 240, 170), gold, clamp01(t + (py - y) / (120 * s)));
        },
        5 * s, 0.9f);
    // A star on the bowl.
    auto star = [=](float x, float py) { return sd_star(x, py, cx, y + 20 * s, 13 * s, 5.5f * s); };
    fill_embossed(
        img, x0, y0, x1, y1, star, [](float, float) { return rgb(255, 236, 150); }, 2.5f * s, 1.0f);
}

// A laurel branch along the arc of a circle round (cx, cy): the left half for side -1, the
// right half for side +1, rising from the bottom towards the top.
void laurel(Image &img, float cx, float cy, float r, int side) {
    Color leaf = rgb(96, 180, 72), stem = rgb(70, 110, 40);
    const int N = 9;
    auto point = [=](float t, float &x, float &y) {
        float a = 1.7f + t * 2.5f;  // radians, from just past the bottom round the side to the top
        x = cx - side * std::cos(a) * r;
        y = cy + std::sin(a) * r;
    };
    for (int i = 0; i < 40; i++) {
        float ax, ay, bx, by;
        point(i / 40.0f, ax, ay);
        point((i + 1) / 40.0f, bx, by);
        draw_line(img, ax, ay, bx, by, 2.2f, stem);
    }
    for (int i = 0; i < N; i++)
        for (int s2 = -1; s2 <= 1; s2 += 2) {
            float t = (i + 0.5f) / N, x, y, nx, ny;
            point(t, x, y);
            point(t + 0.02f, nx, ny);
            float dx = nx - x, dy = ny - y, len = std::hypot(dx, dy);
            dx /= len;
            dy /= len;
            // The leaf leans forward along the branch, out to one side of it.
            float ang = std::atan2(dy, dx) + s2 * 0.7f;
            float ux = std::cos(ang), uy = std::sin(ang);
            float lc = 8.0f * (1 - 0.3f * t);
            float lx = x + ux * lc, ly = y + uy * lc;
            fill_shape(
                img, (int)lx - 14, (int)ly - 14, (int)lx + 14, (int)ly + 14,
                [=](float px, float py) {
                    float u = (px - lx) * ux + (py - ly) * uy, v = -(px - lx) * uy + (py - ly) * ux;
                    return sd_ellipse(u, v, 0, 0, lc, 3.4f * (1 - 0.3f * t));
                },
                [=](float px, float py) {
                    float v = -(px - lx) * uy + (py - ly) * ux;
                    return v * s2 > 0 ? leaf : lighten(leaf, 0.3f);
                });
        }
}

// ---- the pictures shown over play ----

Image pic_killed() {
    // A red burst with "OUCH!" across it: black is the key colour around it.
    Image img = make_image(300, 150, kBlack);
    const float cx = 150, cy = 75;
    auto burst = [=](float x, float y, float grow) {
        float dx = (x - cx) / 1.75f, dy = y - cy;
        float a = std::atan2(dy, dx), r = std::hypot(dx, dy);
        float spikes = 0.5f + 0.5f * std::cos(a * 14);
        float jag = noise2(a * 6, 0, 1100) * 0.3f;
        return (r - (54 + grow + (18 + jag * 12) * std::pow(spikes, 2.0f))) * 1.4f;
    };
    fill_shape(
        img, 0, 0, 300, 150, [&](float x, float y) { return burst(x, y, 4); }, rgb(110, 10, 6));
    fill_shape(
        img, 0, 0, 300, 150, [&](float x, float y) { return burst(x, y, 0); },
        [=](float x, float y) {
            float r = std::hypot((x - cx) / 1.9f, y - cy) / 70;
            return mix(rgb(255, 214, 70), rgb(230, 40, 20), clamp01(r * 1.2f));
        });
    // Cracks running out from the middle.
    Rng rng(1101);
    for (int c = 0; c < 6; c++) {
        float a = c * 1.047f + rng.range(-0.3f, 0.3f), x = cx, y = cy;
        for (int s = 0; s < 4; s++) {
            float nx = x + std::cos(a) * rng.range(12, 20) * 1.8f, ny = y + std::sin(a) * rng.range(10, 16);
            draw_line(img, x, y, nx, ny, 2.0f - s * 0.35f, rgb(120, 16, 8), 0.8f);
            x = nx;
            y = ny;
            a += rng.range(-0.5f, 0.5f);
        }
    }
    TextStyle st = flat_text(rgb(255, 255, 255), rgb(120, 10, 6), 4);
    st.top = rgb(255, 255, 255);
    st.bottom = rgb(255, 200, 170);
    st.shadow_px = 3;
    st.emboss_px = 3;
    draw_text_centered(img, font_big, "OUCH!", 150, 30, st);
    return img;
}

Image pic_end_level() {
    // A golden banner, "LEVEL COMPLETE": black is the key colour around it. The game writes
    // the next level's code in the dark inset at y 112..138 (its line at 115).
    const int PW = END_LEVEL_W, PH = END_LEVEL_H;
    Image img = make_image(PW, PH, kBlack);
    auto plate = [](float x, float y) { return sd_box(x, y, 8, 10, PW - 8, PH - 10, 22); };
    fill_shape(
        img, 0, 0, PW, PH, [&](float x, float y) { return plate(x, y) - 3; }, rgb(110, 64, 10));
    fill_embossed(
        img, 0, 0, PW, PH, [&](float x, float y) { return std::max(plate(x, y), -(plate(x, y) + 7)); },
        [](float, float y) { return mix(rgb(255, 230, 140), rgb(200, 130, 30), y / PH); }, 3, 0.9f);
    fill_shape(
        img, 0, 0, PW, PH, [&](float x, float y) { return plate(x, y) + 7; },
        [](float x, float y) {
            float n = fbm(x * 0.03f, y * 0.05f, 1200, 3);
            return mix(rgb(24, 40, 120), rgb(10, 18, 60), clamp01(y / PH + (n - 0.5f) * 0.4f));
        });
    star_dots(img, 30, 24, 370, 104, 36, 1201);
    draw_text_centered(img, font_head, "LEVEL COMPLETE", 200, 24, gold_text(2, rgb(255, 200, 80), 6));
    draw_text_centered(img, font_bold, "TIME BONUS", 200, 80, flat_text(rgb(150, 220, 255), rgb(10, 20, 60)));
    for (int s = -1; s <= 1; s += 2)
        for (int i = 0; i < 3; i++)
            big_ball(img, 200 + s * (90 + i * 18), 89, 5, s < 0 ? i : 4 - i);
    fill_shape(
        img, 0, 0, PW, PH,
        [](float x, float y) {
            return sd_box(x, y, 36, NEXT_CODE_INSET_TOP, PW - 36, NEXT_CODE_INSET_BOTTOM, 6);
        },
        kNearBlack);
    return img;
}

Image pic_end_game() {
    // Game over: heading at the top, a graveyard of blocks at the bottom, and a plain black
    // band from y 330 to 505 for the game's result lines and the name entry.
    Image img = make_image(SCREEN_W, SCREEN_H, kBlack);
    for (int y = 0; y < 330; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            float t = y / 330.0f;
            float n = fbm(x * 0.006f, y * 0.01f, 1300, 4);
            Color c = mix(rgb(70, 6, 10), rgb(0, 0, 0), smoothstep(0.0f, 1.0f, t));
            put_px(img, x, y, shade(c, 0.6f + n * 0.8f));
        }
    star_dots(img, 0, 0, SCREEN_W, 300, 90, 1301);
    draw_text_centered(img, font_big, "GAME OVER", 400, 120, [] {
        TextStyle st;
        st.top = rgb(255, 140, 110);
        st.bottom = rgb(160, 10, 10);
        st.outline = rgb(40, 0, 0);
        st.outline_px = 3;
        st.glow = rgb(255, 30, 10);
        st.glow_px = 18;
        st.glow_alpha = 0.8f;
        st.shadow_px = 4;
        st.emboss_px = 5;
        return st;
    }());
    draw_text_centered(img, font_bold, "the spiders have won this time", 400, 230,
                       flat_text(rgb(230, 160, 150), rgb(40, 0, 0)));
    // The way out, true with and without a place in the table (Escape also ends the name
    // entry, keeping what was typed).
    draw_text_centered(img, font_bold, "ESCAPE  back to the menu", 400, 300,
                       flat_text(rgb(255, 220, 120), rgb(40, 0, 0)));
    // Skulls at the sides of the heading.
    Image death = tile_death();
    blit(img, scaled(death, 2), 70, 92);
    blit(img, scaled(death, 2), 666, 92);
    // The bottom: a floor of stone with blocks of every colour and skulls on it.
    for (int y = 505; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            float t = (y - 505) / 95.0f;
            put_px(img, x, y,
                   shade(rgb(40, 10, 14),
                         smoothstep(0.0f, 0.8f, t) * (0.6f + 0.8f * fbm(x * 0.02f, y * 0.02f, 1302, 3))));
        }
    std::vector<Image> floor = {tile_wall(2)};
    tile_row(img, 0, 552, 25, floor);
    // The winners stand on it: spiders of every colour round a deadly skull.
    const int xs[] = {80, 176, 272, 384, 496, 592, 688};
    const int kinds[] = {0, 1, 2, -1, 3, 4, 0};
    for (int i = 0; i < 7; i++)
        blit(img, kinds[i] < 0 ? tile_death() : tile_spider(kinds[i]), xs[i], 504);
    return img;
}

// ---- the main menu ----

Image pic_main() {
    // The menu background: the title above y 140, thin decoration at the edges, and pure
    // black everywhere the zoom star field and the buttons go.
    Image img = make_image(SCREEN_W, SCREEN_H, kBlack);
    for (int y = 0; y < 132; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            float t = y / 132.0f;
            float n = fbm(x * 0.008f, y * 0.02f, 1400, 4);
            put_px(img, x, y, shade(mix(rgb(14, 24, 70), rgb(0, 0, 0), smoothstep(0.2f, 1.0f, t)), 0.5f + n));
        }
    star_dots(img, 10, 6, 790, 120, 70, 1401);
    draw_logo(img, 400, 0);
    // The frame: a thin metallic line round the screen with a ball at each corner.
    auto frame = [](float x, float y) {
        return std::max(sd_box(x, y, 4, 4, SCREEN_W - 4, SCREEN_H - 4, 16),
                        -sd_box(x, y, 9, 9, SCREEN_W - 9, SCREEN_H - 9, 12));
    };
    fill_embossed(
        img, 0, 0, SCREEN_W, SCREEN_H, frame,
        [](float, float y) { return mix(rgb(150, 170, 230), rgb(70, 80, 140), y / SCREEN_H); }, 2, 0.7f);
    big_ball(img, 22, 22, 12, 0);
    big_ball(img, SCREEN_W - 22, 22, 12, 1);
    big_ball(img, 22, SCREEN_H - 22, 12, 3);
    big_ball(img, SCREEN_W - 22, SCREEN_H - 22, 12, 4);
    draw_text_centered(img, font_body,
                       "UP / DOWN choose      RETURN select      F1 how to play      ESCAPE quit", 400,
                       MENU_KEYS_Y, flat_text(rgb(120, 140, 190), rgb(0, 0, 0), 0));
    return img;
}

// A menu button, 320 x 70. Both looks cover the same pixels, so that drawing the plain look
// over the selected one leaves nothing of the glow behind.
Image pic_button(const std::string &label, bool selected) {
    const int BW = 320, BH = 70;
    Image img = make_image(BW, BH, kBlack);
    auto outer = [](float x, float y) { return sd_box(x, y, 0.5f, 0.5f, BW - 0.5f, BH - 0.5f, 18); };
    auto face = [](float x, float y) { return sd_box(x, y, 8, 8, BW - 8, BH - 8, 12); };
    // The margin: a glow when selected, near-black otherwise (never the key colour).
    fill_shape(img, 0, 0, BW, BH, outer, [=](float x, float y) {
        if (!selected) return kNearBlack;
        float d = -face(x, y);  // negative outside the face
        float glow = std::exp(d * 0.45f);
        return mix(kNearBlack, rgb(255, 200, 60), clamp01(glow));
    });
    Color rim_hi = selected ? rgb(255, 240, 170) : rgb(90, 100, 140);
    Color rim_lo = selected ? rgb(200, 120, 20) : rgb(40, 46, 74);
    fill_embossed(
        img, 0, 0, BW, BH, [&](float x, float y) { return std::max(face(x, y), -(face(x, y) + 4)); },
        [=](float, float y) { return mix(rim_hi, rim_lo, y / BH); }, 2, 0.8f);
    Color top = selected ? rgb(60, 120, 255) : rgb(26, 32, 64);
    Color bottom = selected ? rgb(20, 40, 150) : rgb(16, 18, 40);
    fill_shape(
        img, 0, 0, BW, BH, [&](float x, float y) { return face(x, y) + 4; },
        [=](float x, float y) {
            Color c = mix(top, bottom, clamp01((y - 12) / 46));
            // A glassy sheen over the upper half.
            float sheen = y < 34 ? 0.18f * (1 - (y - 12) / 22) : 0;
            (void)x;
            return mix(c, rgb(255, 255, 255), clamp01(sheen));
        });
    TextStyle st;
    if (selected) {
        st = flat_text(rgb(255, 255, 255), rgb(20, 30, 90), 2);
        st.bottom = rgb(255, 230, 150);
        st.shadow_px = 2;
    } else {
        st = flat_text(rgb(130, 140, 180), rgb(14, 16, 34), 1);
    }
    draw_text_centered(img, font_label, label, BW / 2, 18, st);
    // A hard outline, the same for both looks: inside it every pixel shows on the 16-bit
    // screen, outside it every pixel is the key.
    for (int y = 0; y < BH; y++)
        for (int x = 0; x < BW; x++) {
            Color &p = img.px[(size_t)y * BW + x];
            if (outer(x + 0.5f, y + 0.5f) >= 0)
                p = kBlack;
            else if (p.r < 8 && p.g < 4 && p.b < 8)
                p = kNearBlack;
        }
    if (selected) {
        // Arrows pointing at the label from both sides.
        for (int s = -1; s <= 1; s += 2) {
            float tip = BW / 2.0f + s * 126, back = tip + s * 14;
            fill_embossed(
                img, 0, 0, BW, BH,
                [=](float x, float y) { return sd_triangle(x, y, back, 24, back, 46, tip, 35); },
                [](float, float) { return rgb(255, 210, 70); }, 2, 0.9f);
        }
    }
    return img;
}

// ---- the intro pages ----

Image pic_intro() {
    // The title screen: the logo, the five balls and "press any key"; the rest is black for
    // the horizontal stars.
    Image img = make_image(SCREEN_W, SCREEN_H, kBlack);
    draw_text_centered(img, font_bold, "THE X-ZARNOK TEAM PRESENTS", 400, 120,
                       flat_text(rgb(140, 160, 220), rgb(0, 0, 0), 0));
    draw_text_centered(img, font_title, "X-Zarnok", 400, 170, gold_text(4, rgb(60, 120, 255), 22));
    for (int k = 0; k < NUM_COLORS; k++)
        big_ball(img, 280 + k * 60, 340, 14, k);
    draw_text_centered(img, font_bold, "a bouncing puzzle in five colours", 400, 372,
                       flat_text(rgb(200, 200, 230), rgb(0, 0, 0), 0));
    draw_text_centered(img, font_head, "press any key", 400, 470, [] {
        TextStyle st = flat_text(rgb(255, 255, 255), rgb(10, 40, 120), 2);
        st.bottom = rgb(140, 200, 255);
        st.glow = rgb(40, 120, 255);
        st.glow_px = 8;
        st.glow_alpha = 0.6f;
        return st;
    }());
    return img;
}

// A page background for the intro's text pages: deep blue with a frame.
Image page_background(uint32_t seed) {
    Image img = make_image(SCREEN_W, SCREEN_H, kBlack);
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            float n = fbm(x * 0.005f, y * 0.005f, seed, 4);
            put_px(img, x, y, mix(rgb(4, 6, 22), rgb(18, 24, 60), n));
        }
    // Stars only in the side margins, clear of the text.
    star_dots(img, 16, 16, 58, SCREEN_H - 16, 16, seed + 1);
    star_dots(img, 742, 16, SCREEN_W - 16, SCREEN_H - 16, 16, seed + 2);
    fill_embossed(
        img, 0, 0, SCREEN_W, SCREEN_H,
        [](float x, float y) {
            return std::max(sd_box(x, y, 6, 6, SCREEN_W - 6, SCREEN_H - 6, 14),
                            -sd_box(x, y, 11, 11, SCREEN_W - 11, SCREEN_H - 11, 10));
        },
        [](float, float y) { return mix(rgb(150, 170, 230), rgb(70, 80, 140), y / SCREEN_H); }, 2, 0.7f);
    return img;
}

// A tile as it looks in play: the gate is blended at half opacity over the background.
Image tile_as_seen(const Image &tile, bool gate, const Image &background) {
    Image out = tile;
    if (gate)
        for (int y = 0; y < out.h; y++)
            for (int x = 0; x < out.w; x++)
                put_px(out, x, y, mix(get_px(background, 64 + x, 72 + y), get_px(tile, x, y), 0.5f));
    return out;
}

Image pic_screen01() {
    // How to play: the keys, then every block kind with its own tile and what it does.
    Image img = page_background(1500);
    Image bg = tile_background();
    TextStyle head = gold_text(2, rgb(255, 160, 40), 6);
    draw_text_centered(img, font_head, "HOW TO PLAY", 400, 18, head);
    Color text = rgb(220, 225, 240), hi = rgb(255, 220, 120), keyc = rgb(HELP_KEY_R, HELP_KEY_G, HELP_KEY_B);
    draw_text_centered(img, font_body, "The ball bounces up and down by itself: you steer it left and right.",
                       400, 66, flat_text(text, kBlack, 0));
    draw_text_centered(img, font_body, "Clear every spider and skorpion before the time runs out.", 400, 86,
                       flat_text(hi, kBlack, 0));
    // The keys.
    framed_panel(img, 60, 108, 740, 194, rgb(20, 28, 70), rgb(12, 16, 44), rgb(110, 130, 200));
    for (const HelpKey &k : help_keys) {
        draw_plain(img, font_bold, k.key, k.x, k.y, keyc);
        draw_plain(img, font_body, k.what, k.what_x, k.y + 1, text);
    }
    // The blocks, two columns of four.
    const struct {
        Image tile;
        bool gate;
        const char *name, *line1, *line2;
    } kinds[] = {
        {tile_spider(0), false, "SPIDER", "Wipe it with a ball of", "its colour."},
        {tile_skorpion(2), false, "SKORPION", "Hit it with a ball of its colour:", "it turns into a spider."},
        {tile_crucifix(3), false, "COLOUR CHANGER", "Touch it and your ball", "takes its colour."},
        {tile_smoke(1), true, "COLOUR GATE", "Only a ball of its colour", "passes through."},
        {tile_egg(4), false, "EGG", "A ball of its colour pushes it", "on into an empty cell."},
        {tile_sandstone(1), false, "SANDSTONE", "A ball of its colour", "dissolves it."},
        {tile_skull(2), false, "SKULL", "Deadly to a ball of", "its colour."},
        {tile_death(), false, "DEADLY SKULL", "Deadly to every ball,", "whatever its colour."},
    };
    for (int i = 0; i < 8; i++) {
        int col = i / 4, row = i % 4;
        int x = 70 + col * 350, y = 210 + row * 66;
        Image t = tile_as_seen(kinds[i].tile, kinds[i].gate, bg);
        fill_rect(img, x - 2, y - 2, x + TILE_W + 2, y + TILE_H + 2, rgb(120, 130, 170));
        blit(img, t, x, y);
        draw_plain(img, font_bold, kinds[i].name, x + 46, y + 1, hi);
        draw_plain(img, font_body, kinds[i].line1, x + 46, y + 19, text);
        draw_plain(img, font_body, kinds[i].line2, x + 46, y + 35, text);
    }
    // The ball.
    for (int k = 0; k < NUM_COLORS; k++)
        blit(
            img,
            [&] {
                Image b = ball_image(k);
                Image out = make_image(BALL_W, BALL_H, rgb(0, 0, 0));
                for (int y = 0; y < BALL_H; y++)
                    for (int x = 0; x < BALL_W; x++) {
                        Color c = get_px(b, x, y);
                        put_px(out, x, y,
                               (c.r == BALL_KEY.r && c.g == BALL_KEY.g && c.b == BALL_KEY.b)
                                   ? get_px(img, 90 + k * 26 + x, 488 + y)
                                   : c);
                    }
                return out;
            }(),
            90 + k * 26, 488);
    draw_plain(img, font_bold, "THE BALL", 230, 480, hi);
    draw_plain(img, font_body, "It has one of five colours and acts only on blocks of that colour;", 230, 498,
               text);
    draw_plain(img, font_body, "each colour has its own shape. It bounces off everything else.", 230, 514,
               text);
    draw_text_centered(img, font_body,
                       "Every level has a code, shown when the level before it is complete and at game over.",
                       400, 544, flat_text(keyc, kBlack, 0));
    draw_text_centered(img, font_body, "ENTER CODE stores it, and START GAME then starts at that level.", 400,
                       562, flat_text(keyc, kBlack, 0));
    return img;
}

Image pic_screen02() {
    // The story, and the credits.
    Image img = page_background(1600);
    TextStyle head = gold_text(2, rgb(255, 160, 40), 6);
    draw_text_centered(img, font_head, "THE STORY", 400, 24, head);
    const char *story[] = {
        "Far below the hills lies the cave of Zarnok, and it is full of spiders.",
        "They come in five colours, they spin their webs across every passage,",
        "and their cousins, the skorpions, wait in the dark to join them.",
        "",
        "One light is left in the cave: a bouncing ball of colour.",
        "It cannot stop and it cannot jump, but it can be steered,",
        "and it changes its colour at the old changer stones.",
        "",
        "Eighteen caves, each against the clock. Clear them all",
        "and you will be called a zarnok master.",
    };
    int y = 84;
    for (const char *line : story) {
        draw_text_centered(img, font_body, line, 400, y, flat_text(rgb(220, 225, 240), kBlack, 0));
        y += 22;
    }
    for (int k = 0; k < NUM_COLORS; k++)
        blit(img, tile_spider(k), 306 + k * 38, 318);
    framed_panel(img, 150, 392, 650, 560, rgb(20, 28, 70), rgb(12, 16, 44), rgb(110, 130, 200));
    draw_text_centered(img, font_label, "CREDITS", 400, 404, gold_text(1, rgb(255, 160, 40), 4));
    const char *credits[] = {
        "X-Zarnok by the X-Zarnok team",
        "Program, levels, pictures, sounds and music: the X-Zarnok team",
        "Made with SDL, SDL_mixer and SDL_ttf",
        "Lettering in the DejaVu fonts",
    };
    y = 446;
    for (const char *line : credits) {
        draw_text_centered(img, font_body, line, 400, y, flat_text(rgb(200, 215, 255), kBlack, 0));
        y += 24;
    }
    return img;
}

// ---- the level-code and high-score screens, the outro ----

Image pic_code() {
    // The level-code screen: the title across the top, a padlock and the instructions on the
    // left, and pure black from (310, 130) to the bottom right for the stars and the code.
    Image img = make_image(SCREEN_W, SCREEN_H, kBlack);
    for (int y = 0; y < 118; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            float n = fbm(x * 0.008f, y * 0.02f, 1700, 4);
            put_px(img, x, y,
                   shade(mix(rgb(8, 40, 60), rgb(0, 0, 0), smoothstep(0.2f, 1.0f, y / 118.0f)), 0.5f + n));
        }
    draw_text_centered(img, font_head, "ENTER LEVEL CODE", 400, 30, gold_text(2, rgb(40, 200, 255), 8));
    draw_text_centered(img, font_bold, "and start your next game at a later level", 400, 84,
                       flat_text(rgb(150, 210, 240), kBlack, 0));
    // The left panel.
    for (int y = 130; y < SCREEN_H; y++)
        for (int x = 0; x < 296; x++) {
            float n = fbm(x * 0.01f, y * 0.01f, 1701, 4);
            put_px(img, x, y, mix(rgb(6, 14, 30), rgb(16, 36, 60), n));
        }
    fill_rect(img, 296, 130, 300, SCREEN_H, rgb(60, 150, 200));
    // A padlock, at the left of the panel: the label "YOUR CODE" and the arrow to the field
    // keep clear of it and of the divider.
    const float L = -50, T = -8;  // the padlock's shift from the panel's middle
    auto shackle = [=](float x, float y) {
        return std::max(std::fabs(sd_circle(x - L, y - T, 148, 196, 28)) - 6, y - T - 200.0f);
    };
    auto shackle_legs = [=](float x, float y) {
        return std::min(sd_box(x - L, y - T, 114, 196, 126, 224, 2),
                        sd_box(x - L, y - T, 170, 196, 182, 224, 2));
    };
    fill_embossed(
        img, 30, 130, 170, 240, [&](float x, float y) { return std::min(shackle(x, y), shackle_legs(x, y)); },
        [](float, float) { return rgb(190, 196, 210); }, 3, 0.9f);
    auto body = [=](float x, float y) { return sd_box(x - L, y - T, 100, 220, 196, 296, 10); };
    fill_embossed(
        img, 30, 200, 170, 300, body,
        [=](float, float y) { return mix(rgb(255, 220, 110), rgb(200, 130, 30), (y - T - 220) / 76); }, 4,
        0.9f);
    fill_shape(
        img, 70, 220, 130, 290,
        [=](float x, float y) {
            return std::min(sd_circle(x - L, y - T, 148, 250, 7),
                            sd_triangle(x - L, y - T, 144, 252, 152, 252, 148, 278));
        },
        rgb(60, 30, 6));
    const char *lines[] = {
        "Type the code word",    "of a level, then press",  "RETURN.", "",
        "ESCAPE goes back",      "and keeps the old code.", "",        "The game-over screen",
        "tells you the code of", "the level you reached."};
    int line_y = 322;
    for (const char *l : lines) {
        draw_text_centered(img, font_body, l, 148, line_y, flat_text(rgb(200, 225, 255), kBlack, 0));
        line_y += 20;
    }
    draw_text_centered(img, font_bold, "YOUR CODE", 226, 268, flat_text(rgb(255, 220, 120), kBlack, 0));
    // An arrow from the panel towards the field at y 300.
    fill_embossed(
        img, 220, 280, 296, 330,
        [](float x, float y) {
            return std::min(sd_box(x, y, 224, 303, 270, 313, 2),
                            sd_triangle(x, y, 266, 294, 266, 322, 290, 308));
        },
        [](float, float) { return rgb(80, 200, 255); }, 2, 0.8f);
    return img;
}

Image pic_highscore() {
    // The high-score screen: title, trophy and laurels above y 260, pure black below.
    Image img = make_image(SCREEN_W, SCREEN_H, kBlack);
    for (int y = 0; y < 252; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            float n = fbm(x * 0.008f, y * 0.015f, 1800, 4);
            put_px(img, x, y,
                   shade(mix(rgb(40, 24, 70), rgb(0, 0, 0), smoothstep(0.1f, 1.0f, y / 252.0f)), 0.5f + n));
        }
    star_dots(img, 10, 6, 790, 240, 80, 1801);
    trophy(img, 400, 40, 1.0f);
    draw_text_centered(img, font_big, "HIGHSCORES", 400, 140, gold_text(3, rgb(255, 120, 40), 12));
    laurel(img, 112, 178, 52, -1);
    laurel(img, 688, 178, 52, 1);
    for (int k = 0; k < NUM_COLORS; k++) {
        big_ball(img, 312 + k * 44, 238, 8, k);
    }
    return img;
}

Image pic_outro() {
    // The end: a starry sky with a trophy between the game's text bands, which stay black:
    // y 145..275 and 495..600 across the whole width, and y 425..495 for the name entry
    // that follows a winning game. The title stands centred over "THE END ?" (x 260..359)
    // and the lines below it, not over the screen's middle.
    Image img = make_image(SCREEN_W, SCREEN_H, kBlack);
    for (int y = 0; y < 140; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            float n = fbm(x * 0.008f, y * 0.02f, 1900, 4);
            put_px(img, x, y,
                   shade(mix(rgb(50, 20, 80), rgb(0, 0, 0), smoothstep(0.2f, 1.0f, y / 140.0f)), 0.5f + n));
        }
    star_dots(img, 10, 4, 790, 132, 60, 1901);
    draw_text_centered(img, font_big, "WELL DONE!", 310, 22, gold_text(3, rgb(255, 120, 40), 14));
    for (int y = 282; y < 420; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            float d = std::hypot((x - 400) / 400.0f, (y - 351) / 70.0f);
            float n = fbm(x * 0.01f, y * 0.02f, 1902, 4);
            float band = smoothstep(282, 296, y) * (1 - smoothstep(406, 420, y));
            put_px(img, x, y, shade(mix(rgb(30, 16, 60), rgb(4, 6, 20), clamp01(d)), band * (0.5f + n)));
        }
    star_dots(img, 10, 290, 790, 414, 110, 1903);
    trophy(img, 400, 300, 1.1f);
    for (int k = 0; k < NUM_COLORS; k++) {
        float lift = std::fabs(k - 2.0f) * 8;
        big_ball(img, 130 + k * 34, 366 + lift, 12, k);
        big_ball(img, 534 + k * 34, 366 + lift, 12, k);
    }
    return img;
}

}  // namespace

Image icon_image() {
    // A glossy ball over a row of blocks on a dark rounded plate.
    Image img = make_image(128, 128, kBlack);
    if (!font_title) open_fonts();
    fill_shape(
        img, 0, 0, 128, 128, [](float x, float y) { return sd_box(x, y, 2, 2, 126, 126, 22); },
        [](float x, float y) { return mix(rgb(30, 40, 100), rgb(8, 10, 30), clamp01((x + y) / 256)); });
    stroke_shape(
        img, 0, 0, 128, 128, [](float x, float y) { return sd_box(x, y, 4, 4, 124, 124, 20); }, 3,
        rgb(240, 190, 70));
    star_dots(img, 16, 12, 112, 60, 14, 2000);
    Image tiles[] = {tile_spider(0), tile_skorpion(2), tile_spider(3)};
    for (int i = 0; i < 3; i++)
        blit(img, tiles[i], 16 + i * 32, 70);
    stroke_shape(
        img, 0, 0, 128, 128, [](float x, float y) { return sd_box(x, y, 4, 4, 124, 124, 20); }, 3,
        rgb(240, 190, 70));
    // The ball in flight, with fading traces of its bounce.
    for (int i = 3; i >= 1; i--)
        fill_circle(img, 64 - i * 9, 44 + i * 6, 17 - i * 2, color_light(1), 0.12f * (4 - i));
    big_ball(img, 64, 38, 20, 1);
    return img;
}

void write_pictures(const std::string &dir) {
    if (!font_title) open_fonts();
    save_bmp(pic_killed(), dir + "/killed.bmp");
    save_bmp(pic_end_level(), dir + "/end_level.bmp");
    save_bmp(pic_end_game(), dir + "/end_game.bmp");
    save_bmp(pic_main(), dir + "/main.bmp");
    const struct {
        const char *stem, *label;
    } buttons[] = {
        {"start", "START GAME"}, {"enter", "ENTER CODE"}, {"highscore", "HIGHSCORES"}, {"quit", "QUIT"}};
    for (const auto &b : buttons) {
        save_bmp(pic_button(b.label, true), dir + "/" + b.stem + "_1.bmp");
        save_bmp(pic_button(b.label, false), dir + "/" + b.stem + "_2.bmp");
    }
    save_bmp(pic_intro(), dir + "/intro.bmp");
    save_bmp(pic_screen01(), dir + "/screen01.bmp");
    save_bmp(pic_screen02(), dir + "/screen02.bmp");
    save_bmp(pic_code(), dir + "/code.bmp");
    save_bmp(pic_highscore(), dir + "/highscore.bmp");
    save_bmp(pic_outro(), dir + "/outro.bmp");
}

void close_picture_fonts() { close_fonts(); }
