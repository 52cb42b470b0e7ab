// The main menu. For now it shows level 0 until Escape or the window's close request.
#include "screens/menu.h"

#include "play/level.h"
#include "play/tileset.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/startup.h"

void main_menu() {
    load_level("./data/level/level0.dat", &level);
    draw_level(&tileset);
    push_screen();
    int quit = 0;
    while (!quit) {
        update_level(&tileset);
        WaitFrame();
        SDL_Event e;
        if (poll_event(&e)) {
            if (e.type == SDL_QUIT) quit = 1;
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) quit = 1;
        }
    }
}
