// Level codes: the code word of each level, the current code, the lookup that turns it
// into a start level, and the code-entry screen with its falling stars.
#include "screens/codes.h"

#include <cstring>
#include "effects/stars.h"
#include "play/game.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/text.h"

const char *passwd[18] = {"plume",  "gondola",  "harvest", "cloud", "ribbon", "pillow",
                          "tulip",  "lantern",  "snowfall", "amber", "twilight", "marble",
                          "ocean",  "cactus",   "moon",    "leaf",  "rain",   "frog"};
int numpassword = 18;
char curpasswd[100];

int get_password_level() {
    int result = 0;
    for (int i = 0; i < numpassword; i++)
        if (strcmp(curpasswd, passwd[i]) == 0) result = i;
    return result;
}

void append_key_char(char *text, int sym) {
    size_t len = strlen(text);
    text[len] = (char)(sym % 256);
    text[len + 1] = 0;
}

// Draws text in colour on black with its own centring in the band x 300..800, and
// returns its rectangle (size 0 when nothing could be rendered).
static SDL_Rect draw_field(const char *text, SDL_Color colour) {
    SDL_Rect r = {300, 300, 0, 0};
    SDL_Surface *s = render_text(text, colour);
    if (!s) return r;
    r.x = (Sint16)((500 - s->w) / 2 + 300);
    r.w = (Uint16)s->w;
    r.h = (Uint16)s->h;
    SDL_Rect clip = r;  // the blit clips its rectangle; r keeps the text's own size
    if (screen) SDL_BlitSurface(s, nullptr, screen, &clip);
    SDL_FreeSurface(s);
    return r;
}

// Draws text in colour on black at the rectangle r's corner.
static void draw_at(const char *text, SDL_Color colour, SDL_Rect r) {
    SDL_Surface *s = render_text(text, colour);
    if (!s) return;
    if (screen) SDL_BlitSurface(s, nullptr, screen, &r);
    SDL_FreeSurface(s);
}

void enter_code() {
    char typed[100], shown[100];
    memset(typed, 0, sizeof typed);
    memset(shown, 0, sizeof shown);
    SDL_Rect text_rect = {0, 0, 0, 0}, erase_rect = {0, 0, 0, 0};
    int redraw = 0, drawn = 0;

    done = 0;
    draw_picture("./data/art/code.bmp");
    push_screen();
    init_bgfx(310, 130, 800, 600);

    while (!done) {
        if (redraw) {
            if (drawn && shown[0]) {
                draw_at(shown, black, text_rect);
                erase_rect = text_rect;
            }
            strcpy(shown, typed);
            if (shown[0]) {
                text_rect = draw_field(shown, white);
                push_rect(text_rect);
            }
            if (drawn) push_rect(erase_rect);
            drawn = 1;
            redraw = 0;
        }
        bgfx(BGFX_VSCROLL, screen);
        WaitFrame();

        SDL_Event event;
        if (!poll_event(&event) || event.type != SDL_KEYDOWN) continue;
        int sym = event.key.keysym.sym;
        if (sym == SDLK_RETURN) {
            strcpy(curpasswd, typed);
            done = 1;
        } else if (sym == SDLK_ESCAPE) {
            done = 1;
        } else if (sym == SDLK_BACKSPACE) {
            size_t len = strlen(typed);
            if (len > 0) {
                typed[len - 1] = 0;
                redraw = 1;
            }
        } else if (strlen(typed) <= 19) {
            append_key_char(typed, sym);
            redraw = 1;
        }
    }
}
