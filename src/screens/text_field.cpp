// The typed-text field shared by the code entry and the name entry.
#include "screens/text_field.h"

#include <cstring>
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/text.h"

void append_key_char(char *text, int sym) {
    size_t len = strlen(text);
    text[len] = (char)(sym % 256);
    text[len + 1] = 0;
}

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
        if ((int)len >= field->max_len) return 0;
        append_key_char(field->typed, sym);
    }
    field->redraw = 1;
    return 1;
}

// Draws text in colour on black at r's corner (the blit clips a copy; r keeps its size).
static void blit_text(const char *text, SDL_Color colour, SDL_Rect r) {
    SDL_Surface *s = render_text(text, colour);
    if (!s) return;
    if (screen) SDL_BlitSurface(s, nullptr, screen, &r);
    SDL_FreeSurface(s);
}

void draw_text_field(TextField *field) {
    if (!field->redraw) return;
    if (field->drawn && field->shown[0]) {
        blit_text(field->shown, black, field->rect);
        field->erase = field->rect;
    }
    strcpy(field->shown, field->typed);
    SDL_Surface *s = render_text(field->shown, field->colour);
    if (s) {
        SDL_Rect r = {(Sint16)((field->band_w - s->w) / 2 + field->band_x), (Sint16)field->y, (Uint16)s->w,
                      (Uint16)s->h};
        field->rect = r;
        if (screen) SDL_BlitSurface(s, nullptr, screen, &r);
        SDL_FreeSurface(s);
        push_rect(field->rect);
    }
    if (field->drawn) push_rect(field->erase);
    field->drawn = 1;
    field->redraw = 0;
}
