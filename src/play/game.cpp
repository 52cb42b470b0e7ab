// PLACEHOLDER: empty bodies so the game links until its owner replaces this file.
#include "play/game.h"
int curlevel = 0;
int lives = 5;
int score = 0;
int done = 0;
int cheat = 0;
int ball_killed = 0;
void play_game() {}
int load_newlevel(int, Level *) { return 1; }
void kill_zarnok() {}
void end_level() {}
