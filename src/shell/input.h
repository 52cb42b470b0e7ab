// The events the screens see, in one place: the display keys (F11, Alt+Return) are taken
// here, a gamepad's events become key events, and SIGINT or SIGTERM ends the program.
#pragma once
#include <SDL.h>
#include <csignal>

// Takes the next event for a screen from SDL's queue, or one translated from the
// gamepad; switches full screen on F11 or Alt+Return, which no screen sees. 1 when an
// event was taken.
int next_event(SDL_Event *event);

// How long after a switch between window and full screen the focus events are dropped:
// the switch itself moves the focus, and a pause for it would not be the player's.
enum { SWITCH_FOCUS_MS = 500 };

// Translates a gamepad event into up to max key events: the hat, the d-pad axes and the
// left stick (beyond the dead zone) as the arrow keys, the first button as Return, the
// second as Escape and Start as Pause. Returns how many were written; 0 for other events.
int translate_gamepad(const SDL_Event &in, SDL_Event *out, int max);
// Forgets which directions the gamepad holds (a new gamepad, or a test).
void reset_gamepad();
// Opens the first joystick, if any; 1 when one was opened.
int open_gamepad();
// Closes the joystick opened by open_gamepad.
void close_gamepad();

// How far the stick must lean (of 32767) before it counts as an arrow key.
enum { STICK_DEAD_ZONE = 12000 };
// The buttons that act as Start (pads number it 7 or 9).
enum { PAD_BUTTON_RETURN = 0, PAD_BUTTON_ESCAPE = 1, PAD_BUTTON_START = 7, PAD_BUTTON_START_ALT = 9 };

// The signal (SIGINT or SIGTERM) that asked the program to end, 0 while none did.
extern volatile sig_atomic_t quit_signal;
// Lets SIGINT and SIGTERM set quit_signal instead of SDL's quit request, which some
// screens ignore by design. Call after SDL_Init, whose own handlers it replaces.
void catch_quit_signals();
// When a signal asked to end: CleanUp, then exit with status 128 + the signal's number.
// Called by the frame clock and the event polls, so every screen ends within a frame.
void quit_on_signal();
