// The readable level source: its parser into a Level record and the validator that
// checks a level can be played (enclosed, something to clear, a sound ball start).
#pragma once
#include <string>
#include "play/ball.h"
#include "play/level.h"

// A parsed source: the record to save plus what only the tools show.
struct LevelSource {
    std::string file;  // path as given, used in messages
    std::string name;  // the level's name
    std::string code;  // its code word, which opens it from the code entry
    Level lvl;         // the record, ready for save_level
    int grid_line;     // line of the first grid row (1-based)
    int grid_col0;     // column of the first grid character (always 1)
};

// The longest code word: the code entry takes 20 characters.
enum { MAX_CODE_LEN = 20 };

// The first fault found in a source: where it is and what is wrong.
struct SourceError {
    int line;
    int col;
    std::string msg;
};

// Parses text (the contents of file) into out. Returns 1, or 0 with *err filled on a
// malformed source or a level that fails validation.
int parse_level_source(const std::string &file, const std::string &text, LevelSource *out, SourceError *err);
// Reads and parses the file at path; a file that cannot be read is reported at 1:1.
int load_level_source(const std::string &path, LevelSource *out, SourceError *err);
// "file:line:column: message", the form every tool prints a fault in.
std::string format_error(const std::string &file, const SourceError &err);
// 1 when code has an image in the tileset (0, walls 1..14 and the coloured kinds).
int code_has_image(int code);
// The readable name of the colour index 0..4 ("red", "yellow", ...).
const char *color_name(int color);
