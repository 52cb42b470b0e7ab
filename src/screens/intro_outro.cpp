// PLACEHOLDER: empty bodies so the game links until its owner replaces this file.
#include "screens/intro_outro.h"
void intro() {}
void outro() {}
