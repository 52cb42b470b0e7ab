// PLACEHOLDER: empty bodies so the game links until its owner replaces this file.
#include "play/rules.h"
int ball_action(int, int, int) { return 0; }
int move_stone(int, int, int, int) { return 0; }
