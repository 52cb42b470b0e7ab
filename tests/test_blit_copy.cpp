// blit_copy against SDL_BlitSurface: the same pixels and the same rectangle written back,
// for copies inside, clipped at every edge, from a part of the image, keyed, translucent
// and between formats.
#include <SDL.h>
#include <gtest/gtest.h>
#include <cstring>
#include "shell/display.h"
#include "support.h"

namespace {
// Masks for 5 red, 6 green and 5 blue bits with no alpha mask, so a translucent copy gets its
// alpha only from SDL_SetAlpha on the whole surface.
SDL_Surface *surface16(int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
}
// A surface whose every pixel differs from its neighbours.
SDL_Surface *pattern(SDL_Surface *s, int seed) {
    // The fill goes through the surface's clip rectangle, so a surface must get its pattern before
    // any clip is set on it.
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            // The unsigned product wraps, which scatters the sums over the whole value.
            // SDL_FillRect takes a raw pixel in the surface's own format, so a 16-bit surface
            // keeps just the low 16 bits.
            Uint32 v = (Uint32)(x * 7 + y * 131 + seed * 17) * 2654435761u;
            SDL_Rect p = {(Sint16)x, (Sint16)y, 1, 1};
            SDL_FillRect(s, &p, v & 0xFFFFFF);
        }
    return s;
}
// Both surfaces must have the same size and format, since the loop takes its bounds from a. Rows
// are compared over w pixels and not over the pitch, because padding bytes at the end of a row may
// differ.
bool same_pixels(SDL_Surface *a, SDL_Surface *b) {
    for (int y = 0; y < a->h; y++)
        if (memcmp((Uint8 *)a->pixels + y * a->pitch, (Uint8 *)b->pixels + y * b->pitch,
                   (size_t)a->w * a->format->BytesPerPixel) != 0)
            return false;
    return true;
}
}  // namespace

TEST(BlitCopy, MatchesSdlBlitSurfaceEverywhere) {
    struct Case {
        const char *what;
        int image_bpp;  // 16: the target's own format; 24 or 32 another one
        int key, alpha;
        bool whole;  // the whole image, else the area below
        SDL_Rect area;
        Sint16 x, y;
        bool clip;  // the target clipped to (10, 10, 60, 40)
    } cases[] = {
        {"inside", 16, 0, 255, true, {0, 0, 0, 0}, 5, 7, false},
        {"an area inside", 16, 0, 255, false, {3, 4, 10, 9}, 20, 30, false},
        {"an area reaching outside the image", 16, 0, 255, false, {-3, -2, 40, 50}, 20, 30, false},
        {"an area starting left of the image", 16, 0, 255, false, {-3, 2, 10, 10}, 20, 30, false},
        {"an area starting above the image", 16, 0, 255, false, {2, -3, 10, 10}, 20, 30, false},
        {"past the left and top edges", 16, 0, 255, true, {0, 0, 0, 0}, -5, -7, false},
        {"past the right and bottom edges", 16, 0, 255, true, {0, 0, 0, 0}, 70, 50, false},
        {"wholly outside", 16, 0, 255, true, {0, 0, 0, 0}, 90, 90, false},
        {"cut by the clip rectangle", 16, 0, 255, true, {0, 0, 0, 0}, 5, 5, true},
        {"inside the clip rectangle", 16, 0, 255, false, {0, 0, 8, 8}, 20, 20, true},
        {"keyed", 16, 1, 255, true, {0, 0, 0, 0}, 5, 7, false},
        {"translucent", 16, 0, 100, true, {0, 0, 0, 0}, 5, 7, false},
        {"from 24 bits", 24, 0, 255, true, {0, 0, 0, 0}, 5, 7, false},
        {"from 32 bits", 32, 0, 255, false, {2, 2, 20, 20}, 5, 7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface *image =
            pattern(c.image_bpp == 16
                        ? surface16(32, 24)
                        : SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 24, c.image_bpp, 0xFF0000, 0xFF00, 0xFF, 0),
                    1);
        // The key is the colour of the image's own first pixel, so at least that pixel must be
        // left out of the copy.
        if (c.key) SDL_SetColorKey(image, SDL_SRCCOLORKEY, read_pixel(image, 0, 0));
        if (c.alpha < 255) SDL_SetAlpha(image, SDL_SRCALPHA, (Uint8)c.alpha);
        // Both targets start with the same pattern, under another seed than the image, so a pixel
        // wrongly written or wrongly skipped shows up in the comparison.
        SDL_Surface *by_sdl = pattern(surface16(80, 60), 2), *by_copy = pattern(surface16(80, 60), 2);
        SDL_Rect clip = {10, 10, 60, 40};
        if (c.clip) {
            SDL_SetClipRect(by_sdl, &clip);
            SDL_SetClipRect(by_copy, &clip);
        }
        SDL_Rect area1 = c.area, area2 = c.area;
        // SDL ignores the incoming 3 x 3 size and writes back the clipped rectangle. For the area
        // (-3, -2, 40, 50) at (20, 30), the cut moves the position to (23, 32) and leaves the
        // image's full 32 x 24.
        SDL_Rect at1 = {c.x, c.y, 3, 3}, at2 = at1;
        int r1 = SDL_BlitSurface(image, c.whole ? nullptr : &area1, by_sdl, &at1);
        int r2 = blit_copy(image, c.whole ? nullptr : &area2, by_copy, &at2);
        EXPECT_EQ(r1, r2);
        EXPECT_TRUE(same_pixels(by_sdl, by_copy));
        EXPECT_EQ(at1.x, at2.x);
        EXPECT_EQ(at1.y, at2.y);
        EXPECT_EQ(at1.w, at2.w);
        EXPECT_EQ(at1.h, at2.h);
        SDL_FreeSurface(image);
        SDL_FreeSurface(by_sdl);
        SDL_FreeSurface(by_copy);
    }
}
