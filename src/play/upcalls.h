// The game's only calls up into the front end (src/screens), which runs the game: the
// level codes, the name entry after a lost game and the outro after the last level.
// Every other file of play includes nothing from the screens.
#pragma once

// The number of levels, which is also the number of level codes.
int level_count();
// The name of the level with index index, or "" for an index without one.
const char *level_name(int index);
// The code word of the level with index index, or "" for an index without one.
const char *level_code(int index);
// Offers the name entry at the end of a game, then shows the table with the new entry
// marked until Escape: 1 when a name was entered, 0 when the score earned no place.
int offer_name_entry();
// The closing screen after the last level; with wait, returns when the player leaves it,
// else at once (a replay's last screen).
void show_outro(int wait);
// 1 when an entry of the high-score table has score and level: its game's replay is kept.
int table_holds(int score, int level);
