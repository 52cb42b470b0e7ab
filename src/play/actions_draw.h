// Drawing the animation queue: each frame of a running animation is its grid step
// (actions.h) followed by its drawing.
#pragma once
#include <SDL.h>
#include "play/actions.h"
#include "play/tileset.h"

// Advances every live animation by one frame: its grid step, then its drawing onto scr.
void do_action(Level *lvl, SDL_Surface *scr, Tileset *ts);
// Releases the converted copies that transforms and fades blend (do_action keeps each
// only while an animation uses it).
void free_action_copies();
