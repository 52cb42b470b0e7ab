// The names of the game's sounds and music for the link-time call recorders (the golden
// trace and the call log): files opened, effects and music loaded, each by its file name.
#pragma once
#include <string>

// The file name of a loaded effect or music, "?" when unknown and "null" for none.
std::string media_name(const void *media);
// The file name without its directories.
std::string media_base_name(const char *file);
// Called with each file the game opens through SDL_RWFromFile, before it is opened; or null.
extern void (*media_on_open)(const char *file);
