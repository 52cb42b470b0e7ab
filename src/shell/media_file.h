// SDL's loaders fed only regular files: a picture, sound or font whose place holds a FIFO
// or a device fails at once as a missing one does, with the reason in SDL_GetError().
#pragma once
#include <SDL.h>

// 1 when path is a regular file that can be opened, checked without waiting on it; 0
// with the reason set as SDL's error.
int regular_media(const char *path);
// SDL_LoadBMP of a regular file.
SDL_Surface *load_bmp(const char *path);
