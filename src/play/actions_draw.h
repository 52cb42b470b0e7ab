// Drawing the animation queue: each frame of a running animation is its grid step
// (actions.h) followed by its drawing.
#pragma once
#include <SDL.h>
#include "play/actions.h"
#include "play/tileset.h"

// Advances every live animation by one frame: its grid step, then its drawing onto scr.
void do_action(Level *lvl, SDL_Surface *scr, Tileset *ts);
// The pieces of do_action for a pass that steps the animations itself (play_step): where
// the frames are drawn, the drawing of frame n of a after its grid step, and the end of
// the frame, which releases the blended copies no animation used in it.
void draw_actions_on(SDL_Surface *scr, Tileset *ts);
void draw_action(const Action &a, int n, Level *lvl);
void end_action_frame();
// Releases the converted copies that transforms and fades blend (do_action keeps each
// only while an animation uses it).
void free_action_copies();
