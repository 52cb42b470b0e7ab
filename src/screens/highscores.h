// The high-score table: its 250-byte file and the screen that shows it.
#pragma once
#include <cstdint>
#include <cstdio>

struct HighscoreEntry {
    char name[20];
    int32_t score;
    int8_t level;
};
enum { HIGHSCORE_ENTRIES = 10, HIGHSCORE_RECORD_SIZE = 25, HIGHSCORE_FILE_SIZE = 250 };
// The x of the table screen's name, score and level columns.
enum { HIGHSCORE_NAME_X = 200, HIGHSCORE_SCORE_X = 410, HIGHSCORE_LEVEL_X = 560 };
// The y of the note under the table's last row.
enum { HIGHSCORE_NOTE_Y = 512 };

// The high-score file, relative to the working directory.
extern const char *highscore_file;

// Reads the table; entries the file does not hold are empty. Returns 1 when the file
// held all ten records.
int read_highscores(const char *path, HighscoreEntry table[HIGHSCORE_ENTRIES]);
// The same from an open stream (the fuzzer feeds it from memory), left open.
int read_highscores_file(FILE *f, HighscoreEntry table[HIGHSCORE_ENTRIES]);
// Writes the table atomically under the table's lock (a fixed temporary name, flushed to
// the disk, renamed over the file, the directory flushed). The game writes only a regular
// file (or none yet), follows a link only to a file of a table's size, and leaves a
// read-only table alone. 0, with the reason in why when given, and the old file
// untouched on any failure.
int write_highscores(const char *path, const HighscoreEntry table[HIGHSCORE_ENTRIES], char *why = nullptr,
                     int size = 0);
// The index at which a score of points goes in table (ties go above), 10 for no place.
int highscore_place(const HighscoreEntry table[HIGHSCORE_ENTRIES], int points);
// Saves entry into the table at path as write_highscores does, with the table read
// again under the lock so that a save of another game in between is kept. 1 with the
// entry's place; 0 with why when the file could not be written or the score no longer
// has a place.
int save_highscore(const char *path, const HighscoreEntry *entry, int *place, char *why, int size);
// The high-score screen.
void high_score();
// The same with row marked (0..9) drawn in yellow, the entry a player has just made, and
// note (why an entry could not be saved, or "") in red under the table.
void high_score_marked(int marked, const char *note);
