// The typed-text field shared by the code entry and the name entry.
#include "screens/text_field.h"

#include <SDL_ttf.h>
#include <cstring>
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/text.h"

char key_char(int sym) {
    if (sym >= SDLK_SPACE && sym < SDLK_DELETE) return (char)sym;  // printable ASCII, lower case
    // The keypad digit codes run consecutively, so the offset from SDLK_KP0 gives the digit:
    // SDLK_KP7 is 7 past it and yields '7'.
    if (sym >= SDLK_KP0 && sym <= SDLK_KP9) return (char)('0' + (sym - SDLK_KP0));
    switch (sym) {
        case SDLK_KP_PERIOD:
            return '.';
        case SDLK_KP_DIVIDE:
            return '/';
        case SDLK_KP_MULTIPLY:
            return '*';
        case SDLK_KP_MINUS:
            return '-';
        case SDLK_KP_PLUS:
            return '+';
        case SDLK_KP_EQUALS:
            return '=';
        default:
            return 0;
    }
}

// Clearing the whole struct leaves max_w at 0, so a caller that wants a width limit sets it
// afterwards, and redraw at 0, so nothing is drawn until a key changes the text. max_len must stay
// below 100 to leave room in typed for the terminator.
void init_text_field(TextField *field, int band_x, int band_w, int y, SDL_Color colour, int max_len) {
    memset(field, 0, sizeof *field);
    field->band_x = band_x;
    field->band_w = band_w;
    field->y = y;
    field->colour = colour;
    field->max_len = max_len;
}

int text_field_key(TextField *field, int sym) {
    size_t len = strlen(field->typed);
    if (sym == SDLK_BACKSPACE) {
        if (len == 0) return 0;
        field->typed[len - 1] = 0;
    } else {
        char c = key_char(sym);
        if (!c || (int)len >= field->max_len) return 0;
        field->typed[len] = c;
        field->typed[len + 1] = 0;
        int w = 0, h = 0;
        // The width is measured with the new character already in place; without a font, or when
        // measuring fails, only max_len limits the text.
        if (field->max_w > 0 && font && TTF_SizeText(font, field->typed, &w, &h) == 0 && w > field->max_w) {
            field->typed[len] = 0;  // it would not fit
            return 0;
        }
    }
    field->redraw = 1;
    return 1;
}

// Draws text in colour on black at r's corner (the blit clips a copy; r keeps its size).
static void blit_text(const char *text, SDL_Color colour, SDL_Rect r) {
    SDL_Surface *s = render_text(text, colour);
    if (!s) return;
    SDL_BlitSurface(s, nullptr, screen, &r);
    SDL_FreeSurface(s);
}

void draw_text_field(TextField *field) {
    if (!field->redraw) return;
    // Centring shifts the letters whenever the width changes, so the whole old text is covered, at
    // its old place, before shown is overwritten.
    if (field->drawn && field->shown[0]) {
        blit_text(field->shown, black, field->rect);
        field->erase = field->rect;
    }
    strcpy(field->shown, field->typed);
    SDL_Surface *s = render_text(field->shown, field->colour);
    if (s) {
        // In a band from 0 to 800, a text 100 pixels wide starts at x 350.
        SDL_Rect r = {(Sint16)((field->band_w - s->w) / 2 + field->band_x), (Sint16)field->y, (Uint16)s->w,
                      (Uint16)s->h};
        // Saved before the blit, which writes the clipped rectangle back into r.
        field->rect = r;
        SDL_BlitSurface(s, nullptr, screen, &r);
        SDL_FreeSurface(s);
        push_rect(field->rect);
    }
    if (field->drawn) push_rect(field->erase);
    field->drawn = 1;
    field->redraw = 0;
}
