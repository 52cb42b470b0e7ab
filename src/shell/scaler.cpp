// The picture's placement on a display and its copy there, enlarged by a whole factor or
// sharp-filtered.
#include "shell/scaler.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

Placement place_picture(int pw, int ph, int dw, int dh, int whole_only) {
    Placement p = {0, 0, pw, ph, 1};
    if (whole_only) {
        int f = 1;
        while (pw * (f + 1) <= dw && ph * (f + 1) <= dh)
            f++;
        p.w = pw * f, p.h = ph * f, p.factor = f;
    } else if ((long)dw * ph <= (long)dh * pw) {
        p.w = dw, p.h = (int)((long)dw * ph / pw);  // as wide as the display
    } else {
        p.h = dh, p.w = (int)((long)dh * pw / ph);  // as high as the display
    }
    if (!whole_only) {
        // A size that happens to be a whole factor is drawn as one.
        p.factor = p.w % pw == 0 && p.h % ph == 0 && p.w / pw == p.h / ph ? p.w / pw : 0;
    }
    p.x = (dw - p.w) / 2;
    p.y = (dh - p.h) / 2;
    if (p.x < 0) p.x = 0;
    if (p.y < 0) p.y = 0;
    return p;
}

void build_sharp_axis(SharpAxis *a, int src_n, int out_n) {
    a->src_n = src_n;
    a->out_n = out_n;
    // The whole factor the picture is first enlarged by: the next one up.
    const int k = (out_n + src_n - 1) / src_n < 1 ? 1 : (out_n + src_n - 1) / src_n;
    const int big = k * src_n;
    for (int c = 0; c < src_n; c++) {
        a->lo[c] = (int16_t)out_n;
        a->hi[c] = -1;
    }
    for (int x = 0; x < out_n; x++) {
        // The output pixel's centre in the enlarged picture, and its two neighbours there.
        double p = (x + 0.5) * big / out_n - 0.5;
        int j0 = (int)std::floor(p);
        double f = p - j0;
        if (j0 < 0) j0 = 0, f = 0;
        int j1 = j0 + 1 < big ? j0 + 1 : big - 1;
        int s0 = j0 / k, s1 = j1 / k;
        int w = (int)std::lround(f * 256);
        if (s0 == s1 || w == 0) {
            s1 = s0;
            w = 0;
        } else if (w == 256) {
            s0 = s1;
            w = 0;
        }
        a->first[x] = (int16_t)s0;
        a->second[x] = (int16_t)s1;
        a->weight[x] = (uint16_t)w;
        for (int s : {s0, s1}) {
            if (x < a->lo[s]) a->lo[s] = (int16_t)x;
            if (x > a->hi[s]) a->hi[s] = (int16_t)x;
        }
    }
}

// The mix of two RGB565 pixels, w of 256 of the second.
static inline uint16_t mix565(uint16_t a, uint16_t b, int w) {
    if (!w || a == b) return a;
    const int v = 256 - w;
    int r = (((a >> 11) & 31) * v + ((b >> 11) & 31) * w + 128) >> 8;
    int g = (((a >> 5) & 63) * v + ((b >> 5) & 63) * w + 128) >> 8;
    int bl = ((a & 31) * v + (b & 31) * w + 128) >> 8;
    return (uint16_t)(r << 11 | g << 5 | bl);
}

// Rectangle r enlarged by the whole factor f onto dst at (px, py).
static PixRect scale_whole(const uint8_t *src, int spitch, const PixRect &r, uint8_t *dst, int dpitch, int px,
                           int py, int f) {
    const uint8_t *from = src + r.y * spitch + r.x * 2;
    uint8_t *to = dst + (py + r.y * f) * dpitch + (px + r.x * f) * 2;
    const size_t row_bytes = (size_t)r.w * f * 2;
    for (int y = 0; y < r.h; y++) {
        const uint16_t *s = (const uint16_t *)from;
        if (f == 1) {
            memcpy(to, s, row_bytes);
        } else {
            uint16_t *d = (uint16_t *)to;
            for (int x = 0; x < r.w; x++) {
                uint16_t v = s[x];
                for (int k = 0; k < f; k++)
                    *d++ = v;
            }
            for (int k = 1; k < f; k++)
                memcpy(to + k * dpitch, to, row_bytes);
        }
        from += spitch;
        to += f * dpitch;
    }
    return {px + r.x * f, py + r.y * f, r.w * f, r.h * f};
}

PixRect scale_to(const uint8_t *src, int spitch, const PixRect &r, uint8_t *dst, int dpitch,
                 const Placement &p, const SharpAxis *ax, const SharpAxis *ay) {
    if (r.w <= 0 || r.h <= 0) return {0, 0, 0, 0};
    if (p.factor) return scale_whole(src, spitch, r, dst, dpitch, p.x, p.y, p.factor);
    // Every output pixel that reads a source pixel of r, made again from the source.
    const int x0 = ax->lo[r.x], x1 = ax->hi[r.x + r.w - 1];
    const int y0 = ay->lo[r.y], y1 = ay->hi[r.y + r.h - 1];
    for (int y = y0; y <= y1; y++) {
        const uint16_t *top = (const uint16_t *)(src + ay->first[y] * spitch);
        const uint16_t *bottom = (const uint16_t *)(src + ay->second[y] * spitch);
        const int wy = ay->weight[y];
        uint16_t *d = (uint16_t *)(dst + (p.y + y) * dpitch) + p.x;
        for (int x = x0; x <= x1; x++) {
            const int a = ax->first[x], b = ax->second[x], wx = ax->weight[x];
            uint16_t upper = mix565(top[a], top[b], wx);
            d[x] = wy ? mix565(upper, mix565(bottom[a], bottom[b], wx), wy) : upper;
        }
    }
    return {p.x + x0, p.y + y0, x1 - x0 + 1, y1 - y0 + 1};
}
