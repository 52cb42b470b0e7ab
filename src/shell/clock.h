// The frame clock that paces every screen, the level timer it drives, the event polls,
// and the seam through which tests replace the tick source and the sleep and add a
// per-frame hook.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

// Frames counted since the program started; never reset.
extern int frame_count;
// The tick before which the next frame may not begin.
extern int next_tick;
// The level's remaining time in seconds; lowered every TIMER_FRAMES frames.
extern int timer;

// The frame clock's pace: the next frame may begin FRAME_MS after the last call, and
// the level timer loses a second every TIMER_FRAMES frames.
enum { FRAME_MS = 30, TIMER_FRAMES = 55 };
// The real time a frame of play takes at that pace, in microseconds: each deadline runs
// from the call before, so every other frame does not sleep (about 15.6 ms a frame, and a
// timer second of about 0.86 s). What a limit leaves a person is counted in it.
enum { REAL_FRAME_US = 15600 };

// Ends one paced frame: counts it, lowers the timer every TIMER_FRAMES frames, pushes
// the frame's collected rectangles and sleeps until frame_ms after the previous call.
void WaitFrame();
// The pace WaitFrame keeps: FRAME_MS, less while a replay is watched faster.
extern int frame_ms;

// Set to end a run early (the test harness and the level solver do): the polls take no
// more events, and every loop that takes events leaves at its next poll, as if left by
// its own key, with nothing saved.
extern int stop_requested;

// Takes at most one event from the queue for a paced loop. Returns 1 when one was taken.
int poll_event(SDL_Event *event);
// The same for a loop that polls without the frame clock: pushes the collected
// rectangles, and sleeps a few milliseconds when no event is waiting, so that the
// loop does not spin a core.
int poll_event_idle(SDL_Event *event);
// The wait of a still screen: until Escape is pressed, *leave is set or a stop is
// requested, keeps music going at volume and takes events through poll_event_idle. Then
// sets *leave.
void wait_for_escape(int *leave, Mix_Music *music, int volume);

// The platform seam. Tests install their own clock and a hook that runs once per
// frame (each WaitFrame and each idle poll) to feed scripted events.
struct ClockSeam {
    Uint32 (*ticks)();         // the millisecond tick count
    void (*sleep)(Uint32 ms);  // sleeps for ms milliseconds
    void (*frame_hook)();      // called once per frame, or null
};
extern ClockSeam clock_seam;
