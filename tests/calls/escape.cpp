// For the program run with its calls logged: every event poll returns a press of Escape,
// which ends the intro and then leaves the menu, so the program starts up and shuts down.
#include <SDL.h>

extern "C" int __wrap_SDL_PollEvent(SDL_Event *event) {
    if (!event) return 1;
    SDL_memset(event, 0, sizeof *event);
    event->type = SDL_KEYDOWN;
    event->key.type = SDL_KEYDOWN;
    event->key.state = SDL_PRESSED;
    event->key.keysym.sym = SDLK_ESCAPE;
    return 1;
}
