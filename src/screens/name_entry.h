// The name entry after a lost game whose score earns a place in the table.
#pragma once
#include "screens/highscores.h"

// The index at which a score of points goes in table (ties go above), 10 for no place.
int highscore_place(const HighscoreEntry table[HIGHSCORE_ENTRIES], int points);
// Offers the name entry when score earns a place: 1 when a name was entered (the file
// is written back when it can be; a failed write keeps the old file), 0 for no place.
int manage_score();
// The row of the table that the last manage_score entered, -1 when it entered none.
extern int entered_place;
