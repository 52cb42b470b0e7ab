// The game's calls up into the front end, kept to this one file: the level codes, the
// name entry after a lost game and the outro after the last level.
#include "play/upcalls.h"

#include "screens/codes.h"
#include "screens/intro_outro.h"
#include "screens/name_entry.h"

int level_count() { return numpassword; }

const char *level_code(int index) {
    return index >= 0 && index < numpassword && passwd[index] ? passwd[index] : "";
}

int offer_name_entry() { return manage_score(); }

void show_outro() { outro(); }
