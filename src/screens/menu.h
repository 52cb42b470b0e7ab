// The main menu: the hub that runs the intro, the game, the code entry and the
// high-score table.
#pragma once

// Runs the menu until the player quits.
void main_menu();

// The line of the footer that shows the state of the sound.
enum { MENU_FOOTER_Y = 538 };
