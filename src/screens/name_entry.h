// The name entry after a lost game whose score earns a place in the table.
#pragma once
#include "screens/highscores.h"

// Offers the name entry when score earns a place: 1 when a name was entered (the entry is
// saved when it can be; a failed save keeps the old file and says why), 0 for no place.
int manage_score();
// The row of the table that the last manage_score entered, -1 when it entered none.
extern int entered_place;
// Why the last entry could not be saved, as the player is told it; "" when it was.
extern char score_not_saved[200];
