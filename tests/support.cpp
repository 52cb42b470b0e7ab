// The fake frame clock, the pixel reader and the key pusher shared by the tests, the
// golden trace, the fuzzers, the benchmarks and the level solver.
#include "support.h"

#include <cstring>
#include "shell/clock.h"

// Time here advances by the length of each sleep: fake_sleep adds the milliseconds asked for and
// returns at once, so loops that wait through clock_seam finish without real delay. The event
// builders zero the whole SDL_Event before setting fields, which keeps equal arguments giving
// equal events.
Uint32 fake_ticks_ms = 1000;
int fake_sleeps = 0;
Uint32 fake_last_sleep = 0;

static Uint32 fake_ticks() { return fake_ticks_ms; }

static void fake_sleep(Uint32 ms) {
    fake_ticks_ms += ms;
    fake_sleeps++;
    fake_last_sleep = ms;
}

void use_fake_clock(void (*hook)()) {
    clock_seam.ticks = fake_ticks;
    clock_seam.sleep = fake_sleep;
    clock_seam.frame_hook = hook;
}

Uint32 read_pixel(SDL_Surface *s, int x, int y) {
    Uint32 v = 0;
    if (SDL_LockSurface(s) != 0) return 0;
    // pitch is in bytes and may include padding, so it can't be replaced by width times pixel
    // size. x and y must lie inside the surface.
    const Uint8 *p = (const Uint8 *)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    // Copying just the pixel's own bytes keeps a 24-bit read from taking in its neighbour's first
    // byte; the rest of v stays 0.
    memcpy(&v, p, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    return v;
}

SDL_Color read_rgb(SDL_Surface *s, int x, int y) {
    SDL_Color c = {0, 0, 0, 0};
    SDL_GetRGB(read_pixel(s, x, y), s->format, &c.r, &c.g, &c.b);
    return c;
}

SDL_Event key_event(int type, SDLKey key, SDLMod mod) {
    SDL_Event e;
    SDL_memset(&e, 0, sizeof e);
    e.type = (Uint8)type;
    e.key.type = (Uint8)type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event pad_axis(int axis, int value) {
    SDL_Event e;
    SDL_memset(&e, 0, sizeof e);
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = (Uint8)axis;
    e.jaxis.value = (Sint16)value;
    return e;
}

SDL_Event pad_hat(Uint8 value) {
    SDL_Event e;
    SDL_memset(&e, 0, sizeof e);
    e.type = SDL_JOYHATMOTION;
    e.jhat.value = value;
    return e;
}

SDL_Event pad_button(int button, int down) {
    SDL_Event e;
    SDL_memset(&e, 0, sizeof e);
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.button = (Uint8)button;
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

void push_key(int type, SDLKey key) {
    // SDL copies the event into its queue, so a local is enough.
    SDL_Event e = key_event(type, key);
    SDL_PushEvent(&e);
}
