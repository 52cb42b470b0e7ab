// The attract-mode intro and the outro after the last level.
#pragma once

// Cycles the three intro pictures until a key is pressed.
void intro();
// Shows the how-to-play page (the intro's second picture) until a key is pressed.
void how_to_play();
// Shows the closing screen with the end music until Escape; leaves done at 1.
void outro();
// Draws the closing screen and shows it, the music halted (outro's first half).
void draw_outro();
