// Level codes: the code word of each level, the current code, the lookup that turns it
// into a start level, and the code-entry screen with its falling stars.
#include "screens/codes.h"

#include <cstdio>
#include <cstring>
#include "effects/stars.h"
#include "play/game.h"
#include "screens/text_field.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/startup.h"
#include "shell/text.h"

#include "screens/level_set.inc"

const char *passwd[XZ_LEVEL_COUNT] = {XZ_LEVEL_CODES};
int numpassword = XZ_LEVEL_COUNT;
const char *const level_names[XZ_LEVEL_COUNT] = {XZ_LEVEL_NAMES};
char curpasswd[100];

enum { ANSWER_Y = 340 };

// The level index of a code, or -1 when no level has it (the last match wins).
static int code_level(const char *code) {
    int found = -1;
    for (int i = 0; i < numpassword; i++)
        if (strcmp(code, passwd[i]) == 0) found = i;
    return found;
}

// Shows under the field what Return did with the typed code, over the falling stars,
// for about a second and a half. No event is read meanwhile: keys pressed wait for the
// menu.
static void show_answer(const char *typed) {
    char text[64];
    SDL_Color colour = rgb(0, 255, 255);
    int index = code_level(typed);
    if (!typed[0])
        snprintf(text, sizeof text, "NO CODE: THE GAME STARTS AT LEVEL 1");
    else if (index >= 0)
        snprintf(text, sizeof text, "THIS CODE OPENS LEVEL %d", index + 1);
    else {
        snprintf(text, sizeof text, "UNKNOWN CODE: THE OLD ONE STAYS");
        colour = rgb(255, 0, 0);
    }
    SDL_Surface *s = render_text(text, colour);
    if (s) {
        SDL_Rect at = {(Sint16)((500 - s->w) / 2 + 300), ANSWER_Y, (Uint16)s->w, (Uint16)s->h};
        SDL_Rect r = at;
        SDL_BlitSurface(s, nullptr, screen, &r);
        SDL_FreeSurface(s);
        push_rect(at);
    }
    for (int f = 0; f < ANSWER_FRAMES && !stop_requested; f++) {
        bgfx(BGFX_VSCROLL, screen);
        WaitFrame();
    }
}

int get_password_level() {
    int found = code_level(curpasswd);
    return found < 0 ? 0 : found;
}

void enter_code() {
    TextField field;
    init_text_field(&field, 300, SCREEN_W - 300, 300, white, 20);

    done = 0;
    draw_picture("./data/art/code.bmp");
    push_screen();
    init_bgfx(310, 130, SCREEN_W, SCREEN_H);
    // Only keys pressed on this screen are typed into it.
    flush_events();

    while (!done && !stop_requested) {
        draw_text_field(&field);
        bgfx(BGFX_VSCROLL, screen);
        WaitFrame();

        SDL_Event event;
        if (!poll_event(&event) || event.type != SDL_KEYDOWN) continue;
        int sym = event.key.keysym.sym;
        if (sym == SDLK_RETURN) {
            // A known code (or an empty field, for level 1) becomes the current code;
            // an unknown one leaves the old code in force.
            if (!field.typed[0] || code_level(field.typed) >= 0) strcpy(curpasswd, field.typed);
            show_answer(field.typed);
            done = 1;
        } else if (sym == SDLK_ESCAPE) {
            done = 1;
        } else {
            text_field_key(&field, sym);
        }
    }
}
