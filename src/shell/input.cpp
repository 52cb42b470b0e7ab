// The events the screens see: the display keys taken here, the gamepad translated into
// key events, and the end of the program on the window's close request, SIGINT, SIGTERM or
// SIGHUP.
#include "shell/input.h"

#include <cstdlib>
#include <cstring>
#include "shell/display.h"

// The signal (SIGINT, SIGTERM or SIGHUP) that asked the program to end, 0 while none did.
static volatile sig_atomic_t quit_signal = 0;

static void exit_at_once(int status) { exit(status); }
void (*end_program)(int status) = exit_at_once;

// 1 while play has the gamepad: the vertical directions then send nothing.
static int pad_steers = 0;

static SDL_Joystick *pad = nullptr;
// The direction each stick axis (0 across, 1 up and down) holds: -1, 0 or +1.
static int stick_held[2] = {0, 0};
// The hat's directions as last reported.
static Uint8 hat_held = SDL_HAT_CENTERED;

// Key events translated from one gamepad event, handed out one per call.
enum { MAX_QUEUED = 8 };
static SDL_Event queued[MAX_QUEUED];
static int num_queued = 0, next_queued = 0;

static int add_key(SDL_Event *out, int n, int max, int down, SDLKey sym) {
    if (n >= max) return n;
    SDL_Event &e = out[n];
    memset(&e, 0, sizeof e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    return n + 1;
}

// The key a stick axis stands for when it leans to side (-1 or +1).
static SDLKey stick_key(int axis, int side) {
    if (axis == 0) return side < 0 ? SDLK_LEFT : SDLK_RIGHT;
    return side < 0 ? SDLK_UP : SDLK_DOWN;
}

int translate_gamepad(const SDL_Event &in, SDL_Event *out, int max) {
    int n = 0;
    switch (in.type) {
        case SDL_JOYAXISMOTION: {
            int axis = in.jaxis.axis;
            if (axis > 1 || (axis == 1 && pad_steers)) return 0;
            int side = in.jaxis.value < -STICK_DEAD_ZONE ? -1 : in.jaxis.value > STICK_DEAD_ZONE ? 1 : 0;
            if (side == stick_held[axis]) return 0;
            if (stick_held[axis]) n = add_key(out, n, max, 0, stick_key(axis, stick_held[axis]));
            if (side) n = add_key(out, n, max, 1, stick_key(axis, side));
            stick_held[axis] = side;
            return n;
        }
        case SDL_JOYHATMOTION: {
            static const Uint8 bits[4] = {SDL_HAT_LEFT, SDL_HAT_RIGHT, SDL_HAT_UP, SDL_HAT_DOWN};
            static const SDLKey keys[4] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
            Uint8 now = in.jhat.value;
            if (pad_steers) now &= SDL_HAT_LEFT | SDL_HAT_RIGHT;
            // Releases first, so that a roll from left to right ends moving right.
            for (int i = 0; i < 4; i++)
                if ((hat_held & bits[i]) && !(now & bits[i])) n = add_key(out, n, max, 0, keys[i]);
            for (int i = 0; i < 4; i++)
                if (!(hat_held & bits[i]) && (now & bits[i])) n = add_key(out, n, max, 1, keys[i]);
            hat_held = now;
            return n;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            int down = in.type == SDL_JOYBUTTONDOWN;
            switch (in.jbutton.button) {
                case PAD_BUTTON_RETURN:
                    return add_key(out, 0, max, down, SDLK_RETURN);
                case PAD_BUTTON_ESCAPE:
                    return add_key(out, 0, max, down, SDLK_ESCAPE);
                case PAD_BUTTON_START:
                case PAD_BUTTON_START_ALT:
                    return add_key(out, 0, max, down, SDLK_PAUSE);
                default:
                    return 0;
            }
        }
        default:
            return 0;
    }
}

void reset_gamepad() {
    stick_held[0] = stick_held[1] = 0;
    hat_held = SDL_HAT_CENTERED;
    num_queued = next_queued = 0;
}

int gamepad_steers(int steer) {
    int was = pad_steers;
    pad_steers = steer;
    // A vertical direction held when play starts has been sent; in play its release would
    // stop the ball, so it is forgotten, and outside play it is taken afresh.
    stick_held[1] = 0;
    hat_held &= (Uint8)(SDL_HAT_LEFT | SDL_HAT_RIGHT);
    return was;
}

int open_gamepad() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0 || SDL_NumJoysticks() < 1) return 0;
    pad = SDL_JoystickOpen(0);
    if (!pad) return 0;
    SDL_JoystickEventState(SDL_ENABLE);
    reset_gamepad();
    return 1;
}

void close_gamepad() {
    if (pad && SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickClose(pad);
    pad = nullptr;
}

// When the display last switched between window and full screen: the switch itself may
// take the keyboard focus from the window for a moment, which is not the player leaving.
static Uint32 switched_at = 0;
static int switched = 0;

// The Alt keys held, as their own presses and releases say. SDL's modifier state is not
// trusted for Alt+Return: when a switch takes the focus before Alt's release arrives, SDL
// reads Alt as held from the keyboard and never hears it let go.
static int alt_held = 0;

// Forgets the modifiers, SDL's and ours.
static void forget_modifiers() {
    alt_held = 0;
    SDL_SetModState(KMOD_NONE);
}

// Forgets every key SDL counts as held, and the modifiers. A switch takes the focus from
// the window for a moment, and a release then may never arrive: SDL 1.2.15 would go on
// counting that key as held and drop its next press as no change (a Return that does
// nothing). The focus coming back makes SDL read the keys really held anew.
static void forget_keys() {
    forget_modifiers();
    int n = 0;
    Uint8 *held = SDL_GetKeyState(&n);
    if (held && n > 0) memset(held, 0, (size_t)n);
}

// F11 and Alt+Return switch full screen at any moment; no screen sees them (F11's
// release neither), so that typed text and the play keys stay as they were.
static int display_key(const SDL_Event &e) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return 0;
    SDLKey sym = e.key.keysym.sym;
    if (sym == SDLK_LALT || sym == SDLK_RALT) {
        int bit = sym == SDLK_LALT ? 1 : 2;
        alt_held = e.type == SDL_KEYDOWN ? alt_held | bit : alt_held & ~bit;
        return 0;
    }
    int alt_return = sym == SDLK_RETURN && alt_held;
    if (sym != SDLK_F11 && !(alt_return && e.type == SDL_KEYDOWN)) return 0;
    if (e.type == SDL_KEYDOWN) {
        toggle_fullscreen();
        switched = 1;
        switched_at = SDL_GetTicks();
        // The next Return is a plain Return, whatever became of Alt and Return meanwhile.
        forget_keys();
    }
    return 1;
}

int next_event(SDL_Event *event) {
    for (;;) {
        if (next_queued < num_queued) {
            *event = queued[next_queued++];
            return 1;
        }
        if (!SDL_PollEvent(event)) return 0;
        if (event->type == SDL_QUIT) {
            // The window's close button ends the program from every screen.
            end_program(0);
            return 0;
        }
        if (display_key(*event)) continue;
        if (event->type == SDL_VIDEORESIZE) {
            // The window the player resized (or maximised): the picture is laid onto its new
            // size. While the edge is dragged only the last size counts.
            SDL_Event later;
            int w = event->resize.w, h = event->resize.h;
            while (SDL_PeepEvents(&later, 1, SDL_GETEVENT, SDL_VIDEORESIZEMASK) > 0)
                w = later.resize.w, h = later.resize.h;
            // A switch between window and full screen resizes the window itself, for a
            // moment: that is not the player's size.
            if (!(switched && SDL_GetTicks() - switched_at < SWITCH_FOCUS_MS)) resize_window(w, h);
            continue;
        }
        // Alt let go while the window had no keyboard is never heard of.
        if (event->type == SDL_ACTIVEEVENT) alt_held = 0;
        if (event->type == SDL_ACTIVEEVENT && switched && SDL_GetTicks() - switched_at < SWITCH_FOCUS_MS) {
            // The focus coming back makes SDL read the modifiers from the keyboard anew,
            // with an Alt still down from the switch.
            forget_modifiers();
            continue;
        }
        switch (event->type) {
            case SDL_JOYAXISMOTION:
            case SDL_JOYHATMOTION:
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP:
            case SDL_JOYBALLMOTION:
                num_queued = translate_gamepad(*event, queued, MAX_QUEUED);
                next_queued = 0;
                continue;
            default:
                return 1;
        }
    }
}

static void on_quit_signal(int sig) { quit_signal = sig; }

void catch_quit_signals() {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A closed terminal ends the game as a kill does.
    sigaction(SIGHUP, &sa, nullptr);
}

void ignore_broken_pipes() { signal(SIGPIPE, SIG_IGN); }

void quit_on_signal() {
    if (!quit_signal) return;
    int sig = quit_signal;
    quit_signal = 0;
    end_program(128 + sig);
}

void quit_on_close() {
    SDL_PumpEvents();
    SDL_Event e;
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUITMASK) > 0) end_program(0);
}

void flush_events() {
    SDL_Event e;
    while (next_event(&e)) {
    }
    num_queued = next_queued = 0;
}
