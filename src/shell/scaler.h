// The picture laid onto a display of any size: where it goes and how large (the largest
// 4:3 that fits, in whole factors or not), and the copy of a rectangle of it there,
// enlarged by a whole factor or sharp-filtered. Pixels are 16 bits (RGB565); nothing here
// opens a window.
#pragma once
#include <cstdint>

// Where the picture lies on the display and how large, and the whole factor it is drawn
// at (0 when it is filled to a size between whole factors).
struct Placement {
    int x, y, w, h;
    int factor;
};

// How a picture of pw x ph is laid onto a display of dw x dh: centred, as large as fits
// with its shape kept: by the largest whole factor (at least 1, cut to the display when
// even 1 does not fit) when whole_only, else filled to the height or the width.
Placement place_picture(int pw, int ph, int dw, int dh, int whole_only);

// The sharp filter along one axis of out_n pixels from src_n: for each output pixel the
// two source pixels it is made of and the weight of the second (0..256). It is the
// picture enlarged by the next whole factor up and reduced linearly to its size: every
// source pixel a block of whole output pixels, only the pixels at the seams blended.
struct SharpAxis {
    int src_n, out_n;
    int16_t first[4096], second[4096];
    uint16_t weight[4096];
    // For each source pixel, the output pixels that read it: from lo to hi.
    int16_t lo[4096], hi[4096];
};
// Fills axis for src_n source pixels onto out_n output pixels (at most 4096 each).
void build_sharp_axis(SharpAxis *axis, int src_n, int out_n);

// A rectangle in one surface's pixels.
struct PixRect {
    int x, y, w, h;
};

// Copies rectangle r of the picture src (pitch in bytes) onto dst at placement p,
// enlarged by p.factor, or sharp-filtered by the axes ax and ay when p.factor is 0.
// Returns the rectangle of dst written (empty when r is).
PixRect scale_to(const uint8_t *src, int src_pitch, const PixRect &r, uint8_t *dst, int dst_pitch,
                 const Placement &p, const SharpAxis *ax, const SharpAxis *ay);
