// Small drawing kit of the art generator: an RGB image, shapes by signed distance with
// antialiased edges, gradients, bevels, seeded noise, text masks and BMP output.
#pragma once
#include <SDL_ttf.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A colour with channels 0..255 (floats, so that blending keeps its precision).
struct Color {
    float r, g, b;
};

// An RGB picture; pixels row by row.
struct Image {
    int w = 0, h = 0;
    std::vector<Color> px;
};

// A coverage mask (0..1 per pixel), as made from text or shapes.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> a;
};

// Colour arithmetic.
Color rgb(float r, float g, float b);
Color mix(Color a, Color b, float t);  // a at t = 0, b at t = 1
Color shade(Color c, float k);         // channels times k, clamped
Color lighten(Color c, float t);       // towards white by t
Color darken(Color c, float t);        // towards black by t
float clamp01(float v);
float smoothstep(float e0, float e1, float x);

// Images.
Image make_image(int w, int h, Color fill);
Color get_px(const Image &img, int x, int y);  // clamped to the image
void put_px(Image &img, int x, int y, Color c);
void blend_px(Image &img, int x, int y, Color c, float alpha);
void blit(Image &dst, const Image &src, int x, int y);
Image scaled(const Image &src, int factor);  // nearest-neighbour enlargement

// Signed distances (negative inside) of basic shapes at point (x, y).
float sd_circle(float x, float y, float cx, float cy, float r);
float sd_ellipse(float x, float y, float cx, float cy, float rx, float ry);
float sd_box(float x, float y, float x0, float y0, float x1, float y1, float radius);
float sd_segment(float x, float y, float ax, float ay, float bx, float by, float r);
float sd_triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy);
float sd_polygon(float x, float y, const float *xs, const float *ys, int n);
float sd_star(float x, float y, float cx, float cy, float r_outer, float r_inner);  // five points, one up

using Sdf = std::function<float(float, float)>;
using Paint = std::function<Color(float, float)>;

// Fills the shape sdf < 0 inside the box [x0, x1) x [y0, y1) with paint, edges antialiased.
void fill_shape(Image &img, int x0, int y0, int x1, int y1, const Sdf &sdf, const Paint &paint,
                float alpha = 1.0f);
// Same, with one flat colour.
void fill_shape(Image &img, int x0, int y0, int x1, int y1, const Sdf &sdf, Color c, float alpha = 1.0f);
// Convenience shapes in one colour.
void fill_circle(Image &img, float cx, float cy, float r, Color c, float alpha = 1.0f);
void fill_ellipse(Image &img, float cx, float cy, float rx, float ry, Color c, float alpha = 1.0f);
void fill_rect(Image &img, int x0, int y0, int x1, int y1, Color c);
void fill_round_rect(Image &img, float x0, float y0, float x1, float y1, float radius, Color c,
                     float alpha = 1.0f);
void draw_line(Image &img, float ax, float ay, float bx, float by, float width, Color c, float alpha = 1.0f);
// A ring of the given width along the outline of the shape.
void stroke_shape(Image &img, int x0, int y0, int x1, int y1, const Sdf &sdf, float width, Color c,
                  float alpha = 1.0f);

// Gradients and reliefs.
void vertical_gradient(Image &img, int x0, int y0, int x1, int y1, Color top, Color bottom);
// Raised edges: light on the top and left, dark on the bottom and right, size pixels wide.
void bevel(Image &img, int x0, int y0, int x1, int y1, int size, Color light, Color dark, float alpha = 1.0f);
// A one-pixel frame.
void outline_rect(Image &img, int x0, int y0, int x1, int y1, Color c, float alpha = 1.0f);
// Fills the shape with paint, lit as a raised relief: its edges rise over bevel_px pixels
// and catch the light from the upper left.
void fill_embossed(Image &img, int x0, int y0, int x1, int y1, const Sdf &sdf, const Paint &paint,
                   float bevel_px, float gloss = 0.5f, float alpha = 1.0f);
// A shaded ellipse (lit like a sphere), with an optional outline of outline_px pixels.
void fill_ball(Image &img, float cx, float cy, float rx, float ry, Color base, float gloss = 0.9f,
               float outline_px = 0, Color outline = Color{0, 0, 0});
// Sphere lighting of base at a point of a disc (nx, ny in -1..1 from the centre).
Color sphere_light(Color base, float nx, float ny, float ambient = 0.25f, float gloss = 0.9f);

// Deterministic randomness: a small generator and 2D value noise, both seeded.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t next();
    float uniform();                  // 0..1
    float range(float lo, float hi);  // lo..hi
    int below(int n);                 // 0..n-1
};
float noise2(float x, float y, uint32_t seed);                // smooth, 0..1
float fbm(float x, float y, uint32_t seed, int octaves = 4);  // layered noise, about 0..1
float hash01(int x, int y, uint32_t seed);                    // per-pixel grain, 0..1

// Masks: text, blur and growth, and painting a mask onto an image.
TTF_Font *open_font(const std::string &file, int size);  // from the DejaVu directory; exits on failure
Mask text_mask(TTF_Font *font, const std::string &text);
int text_width(TTF_Font *font, const std::string &text);
Mask blur(const Mask &m, int radius, int pad);  // box blur applied three times; grows by pad
Mask grow(const Mask &m, int radius);           // dilation by a disc, grows by radius
void paint_mask(Image &img, const Mask &m, int x, int y, const Paint &paint, float alpha = 1.0f);
void paint_mask(Image &img, const Mask &m, int x, int y, Color c, float alpha = 1.0f);
// Paints a mask as a raised relief, lit from the upper left.
void paint_mask_embossed(Image &img, const Mask &m, int x, int y, const Paint &paint, int bevel_px,
                         float gloss = 0.6f);

// Lettering with a fill, an outline and an optional glow. (x, y) is the text's top left;
// a centred variant takes the middle x instead.
struct TextStyle {
    Color top, bottom;  // vertical fill gradient over the text height
    Color outline;
    int outline_px = 0;
    Color glow;
    int glow_px = 0;  // 0: no glow
    float glow_alpha = 0.8f;
    int shadow_px = 0;  // drop shadow offset (down and right), drawn in outline colour
    int emboss_px = 0;  // 0: flat fill; else the fill is raised with bevels of this size
};
void draw_text(Image &img, TTF_Font *font, const std::string &text, int x, int y, const TextStyle &st);
void draw_text_centered(Image &img, TTF_Font *font, const std::string &text, int cx, int y,
                        const TextStyle &st);
// Plain one-colour text.
void draw_plain(Image &img, TTF_Font *font, const std::string &text, int x, int y, Color c);

// Output; both exit with a message on failure.
// Writes img as a 16-bit RGB565 BMP (bit-field masks), the game screen's own format, so the
// game blits its pictures as plain copies.
void save_bmp(const Image &img, const std::string &path);
// Writes img as a 24-bit BMP (the desktop icon, which the install step converts).
void save_bmp24(const Image &img, const std::string &path);
