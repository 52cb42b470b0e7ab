// Text output in the game's font: shaded, opaque lines on black.
#include "shell/text.h"

#include <cstring>
#include "shell/display.h"
#include "shell/startup.h"

char outtxt[90];
SDL_Rect dst = {0, 0, 0, 0};
SDL_Surface *out = nullptr;
SDL_Color white = {255, 255, 255, 0};
SDL_Color black = {0, 0, 0, 0};

SDL_Color rgb(Uint8 r, Uint8 g, Uint8 b) {
    SDL_Color c = {r, g, b, 0};
    return c;
}

// The rows of a rendered line that the font's printable ASCII glyphs reach: the band
// that a text box keeps. The line's own height adds rows for accents above and room
// below the descenders, so stacked lines would cover each other's glyphs.
static TTF_Font *band_font = nullptr;
static int band_top = 0, band_rows = 0;

int measure_text_band() {
    band_font = font;
    band_top = 0;
    band_rows = 0;
    char all[96];
    for (int c = 32; c < 127; c++)
        all[c - 32] = (char)c;
    all[95] = 0;
    SDL_Surface *line = font ? TTF_RenderText_Shaded(font, all, white, black) : nullptr;
    if (!line) return 0;
    int first = -1, last = -1;
    for (int y = 0; y < line->h; y++) {
        const Uint8 *row = (const Uint8 *)line->pixels + y * line->pitch;
        for (int x = 0; x < line->w; x++)
            if (row[x]) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    }
    if (first >= 0) {
        band_top = first;
        band_rows = last - first + 1;
    }
    SDL_FreeSurface(line);
    return band_rows > 0;
}

SDL_Surface *render_text(const char *text, SDL_Color fg) {
    if (!font || !text || !*text) return nullptr;
    SDL_Surface *line = TTF_RenderText_Shaded(font, text, fg, black);
    if (!line) return nullptr;
    if (font != band_font) measure_text_band();
    if (band_rows <= 0 || band_top + band_rows > line->h) return line;
    // Keep the glyph band: an 8-bit box with the line's palette.
    SDL_Surface *box = SDL_CreateRGBSurface(SDL_SWSURFACE, line->w, band_rows, 8, 0, 0, 0, 0);
    if (!box) return line;
    SDL_SetColors(box, line->format->palette->colors, 0, line->format->palette->ncolors);
    for (int y = 0; y < band_rows; y++)
        memcpy((Uint8 *)box->pixels + y * box->pitch,
               (const Uint8 *)line->pixels + (band_top + y) * line->pitch, line->w);
    SDL_FreeSurface(line);
    return box;
}

// Draws the rendered line at x, y and records its rectangle in dst.
static void draw_line(const char *text, int x, int y, int centered, SDL_Color colour, int update) {
    out = render_text(text, colour);
    if (!out) {
        // Nothing to draw: an empty text (or a failed render) leaves a zero-size dst.
        dst.x = (Sint16)(centered ? 400 : x);
        dst.y = (Sint16)y;
        dst.w = 0;
        dst.h = 0;
        return;
    }
    if (centered) x = (SCREEN_W - out->w) / 2;
    dst.x = (Sint16)x;
    dst.y = (Sint16)y;
    dst.w = (Uint16)out->w;
    dst.h = (Uint16)out->h;
    SDL_Rect r = dst;  // the blit clips its rectangle; dst keeps the text's own size
    SDL_BlitSurface(out, nullptr, screen, &r);
    if (update) push_rect(dst);
    SDL_FreeSurface(out);
    out = nullptr;
}

void put_text(const char *text, int x, int y, SDL_Color colour, int update) {
    draw_line(text, x, y, 0, colour, update);
}

void put_text_centered(const char *text, int y, SDL_Color colour, int update) {
    draw_line(text, 0, y, 1, colour, update);
}
