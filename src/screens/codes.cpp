// Level codes: the code word of each level, the current code, the lookup that turns it
// into a start level, and the code-entry screen with its falling stars.
#include "screens/codes.h"

#include <cstring>
#include "effects/stars.h"
#include "play/game.h"
#include "screens/text_field.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/text.h"

const char *passwd[18] = {"plume", "gondola", "harvest",  "cloud", "ribbon",   "pillow",
                          "tulip", "lantern", "snowfall", "amber", "twilight", "marble",
                          "ocean", "cactus",  "moon",     "leaf",  "rain",     "frog"};
int numpassword = 18;
char curpasswd[100];

int get_password_level() {
    int result = 0;
    for (int i = 0; i < numpassword; i++)
        if (strcmp(curpasswd, passwd[i]) == 0) result = i;
    return result;
}

void enter_code() {
    TextField field;
    init_text_field(&field, 300, SCREEN_W - 300, 300, white, 20);

    done = 0;
    draw_picture("./data/art/code.bmp");
    push_screen();
    init_bgfx(310, 130, SCREEN_W, SCREEN_H);

    while (!done && !stop_requested) {
        draw_text_field(&field);
        bgfx(BGFX_VSCROLL, screen);
        WaitFrame();

        SDL_Event event;
        if (!poll_event(&event) || event.type != SDL_KEYDOWN) continue;
        int sym = event.key.keysym.sym;
        if (sym == SDLK_RETURN) {
            strcpy(curpasswd, field.typed);
            done = 1;
        } else if (sym == SDLK_ESCAPE) {
            done = 1;
        } else {
            text_field_key(&field, sym);
        }
    }
}
