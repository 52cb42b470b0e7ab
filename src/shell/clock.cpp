// The frame clock, the level timer it lowers, and the event polls of the screen loops.
#include "shell/clock.h"

#include "shell/display.h"
#include "shell/input.h"
#include "shell/sound.h"

int frame_count = 0;
int next_tick = 0;
int timer = 300;
int stop_requested = 0;
int frame_ms = FRAME_MS;

static Uint32 sdl_ticks() { return SDL_GetTicks(); }
static void sdl_sleep(Uint32 ms) { SDL_Delay(ms); }

ClockSeam clock_seam = {sdl_ticks, sdl_sleep, nullptr};

void WaitFrame() {
    quit_on_signal();
    quit_on_close();
    if (frame_count % TIMER_FRAMES == 0) timer--;
    frame_count++;
    flush_pushes();
    int now = (int)clock_seam.ticks();
    if (now <= next_tick) clock_seam.sleep((Uint32)(next_tick - now));
    // The deadline counts from the tick read before the sleep: a late frame starts the
    // next one at once and nothing catches up.
    next_tick = now + frame_ms;
    if (clock_seam.frame_hook) clock_seam.frame_hook();
}

int poll_event(SDL_Event *event) {
    quit_on_signal();
    return !stop_requested && next_event(event);
}

// How long an unpaced loop rests when no event is waiting.
static const Uint32 IDLE_POLL_MS = 5;

int poll_event_idle(SDL_Event *event) {
    flush_pushes();
    if (clock_seam.frame_hook) clock_seam.frame_hook();
    quit_on_signal();
    if (!stop_requested && next_event(event)) return 1;
    clock_seam.sleep(IDLE_POLL_MS);
    return 0;
}

void wait_for_escape(int *leave, Mix_Music *music, int volume) {
    SDL_Event event;
    while (!*leave && !stop_requested) {
        keep_music(music, volume);
        if (poll_event_idle(&event) && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)
            *leave = 1;
    }
}
