// Text output in the game's font: shaded, opaque lines on black.
#include "shell/text.h"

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

SDL_Surface *render_text(const char *text, SDL_Color fg) {
    if (!font || !text || !*text) return nullptr;
    return TTF_RenderText_Shaded(font, text, fg, black);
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
    if (screen) SDL_BlitSurface(out, nullptr, screen, &r);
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
