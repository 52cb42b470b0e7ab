// PLACEHOLDER: empty bodies so the game links until its owner replaces this file.
#include "play/actions.h"
Action action[MAX_ACTIONS];
int num_action = 0;
int add_action(int, int, int, int, int) { return 0; }
void kill_action(int) {}
void remove_all_actions() { num_action = 0; }
void do_action(Level *, SDL_Surface *, Tileset *) {}
