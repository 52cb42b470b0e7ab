// The events the screens see, in one place: the display keys (F11, Alt+Return) are taken
// here, a gamepad's events become key events, and the window's close request, SIGINT,
// SIGTERM or SIGHUP ends the program.
#pragma once
#include <SDL.h>
#include <csignal>

// Takes the next event for a screen from SDL's queue, or one translated from the
// gamepad; switches full screen on F11 or Alt+Return, which no screen sees, and ends the
// program on the window's close request. 1 when an event was taken.
int next_event(SDL_Event *event);
// Drops every event waiting, so that a screen that takes typed text starts with none: a
// key pressed before it appeared is not typed into it. The close request still ends the
// program, and the display keys still switch.
void flush_events();

// How long after a switch between window and full screen the focus events are dropped:
// the switch itself moves the focus, and a pause for it would not be the player's.
enum { SWITCH_FOCUS_MS = 500 };

// Translates a gamepad event into up to max key events: the hat, the d-pad axes and the
// left stick (beyond the dead zone) as the arrow keys, the first button as Return, the
// second as Escape and Start as Pause. Returns how many were written; 0 for other events.
int translate_gamepad(const SDL_Event &in, SDL_Event *out, int max);
// Forgets which directions the gamepad holds (a new gamepad, or a test).
void reset_gamepad();
// steer 1 while play has the gamepad: the vertical directions of the stick and the hat
// then send nothing, so that a wobble down and back cannot release the steering key.
// Returns the previous setting.
int gamepad_steers(int steer);
// Opens the first joystick, if any; 1 when one was opened.
int open_gamepad();
// Closes the joystick opened by open_gamepad.
void close_gamepad();

// How far the stick must lean (of 32767) before it counts as an arrow key.
enum { STICK_DEAD_ZONE = 12000 };
// The buttons that act as Start (pads number it 7 or 9).
enum { PAD_BUTTON_RETURN = 0, PAD_BUTTON_ESCAPE = 1, PAD_BUTTON_START = 7, PAD_BUTTON_START_ALT = 9 };

// Lets SIGINT, SIGTERM and SIGHUP set quit_signal instead of SDL's quit request. Call
// after SDL_Init, whose own handlers it replaces.
void catch_quit_signals();
// Ignores SIGPIPE, so that a closed standard output does not end the game: call first.
void ignore_broken_pipes();
// Ends the program with status: start-up sets it to shut everything down first (the
// sound closed, full screen left); tests replace it to watch the program end.
extern void (*end_program)(int status);
// When a signal asked to end: end_program with status 128 + the signal's number. Called
// by the frame clock and the event polls, so every screen ends within a frame.
void quit_on_signal();
// When the window's close button was pressed: end_program with status 0. The frame clock
// calls it, so that loops that read no events (the pause after a death) end as well.
void quit_on_close();
