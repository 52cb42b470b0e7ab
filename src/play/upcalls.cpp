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
    // The player sees the new entry in its real place, or why it could not be saved,
    // until Escape.
    high_score_marked(entered_place, score_not_saved);
    return 1;
}

void show_outro(int wait) {
    if (wait)
        outro();
    else
        draw_outro();
}

int table_holds(int score, int level) {
    HighscoreEntry table[HIGHSCORE_ENTRIES];
    read_highscores(highscore_file, table);
    for (const HighscoreEntry &e : table)
        if (e.score == score && e.level == level && (score || e.name[0])) return 1;
    return 0;
}
