// The tiles of the playfield (walls, the coloured block kinds with their colour marks, the
// deadly skull), the playfield background and the five balls. Every picture is drawn from a
// fixed seed, the same for the five colours of a kind.
#include "tiles.h"

#include <algorithm>
#include <cmath>

#include "palette.h"
#include "play/blocks.h"

namespace {

// Shapes further down are placed by literal coordinates that assume a cell of 32 x 48, such as the
// stone blocks ending at 32 and 48 or the figures centred on x = 16. Changing the tile size
// therefore means redrawing those shapes as well as changing these two constants.
const int W = TILE_W, H = TILE_H;
const Color kEdge = {14, 13, 18};  // the dark seam around a block

// Varies each pixel's brightness by up to +-amount/2, for grain.
void grain(Image &img, int x0, int y0, int x1, int y1, float amount, uint32_t seed) {
    // The upper bounds are exclusive and both ends are clamped to the image, so a rectangle lying
    // partly or wholly outside it just covers fewer pixels or none.
    for (int y = std::max(0, y0); y < std::min(y1, img.h); y++)
        for (int x = std::max(0, x0); x < std::min(x1, img.w); x++) {
            Color &p = img.px[(size_t)y * img.w + x];
            // The noise is centred on zero before scaling, so the average brightness stays about
            // the same. An amount of 0.3 gives factors from 0.85 to 1.15.
            p = shade(p, 1 + (hash01(x, y, seed) - 0.5f) * amount);
        }
}

// A rectangle filled with colour c varied by grain and soft noise.
void textured_rect(Image &img, int x0, int y0, int x1, int y1, Color c, float grain_amt, float blotch,
                   uint32_t seed) {
    // The clamping matters here: wall_bricks and wall_gold pass rectangles that start left of the
    // image or run past its right side, and direct use of those bounds would leave the picture.
    for (int y = std::max(0, y0); y < std::min(y1, img.h); y++)
        for (int x = std::max(0, x0); x < std::min(x1, img.w); x++) {
            // The soft noise is sampled at image coordinates, not relative to the rectangle. Two
            // rectangles with the same seed would share one continuous pattern, so callers vary
            // the seed to make neighbouring bricks or stones look like separate pieces.
            float n = fbm(x * 0.18f, y * 0.18f, seed, 3) - 0.5f;
            float g = hash01(x, y, seed + 7) - 0.5f;
            put_px(img, x, y, shade(c, 1 + n * blotch + g * grain_amt));
        }
}

// A block face of rounded outline, filled with paint, raised by a bevel: the common body
// of the coloured tiles.
void raised_panel(Image &img, const Paint &paint, float radius, float bevel_px) {
    // The outline stops half a pixel inside the tile and has rounded corners, so the kEdge colour
    // the callers fill the image with first stays visible around the block. The fill covers nearly
    // the whole tile, which is why the callers draw the panel before anything else.
    fill_embossed(
        img, 0, 0, W, H,
        [=](float x, float y) { return sd_box(x, y, 0.5f, 0.5f, W - 0.5f, H - 0.5f, radius); }, paint,
        bevel_px, 0.35f);
}

// The dark stone plate that carries the creatures and symbols, with a rim of colour k.
void dark_plate(Image &img, int k, uint32_t seed) {
    Color top = rgb(44, 40, 52), bottom = rgb(24, 22, 30);
    raised_panel(
        img,
        [=](float x, float y) {
            // y is a float, so y / H runs smoothly from 0 at the top to 1 at the bottom instead of
            // truncating to 0. Halfway down the colour is about (34, 31, 41), and the noise then
            // varies it by up to a fifth either way.
            Color c = mix(top, bottom, y / H);
            return shade(c, 1 + (fbm(x * 0.2f, y * 0.2f, seed, 3) - 0.5f) * 0.4f);
        },
        3, 2.5f);
    // The rim goes on after the panel, which would otherwise cover it. The wide stroke has the
    // base colour; the thin one below it is the same outline moved half a pixel up and left, which
    // puts a highlight on the side the light comes from.
    stroke_shape(
        img, 0, 0, W, H, [](float x, float y) { return sd_box(x, y, 2.5f, 2.5f, W - 2.5f, H - 2.5f, 2.5f); },
        1.6f, color_base(k), 0.95f);
    stroke_shape(
        img, 0, 0, W, H, [](float x, float y) { return sd_box(x, y, 2.0f, 2.0f, W - 3.0f, H - 3.0f, 2.5f); },
        0.7f, color_light(k), 0.5f);
}

// A soft glow of colour c around (cx, cy).
void halo(Image &img, float cx, float cy, float r, Color c, float strength) {
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            // Distance is measured from the pixel centre in units of r, so r sets the softness and
            // is not a cut-off. At d = 1 the factor is exp(-2.2), about 0.11, so a strength of
            // 0.55 still adds about 6 percent there. r must not be zero.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            blend_px(img, x, y, c, strength * std::exp(-d * d * 2.2f));
        }
}

// ---- walls: fourteen styles ----

Image wall_bricks() {
    Image img = make_image(W, H, rgb(78, 70, 64));
    grain(img, 0, 0, W, H, 0.3f, 11);
    for (int row = 0; row < 4; row++) {
        // Four courses of 12 pixels fill the height. Odd courses shift by half a brick, which
        // gives the running bond.
        int y0 = row * 12, off = (row % 2) ? 8 : 0;
        // Starting one brick left of the tile fills the gap that the shift opens: in odd rows the
        // bricks begin at -8, 8 and 24, so half a brick shows at each side. In even rows the first
        // one begins at -16 and falls wholly outside. The bevel call gets these outside
        // coordinates too.
        for (int bx = -16; bx < W; bx += 16) {
            int x0 = bx + off;
            float v = 0.8f + 0.35f * hash01(x0, row, 12);
            Color c = shade(rgb(160, 62, 44), v);
            // The brick is inset by one pixel on each side, so two neighbours leave a joint of two
            // pixels in which the grained mortar shows. Row and x0 enter the seed to give the
            // bricks different blotches.
            textured_rect(img, x0 + 1, y0 + 1, x0 + 15, y0 + 11, c, 0.25f, 0.4f, 13 + row * 5 + x0);
            bevel(img, x0 + 1, y0 + 1, x0 + 15, y0 + 11, 2, rgb(235, 150, 120), rgb(60, 20, 15), 0.55f);
        }
    }
    return img;
}

Image wall_stone() {
    Image img = make_image(W, H, rgb(36, 34, 32));
    // The four blocks tile the 32 x 48 cell exactly, with exclusive right and lower bounds. Keep
    // them free of gaps and overlaps when editing: the inset of one pixel below turns each shared
    // border into a joint of two pixels.
    struct Block {
        int x0, y0, x1, y1;
    } blocks[] = {{0, 0, 20, 24}, {20, 0, 32, 24}, {0, 24, 10, 48}, {10, 24, 32, 48}};
    // The index feeds both the shade and the texture seed, so reordering the blocks changes how
    // they look even if their rectangles stay the same.
    int i = 0;
    for (const Block &b : blocks) {
        Color c = shade(rgb(128, 126, 118), 0.85f + 0.25f * hash01(i, 3, 21));
        textured_rect(img, b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1, c, 0.35f, 0.5f, 22 + i);
        bevel(img, b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1, 3, rgb(220, 218, 205), rgb(30, 28, 26), 0.6f);
        i++;
    }
    // A few pits.
    Rng rng(23);
    for (int p = 0; p < 7; p++)
        fill_circle(img, rng.range(3, 29), rng.range(3, 45), rng.range(0.6f, 1.2f), rgb(50, 48, 45), 0.7f);
    return img;
}

Image wall_metal() {
    Image img = make_image(W, H, kEdge);
    // Two plates of 24 pixels are stacked, each with its own gradient and bevel. Both loops leave
    // out the outermost pixel, so the edge colour stays as a seam around each plate.
    for (int half = 0; half < 2; half++) {
        int y0 = half * 24;
        for (int y = y0 + 1; y < y0 + 23; y++)
            for (int x = 1; x < W - 1; x++) {
                float t = (float)(y - y0) / 24;
                Color c = mix(rgb(172, 182, 198), rgb(100, 110, 128), t);
                // The noise is stretched by sampling x slowly and y quickly: it hardly changes
                // along a row but differs from one row to the next, which gives the horizontal
                // streaks of brushed metal.
                float streak = noise2(x * 0.1f, y * 1.7f, 31) - 0.5f;
                put_px(img, x, y, shade(c, 1 + streak * 0.18f + (hash01(x, y, 32) - 0.5f) * 0.06f));
            }
        bevel(img, 1, y0 + 1, W - 1, y0 + 23, 2, rgb(240, 245, 255), rgb(40, 45, 55), 0.7f);
        // The rivets sit on pixel centres and mirror each other within the plate: 5.5 and 26.5 add
        // up to 32 across, and 5.5 and 18.5 add up to 24 down.
        for (int rx : {5, 26})
            fill_ball(img, rx + 0.5f, y0 + 5.5f, 1.8f, 1.8f, rgb(150, 158, 170), 0.9f, 0.7f, rgb(45, 50, 60));
        for (int rx : {5, 26})
            fill_ball(img, rx + 0.5f, y0 + 18.5f, 1.8f, 1.8f, rgb(150, 158, 170), 0.9f, 0.7f,
                      rgb(45, 50, 60));
    }
    return img;
}

Image wall_wood() {
    Image img = make_image(W, H, rgb(40, 24, 14));
    for (int p = 0; p < 4; p++) {
        int x0 = p * 8;
        Color c = shade(rgb(150, 96, 52), 0.85f + 0.3f * hash01(p, 0, 41));
        // Column x0 of each plank is skipped so that the dark base colour remains as the gap
        // between planks.
        for (int y = 0; y < H; y++)
            for (int x = x0 + 1; x < x0 + 8; x++) {
                // The warp bends the grain lines sideways. It varies slowly with y, so the grain
                // runs along the plank, and p * 7 moves to another part of the noise so that the
                // four planks do not repeat one pattern.
                float warp = fbm(x * 0.15f, y * 0.05f + p * 7, 42, 3) * 6;
                // The sine has a period of about three pixels and is mapped to 0..1. Where it
                // reaches 1 the colour drops to 0.4 + 0.6 * 0.62, about 77 percent of the plank's
                // brightness.
                float ring = 0.5f + 0.5f * std::sin((x + warp) * 2.1f);
                Color g = mix(c, shade(c, 0.62f), ring * 0.6f);
                put_px(img, x, y, shade(g, 1 + (hash01(x, y, 43) - 0.5f) * 0.12f));
            }
        bevel(img, x0 + 1, 0, x0 + 8, H, 1, rgb(230, 180, 120), rgb(50, 28, 12), 0.6f);
        // A knot on some planks, nails at both ends.
        if (p == 1 || p == 3) fill_ellipse(img, x0 + 4.5f, 14.0f + p * 6, 1.6f, 2.6f, shade(c, 0.45f), 0.8f);
        fill_ball(img, x0 + 4.5f, 4.5f, 1.1f, 1.1f, rgb(150, 150, 155), 0.9f, 0.5f, rgb(40, 30, 20));
        fill_ball(img, x0 + 4.5f, 43.5f, 1.1f, 1.1f, rgb(150, 150, 155), 0.9f, 0.5f, rgb(40, 30, 20));
    }
    return img;
}

Image wall_crystal() {
    Image img = make_image(W, H, rgb(16, 40, 56));
    // Facets: the cells of a few seed points; each cell is lit as a tilted face.
    Rng rng(51);
    const int N = 9;
    float px[N], py[N], tx[N], ty[N];
    for (int i = 0; i < N; i++) {
        px[i] = rng.range(0, W);
        // Each point gets its own horizontal band of H / N, about 5.3 pixels, and a random height
        // within it. That spreads the facets over the whole tile, where free random heights could
        // leave large empty areas. tx and ty are the tilt of the facet's face.
        py[i] = (i + rng.uniform()) * H / N;
        tx[i] = rng.range(-1, 1);
        ty[i] = rng.range(-1, 1);
    }
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            float best = 1e9f, second = 1e9f;
            int bi = 0;
            // The search keeps the nearest and the second nearest point. When a nearer one turns
            // up, the old best must move to second before it is overwritten, or the border test
            // below would compare against the wrong distance.
            for (int i = 0; i < N; i++) {
                float d = std::hypot(x + 0.5f - px[i], y + 0.5f - py[i]);
                if (d < best) {
                    second = best;
                    best = d;
                    bi = i;
                } else if (d < second) {
                    second = d;
                }
            }
            // Light comes from the upper left, so a facet with negative tilts is brightened and
            // one with positive tilts is darkened. With tilts from -1 to 1 the factor stays
            // between about 0.38 and 1.12.
            float lum = 0.75f + 0.35f * (-tx[bi] * 0.45f - ty[bi] * 0.6f);
            Color c = shade(mix(rgb(70, 200, 225), rgb(190, 245, 255), (float)y / H * 0.4f), lum);
            // The two distances are equal on the border between two cells, so a small difference
            // marks a pixel near it. Those pixels become the bright edges of the facets.
            if (second - best < 1.0f) c = lighten(c, 0.55f);
            put_px(img, x, y, c);
        }
    bevel(img, 0, 0, W, H, 2, rgb(235, 255, 255), rgb(10, 40, 60), 0.7f);
    draw_line(img, 6, 8, 11, 3, 1.0f, rgb(255, 255, 255), 0.8f);
    return img;
}

Image wall_pipes() {
    Image img = make_image(W, H, rgb(30, 30, 36));
    grain(img, 0, 0, W, H, 0.3f, 61);
    const Color copper = rgb(200, 118, 62);
    for (int p = 0; p < 2; p++) {
        float cx = 8 + p * 16;
        for (int y = 0; y < H; y++)
            for (int x = (int)cx - 6; x < (int)cx + 6; x++) {
                // nx runs from about -0.92 to 0.92 across the pipe while the vertical component
                // stays fixed. The ball shading then changes across the pipe but not along it, so
                // it reads as a cylinder.
                float nx = (x + 0.5f - cx) / 6;
                put_px(img, x, y, sphere_light(copper, nx, -0.15f, 0.22f, 0.8f));
            }
        // The collars are drawn after the pipe because they lie over it, and are a pixel wider on
        // each side. Their centres are 24 pixels apart, half the tile height, so the spacing
        // carries on evenly when pipe tiles are stacked.
        for (float fy : {11.0f, 35.0f}) {
            for (int y = (int)fy - 3; y < (int)fy + 3; y++)
                for (int x = (int)cx - 7; x < (int)cx + 7; x++) {
                    // The vertical part is scaled down to 0.4, which gives the collar a slight
                    // bulge and keeps nx and ny together inside the unit circle even at its corner
                    // pixels (about 0.93 and 0.33).
                    float nx = (x + 0.5f - cx) / 7, ny = (y + 0.5f - fy) / 3 * 0.4f;
                    put_px(img, x, y, sphere_light(shade(copper, 0.85f), nx, ny, 0.22f, 0.9f));
                }
            draw_line(img, cx - 7, fy + 3, cx + 7, fy + 3, 0.8f, rgb(50, 25, 10), 0.8f);
        }
    }
    return img;
}

Image wall_marble() {
    Image img = make_image(W, H, kEdge);
    for (int half = 0; half < 2; half++) {
        int y0 = half * 24;
        for (int y = y0 + 1; y < y0 + 23; y++)
            for (int x = 1; x < W - 1; x++) {
                float turb = fbm(x * 0.09f, y * 0.09f, 71, 4) * 7;
                // The absolute sine touches zero along slanting lines, and the turbulence bends
                // those lines into veins.
                float v = std::fabs(std::sin(x * 0.12f + y * 0.07f + turb));
                Color c = mix(rgb(236, 232, 224), rgb(196, 192, 190), fbm(x * 0.3f, y * 0.3f, 72, 2));
                // Where v is 0 the vein colour shows pure, and from 0.18 upward the stone colour
                // does. At v = 0.09 the two are mixed half and half. Widening the 0.18 makes the
                // veins broader.
                c = mix(rgb(110, 108, 124), c, smoothstep(0.0f, 0.18f, v));
                put_px(img, x, y, c);
            }
        bevel(img, 1, y0 + 1, W - 1, y0 + 23, 2, rgb(255, 255, 255), rgb(70, 68, 80), 0.6f);
    }
    return img;
}

Image wall_cobble() {
    Image img = make_image(W, H, rgb(34, 38, 30));
    grain(img, 0, 0, W, H, 0.4f, 81);
    struct Stone {
        float x, y, rx, ry;
    } stones[] = {{7, 6, 6.5f, 5.5f},   {22, 5, 8.5f, 5},    {4, 18, 4, 6},  {17, 17, 8, 6.5f},
                  {29, 18, 3.5f, 6},    {9, 30, 7.5f, 5.5f}, {24, 30, 7, 6}, {5, 42, 5.5f, 5.5f},
                  {18, 42, 7.5f, 5.5f}, {29, 42, 3.5f, 5}};
    int i = 0;
    for (const Stone &s : stones) {
        Color base = shade(rgb(130, 132, 120), 0.85f + 0.3f * hash01(i, 0, 82));
        // The bounding box is two to three pixels larger than the ellipse because the noise below
        // moves the outline by up to 0.75 pixels. A tight box would cut the bulges off straight.
        fill_shape(
            img, (int)(s.x - s.rx - 2), (int)(s.y - s.ry - 2), (int)(s.x + s.rx + 3), (int)(s.y + s.ry + 3),
            [=](float x, float y) {
                return sd_ellipse(x, y, s.x, s.y, s.rx, s.ry) +
                       (noise2(x * 0.5f, y * 0.5f, 83 + i) - 0.5f) * 1.5f;
            },
            [=](float x, float y) {
                // Pixels on a bulge of the outline lie beyond the ellipse, so the normal is
                // clamped to -1..1. The factor 0.8 then flattens the stone, keeping its sides from
                // turning as dark as the edge of a full ball.
                Color c = sphere_light(base, std::clamp((x - s.x) / s.rx, -1.0f, 1.0f) * 0.8f,
                                       std::clamp((y - s.y) / s.ry, -1.0f, 1.0f) * 0.8f, 0.35f, 0.25f);
                // The moss noise uses the tile's coordinates and one seed for all stones, so a
                // patch can spread from one stone to the next.
                float moss = smoothstep(0.55f, 0.75f, fbm(x * 0.25f, y * 0.25f, 84, 3));
                return shade(mix(c, rgb(84, 118, 52), moss * 0.8f),
                             1 + (hash01((int)x, (int)y, 85) - 0.5f) * 0.2f);
            });
        i++;
    }
    return img;
}

Image wall_gold() {
    // Old gilded mosaic: small worn tiles of dull gold in dark grout, offset row by row. It
    // has no middle figure and no bright face, so that it reads as wall, not as a yellow block.
    Image img = make_image(W, H, rgb(34, 28, 20));
    grain(img, 0, 0, W, H, 0.3f, 91);
    for (int row = 0; row < 6; row++) {
        int y0 = row * 8, off = (row % 2) ? 4 : 0;
        for (int bx = -8; bx < W; bx += 8) {
            int x0 = bx + off;
            // x0 starts at -8, so adding 8 makes the first hash argument start at 0. Two hashes
            // with different seeds set brightness and hue apart from each other, so a dark tile is
            // not bound to be a greyish one.
            float v = 0.7f + 0.4f * hash01(x0 + 8, row, 92);
            Color c = shade(mix(rgb(150, 120, 66), rgb(104, 92, 70), hash01(x0 + 8, row, 93)), v);
            textured_rect(img, x0 + 1, y0 + 1, x0 + 7, y0 + 7, c, 0.2f, 0.5f, 94 + row * 9 + x0);
            bevel(img, x0 + 1, y0 + 1, x0 + 7, y0 + 7, 1, rgb(214, 190, 130), rgb(40, 30, 14), 0.5f);
        }
    }
    return img;
}

Image wall_ice() {
    Image img = make_image(W, H, rgb(90, 130, 170));
    for (int half = 0; half < 2; half++) {
        int y0 = half * 24;
        for (int y = y0 + 1; y < y0 + 23; y++)
            for (int x = 1; x < W - 1; x++) {
                float depth = fbm(x * 0.12f, y * 0.12f, 101 + half, 3);
                Color c = mix(rgb(150, 196, 236), rgb(226, 242, 255), depth);
                // The shine is a slanted band with a Gaussian profile. It peaks where x equals 0.8
                // * (y - y0) + 4, for instance at x = 12 ten rows down, where 60 percent white is
                // mixed in. Measuring from y0 repeats the band in both slabs.
                float shine = std::exp(-std::pow((x - (y - y0) * 0.8f - 4) / 2.5f, 2.0f));
                put_px(img, x, y, mix(c, rgb(255, 255, 255), shine * 0.6f));
            }
        bevel(img, 1, y0 + 1, W - 1, y0 + 23, 2, rgb(255, 255, 255), rgb(60, 100, 150), 0.7f);
    }
    draw_line(img, 20, 4, 24, 12, 0.7f, rgb(255, 255, 255), 0.8f);
    draw_line(img, 24, 12, 22, 19, 0.7f, rgb(255, 255, 255), 0.8f);
    draw_line(img, 8, 30, 13, 38, 0.7f, rgb(255, 255, 255), 0.8f);
    draw_line(img, 13, 38, 19, 41, 0.7f, rgb(255, 255, 255), 0.7f);
    return img;
}

Image wall_basalt() {
    Image img = make_image(W, H, rgb(30, 30, 36));
    // A hexagonal column pattern: each pixel belongs to the nearest centre of a hex lattice.
    const float s = 8;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            float best = 1e9f, second = 1e9f;
            int bi = 0, bj = 0;
            float bcx = 0, bcy = 0;
            // The lattice reaches past the tile on every side, so a pixel at the border still
            // finds its true nearest and second nearest centre. Without the extra centres the
            // columns at the edge would be misshapen.
            for (int j = -1; j <= 4; j++)
                for (int i = -1; i <= 3; i++) {
                    // Columns are 12 pixels apart and centres within one about 13.9. Odd columns
                    // move down by half of that, which puts all six neighbours at the same
                    // distance and makes the cells regular hexagons. i & 1 is also 1 for i = -1,
                    // so the column left of the tile is shifted correctly.
                    float cx = i * s * 1.5f, cy = j * s * 1.732f + ((i & 1) ? s * 0.866f : 0);
                    float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                    if (d < best) {
                        second = best;
                        best = d;
                        bi = i;
                        bj = j;
                        bcx = cx;
                        bcy = cy;
                    } else if (d < second) {
                        second = d;
                    }
                }
            Color c = shade(rgb(104, 104, 116), 0.8f + 0.35f * hash01(bi, bj, 111));
            float edge = second - best;
            float nx = (x + 0.5f - bcx) / s, ny = (y + 0.5f - bcy) / s;
            c = shade(c, 1 - 0.25f * (nx * 0.45f + ny * 0.6f));
            // The distance difference is near 0 on a cell border. Below 1.2 the pixel is the dark
            // joint; from there to 2.2 it is the rim of the column, lit when it lies left of or
            // above the centre and darkened in the lower right quarter.
            if (edge < 1.2f)
                c = shade(c, 0.45f);
            else if (edge < 2.2f)
                c = shade(c, (nx < 0 || ny < 0) ? 1.3f : 0.8f);
            put_px(img, x, y, shade(c, 1 + (hash01(x, y, 112) - 0.5f) * 0.12f));
        }
    return img;
}

Image wall_circuit() {
    // A dark circuit board: grey-black, so that it reads as wall, not as a green block.
    Image img = make_image(W, H, rgb(36, 38, 42));
    grain(img, 0, 0, W, H, 0.15f, 121);
    Color trace = rgb(166, 168, 160);
    draw_line(img, 4, 0, 4, 14, 1.4f, trace);
    draw_line(img, 4, 14, 10, 20, 1.4f, trace);
    draw_line(img, 28, 0, 28, 10, 1.4f, trace);
    draw_line(img, 28, 10, 22, 16, 1.4f, trace);
    draw_line(img, 0, 38, 8, 38, 1.4f, trace);
    draw_line(img, 8, 38, 12, 34, 1.4f, trace);
    draw_line(img, 32, 42, 20, 42, 1.4f, trace);
    draw_line(img, 20, 42, 18, 34, 1.4f, trace);
    for (auto p : {std::pair<float, float>{10, 20}, {22, 16}, {12, 34}, {18, 34}, {26, 26}, {6, 27}})
        fill_ball(img, p.first, p.second, 1.8f, 1.8f, trace, 0.8f, 0.6f, rgb(50, 50, 46));
    // The chip with its pins.
    for (int i = 0; i < 4; i++) {
        // The pins go in before the chip, whose body covers x from 10 to 22. Of each three-pixel
        // pin the inner one disappears under it and two stay visible.
        fill_rect(img, 8, 20 + i * 3, 11, 21 + i * 3, rgb(200, 200, 210));
        fill_rect(img, 21, 20 + i * 3, 24, 21 + i * 3, rgb(200, 200, 210));
    }
    fill_round_rect(img, 10, 18, 22, 31, 1, rgb(38, 38, 44));
    bevel(img, 10, 18, 22, 31, 1, rgb(110, 110, 120), rgb(10, 10, 12), 0.8f);
    fill_circle(img, 12.5f, 20.5f, 0.8f, rgb(120, 120, 130));
    bevel(img, 0, 0, W, H, 2, rgb(140, 144, 150), rgb(10, 10, 12), 0.7f);
    return img;
}

Image wall_crate() {
    Image img = make_image(W, H, rgb(60, 36, 16));
    Color wood = rgb(178, 124, 62);
    // The layers are built from back to front: dim boards with their gaps, then the brace, then
    // the frame, which hides the ends of the brace, and last the nails.
    textured_rect(img, 0, 0, W, H, shade(wood, 0.8f), 0.2f, 0.3f, 131);
    for (int x = 8; x < W; x += 8)
        draw_line(img, x, 0, x, H, 0.8f, rgb(80, 50, 22), 0.7f);
    // The diagonal brace, then the frame over it.
    for (float off : {0.0f})
        fill_embossed(
            img, 0, 0, W, H,
            [=](float x, float y) { return sd_segment(x, y, 4, 44 + off, 28, 4 + off, 2.6f); },
            [&](float x, float y) {
                // Sampling x faster than y stretches the noise downward, so the grain follows the
                // steep brace; the frame below uses the opposite ratio and gets grain running
                // across.
                return shade(wood, 1 + (noise2(x * 0.8f, y * 0.2f, 132) - 0.5f) * 0.3f);
            },
            1.5f, 0.2f);
    auto frame = [](float x, float y) {
        float outer = sd_box(x, y, 0, 0, W, H, 0);
        float inner = sd_box(x, y, 4.5f, 4.5f, W - 4.5f, H - 4.5f, 0);
        // Distances are negative inside a shape, so the maximum with the negated inner box cuts
        // that box out of the outer one. At (16, 24) this gives max(-16, 11.5), which is positive,
        // so the middle stays open; at (2, 24) it gives max(-2, -2.5), which is inside the frame.
        return std::max(outer, -inner);
    };
    fill_embossed(
        img, 0, 0, W, H, frame,
        [&](float x, float y) {
            return shade(wood, 1.05f + (noise2(x * 0.2f, y * 0.9f, 133) - 0.5f) * 0.3f);
        },
        1.8f, 0.2f);
    for (auto p : {std::pair<float, float>{2.5f, 2.5f}, {29.5f, 2.5f}, {2.5f, 45.5f}, {29.5f, 45.5f}})
        fill_ball(img, p.first, p.second, 1.0f, 1.0f, rgb(170, 170, 175), 0.9f, 0.4f, rgb(50, 30, 10));
    return img;
}

Image wall_grating() {
    Image img = make_image(W, H, rgb(22, 24, 28));
    Color steel = rgb(128, 134, 146);
    // Diagonal lattice bars in two directions.
    for (int i = -6; i < 10; i++) {
        float o = i * 8.0f;
        fill_embossed(
            img, 0, 0, W, H, [=](float x, float y) { return sd_segment(x, y, o, 0, o + 48, 48, 1.3f); },
            [&](float, float) { return shade(steel, 0.85f); }, 1.2f, 0.5f);
    }
    // The second set is drawn over the first and in the brighter, unshaded steel, so these bars
    // seem to lie in front.
    for (int i = -6; i < 10; i++) {
        float o = i * 8.0f;
        fill_embossed(
            img, 0, 0, W, H, [=](float x, float y) { return sd_segment(x, y, o, 48, o + 48, 0, 1.3f); },
            [&](float, float) { return steel; }, 1.2f, 0.5f);
    }
    auto frame = [](float x, float y) {
        return std::max(sd_box(x, y, 0, 0, W, H, 0), -sd_box(x, y, 3.5f, 3.5f, W - 3.5f, H - 3.5f, 1));
    };
    fill_embossed(
        img, 0, 0, W, H, frame,
        [&](float, float y) { return mix(lighten(steel, 0.2f), shade(steel, 0.8f), y / H); }, 2, 0.6f);
    return img;
}

}  // namespace

Image tile_black() { return make_image(W, H, rgb(0, 0, 0)); }

// Styles are numbered from 1. Number 14 and any number outside 1..13 get the grating, so a new
// style needs its own case before the default.
Image tile_wall(int n) {
    switch (n) {
        case 1:
            return wall_bricks();
        case 2:
            return wall_stone();
        case 3:
            return wall_metal();
        case 4:
            return wall_wood();
        case 5:
            return wall_crystal();
        case 6:
            return wall_pipes();
        case 7:
            return wall_marble();
        case 8:
            return wall_cobble();
        case 9:
            return wall_gold();
        case 10:
            return wall_ice();
        case 11:
            return wall_basalt();
        case 12:
            return wall_circuit();
        case 13:
            return wall_crate();
        default:
            return wall_grating();
    }
}

// ---- the coloured kinds ----

Image tile_spider(int k) {
    // A black spider on a bright plate of its colour, in its web.
    Image img = make_image(W, H, kEdge);
    // k is the index of the colour within the kind, as tile_picture computes it. It affects
    // colours and the mark but no position or seed, so the variants of a kind have the same
    // shapes.
    Color light = color_light(k), base = color_base(k);
    raised_panel(
        img,
        [=](float x, float y) {
            float t = y / H;
            return shade(mix(light, base, t * 0.9f + 0.1f),
                         1 + (fbm(x * 0.2f, y * 0.2f, 200, 2) - 0.5f) * 0.15f);
        },
        3, 2.5f);
    Color web = lighten(light, 0.6f);
    for (auto e :
         {std::pair<float, float>{3, 3}, {29, 3}, {3, 45}, {29, 45}, {16, 2}, {16, 46}, {2, 24}, {30, 24}})
        draw_line(img, 16, 24, e.first, e.second, 0.6f, web, 0.55f);
    // The rings are narrowed to three quarters across to suit the upright tile: the largest has
    // radii 15 and 20 and so still fits into a width of 32.
    for (float r : {8.0f, 14.0f, 20.0f})
        stroke_shape(
            img, 0, 0, W, H, [=](float x, float y) { return sd_ellipse(x, y, 16, 24, r * 0.75f, r); }, 0.5f,
            web, 0.45f);
    Color leg = rgb(26, 20, 26);
    // The three arrays go together: entry i gives the heights of knee, foot and root for leg i,
    // and s mirrors the leg about x = 16. The legs come before the body so that the body balls
    // hide the roots.
    const float knee_y[4] = {9, 15, 22, 30}, foot_y[4] = {3, 19, 35, 45}, root_y[4] = {16, 17.5f, 19, 20.5f};
    for (int s = -1; s <= 1; s += 2)
        for (int i = 0; i < 4; i++) {
            float rx = 16 + s * 2.5f, kx = 16 + s * (9.5f + i * 0.6f), fx = 16 + s * 14.0f;
            draw_line(img, rx, root_y[i], kx, knee_y[i], 2.0f, leg);
            draw_line(img, kx, knee_y[i], fx, foot_y[i], 1.6f, leg);
            // A thin light line half a pixel above the upper leg gives it a highlight; without it
            // the leg would be a flat dark stroke.
            draw_line(img, rx, root_y[i] - 0.4f, kx, knee_y[i] - 0.5f, 0.5f, rgb(110, 100, 110), 0.6f);
        }
    Color body = rgb(52, 46, 56);
    fill_ball(img, 16, 30, 6.5f, 8.5f, body, 0.8f, 0.8f, leg);
    fill_ball(img, 16, 18.5f, 4.8f, 4.4f, body, 0.8f, 0.8f, leg);
    fill_ball(img, 16, 13.2f, 3.0f, 2.6f, body, 0.7f, 0.6f, leg);
    // The colour's mark on its back, and its eyes.
    draw_color_mark(img, k, 16, 30.5f, 4.6f);
    fill_circle(img, 14.6f, 12.6f, 0.9f, rgb(255, 250, 240));
    fill_circle(img, 17.4f, 12.6f, 0.9f, rgb(255, 250, 240));
    return img;
}

Image tile_skorpion(int k) {
    // A scorpion in its colour, shaded, on the dark plate: claws below, the tail curled up.
    Image img = make_image(W, H, kEdge);
    dark_plate(img, k, 300);
    Color base = color_base(k), line = shade(color_deep(k), 0.7f);
    // Legs.
    for (int s = -1; s <= 1; s += 2)
        for (int i = 0; i < 3; i++) {
            float ry = 22 + i * 3.5f;
            draw_line(img, 16 + s * 3, ry, 16 + s * 8.5f, ry - 3 + i, 1.6f, line);
            draw_line(img, 16 + s * 8.5f, ry - 3 + i, 16 + s * 11.5f, ry + 2 + i * 1.5f, 1.3f, line);
            draw_line(img, 16 + s * 3, ry, 16 + s * 8.5f, ry - 3 + i, 0.7f, base);
        }
    // Arms and claws.
    for (int s = -1; s <= 1; s += 2) {
        draw_line(img, 16 + s * 3.5f, 35, 16 + s * 8, 38.5f, 2.8f, line);
        draw_line(img, 16 + s * 8, 38.5f, 16 + s * 9.5f, 41.5f, 3.0f, line);
        draw_line(img, 16 + s * 3.5f, 35, 16 + s * 8, 38.5f, 1.4f, base);
        fill_ball(img, 16 + s * 9.8f, 43.0f, 3.2f, 2.8f, base, 0.7f, 0.8f, line);
        // This triangle opens the claw by painting a wedge over the ball. Its colour is near that
        // of the dark plate, so it looks like a gap; if the plate's colours change, this one
        // should follow.
        fill_shape(
            img, 0, 36, W, H,
            [=](float x, float y) {
                return sd_triangle(x, y, 16 + s * 9.8f, 42.5f, 16 + s * 8.0f, 46.5f, 16 + s * 11.0f, 46.5f);
            },
            rgb(30, 28, 36));
    }
    // Body segments, then the tail.
    fill_ball(img, 16, 19.8f, 4.4f, 2.9f, base, 0.6f, 0.8f, line);
    fill_ball(img, 16, 24.2f, 5.1f, 3.0f, base, 0.6f, 0.8f, line);
    fill_ball(img, 16, 28.6f, 5.5f, 3.2f, base, 0.6f, 0.8f, line);
    fill_ball(img, 16, 33.8f, 5.4f, 3.8f, base, 0.7f, 0.8f, line);
    // Each row holds centre x, centre y and radius. The balls are drawn from the root upward and
    // overlap, so each later one lies over the one before it, and the sting is set on the last.
    const float tail[6][3] = {{16, 15.6f, 2.8f},   {16.6f, 11.8f, 2.6f}, {18.2f, 8.4f, 2.4f},
                              {20.8f, 5.8f, 2.2f}, {24.0f, 5.2f, 2.1f},  {26.0f, 8.0f, 2.3f}};
    for (const auto &t : tail)
        fill_ball(img, t[0], t[1], t[2], t[2], base, 0.6f, 0.8f, line);
    fill_shape(
        img, 18, 6, 30, 16,
        [](float x, float y) { return sd_triangle(x, y, 24.6f, 9.0f, 27.4f, 9.4f, 24.3f, 13.6f); },
        lighten(base, 0.5f));
    fill_circle(img, 14.4f, 35.6f, 0.8f, rgb(20, 16, 20));
    fill_circle(img, 17.6f, 35.6f, 0.8f, rgb(20, 16, 20));
    draw_color_mark(img, k, 16, 27.5f, 4.4f);
    return img;
}

Image tile_crucifix(int k) {
    // A glowing ankh of its colour: touching it dyes the ball.
    Image img = make_image(W, H, kEdge);
    dark_plate(img, k, 400);
    // The glow goes on before the ankh, since it blends over whatever is already there and would
    // wash out the figure.
    halo(img, 16, 22, 15, color_base(k), 0.55f);
    auto ankh = [](float x, float y) {
        // The absolute value turns the filled ellipse into its outline, and subtracting 2 thickens
        // that to a ring about 4 pixels wide. The minimum of the four distances then joins the
        // parts into one shape, so the embossing treats them as a single piece.
        float loop = std::fabs(sd_ellipse(x, y, 16, 12.5f, 5.6f, 7.2f)) - 2.0f;
        float bar = sd_box(x, y, 5, 19.5f, 27, 24.5f, 1.5f);
        float stem = sd_box(x, y, 13.4f, 21, 18.6f, 42, 1);
        float foot = sd_box(x, y, 11, 40.5f, 21, 44, 1.2f);
        return std::min({loop, bar, stem, foot});
    };
    // Subtracting 1 grows the shape by a pixel: a point half a pixel outside the ankh gets -0.5
    // and is filled. The dark copy is drawn first, so just its rim remains visible as an outline.
    fill_shape(
        img, 0, 0, W, H, [&](float x, float y) { return ankh(x, y) - 1.0f; }, shade(color_deep(k), 0.6f));
    Color light = color_light(k), base = color_base(k);
    fill_embossed(
        img, 0, 0, W, H, ankh, [=](float x, float y) { return mix(light, base, clamp01((x + y) / 60.0f)); },
        2.2f, 0.9f);
    fill_circle(img, 9, 6, 1.0f, rgb(255, 255, 255), 0.9f);
    draw_line(img, 9, 3.5f, 9, 8.5f, 0.5f, rgb(255, 255, 255), 0.7f);
    draw_line(img, 6.5f, 6, 11.5f, 6, 0.5f, rgb(255, 255, 255), 0.7f);
    draw_color_mark(img, k, 16, 32.5f, 4.6f);
    return img;
}

Image tile_egg(int k) {
    // A speckled egg of its colour lying in a straw nest: it can be pushed on.
    Image img = make_image(W, H, kEdge);
    raised_panel(
        img,
        [](float x, float y) {
            return shade(mix(rgb(58, 48, 38), rgb(30, 25, 20), y / H),
                         1 + (fbm(x * 0.3f, y * 0.3f, 500, 2) - 0.5f) * 0.3f);
        },
        3, 2.5f);
    // One generator serves the back straws, the speckles and the front straws in turn. Changing
    // how many numbers an earlier loop draws therefore also moves everything placed after it.
    Rng rng(501);
    for (int i = 0; i < 26; i++) {
        float a = rng.range(0, 6.283f), r = rng.range(7, 13);
        // The straws start on a ring around (16, 40) that is flattened to 0.3 of its height, so
        // the nest looks as if seen from the side.
        float x = 16 + std::cos(a) * r, y = 40 + std::sin(a) * r * 0.3f;
        float len = rng.range(3, 6), ang = rng.range(-0.5f, 0.5f);
        Color straw = mix(rgb(190, 150, 80), rgb(120, 88, 46), rng.uniform());
        draw_line(img, x - len * std::cos(ang), y - len * std::sin(ang), x + len * std::cos(ang),
                  y + len * std::sin(ang), 1.0f, straw);
    }
    const float cx = 16, cy = 24, ry = 15;
    // The half width is 10.5 from the middle down and shrinks to 8.7 at the top, y = 9. The
    // outline, the fill and the shading all use this function, so they stay in step, and since it
    // never gets near zero the division by it is sound.
    auto rx_at = [=](float y) { return 10.5f - 1.8f * clamp01((cy - y) / ry); };  // narrower at the top
    Color base = color_base(k);
    fill_shape(
        img, 0, 0, W, H,
        [=](float x, float y) { return sd_ellipse(x, y, cx, cy, rx_at(y) + 0.9f, ry + 0.9f); },
        shade(color_deep(k), 0.6f));
    fill_shape(
        img, 0, 0, W, H, [=](float x, float y) { return sd_ellipse(x, y, cx, cy, rx_at(y), ry); },
        [=](float x, float y) {
            float nx = std::clamp((x - cx) / rx_at(y), -1.0f, 1.0f),
                  ny = std::clamp((y - cy) / ry, -1.0f, 1.0f);
            Color c = base;
            float spot = smoothstep(0.66f, 0.74f, fbm(x * 0.45f, y * 0.45f, 502, 2));
            c = mix(c, shade(base, 0.62f), spot);
            return sphere_light(c, nx, ny, 0.3f, 0.85f);
        });
    // The speckles stay within 0.85 * 9, about 7.7, pixels across and 0.85 * 14, about 11.9, down
    // from the centre. That lies inside even the narrow upper part, so no speckle centre lands off
    // the egg.
    for (int i = 0; i < 12; i++) {
        float a = rng.range(0, 6.283f), r = rng.range(0, 0.85f);
        float x = cx + std::cos(a) * r * 9, y = cy + std::sin(a) * r * 14;
        fill_circle(img, x, y, rng.range(0.4f, 0.8f), shade(base, 0.5f), 0.7f);
    }
    // These straws are drawn after the egg and cross its lower end, which makes it lie in the nest
    // and not in front of it.
    for (int i = 0; i < 10; i++) {
        float x = 16 + rng.range(-9, 9), y = 37 + rng.range(0, 4);
        draw_line(img, x - 3, y, x + 3, y + rng.range(-1, 1), 1.0f,
                  mix(rgb(200, 160, 90), rgb(130, 96, 50), rng.uniform()));
    }
    draw_color_mark(img, k, 16, 23.5f, 5.2f);
    return img;
}

Image tile_sandstone(int k) {
    // A crumbly block of coarse sand tinted in its colour, with strata, cracks and chipped edges.
    Image img = make_image(W, H, kEdge);
    Color sand = mix(color_base(k), rgb(214, 186, 140), 0.32f);
    uint32_t seed = 600;
    // Noise is added to the distance of a plain box, which makes the edge crumble. A noise value
    // of 0.5 adds 0.6 and moves the edge inward by about that many pixels; values under 0.35 push
    // it outward.
    auto block = [=](float x, float y) {
        return sd_box(x, y, 0.5f, 0.5f, W - 0.5f, H - 0.5f, 3) +
               (fbm(x * 0.35f, y * 0.35f, seed, 3) - 0.35f) * 4.0f;
    };
    fill_embossed(
        img, 0, 0, W, H, block,
        [=](float x, float y) {
            float strata = std::sin(y * 0.9f + fbm(x * 0.1f, y * 0.1f, seed + 1, 2) * 5) * 0.08f;
            float g = hash01((int)x, (int)y, seed + 2) - 0.5f;
            // The integer division gives each square of 2 x 2 pixels the same value, so x = 10 and
            // x = 11 both use 5. This makes coarse grains on top of the single-pixel ones.
            float coarse = hash01((int)x / 2, (int)y / 2, seed + 3) - 0.5f;
            return shade(sand, 1 + strata + g * 0.35f + coarse * 0.2f);
        },
        2.5f, 0.1f);
    Rng rng(seed + 4);
    // The second crack starts 20 pixels lower, so the two spread over the block. Each goes down in
    // four steps of 2 to 5 pixels and every step begins where the last ended. It may run out at
    // the bottom of the tile.
    for (int c = 0; c < 2; c++) {
        float x = rng.range(6, 26), y = rng.range(6, 20) + c * 20;
        for (int s = 0; s < 4; s++) {
            float nx = x + rng.range(-4, 4), ny = y + rng.range(2, 5);
            draw_line(img, x, y, nx, ny, 0.9f, shade(sand, 0.35f), 0.9f);
            // The light line beside the dark one looks like the lit lip of the crack and gives it
            // depth.
            draw_line(img, x + 0.7f, y, nx + 0.7f, ny, 0.5f, lighten(sand, 0.4f), 0.5f);
            x = nx;
            y = ny;
        }
    }
    for (int p = 0; p < 10; p++)
        fill_circle(img, rng.range(3, 29), rng.range(3, 45), rng.range(0.5f, 1.1f), shade(sand, 0.45f), 0.8f);
    draw_color_mark(img, k, 16, 24, 5.6f);
    return img;
}

// The outline of a skull: cranium, cheeks and jaw, less the eyes, the nose and the teeth.
static float skull_sdf(float x, float y) {
    // The minimum joins cranium, cheeks and jaw into one solid. tile_skull and tile_death both use
    // this function, so any change here alters both kinds of picture.
    float head = std::min({sd_circle(x, y, 16, 19, 10.5f), sd_box(x, y, 8.5f, 19, 23.5f, 30, 3),
                           sd_box(x, y, 10.5f, 28, 21.5f, 38, 2.5f)});
    float eyes = std::min(sd_ellipse(x, y, 12, 21.5f, 3.3f, 3.7f), sd_ellipse(x, y, 20, 21.5f, 3.3f, 3.7f));
    float nose = sd_triangle(x, y, 16, 25.5f, 14, 29.5f, 18, 29.5f);
    float teeth =
        std::min({sd_box(x, y, 10.5f, 32.6f, 21.5f, 33.4f, 0), sd_box(x, y, 13.1f, 32, 13.9f, 38, 0),
                  sd_box(x, y, 15.6f, 32, 16.4f, 38, 0), sd_box(x, y, 18.1f, 32, 18.9f, 38, 0)});
    // Taking the maximum with a negated distance cuts that shape out. At the middle of an eye,
    // head is negative but -eyes is positive, so the result is outside the skull and whatever was
    // painted before shows through.
    return std::max({head, -eyes, -nose, -teeth});
}

Image tile_skull(int k) {
    // A skull of bone dyed in its colour on a warning plate: deadly to a ball of that colour.
    Image img = make_image(W, H, kEdge);
    dark_plate(img, k, 700);
    Color bone = mix(color_base(k), rgb(240, 234, 218), 0.3f);
    // Hazard notches along the top and the bottom.
    for (int i = 0; i < 4; i++) {
        float x = 5 + i * 7.3f;
        fill_shape(
            img, 0, 0, W, 9,
            [=](float px, float py) { return sd_triangle(px, py, x, 4, x + 4, 4, x + 2, 7); }, color_base(k),
            0.9f);
        fill_shape(
            img, 0, 39, W, H,
            [=](float px, float py) { return sd_triangle(px, py, x, 44, x + 4, 44, x + 2, 41); },
            color_base(k), 0.9f);
    }
    // The dark shapes use the plain circle and jaw box, not skull_sdf, and are a pixel larger.
    // They give the skull an outline and also lie behind the eyes, the nose and the gaps between
    // the teeth, which thereby appear dark.
    fill_shape(
        img, 0, 0, W, H, [](float x, float y) { return sd_circle(x, y, 16, 19, 10.5f) - 1; },
        shade(color_deep(k), 0.5f));
    fill_shape(
        img, 0, 0, W, H, [](float x, float y) { return sd_box(x, y, 10.5f, 28, 21.5f, 38, 2.5f) - 1; },
        shade(color_deep(k), 0.5f));
    fill_embossed(
        img, 0, 0, W, H, skull_sdf, [=](float, float y) { return mix(lighten(bone, 0.2f), bone, y / 40); },
        2.2f, 0.5f);
    fill_circle(img, 12.6f, 20.6f, 0.8f, lighten(color_light(k), 0.5f), 0.9f);
    fill_circle(img, 20.6f, 20.6f, 0.8f, lighten(color_light(k), 0.5f), 0.9f);
    draw_color_mark(img, k, 16, 12.7f, 4.0f, 1.0f);
    return img;
}

Image tile_death() {
    // A white skull over crossed bones on black, with glowing red eyes: deadly to every ball.
    Image img = make_image(W, H, rgb(4, 2, 2));
    stroke_shape(
        img, 0, 0, W, H, [](float x, float y) { return sd_box(x, y, 1.5f, 1.5f, W - 1.5f, H - 1.5f, 2.5f); },
        1.0f, rgb(150, 20, 16), 0.9f);
    Color bone = rgb(226, 222, 210);
    // Two crossing bars are joined with two balls at each of their four ends. knobs starts at a
    // huge distance so that the first ball always replaces it, and dx changes sign with the side
    // so that the left and right ends mirror each other.
    auto bones = [](float x, float y) {
        float a = sd_segment(x, y, 5, 9, 27, 43, 2.0f), b = sd_segment(x, y, 27, 9, 5, 43, 2.0f);
        float knobs = 1e9f;
        for (auto p : {std::pair<float, float>{5, 9}, {27, 43}, {27, 9}, {5, 43}}) {
            float dx = p.first < 16 ? -1.3f : 1.3f;
            knobs = std::min({knobs, sd_circle(x, y, p.first + dx, p.second - 1.5f, 2.4f),
                              sd_circle(x, y, p.first - dx, p.second + 1.5f, 2.4f)});
        }
        return std::min({a, b, knobs});
    };
    fill_embossed(
        img, 0, 0, W, H, bones, [&](float, float) { return shade(bone, 0.82f); }, 1.6f, 0.4f);
    // This grown silhouette separates the skull from the bones behind it. It must come after the
    // bones and before the glow, which it would otherwise cover.
    fill_shape(
        img, 0, 0, W, H,
        [](float x, float y) {
            return std::min(sd_circle(x, y, 16, 19, 10.5f), sd_box(x, y, 10.5f, 28, 21.5f, 38, 2.5f)) - 1.2f;
        },
        rgb(8, 4, 4));
    // The sockets glow red before the skull is laid over them.
    halo(img, 12, 21.5f, 5, rgb(255, 40, 20), 0.9f);
    halo(img, 20, 21.5f, 5, rgb(255, 40, 20), 0.9f);
    fill_embossed(
        img, 0, 0, W, H, skull_sdf, [&](float, float y) { return mix(rgb(255, 255, 250), bone, y / 40); },
        2.2f, 0.6f);
    // The pupils are drawn after the skull and are smaller than its eye holes, so a ring of the
    // glow stays visible around them.
    fill_ellipse(img, 12, 21.5f, 2.2f, 2.6f, rgb(255, 40, 24));
    fill_ellipse(img, 20, 21.5f, 2.2f, 2.6f, rgb(255, 40, 24));
    fill_circle(img, 12, 21.2f, 0.9f, rgb(255, 220, 160));
    fill_circle(img, 20, 21.2f, 0.9f, rgb(255, 220, 160));
    return img;
}

Image tile_smoke(int k) {
    // A barred gate in swirling mist of its colour. The game blends it at half opacity over
    // the background, so it is drawn bright and saturated.
    Image img = make_image(W, H, kEdge);
    Color light = color_light(k), base = color_base(k);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            // The sine of y shifts the sample sideways as the rows go down, which makes the mist
            // sway instead of forming even clouds.
            float swirl = fbm(x * 0.08f + std::sin(y * 0.2f) * 0.9f, y * 0.06f, 800, 4);
            float wisp = smoothstep(0.35f, 0.7f, swirl);
            put_px(img, x, y, mix(shade(base, 0.5f), lighten(base, 0.2f), wisp));
        }
    // Three bars held by two cross bars, with bright studs where they meet.
    for (int i = 0; i < 3; i++) {
        float cx = 6 + i * 10;
        fill_shape(
            img, 0, 0, W, H, [=](float x, float y) { return sd_box(x, y, cx - 2.2f, 0, cx + 2.2f, H, 1); },
            [=](float x, float) {
                return sphere_light(lighten(base, 0.1f), std::clamp((x - cx) / 2.2f, -1.0f, 1.0f), -0.2f,
                                    0.45f, 1.0f);
            });
    }
    for (float cy : {6.0f, 42.0f})
        fill_shape(
            img, 0, 0, W, H, [=](float x, float y) { return sd_box(x, y, 0, cy - 2.4f, W, cy + 2.4f, 1); },
            [=](float, float y) {
                return sphere_light(lighten(base, 0.2f), 0, std::clamp((y - cy) / 2.4f, -1.0f, 1.0f), 0.45f,
                                    1.0f);
            });
    for (int i = 0; i < 3; i++)
        for (float cy : {6.0f, 42.0f})
            fill_ball(img, 6 + i * 10, cy, 1.6f, 1.6f, light, 1.0f);
    stroke_shape(
        img, 0, 0, W, H, [](float x, float y) { return sd_box(x, y, 0.5f, 0.5f, W - 0.5f, H - 0.5f, 2); },
        1.6f, lighten(base, 0.3f));
    draw_color_mark(img, k, 16, 24, 6.2f, 1.6f, 1.0f);  // white, as it is seen at half strength
    return img;
}

Image tile_background() {
    // Dark slate with faint cell seams, so that empty cells read as floor and every block
    // stands out. The rows above the playfield lie under the status line and stay black.
    Image img = make_image(SCREEN_W, SCREEN_H, rgb(0, 0, 0));
    for (int y = PLAYFIELD_Y; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            float n = fbm(x * 0.012f, y * 0.012f, 900, 5);
            float fine = fbm(x * 0.09f, y * 0.09f, 901, 2);
            Color c = mix(rgb(14, 16, 26), rgb(34, 36, 54), n);
            c = shade(c, 0.9f + fine * 0.2f + (hash01(x, y, 902) - 0.5f) * 0.1f);
            // cy is counted from the top of the playfield, not of the screen, so the seams fall on
            // the borders of the cells where the tiles are placed.
            int cx = x % TILE_W, cy = (y - PLAYFIELD_Y) % TILE_H;
            // The first pixel of a cell is darkened and the one beside it brightened, so the seam
            // looks like a shallow groove. The dark case is tested first, so it wins where two
            // seams cross.
            if (cx == 0 || cy == 0)
                c = shade(c, 0.7f);
            else if (cx == 1 || cy == 1)
                c = shade(c, 1.22f);
            // The light falls off with the squared distance from the middle. At the left edge
            // halfway down, vx = -1 and vy = 0, which leaves a factor of 0.825; with both at 1 it
            // would be 0.65.
            float vx = (x - 400) / 400.0f, vy = (y - 312) / 300.0f;
            c = shade(c, 1 - 0.35f * (vx * vx + vy * vy) * 0.5f);
            put_px(img, x, y, c);
        }
    // A few dim glints in the stone.
    Rng rng(903);
    for (int i = 0; i < 160; i++)
        put_px(img, rng.below(SCREEN_W), PLAYFIELD_Y + rng.below(SCREEN_H - PLAYFIELD_Y), rgb(70, 76, 100));
    return img;
}

Image ball_image(int k) {
    // A glossy sphere with a dark rim. Pixels outside the disc carry the key colour; the rim is
    // blended towards a dark shade rather than the key, so no pink fringe shows.
    static_assert(BALL_W == BALL_H, "the ball is round");
    Image img = make_image(BALL_W, BALL_H, BALL_KEY);
    const float c = BALL_W / 2.0f, r = BALL_W / 2.0f - 0.3f;
    Color base = color_base(k), rim = shade(color_deep(k), 0.55f);
    for (int y = 0; y < BALL_H; y++)
        for (int x = 0; x < BALL_W; x++) {
            float dx = x + 0.5f - c, dy = y + 0.5f - c, d = std::hypot(dx, dy);
            // Skipped pixels keep exactly BALL_KEY. The edge is a hard cut with no blending,
            // because a mixture with the key would no longer equal it and would be shown as
            // colour.
            if (d > r) continue;
            float ri = r - 1.2f;
            // dx and dy are divided by the inner radius, so in the rim they can exceed 1 and need
            // the clamp.
            Color lit = sphere_light(base, std::clamp(dx / ri, -1.0f, 1.0f), std::clamp(dy / ri, -1.0f, 1.0f),
                                     0.28f, 1.0f);
            // The rim fades in over one pixel, from ri - 0.5 to ri + 0.5. As r is ri + 1.2, the
            // outermost 0.7 pixels are pure rim colour.
            put_px(img, x, y, mix(lit, rim, clamp01(d - ri + 0.5f)));
        }
    draw_color_mark(img, k, c, c, 4.8f, 1.1f);
    return img;
}

Image tile_picture(int code) {
    const BlockKind *k = block_kind(code);
    // The distance from the kind's base is the colour index or, for walls, the style counted from
    // zero: a code two above TILE_EGG in the egg kind gives tile_egg(2). Without a kind n is 0,
    // and the switch goes on as if for a wall, which yields the bricks.
    int n = k ? code - k->base : 0;
    switch (k ? k->base : TILE_WALL) {
        case TILE_EMPTY:
            return tile_black();
        case TILE_SPIDER:
            return tile_spider(n);
        case TILE_SMOKE:
            return tile_smoke(n);
        case TILE_SKORPION:
            return tile_skorpion(n);
        case TILE_CRUCIFIX:
            return tile_crucifix(n);
        case TILE_EGG:
            return tile_egg(n);
        case TILE_SANDSTONE:
            return tile_sandstone(n);
        case TILE_SKULL:
            return tile_skull(n);
        case TILE_DEATH:
            return tile_death();
        default:
            // tile_wall counts from 1, so the first wall code gives the bricks and the fourteenth
            // the grating. A kind with no case of its own also ends here and is drawn as a wall.
            return tile_wall(n + 1);
    }
}
