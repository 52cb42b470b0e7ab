// The main menu: the hub that runs the intro, the game, the code entry and the
// high-score table.
#pragma once

// Runs the menu until the player quits.
void main_menu();

// The lines the menu's background leaves for the game, below the buttons: the footer
// with the state of the sound, which the game draws, and the line of keys under it,
// which the background itself shows.
enum { MENU_FOOTER_Y = 538, MENU_KEYS_Y = 566 };
