// The drawing kit of the art generator: shapes, gradients, noise, text and BMP output.
#include "paint.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// ---- colours ----

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Clamping t first makes every x at or beyond an edge give exactly 0 or 1, and the cubic leaves
// both ends with zero slope. With edges 0 and 4, x = 1 gives t = 0.25 and a result of 0.15625. The
// edges must differ, as their difference is the divisor.
float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

static float clamp255(float v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

Color rgb(float r, float g, float b) { return Color{r, g, b}; }

// t is used as given, so a value outside 0..1 runs past a or b; callers clamp it where that could
// happen, as blend_px does.
Color mix(Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The clamp matters because the lighting code passes factors above 1, and relief_light can pass
// negative ones. A channel of 200 times 1.4 stops at 255 instead of reaching 280.
Color shade(Color c, float k) { return Color{clamp255(c.r * k), clamp255(c.g * k), clamp255(c.b * k)}; }

Color lighten(Color c, float t) { return mix(c, rgb(255, 255, 255), t); }

Color darken(Color c, float t) { return mix(c, rgb(0, 0, 0), t); }

// ---- images ----

Image make_image(int w, int h, Color fill) {
    Image img;
    img.w = w;
    img.h = h;
    img.px.assign((size_t)w * h, fill);
    return img;
}

// Coordinates outside the picture read the nearest border pixel. The picture must have at least
// one pixel, or the clamp has no valid range.
Color get_px(const Image &img, int x, int y) {
    x = std::clamp(x, 0, img.w - 1);
    y = std::clamp(y, 0, img.h - 1);
    return img.px[(size_t)y * img.w + x];
}

// Points outside the picture are dropped silently, which is what lets blit place a picture partly
// over the edge.
void put_px(Image &img, int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h) return;
    img.px[(size_t)y * img.w + x] = c;
}

// An alpha of 0 or less leaves the pixel as it is and one above 1 counts as 1, so callers may
// multiply coverages without checking the product.
void blend_px(Image &img, int x, int y, Color c, float alpha) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h || alpha <= 0) return;
    Color &p = img.px[(size_t)y * img.w + x];
    p = mix(p, c, clamp01(alpha));
}

void blit(Image &dst, const Image &src, int x, int y) {
    for (int j = 0; j < src.h; j++)
        for (int i = 0; i < src.w; i++)
            put_px(dst, x + i, y + j, src.px[(size_t)j * src.w + i]);
}

Image scaled(const Image &src, int factor) {
    Image out = make_image(src.w * factor, src.h * factor, rgb(0, 0, 0));
    // Integer division sends each factor by factor block to one source pixel: with factor 3,
    // output columns 0 to 2 all read column 0.
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++)
            out.px[(size_t)y * out.w + x] = get_px(src, x / factor, y / factor);
    return out;
}

// ---- signed distances ----

float sd_circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float sd_ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    // Scaled-circle approximation: exact on the axes, close enough for drawing.
    float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    // k is 1 on the outline, so its excess over 1 is turned into pixels by the smaller radius.
    // With radii 10 and 5, a point 7 below the centre has k = 1.4 and gets distance 2.
    return (k - 1.0f) * std::min(rx, ry);
}

float sd_box(float x, float y, float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // The half sizes are shrunk by the radius here and the radius is subtracted again at the end,
    // which rounds the corners without moving the straight sides.
    float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // Outside the shrunken box the first term counts and the second is 0; inside it is the
    // reverse. For a box 0..10 both ways with radius 2, the centre gives 0 - 3 - 2 = -5.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float sd_segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    // t is the position of the nearest point along the segment, and clamping it gives the line
    // round ends. A segment of zero length would divide by zero, so it is treated as a disc around
    // a.
    float t = len2 > 0 ? clamp01((px * dx + py * dy) / len2) : 0;
    return std::hypot(px - dx * t, py - dy * t) - r;
}

float sd_triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    // Distance to the nearest edge, signed by the side test of all three edges.
    float d = std::min({sd_segment(x, y, ax, ay, bx, by, 0), sd_segment(x, y, bx, by, cx, cy, 0),
                        sd_segment(x, y, cx, cy, ax, ay, 0)});
    // The sign tells on which side of the edge the point lies. Corners may be listed in either
    // direction, so all three signs agreeing, positive or negative, means inside.
    auto side = [&](float x0, float y0, float x1, float y1) {
        return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    float s1 = side(ax, ay, bx, by), s2 = side(bx, by, cx, cy), s3 = side(cx, cy, ax, ay);
    bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -d : d;
}

float sd_polygon(float x, float y, const float *xs, const float *ys, int n) {
    // Distance to the nearest edge, negative inside by the even-odd rule.
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last corner, so the closing edge is included without
    // repeating the first corner in the arrays.
    for (int i = 0, j = n - 1; i < n; j = i++) {
        d = std::min(d, sd_segment(x, y, xs[j], ys[j], xs[i], ys[i], 0));
        // Counts edges crossed by a ray going right from the point. The first test is true only
        // when the two ends lie on different sides of y, so level edges are skipped and the
        // division never has a zero divisor.
        if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i])
            inside = !inside;
    }
    return inside ? -d : d;
}

float sd_star(float x, float y, float cx, float cy, float r_outer, float r_inner) {
    float xs[10], ys[10];
    for (int i = 0; i < 10; i++) {
        // The angles start at minus a quarter turn, which is straight up as y grows downwards, and
        // advance by 36 degrees. Even corners take the outer radius and odd ones the inner.
        float a = -1.5708f + i * 0.6283f, r = (i % 2) ? r_inner : r_outer;
        xs[i] = cx + std::cos(a) * r;
        ys[i] = cy + std::sin(a) * r;
    }
    return sd_polygon(x, y, xs, ys, 10);
}

// ---- filling ----

void fill_shape(Image &img, int x0, int y0, int x1, int y1, const Sdf &sdf, const Paint &paint, float alpha) {
    // The box is cut to the picture first, so callers may pass boxes that hang over its edges. It
    // should reach at least half a pixel beyond the shape, or the soft edge is cut off.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, img.w);
    y1 = std::min(y1, img.h);
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            // Shapes and paints are sampled at the pixel's centre, in picture coordinates.
            float fx = x + 0.5f, fy = y + 0.5f;
            // Turns distance into coverage over a band one pixel wide: 0.5 inside is full, on the
            // outline is half, 0.2 outside is 0.3, and 0.5 outside is nothing.
            float cover = clamp01(0.5f - sdf(fx, fy));
            if (cover <= 0) continue;
            blend_px(img, x, y, paint(fx, fy), cover * alpha);
        }
    }
}

void fill_shape(Image &img, int x0, int y0, int x1, int y1, const Sdf &sdf, Color c, float alpha) {
    fill_shape(
        img, x0, y0, x1, y1, sdf, [c](float, float) { return c; }, alpha);
}

// The box has spare pixels on each side because the casts drop fractions and the upper bounds are
// exclusive. For cx = 10 and r = 4 it spans 4 to 16, while coverage ends at 14.5.
void fill_circle(Image &img, float cx, float cy, float r, Color c, float alpha) {
    fill_shape(
        img, (int)(cx - r - 2), (int)(cy - r - 2), (int)(cx + r + 3), (int)(cy + r + 3),
        [=](float x, float y) { return sd_circle(x, y, cx, cy, r); }, c, alpha);
}

void fill_ellipse(Image &img, float cx, float cy, float rx, float ry, Color c, float alpha) {
    fill_shape(
        img, (int)(cx - rx - 2), (int)(cy - ry - 2), (int)(cx + rx + 3), (int)(cy + ry + 3),
        [=](float x, float y) { return sd_ellipse(x, y, cx, cy, rx, ry); }, c, alpha);
}

// Overwrites the pixels without blending; x1 and y1 are exclusive.
void fill_rect(Image &img, int x0, int y0, int x1, int y1, Color c) {
    for (int y = std::max(y0, 0); y < std::min(y1, img.h); y++)
        for (int x = std::max(x0, 0); x < std::min(x1, img.w); x++)
            img.px[(size_t)y * img.w + x] = c;
}

// With whole-number coordinates the straight sides come out sharp, since the centres of the border
// pixels lie half a pixel inside and get full coverage.
void fill_round_rect(Image &img, float x0, float y0, float x1, float y1, float radius, Color c, float alpha) {
    fill_shape(
        img, (int)x0 - 1, (int)y0 - 1, (int)x1 + 2, (int)y1 + 2,
        [=](float x, float y) { return sd_box(x, y, x0, y0, x1, y1, radius); }, c, alpha);
}

// The ends are round and reach half the width beyond both points, which the box allows for.
void draw_line(Image &img, float ax, float ay, float bx, float by, float width, Color c, float alpha) {
    float r = width / 2;
    fill_shape(
        img, (int)(std::min(ax, bx) - r - 2), (int)(std::min(ay, by) - r - 2),
        (int)(std::max(ax, bx) + r + 3), (int)(std::max(ay, by) + r + 3),
        [=](float x, float y) { return sd_segment(x, y, ax, ay, bx, by, r); }, c, alpha);
}

// The absolute value makes the distance 0 on the outline and positive on both sides, so a width of
// 4 covers 2 pixels inward and 2 outward. The caller's box must leave room for the outer half.
void stroke_shape(Image &img, int x0, int y0, int x1, int y1, const Sdf &sdf, float width, Color c,
                  float alpha) {
    float half = width / 2;
    fill_shape(
        img, x0, y0, x1, y1, [&](float x, float y) { return std::fabs(sdf(x, y)) - half; }, c, alpha);
}

// ---- gradients and reliefs ----

void vertical_gradient(Image &img, int x0, int y0, int x1, int y1, Color top, Color bottom) {
    for (int y = std::max(y0, 0); y < std::min(y1, img.h); y++) {
        // t is measured from the uncut y0, so clipping at the picture's edge does not shift the
        // gradient. Five rows get 0, 0.25, 0.5, 0.75 and 1; a single row gets the top colour.
        float t = y1 - y0 > 1 ? (float)(y - y0) / (y1 - y0 - 1) : 0;
        Color c = mix(top, bottom, t);
        for (int x = std::max(x0, 0); x < std::min(x1, img.w); x++)
            img.px[(size_t)y * img.w + x] = c;
    }
}

void bevel(Image &img, int x0, int y0, int x1, int y1, int size, Color light, Color dark, float alpha) {
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            int dl = x - x0, dt = y - y0, dr = x1 - 1 - x, db = y1 - 1 - y;
            // m is the number of pixels to the nearest side, so pixels with equal m form one ring
            // of the bevel, and everything from ring size inwards stays untouched.
            int m = std::min({dl, dt, dr, db});
            if (m >= size) continue;
            // The nearer of top/left decides light, bottom/right dark; corners split diagonally.
            bool lit = std::min(dl, dt) <= std::min(dr, db);
            // Both distances equal m only on the diagonal from the bottom left corner, so the
            // comparison is false there and that diagonal goes dark.
            if (dl == m && db == m) lit = dl < db;
            // In the same way the diagonal from the top right corner goes light.
            if (dt == m && dr == m) lit = dt <= dr;
            // The effect weakens inwards: with size 4 the rings get 1, 0.85, 0.7 and 0.55 of
            // alpha.
            float fade = 1.0f - (float)m / size * 0.6f;
            blend_px(img, x, y, lit ? light : dark, alpha * fade);
        }
    }
}

void outline_rect(Image &img, int x0, int y0, int x1, int y1, Color c, float alpha) {
    for (int x = x0; x < x1; x++) {
        blend_px(img, x, y0, c, alpha);
        blend_px(img, x, y1 - 1, c, alpha);
    }
    // Starts one row in and stops one row short, because the corners were already blended above
    // and a translucent colour would show twice there.
    for (int y = y0 + 1; y < y1 - 1; y++) {
        blend_px(img, x0, y, c, alpha);
        blend_px(img, x1 - 1, y, c, alpha);
    }
}

Color sphere_light(Color base, float nx, float ny, float ambient, float gloss) {
    // Recovers the height of the normal on a unit sphere. Beyond the rim the value under the root
    // is negative, and the normal is then taken as lying flat.
    float nz2 = 1 - nx * nx - ny * ny;
    float nz = nz2 > 0 ? std::sqrt(nz2) : 0;
    // Light from the upper left, towards the viewer.
    const float lx = -0.45f, ly = -0.6f, lz = 0.66f;
    float diff = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    // Reflection of the light about the normal, against the view (0, 0, 1).
    float rz = 2 * (nx * lx + ny * ly + nz * lz) * nz - lz;
    // The high power keeps the highlight small, as anything but a reflection aimed almost at the
    // viewer drops to nearly 0.
    float specular = std::pow(std::max(0.0f, rz), 24.0f) * gloss;
    // Brightness runs from ambient on the unlit side to about 1.1 facing the light, where shade
    // cuts any channel that passes 255.
    Color c = shade(base, ambient + (1.1f - ambient) * diff);
    // A faint rim light from below keeps the dark side readable.
    float rim = std::pow(1 - nz, 3.0f) * std::max(0.0f, ny) * 0.35f;
    c = mix(c, lighten(base, 0.3f), rim);
    return mix(c, rgb(255, 255, 255), clamp01(specular));
}

// Light direction shared by every relief: from the upper left, towards the viewer.
static const float kLx = -0.45f, kLy = -0.6f, kLz = 0.66f;

// Colour of a surface point with height gradient (gx, gy): lit by the common light.
static Color relief_light(Color base, float gx, float gy, float gloss) {
    // The surface normal leans against the slope, so a face rising to the right turns left,
    // towards the light. A zero gradient gives (0, 0, 1).
    float nx = -gx, ny = -gy, nz = 1;
    float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= len;
    ny /= len;
    nz /= len;
    float ll = std::sqrt(kLx * kLx + kLy * kLy + kLz * kLz);
    float d = (nx * kLx + ny * kLy + nz * kLz) / ll;
    float flat = kLz / ll;
    // Dividing by the flat face's own light makes level areas keep exactly the paint colour, as
    // 0.2 + 0.8 * 1 = 1. Slopes facing the light go above that and those facing away go below.
    float lum = d / flat;  // 1 on a flat face
    float rz = 2 * d * nz - kLz / ll;
    // The factor 1 - nz is 0 on level faces, so only the slopes shine.
    float specular = std::pow(std::max(0.0f, rz), 16.0f) * gloss * (1 - nz) * 2.5f;
    Color c = shade(base, 0.2f + 0.8f * lum);
    return mix(c, rgb(255, 255, 255), clamp01(specular));
}

void fill_embossed(Image &img, int x0, int y0, int x1, int y1, const Sdf &sdf, const Paint &paint,
                   float bevel_px, float gloss, float alpha) {
    // Height is 0 on the outline and 1 from bevel_px inside it, so the middle of a wide shape is
    // level. bevel_px must be above 0, since smoothstep divides by it.
    auto height = [&](float x, float y) { return smoothstep(0, bevel_px, -sdf(x, y)); };
    const float e = 0.5f;
    fill_shape(
        img, x0, y0, x1, y1, sdf,
        [&](float x, float y) {
            // The slope is taken between two samples half a pixel either side. Multiplying by
            // bevel_px cancels the bevel's width, so wide and narrow bevels look equally steep.
            float gx = (height(x + e, y) - height(x - e, y)) / (2 * e) * bevel_px;
            float gy = (height(x, y + e) - height(x, y - e)) / (2 * e) * bevel_px;
            return relief_light(paint(x, y), gx, gy, gloss);
        },
        alpha);
}

void fill_ball(Image &img, float cx, float cy, float rx, float ry, Color base, float gloss, float outline_px,
               Color outline) {
    // The outline is a larger full ellipse painted first; the ball then covers all but its border.
    if (outline_px > 0) fill_ellipse(img, cx, cy, rx + outline_px, ry + outline_px, outline);
    fill_shape(
        img, (int)(cx - rx - 2), (int)(cy - ry - 2), (int)(cx + rx + 3), (int)(cy + ry + 3),
        [=](float x, float y) { return sd_ellipse(x, y, cx, cy, rx, ry); },
        [=](float x, float y) {
            // Pixels in the soft edge can lie slightly outside the radii, so the normal's parts
            // are held to -1..1.
            float nx = std::clamp((x - cx) / rx, -1.0f, 1.0f), ny = std::clamp((y - cy) / ry, -1.0f, 1.0f);
            return sphere_light(base, nx, ny, 0.25f, gloss);
        });
}

// ---- noise ----

uint32_t Rng::next() {
    // A state of 0 would stay 0 for good, which is why the constructor replaces a zero seed. Each
    // draw advances the state, so an extra draw changes all later values from the same generator.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// The top 24 bits fit a float exactly, so the result can be 0 but stays below 1.
float Rng::uniform() { return (next() >> 8) / 16777216.0f; }

float Rng::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

// For n of 0 or less it returns 0 and does not advance the generator.
int Rng::below(int n) { return n > 0 ? (int)(next() % (uint32_t)n) : 0; }

// Mixes position and seed in unsigned arithmetic, where overflow wraps by definition. It keeps no
// state, so the result does not depend on the order in which pixels are drawn.
static uint32_t hash3(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ (uint32_t)x * 0x85EBCA77u ^ (uint32_t)y * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float hash01(int x, int y, uint32_t seed) { return (hash3(x, y, seed) >> 8) / 16777216.0f; }

float noise2(float x, float y, uint32_t seed) {
    // floor rather than a plain cast keeps negative coordinates in the right cell: -0.3 belongs to
    // cell -1 with fraction 0.7, where a cast would give cell 0.
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = x - ix, fy = y - iy;
    // Eased weights have zero slope at cell borders, which hides the grid that straight
    // interpolation would show.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; i++) {
        // Each layer gets its own seed, so the layers do not repeat one pattern at different
        // sizes.
        sum += amp * noise2(x, y, seed + i * 101);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    // Dividing by the summed weights keeps the range at 0..1 for any number of layers; two layers
    // weigh 0.5 and 0.25, so norm is 0.75. At least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

// ---- masks and text ----

TTF_Font *open_font(const std::string &file, int size) {
    // TTF_Init must have run before this, and the font stays open until its holder closes it.
    std::string path = "/usr/share/fonts/truetype/dejavu/" + file;
    TTF_Font *f = TTF_OpenFont(path.c_str(), size);
    if (!f) {
        fprintf(stderr, "artgen: cannot open font %s: %s\n", path.c_str(), TTF_GetError());
        exit(1);
    }
    return f;
}

Mask text_mask(TTF_Font *font, const std::string &text) {
    Mask m;
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface *s = text.empty() ? nullptr : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    // Empty text and a failed rendering both give a mask of size 0, which the painting loops pass
    // over and draw_text tests for.
    if (!s) return m;
    m.w = s->w;
    m.h = s->h;
    m.a.assign((size_t)m.w * m.h, 0.0f);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++) {
        // Rows are stepped by pitch in bytes because a surface may pad them. Blended text is
        // rendered with 32-bit pixels, hence the Uint32 reads.
        const Uint32 *row = (const Uint32 *)((const Uint8 *)s->pixels + y * s->pitch);
        for (int x = 0; x < s->w; x++) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            m.a[(size_t)y * m.w + x] = a / 255.0f;
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return m;
}

int text_width(TTF_Font *font, const std::string &text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    return w;
}

// Reads outside the mask count as empty, so blur and grow can sample past the border without
// checks of their own.
static float mask_at(const Mask &m, int x, int y) {
    if (x < 0 || y < 0 || x >= m.w || y >= m.h) return 0;
    return m.a[(size_t)y * m.w + x];
}

Mask blur(const Mask &m, int radius, int pad) {
    Mask out;
    out.w = m.w + 2 * pad;
    out.h = m.h + 2 * pad;
    out.a.assign((size_t)out.w * out.h, 0.0f);
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++)
            out.a[(size_t)(y + pad) * out.w + x + pad] = m.a[(size_t)y * m.w + x];
    // With no radius the result is just the mask with its empty border added.
    if (radius <= 0) return out;
    std::vector<float> tmp(out.a.size());
    float norm = 1.0f / (2 * radius + 1);
    // Three box blurs in a row come close to a Gaussian blur. Each pass goes across into tmp and
    // then down back into out, since blurring in place would read values already changed. The blur
    // spreads up to three times radius, and what goes beyond pad is lost.
    for (int pass = 0; pass < 3; pass++) {
        for (int y = 0; y < out.h; y++)
            for (int x = 0; x < out.w; x++) {
                float s = 0;
                for (int k = -radius; k <= radius; k++)
                    s += mask_at(out, x + k, y);
                tmp[(size_t)y * out.w + x] = s * norm;
            }
        for (int y = 0; y < out.h; y++)
            for (int x = 0; x < out.w; x++) {
                float s = 0;
                for (int k = -radius; k <= radius; k++) {
                    int yy = y + k;
                    if (yy >= 0 && yy < out.h) s += tmp[(size_t)yy * out.w + x];
                }
                out.a[(size_t)y * out.w + x] = s * norm;
            }
    }
    return out;
}

Mask grow(const Mask &m, int radius) {
    Mask out;
    out.w = m.w + 2 * radius;
    out.h = m.h + 2 * radius;
    out.a.assign((size_t)out.w * out.h, 0.0f);
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) {
            float best = 0;
            // Stops looking at further rows once full coverage is found, as nothing can exceed it.
            for (int dy = -radius; dy <= radius && best < 1; dy++)
                for (int dx = -radius; dx <= radius; dx++) {
                    float d = std::hypot((float)dx, (float)dy);
                    if (d > radius + 0.5f) continue;
                    // Subtracting radius maps the larger result back onto m. The weight is 1 up to
                    // radius and then falls off to soften the disc: for radius 2, the offset (2,
                    // 1) lies 2.24 away and counts 0.76.
                    float v =
                        mask_at(m, x - radius + dx, y - radius + dy) * clamp01(radius + 0.5f - d + 0.5f);
                    best = std::max(best, v);
                }
            out.a[(size_t)y * out.w + x] = best;
        }
    return out;
}

// paint receives coordinates within the mask, not the picture, unlike in fill_shape. draw_text
// relies on this to run its gradient over the text height.
void paint_mask(Image &img, const Mask &m, int x, int y, const Paint &paint, float alpha) {
    for (int j = 0; j < m.h; j++)
        for (int i = 0; i < m.w; i++) {
            float a = m.a[(size_t)j * m.w + i];
            if (a > 0) blend_px(img, x + i, y + j, paint((float)i, (float)j), a * alpha);
        }
}

void paint_mask(Image &img, const Mask &m, int x, int y, Color c, float alpha) {
    paint_mask(
        img, m, x, y, [c](float, float) { return c; }, alpha);
}

void paint_mask_embossed(Image &img, const Mask &m, int x, int y, const Paint &paint, int bevel_px,
                         float gloss) {
    // The blurred mask serves as a height map. Its padding is 0 so that both masks share the same
    // indices, and the radius is at least 1 because the unblurred mask would give only abrupt
    // edges.
    Mask h = blur(m, std::max(1, bevel_px / 2), 0);
    for (int j = 0; j < m.h; j++)
        for (int i = 0; i < m.w; i++) {
            float a = m.a[(size_t)j * m.w + i];
            if (a <= 0) continue;
            float gx = (mask_at(h, i + 1, j) - mask_at(h, i - 1, j)) * 0.5f * bevel_px * 1.5f;
            float gy = (mask_at(h, i, j + 1) - mask_at(h, i, j - 1)) * 0.5f * bevel_px * 1.5f;
            blend_px(img, x + i, y + j, relief_light(paint((float)i, (float)j), gx, gy, gloss), a);
        }
}

// Layers go down from back to front: glow, shadow, outline, then fill. Each covers part of the one
// before, so the order must stay.
void draw_text(Image &img, TTF_Font *font, const std::string &text, int x, int y, const TextStyle &st) {
    Mask m = text_mask(font, text);
    if (m.w == 0) return;
    if (st.glow_px > 0) {
        int g = st.glow_px;
        Mask halo = blur(grow(m, g / 2), g / 2 + 1, g);
        // The halo is larger than the text by g / 2 from grow and g from the blur's padding, so it
        // starts that much further up and left. For a glow of 6 the offset is 9.
        paint_mask(img, halo, x - g / 2 - g, y - g / 2 - g, st.glow, st.glow_alpha);
    }
    // Without an outline the plain mask stands in and o is 0, so the shadow below works in both
    // cases.
    Mask edge = st.outline_px > 0 ? grow(m, st.outline_px) : m;
    int o = st.outline_px;
    if (st.shadow_px > 0)
        paint_mask(img, edge, x - o + st.shadow_px, y - o + st.shadow_px, darken(st.outline, 0.5f));
    if (o > 0) paint_mask(img, edge, x - o, y - o, st.outline);
    float h = (float)m.h;
    Color top = st.top, bottom = st.bottom;
    Paint fill = [=](float, float py) { return mix(top, bottom, clamp01(py / h)); };
    if (st.emboss_px > 0)
        paint_mask_embossed(img, m, x, y, fill, st.emboss_px);
    else
        paint_mask(img, m, x, y, fill);
}

void draw_text_centered(Image &img, TTF_Font *font, const std::string &text, int cx, int y,
                        const TextStyle &st) {
    // Only the letters' width is centred; outline, glow and shadow extend beyond it.
    draw_text(img, font, text, cx - text_width(font, text) / 2, y, st);
}

void draw_plain(Image &img, TTF_Font *font, const std::string &text, int x, int y, Color c) {
    paint_mask(img, text_mask(font, text), x, y, c);
}

// ---- output ----

// A channel as the 24-bit drawing surface holds it: rounded to 0..255.
static Uint8 channel8(float v) { return (Uint8)std::lround(clamp255(v)); }

void save_bmp24(const Image &img, const std::string &path) {
    // 24 bits, blue-green-red in memory: the BMP file's own layout.
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, img.w, img.h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    if (!s) {
        fprintf(stderr, "artgen: cannot make a %dx%d surface: %s\n", img.w, img.h, SDL_GetError());
        exit(1);
    }
    SDL_LockSurface(s);
    for (int y = 0; y < img.h; y++) {
        Uint8 *row = (Uint8 *)s->pixels + y * s->pitch;
        for (int x = 0; x < img.w; x++) {
            Color c = img.px[(size_t)y * img.w + x];
            row[3 * x + 0] = channel8(c.b);
            row[3 * x + 1] = channel8(c.g);
            row[3 * x + 2] = channel8(c.r);
        }
    }
    SDL_UnlockSurface(s);
    int rc = SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        fprintf(stderr, "artgen: cannot write %s: %s\n", path.c_str(), SDL_GetError());
        exit(1);
    }
}

// A colour as the 16-bit files store it: each channel rounded to 0..255 as on a 24-bit
// surface, then truncated (red and blue to 5 bits, green to 6), as SDL blits 24-bit pixels
// onto the 565 screen; so the screen shows the same pixels as it did from 24-bit files.
static Uint16 rgb565(Color c) {
    // For example (255, 128, 0) becomes 31, 32 and 0, packed as 0xFC00. This layout must match the
    // three masks that save_bmp writes.
    return (Uint16)((channel8(c.r) >> 3) << 11 | (channel8(c.g) >> 2) << 5 | channel8(c.b) >> 3);
}

// Writes the low byte first, as BMP requires, whatever the byte order of the machine: 0xF800 goes
// out as 00 F8.
static void put16(std::vector<Uint8> &out, Uint16 v) {
    out.push_back((Uint8)(v & 0xFF));
    out.push_back((Uint8)(v >> 8));
}

static void put32(std::vector<Uint8> &out, Uint32 v) {
    for (int i = 0; i < 4; i++)
        out.push_back((Uint8)(v >> (8 * i)));
}

void save_bmp(const Image &img, const std::string &path) {
    // File header (14 bytes), BITMAPINFOHEADER (40) with BI_BITFIELDS, the three masks
    // (12), then the rows bottom-up, each padded to a multiple of 4 bytes.
    const Uint32 kHeaders = 14 + 40 + 12;
    // Rounds the row length up to a multiple of 4: a width of 3 needs 6 bytes and gets 8. The
    // padding loop below fills the difference, so the sizes in the header match the data.
    const Uint32 row_bytes = ((Uint32)img.w * 2 + 3) & ~3u;
    const Uint32 image_bytes = row_bytes * (Uint32)img.h;
    std::vector<Uint8> out;
    out.reserve(kHeaders + image_bytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaders + image_bytes);  // bfSize
    put16(out, 0);                       // bfReserved1
    put16(out, 0);                       // bfReserved2
    put32(out, kHeaders);                // bfOffBits
    put32(out, 40);                      // biSize
    put32(out, (Uint32)img.w);           // biWidth
    put32(out, (Uint32)img.h);           // biHeight: positive, bottom-up
    put16(out, 1);                       // biPlanes
    put16(out, 16);                      // biBitCount
    put32(out, 3);                       // biCompression: BI_BITFIELDS
    put32(out, image_bytes);             // biSizeImage
    put32(out, 2835);                    // biXPelsPerMeter (72 dpi)
    put32(out, 2835);                    // biYPelsPerMeter
    put32(out, 0);                       // biClrUsed
    put32(out, 0);                       // biClrImportant
    put32(out, 0xF800);                  // red mask
    put32(out, 0x07E0);                  // green mask
    put32(out, 0x001F);                  // blue mask
    for (int y = img.h - 1; y >= 0; y--) {
        for (int x = 0; x < img.w; x++)
            put16(out, rgb565(img.px[(size_t)y * img.w + x]));
        for (Uint32 pad = (Uint32)img.w * 2; pad < row_bytes; pad++)
            out.push_back(0);
    }
    FILE *f = fopen(path.c_str(), "wb");
    bool ok = f && fwrite(out.data(), 1, out.size(), f) == out.size();
    // Buffered data may only reach the disk on closing, so a failed fclose counts as a failed
    // write too.
    if (f && fclose(f) != 0) ok = false;
    if (!ok) {
        fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        exit(1);
    }
}
