// The ball's images and its drawing: the five coloured sprites, the backing image of the
// background under it, and the erase-and-draw of each pass of play.
#pragma once
#include <SDL.h>
#include "play/ball.h"

// Loads the five ball images and the backing image; a missing one ends start-up.
void init_Ballstruct(Ballstruct *b);
// Releases the ball's images.
void free_Ballstruct(Ballstruct *b);
// Erases the ball at its last place and draws it at its current one.
void paint_ball(Ballstruct *b);
// Where the ball was last drawn (the screen rectangle paint_ball erases next), and the
// same set again for a screen put back as it was, with b's backing image filled anew.
SDL_Rect ball_drawn_rect();
void set_ball_drawn_rect(Ballstruct *b, const SDL_Rect &r);
