// The call log: the display, mixer, video-mode, pointer and opacity calls the game makes,
// recorded by link-time wraps (--wrap) so that tests can check what reached SDL.
#pragma once
#include <string>
#include <vector>

// Every wrapped call in order, one line each:
//   rect X Y W H       a pushed rectangle     screen            a whole-screen push
//   open FILE          a file opened by name (pictures, sounds; without directories)
//   snd FILE C L       an effect on channel C with L repeats
//   mus FILE L         music started with L repeats
//   vol V  halt        music volume set, music halted
//   audio R F C S      the audio request: rate, format, channels, chunk size
//   channels N         mixing channels allocated
//   video W H B F      the video mode asked for, F the flags in hex
//   cursor T           SDL_ShowCursor(T)
//   alpha F A          SDL_SetAlpha with flags F and opacity A
//   caption T          the window caption
// Tests may add lines of their own with call_note.
extern std::vector<std::string> call_log;
// Empties the log.
void call_log_clear();
// Adds a line.
void call_note(const std::string &line);
// The log's lines that start with one of the prefixes, in order.
std::vector<std::string> calls_starting(const std::vector<std::string> &prefixes);
// The music's playing state as the wrapped mixer reports it: set by starting music,
// cleared by halting it; music is never played, so a piece never ends by itself.
void calls_set_music_playing(int playing);
