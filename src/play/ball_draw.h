// The ball's images and its drawing: the five coloured sprites, the backing image of the
// background under it, and the erase-and-draw of each pass of play.
#pragma once
#include "play/ball.h"

// Loads the five ball images and the backing image; a missing one ends start-up.
void init_Ballstruct(Ballstruct *b);
// Releases the ball's images.
void free_Ballstruct(Ballstruct *b);
// Erases the ball at its last place and draws it at its current one.
void paint_ball(Ballstruct *b);
