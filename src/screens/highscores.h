// The high-score table: its 250-byte file and the screen that shows it.
#pragma once
#include <cstdint>

struct HighscoreEntry {
    char name[20];
    int32_t score;
    int8_t level;
};
enum { HIGHSCORE_ENTRIES = 10, HIGHSCORE_RECORD_SIZE = 25, HIGHSCORE_FILE_SIZE = 250 };
// The x of the table screen's name, score and level columns.
enum { HIGHSCORE_NAME_X = 200, HIGHSCORE_SCORE_X = 410, HIGHSCORE_LEVEL_X = 560 };

// The high-score file, relative to the working directory.
extern const char *highscore_file;

// Reads the table; entries the file does not hold are empty. Returns 1 when the file
// held all ten records.
int read_highscores(const char *path, HighscoreEntry table[HIGHSCORE_ENTRIES]);
// Writes the table atomically (temporary file, flush, rename); 0 and the old file
// untouched on any failure.
int write_highscores(const char *path, const HighscoreEntry table[HIGHSCORE_ENTRIES]);
// The high-score screen.
void high_score();
// The same with row marked (0..9) drawn in yellow: the entry a player has just made.
void high_score_marked(int marked);
