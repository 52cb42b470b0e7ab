// Parser and validator of the readable level source (see levels/README.md for the
// format): header lines, a legend of one character per tile kind, and the 15 x 32 grid.
#include "levelsrc.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "play/blocks.h"

namespace {

// The position in this array is the colour number: parse_color returns it, parse_kind adds it to a
// kind's base code, and kind_text turns it back into a word. Reordering the names would change the
// tile codes that existing sources produce.
const char *const COLOR_NAMES[NUM_COLORS] = {"red", "yellow", "green", "blue", "purple"};

// The kind a source names, by its name or its alias; null when none has it.
const BlockKind *kind_named(const std::string &name) {
    // The first match in table order wins. The alias is tested for null first because comparing a
    // std::string with a null pointer is undefined.
    for (int i = 0; i < num_block_kinds; i++) {
        const BlockKind &k = block_kinds[i];
        if (name == k.name || (k.alias && name == k.alias)) return &k;
    }
    return nullptr;
}

// One whitespace-separated word of a line and the column it starts in (1-based).
struct Word {
    std::string text;
    int col;
};

// Splits line from the 0-based offset `from` on, but records columns counted from the start of the
// whole line, so an error position can be used as it stands. An empty or blank remainder gives an
// empty vector, which callers must check before they index it.
std::vector<Word> split_words(const std::string &line, size_t from) {
    std::vector<Word> words;
    size_t i = from;
    while (i < line.size()) {
        while (i < line.size() && isspace((unsigned char)line[i]))
            i++;
        // Trailing blanks end here; without this test they would add an empty word.
        if (i >= line.size()) break;
        size_t start = i;
        while (i < line.size() && !isspace((unsigned char)line[i]))
            i++;
        words.push_back({line.substr(start, i - start), (int)start + 1});
    }
    return words;
}

// Fills in the error and returns 0, the failure value of the parsers here, so that a caller can
// report and leave with a single `return fail(...)`.
int fail(SourceError *err, int line, int col, const std::string &msg) {
    err->line = line;
    err->col = col;
    err->msg = msg;
    return 0;
}

// A decimal number without sign; 0 when text is not one.
int parse_uint(const std::string &text, long *value) {
    // Nine digits at most keep the value within 999999999, which fits even a 32-bit long, so
    // strtol cannot overflow. Leading zeros are accepted: "007" gives 7. On failure *value is left
    // unset, so callers must test the result before they read it.
    if (text.empty() || text.size() > 9) return 0;
    for (char ch : text)
        if (!isdigit((unsigned char)ch)) return 0;
    *value = strtol(text.c_str(), nullptr, 10);
    return 1;
}

// A colour by name or index. A number outside 0..4 is reported as such.
int parse_color(const Word &w, int line, int *color, SourceError *err) {
    // Names are tried before numbers, and the comparison is case-sensitive: "blue" and "3" both
    // give 3, while "Blue" is unknown.
    for (int k = 0; k < NUM_COLORS; k++) {
        if (w.text == COLOR_NAMES[k]) {
            *color = k;
            return 1;
        }
    }
    long v;
    if (parse_uint(w.text, &v)) {
        if (v > NUM_COLORS - 1) return fail(err, line, w.col, "colour " + w.text + " is outside 0..4");
        *color = (int)v;
        return 1;
    }
    // parse_uint refuses a sign, so "-1" gets this far; the test gives it the range message
    // instead of the one for an unknown name.
    if (w.text.size() > 1 && w.text[0] == '-')
        return fail(err, line, w.col, "colour " + w.text + " is outside 0..4");
    return fail(err, line, w.col,
                "unknown colour '" + w.text + "' (red, yellow, green, blue, purple or 0..4)");
}

// The tile code that the words of a legend entry name, from word index `first` on.
int parse_kind(const std::vector<Word> &words, size_t first, int line, int *code, SourceError *err) {
    if (first >= words.size())
        return fail(err, line, words.back().col, "expected a tile kind after the character");
    const Word &kind = words[first];
    size_t expect_end = first + 1;
    const BlockKind *found = kind_named(kind.text);
    // This is tested before the unknown-kind branch because `code` is a keyword of the source and
    // need not be in the kind table.
    if (kind.text == "code") {
        if (first + 1 >= words.size())
            return fail(err, line, kind.col + 4, "expected a tile code after 'code'");
        long v;
        const Word &n = words[first + 1];
        if (!parse_uint(n.text, &v) || v > 255) return fail(err, line, n.col, "expected a tile code 0..255");
        // The range test alone is not enough: a number within 0..255 may still belong to no block
        // kind, and such a code is refused here.
        if (!code_has_image((int)v)) return fail(err, line, n.col, "code " + n.text + " has no image");
        *code = (int)v;
        expect_end = first + 2;
    } else if (!found) {
        return fail(err, line, kind.col, "unknown tile kind '" + kind.text + "'");
    } else if (found->flags & BLOCK_COLOURED) {
        if (first + 1 >= words.size())
            return fail(err, line, kind.col + (int)kind.text.size(),
                        "expected a colour after '" + kind.text + "'");
        int color;
        // parse_color has already filled in err when it fails. The sum that follows relies on a
        // coloured kind having consecutive codes in the order of COLOR_NAMES, so blue, number 3,
        // becomes base + 3.
        if (!parse_color(words[first + 1], line, &color, err)) return 0;
        *code = found->base + color;
        expect_end = first + 2;
    } else {
        *code = found->base;
        // A kind of several codes (the walls) may name its number, from 1.
        if (found->count > 1 && first + 1 < words.size()) {
            // The number is the tile code itself and is stored without adding the base, so it must
            // lie in base..base + count - 1. Without a number the kind stands for its first code.
            long v;
            const Word &n = words[first + 1];
            char first_last[32];
            snprintf(first_last, sizeof first_last, "%d..%d", found->base, found->base + found->count - 1);
            std::string name = found->name;
            if (!parse_uint(n.text, &v))
                return fail(err, line, n.col, "expected a " + name + " number " + first_last);
            if (v < found->base || v >= found->base + found->count)
                return fail(err, line, n.col,
                            "code " + n.text + " has no image: " + name + "s are " + first_last);
            *code = (int)v;
            expect_end = first + 2;
        }
    }
    // Catches a surplus word in each of the forms, including a number after a kind that has only
    // one code.
    if (words.size() > expect_end)
        return fail(err, line, words[expect_end].col, "unexpected '" + words[expect_end].text + "'");
    return 1;
}

// A readable name of a cell's kind, for messages.
std::string kind_text(int code) {
    char buf[40];
    const BlockKind *k = block_kind(code);
    if (!k)
        snprintf(buf, sizeof buf, "code %d", code);
    else if (k->flags & BLOCK_COLOURED)
        snprintf(buf, sizeof buf, "%s %s", k->name, COLOR_NAMES[code - k->base]);
    else if (k->count > 1)
        snprintf(buf, sizeof buf, "%s %d", k->name, code);
    else if (k->flags & BLOCK_DEADLY)
        snprintf(buf, sizeof buf, "the deadly skull");
    else
        snprintf(buf, sizeof buf, "%s", k->name);
    return buf;
}

// A wall is whatever the block table makes the ball bounce off, not a fixed code range. A code
// without a kind does not count as one, so the flood fill passes through it.
int is_wall(int code) {
    const BlockKind *k = block_kind(code);
    return k && k->rule == RULE_BOUNCE;
}
int is_target(int code) { return block_is(code, BLOCK_TARGET); }

// The playability checks, run once the whole source has been read.
int validate(LevelSource *src, int start_line, int start_col, SourceError *err) {
    const Level &l = src->lvl;
    int x = l.start_x, y = l.start_y;
    char pos[64];
    snprintf(pos, sizeof pos, "(%d, %d)", x, y);
    // This has to come first, since the cell indices below are derived from x and y and are used
    // on the grid unchecked.
    if (x + BALL_W > VISIBLE_COLS * TILE_W || y + BALL_H > VISIBLE_ROWS * TILE_H)
        return fail(err, start_line, start_col,
                    std::string("the ball start ") + pos + " lies outside the visible playfield (" +
                        std::to_string(VISIBLE_COLS * TILE_W) + " x " +
                        std::to_string(VISIBLE_ROWS * TILE_H) + ")");
    // The - 1 takes the last pixel the ball covers, not the one after it. A ball whose lower edge
    // lies exactly on a tile boundary therefore does not count as touching the next row.
    int r0 = y / TILE_H, r1 = (y + BALL_H - 1) / TILE_H;
    int c0 = x / TILE_W, c1 = (x + BALL_W - 1) / TILE_W;
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++)
            if (l.grid[r][c].code != TILE_EMPTY) {
                char where[64];
                snprintf(where, sizeof where, " at row %d, column %d", r, c);
                return fail(err, start_line, start_col,
                            std::string("the ball start ") + pos + " overlaps " +
                                kind_text(l.grid[r][c].code) + where);
            }

    // Flood fill from the ball's cells through every cell that is not a wall. The
    // reachable area must stay inside the visible field's outer ring.
    static const int DR[4] = {-1, 1, 0, 0}, DC[4] = {0, 0, -1, 1};
    // Cells are marked when they are queued, not when they are visited, so none enters the queue
    // twice and the fill must end. The target check below reads the same array.
    bool seen[LEVEL_ROWS][LEVEL_COLS] = {};
    std::vector<std::pair<int, int>> queue;
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++) {
            seen[r][c] = true;
            queue.push_back({r, c});
        }
    // The loop runs by index because push_back may move the vector's storage and would invalidate
    // iterators; r and c are copied out for the same reason.
    for (size_t i = 0; i < queue.size(); i++) {
        int r = queue[i].first, c = queue[i].second;
        // Besides reporting the leak, this keeps the neighbour lookups in bounds: a cell that
        // passes has r in 1..VISIBLE_ROWS - 2, so r - 1 and r + 1 are still valid rows, and the
        // same holds for columns. It must stay ahead of the loop over the four directions.
        if (r <= 0 || r >= VISIBLE_ROWS - 1 || c <= 0 || c >= VISIBLE_COLS - 1) {
            char msg[120];
            snprintf(msg, sizeof msg,
                     "the level is not enclosed: the ball can reach row %d, column %d on the edge of the "
                     "visible area",
                     r, c);
            return fail(err, src->grid_line + r, src->grid_col0 + c, msg);
        }
        for (int d = 0; d < 4; d++) {
            int nr = r + DR[d], nc = c + DC[d];
            // Only walls stop the fill; targets and other blocks are passed through. Diagonal
            // steps are not taken, so two walls that meet at a corner close the area.
            if (seen[nr][nc] || is_wall(l.grid[nr][nc].code)) continue;
            seen[nr][nc] = true;
            queue.push_back({nr, nc});
        }
    }

    int targets = 0;
    for (int r = 0; r < LEVEL_ROWS; r++)
        for (int c = 0; c < LEVEL_COLS; c++)
            if (is_target(l.grid[r][c].code)) targets++;
    // No single cell is to blame, so the error points at the `grid:` line, which is the one before
    // the first grid row.
    if (targets == 0) return fail(err, src->grid_line - 1, 1, "the level has no spider or skorpion to clear");
    // A spider walled off from the ball could never be cleared.
    for (int r = 0; r < LEVEL_ROWS; r++)
        for (int c = 0; c < LEVEL_COLS; c++)
            if (is_target(l.grid[r][c].code) && !seen[r][c])
                return fail(err, src->grid_line + r, src->grid_col0 + c,
                            kind_text(l.grid[r][c].code) + " lies outside the ball's reachable area");
    return 1;
}

}  // namespace

int code_has_image(int code) { return block_kind(code) != nullptr; }

// Any number outside the table gives "?", so the result can be printed without a check.
const char *color_name(int color) { return color >= 0 && color < NUM_COLORS ? COLOR_NAMES[color] : "?"; }

// Builds the file:line:column: message form that compilers use, for example "a.txt:3:1: unknown
// key 'tim'".
std::string format_error(const std::string &file, const SourceError &err) {
    return file + ":" + std::to_string(err.line) + ":" + std::to_string(err.col) + ": " + err.msg;
}

// Works in four steps: cut the text into lines, read the header up to `grid:`, read the grid rows
// through the legend, then validate the result. It returns 1 on success, and on the first error
// returns 0 with err filled in. out is written along the way, so after a failure it holds only
// part of a level.
int parse_level_source(const std::string &file, const std::string &text, LevelSource *out, SourceError *err) {
    out->file = file;
    out->name.clear();
    memset(&out->lvl, 0, sizeof out->lvl);
    out->grid_line = 0;
    out->grid_col0 = 1;

    std::vector<std::string> lines;
    size_t pos = 0;
    // `<=` lets a last line without a newline, or an empty text, still yield a line. For "a\n" the
    // loop gives "a" and an empty piece, and the pop_back after the loop drops that piece.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        // Files with CR LF line ends are accepted. A CR left in place would make each grid row one
        // character too long.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        pos = nl + 1;
    }
    if (!text.empty() && text.back() == '\n') lines.pop_back();

    // Maps a character to its tile code, with -1 for undefined; the elements are int so that -1
    // stays distinct from the codes 0..255. Indexes are cast to unsigned char because a plain char
    // can be negative. A space can never be defined, as legend characters come from
    // whitespace-separated words, so blanks in a grid row are errors.
    int legend[256];
    for (int &v : legend)
        v = -1;
    legend[(unsigned char)'.'] = TILE_EMPTY;

    bool have_name = false, have_code = false, have_time = false, have_start = false, have_color = false,
         have_dir = false;
    int start_line = 0, start_col = 0;
    // Declared outside the loop because its value after the break is the index of the `grid:`
    // line, from which the grid rows are located.
    size_t i = 0;
    for (; i < lines.size(); i++) {
        const std::string &line = lines[i];
        int ln = (int)i + 1;
        size_t first = line.find_first_not_of(" \t");
        // `#` opens a comment only as the first non-blank character of a line; after a value it is
        // read as part of that value.
        if (first == std::string::npos || line[first] == '#') continue;
        // Only the first colon separates the key, so values such as 2:30 or a name with a colon
        // stay whole.
        size_t colon = line.find(':', first);
        std::string key = colon == std::string::npos ? line.substr(first) : line.substr(first, colon - first);
        while (!key.empty() && isspace((unsigned char)key.back()))
            key.pop_back();
        if (colon == std::string::npos)
            return fail(err, ln, (int)first + 1,
                        "expected 'key: value' (name, time, start, color, direction, legend or grid)");
        std::vector<Word> words = split_words(line, colon + 1);
        // The column just past the end of the line, used where a value is missing and there is no
        // word to point at.
        int end_col = (int)line.size() + 1;
        // Marks a key as seen and fails the second time. The flags serve the check for missing
        // keys after the loop as well. The message quotes the key as written, since `color` and
        // `colour` share one flag.
        auto once = [&](bool &have) {
            if (have) return fail(err, ln, (int)first + 1, "'" + key + ":' given twice");
            have = true;
            return 1;
        };
        if (key == "grid") {
            if (!words.empty())
                return fail(err, ln, words[0].col, "the grid starts on the line after 'grid:'");
            break;
        } else if (key == "name") {
            if (!once(have_name)) return 0;
            if (words.empty()) return fail(err, ln, end_col, "expected the level's name");
            // Taken from the line and not from words, so that spaces inside the name survive; col
            // is 1-based, hence the - 1. "name:  Big  Room " gives "Big  Room".
            out->name = line.substr(words[0].col - 1);
            while (!out->name.empty() && isspace((unsigned char)out->name.back()))
                out->name.pop_back();
        } else if (key == "code") {
            if (!once(have_code)) return 0;
            if (words.size() != 1) return fail(err, ln, end_col, "expected the level's code word");
            const Word &w = words[0];
            if (w.text.size() > MAX_CODE_LEN)
                return fail(err, ln, w.col, "the code word is longer than " + std::to_string(MAX_CODE_LEN));
            for (size_t k = 0; k < w.text.size(); k++)
                if (!islower((unsigned char)w.text[k]) && !isdigit((unsigned char)w.text[k]))
                    return fail(
                        err, ln, w.col + (int)k,
                        "a code word is lower-case letters and digits: the code entry types no other");
            out->code = w.text;
        } else if (key == "time") {
            if (!once(have_time)) return 0;
            if (words.size() != 1)
                return fail(err, ln, words.empty() ? end_col : words[1].col, "expected one time limit m:ss");
            const Word &w = words[0];
            size_t c = w.text.find(':');
            long m, s;
            // c + 3 must equal the length, which demands exactly two digits for the seconds: in
            // "2:30" c is 1 and the length is 4, while "2:5" fails. An empty minutes part such as
            // ":30" is refused by parse_uint.
            if (c == std::string::npos || !parse_uint(w.text.substr(0, c), &m) || c + 3 != w.text.size() ||
                !parse_uint(w.text.substr(c + 1), &s))
                return fail(err, ln, w.col, "expected a time limit m:ss, such as 2:30");
            // Both values are stored in a uint8_t, so minutes above 255 would wrap around.
            if (m > 255 || s > 59)
                return fail(err, ln, w.col, "time limit out of range (minutes 0..255, seconds 0..59)");
            if (m == 0 && s == 0) return fail(err, ln, w.col, "the time limit is zero");
            out->lvl.minutes = (uint8_t)m;
            out->lvl.seconds = (uint8_t)s;
        } else if (key == "start") {
            if (!once(have_start)) return 0;
            // Kept for validate, which can judge the start position only once the grid is known
            // but should still point at this line.
            start_line = ln;
            start_col = words.empty() ? end_col : words[0].col;
            long a, b;
            if (words.size() == 3 && words[0].text == "cell") {
                // A cell (row, column): the ball sits centred in it.
                if (!parse_uint(words[1].text, &a))
                    return fail(err, ln, words[1].col, "expected a row number");
                if (!parse_uint(words[2].text, &b))
                    return fail(err, ln, words[2].col, "expected a column number");
                // Only the limits of the grid are tested here; validate later applies those of the
                // visible playfield.
                if (a >= LEVEL_ROWS || b >= LEVEL_COLS)
                    return fail(err, ln, words[1].col, "the start cell lies outside the grid");
                // Half of the space the ball leaves free in the tile goes on each side; if that
                // space is odd, the extra pixel falls to the right or below.
                out->lvl.start_x = (uint16_t)(b * TILE_W + (TILE_W - BALL_W) / 2);
                out->lvl.start_y = (uint16_t)(a * TILE_H + (TILE_H - BALL_H) / 2);
            } else if (words.size() == 2) {
                // Pixels: screen x and playfield y of the ball's top-left corner.
                if (!parse_uint(words[0].text, &a) || a > 65535)
                    return fail(err, ln, words[0].col, "expected the start x in pixels");
                if (!parse_uint(words[1].text, &b) || b > 65535)
                    return fail(err, ln, words[1].col, "expected the start y in pixels");
                out->lvl.start_x = (uint16_t)a;
                out->lvl.start_y = (uint16_t)b;
            } else {
                return fail(err, ln, start_col,
                            "expected 'start: X Y' in pixels or 'start: cell ROW COLUMN'");
            }
        } else if (key == "color" || key == "colour") {
            if (!once(have_color)) return 0;
            if (words.size() != 1)
                return fail(err, ln, words.empty() ? end_col : words[1].col, "expected one colour");
            int color;
            if (!parse_color(words[0], ln, &color, err)) return 0;
            out->lvl.start_color = (uint8_t)color;
        } else if (key == "direction") {
            if (!once(have_dir)) return 0;
            if (words.size() != 1 || (words[0].text != "up" && words[0].text != "down"))
                return fail(err, ln, words.empty() ? end_col : words[0].col, "expected 'up' or 'down'");
            out->lvl.start_down = words[0].text == "down";
        } else if (key == "legend") {
            if (words.empty()) return fail(err, ln, end_col, "expected a character and a tile kind");
            const Word &ch = words[0];
            if (ch.text.size() != 1) return fail(err, ln, ch.col, "a legend entry names one character");
            unsigned char c = (unsigned char)ch.text[0];
            if (c == '.') return fail(err, ln, ch.col, "'.' is always the empty cell");
            // `.` was refused above with its own message, so a value of 0 or more here means that
            // an earlier legend line defined the character.
            if (legend[c] >= 0)
                return fail(err, ln, ch.col, std::string("'") + ch.text + "' is already in the legend");
            int code;
            if (!parse_kind(words, 1, ln, &code, err)) return 0;
            legend[c] = code;
        } else {
            return fail(err, ln, (int)first + 1, "unknown key '" + key + "'");
        }
    }

    // The loop ran out of lines without meeting `grid:`, so the error is placed on the line after
    // the last one.
    if (i >= lines.size())
        return fail(err, (int)lines.size() + 1, 1,
                    "missing 'grid:' and the " + std::to_string(LEVEL_ROWS) + " grid lines");
    int grid_key_line = (int)i + 1;
    // Picks the first missing key in this fixed order, so a source lacking several reports them
    // one at a time. The legend is not required, because `.` is predefined.
    const char *missing = !have_name    ? "name"
                          : !have_code  ? "code"
                          : !have_time  ? "time"
                          : !have_start ? "start"
                          : !have_color ? "color"
                          : !have_dir   ? "direction"
                                        : nullptr;
    if (missing)
        return fail(err, grid_key_line, 1, std::string("missing '") + missing + ":' before the grid");

    out->grid_line = grid_key_line + 1;
    for (int r = 0; r < LEVEL_ROWS; r++) {
        size_t li = i + 1 + r;
        int ln = (int)li + 1;
        if (li >= lines.size())
            return fail(
                err, ln, 1,
                "the grid has " + std::to_string(r) + " lines, it needs " + std::to_string(LEVEL_ROWS));
        // Rows are taken literally, with no skipping of blank lines or comments, so `#` can be a
        // tile character even at the start of a row.
        const std::string &row = lines[li];
        for (int c = 0; c < LEVEL_COLS; c++) {
            // Tested before the character is read. The column reported is the first one missing.
            if ((size_t)c >= row.size())
                return fail(err, ln, c + 1,
                            "grid line has " + std::to_string(row.size()) + " characters, it needs " +
                                std::to_string(LEVEL_COLS));
            int code = legend[(unsigned char)row[c]];
            if (code < 0)
                return fail(err, ln, c + 1, std::string("character '") + row[c] + "' is not in the legend");
            out->lvl.grid[r][c].code = (uint8_t)code;
        }
        // Comes after the cells, so an undefined character within the row is reported before the
        // excess length. Trailing blanks count as excess too.
        if (row.size() > LEVEL_COLS)
            return fail(err, ln, LEVEL_COLS + 1,
                        "grid line has " + std::to_string(row.size()) + " characters, it needs " +
                            std::to_string(LEVEL_COLS));
    }
    // Only blank lines and comments may follow the grid, so a surplus row is reported instead of
    // being ignored.
    for (size_t li = i + 1 + LEVEL_ROWS; li < lines.size(); li++) {
        size_t first = lines[li].find_first_not_of(" \t");
        if (first != std::string::npos && lines[li][first] != '#')
            return fail(err, (int)li + 1, (int)first + 1,
                        "text after the " + std::to_string(LEVEL_ROWS) + " grid lines");
    }
    return validate(out, start_line, start_col, err);
}

// Reads the whole file and hands it to parse_level_source, with the path as the file name kept in
// out. Binary mode leaves line ends untouched, which is fine because the parser strips the CR
// itself.
int load_level_source(const std::string &path, LevelSource *out, SourceError *err) {
    FILE *f = fopen(path.c_str(), "rb");
    // There is no position in the text to blame, so 1:1 stands in and format_error still has a
    // line and column to print.
    if (!f) return fail(err, 1, 1, std::string("cannot read the file: ") + strerror(errno));
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    fclose(f);
    return parse_level_source(path, text, out, err);
}
