// PLACEHOLDER: empty bodies so the game links until its owner replaces this file.
#include "effects/stars.h"
int32_t starx[NUM_STARS], stary[NUM_STARS], starz[NUM_STARS];
uint8_t stard[NUM_STARS];
int sx1, sy1, sx2, sy2;
int bp = 2;
int bgfx_count = 0;
void init_bgfx(int, int, int, int) {}
void bgfx(int, SDL_Surface *) {}
uint16_t getrgb(int, int, int) { return 0; }
