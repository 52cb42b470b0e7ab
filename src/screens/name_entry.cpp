// PLACEHOLDER: empty bodies so the game links until its owner replaces this file.
#include "screens/name_entry.h"
int highscore_place(const HighscoreEntry *, int) { return 10; }
int manage_score() { return 0; }
