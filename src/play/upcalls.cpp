// The game's calls up into the front end, kept to this one file: the level codes, the
// name entry after a lost game and the outro after the last level.
#include "play/upcalls.h"

#include "screens/codes.h"
#include "screens/highscores.h"
#include "screens/intro_outro.h"
#include "screens/name_entry.h"

int level_count() { return numpassword; }

const char *level_name(int index) { return index >= 0 && index < numpassword ? level_names[index] : ""; }

const char *level_code(int index) {
    return index >= 0 && index < numpassword && passwd[index] ? passwd[index] : "";
}

int offer_name_entry() {
    if (!manage_score()) return 0;
    // The player sees the new entry in its place, until Escape.
    high_score_marked(entered_place);
    return 1;
}

void show_outro() { outro(); }
