// PLACEHOLDER: empty bodies so the game links until its owner replaces this file.
#include "screens/highscores.h"
const char *highscore_file = "./data/highscore.zrk";
int read_highscores(const char *, HighscoreEntry *) { return 0; }
int write_highscores(const char *, const HighscoreEntry *) { return 0; }
void high_score() {}
