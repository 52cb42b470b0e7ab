// The high-score table: its 250-byte file, read and written field by field, and the
// screen on which its rows fade in over falling stars.
#include "screens/highscores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "effects/stars.h"
#include "play/game.h"
#include "screens/codes.h"
#include "shell/bytes.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/text.h"

const char *highscore_file = "./data/highscore.zrk";

// The record layout: name, score, level, with no gaps.
enum { HS_NAME_SIZE = 20, HS_SCORE_SIZE = 4, HS_LEVEL_SIZE = 1 };
static_assert(HS_NAME_SIZE + HS_SCORE_SIZE + HS_LEVEL_SIZE == HIGHSCORE_RECORD_SIZE,
              "a high-score record is 25 bytes");
static_assert(HIGHSCORE_ENTRIES * HIGHSCORE_RECORD_SIZE == HIGHSCORE_FILE_SIZE,
              "the high-score file is ten records");
static_assert(sizeof(((HighscoreEntry *)nullptr)->name) == HS_NAME_SIZE, "name field size");

// Reads one record; 0 when the file ends inside it.
static int read_record(FILE *f, HighscoreEntry *e) {
    uint32_t points;
    uint8_t number;
    if (read_bytes(f, e->name, HS_NAME_SIZE) != HS_NAME_SIZE) return 0;
    if (!read_u32le(f, &points) || !read_u8(f, &number)) return 0;
    e->name[HS_NAME_SIZE - 1] = 0;  // a name without its zero is cut at 19 characters
    e->score = (int32_t)points;
    e->level = (int8_t)number;
    return 1;
}

int read_highscores(const char *path, HighscoreEntry table[HIGHSCORE_ENTRIES]) {
    memset(table, 0, sizeof(HighscoreEntry) * HIGHSCORE_ENTRIES);
    FILE *f = fopen(path, "rb");
    if (!f) return 0;
    int k = 0;
    for (; k < HIGHSCORE_ENTRIES; k++) {
        HighscoreEntry e;
        if (!read_record(f, &e)) break;
        table[k] = e;
    }
    fclose(f);
    return k == HIGHSCORE_ENTRIES;
}

// Writes one record; the name's bytes after its zero are zeros.
static int write_record(FILE *f, const HighscoreEntry *e) {
    char name[HS_NAME_SIZE];
    memset(name, 0, sizeof name);
    memcpy(name, e->name, strnlen(e->name, HS_NAME_SIZE - 1));
    return fwrite(name, 1, HS_NAME_SIZE, f) == HS_NAME_SIZE && write_u32le(f, (uint32_t)e->score) &&
           write_u8(f, (uint8_t)e->level);
}

int write_highscores(const char *path, const HighscoreEntry table[HIGHSCORE_ENTRIES]) {
    // Through a symbolic link, replace the file it points to and keep the link.
    char resolved[PATH_MAX];
    std::string target = realpath(path, resolved) ? resolved : path;
    std::string tmp = target + ".tmp.XXXXXX";
    int fd = mkstemp(&tmp[0]);
    if (fd < 0) return 0;

    struct stat old;
    fchmod(fd, stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    FILE *f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        unlink(tmp.c_str());
        return 0;
    }
    int ok = 1;
    for (int k = 0; k < HIGHSCORE_ENTRIES && ok; k++)
        ok = write_record(f, &table[k]);
    if (ok) ok = fflush(f) == 0 && fsync(fileno(f)) == 0;
    if (fclose(f) != 0) ok = 0;
    if (ok) ok = rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(tmp.c_str());
    return ok;
}

// Grey of each fade step, from 102 to 255 in steps of 17.
static SDL_Color fade_colour(int step) {
    Uint8 v = (Uint8)(102 + 17 * step);
    return rgb(v, v, v);
}

// The row just entered fades in through yellows instead of greys, up to (255, 255, 0):
// 19.6 : 1 against black, and (238, 238, 0) for the first row, 17 : 1.
static SDL_Color marked_colour(int step) {
    SDL_Color c = fade_colour(step);
    c.b = 0;
    return c;
}

void high_score() { high_score_marked(-1); }

void high_score_marked(int marked) {
    HighscoreEntry table[HIGHSCORE_ENTRIES];
    int fade[HIGHSCORE_ENTRIES] = {0};
    int frame = 1;
    char text[100];

    read_highscores(highscore_file, table);
    done = 0;
    draw_picture("./data/art/highscore.bmp");
    put_text("NAME               SCORE      LEVEL", 200, 270, rgb(0, 0, 238), 0);
    push_screen();
    init_bgfx(0, 260, SCREEN_W, SCREEN_H);

    while (!done && !stop_requested) {
        if (frame <= 99) {
            int r = frame / 10;
            frame++;
            SDL_Color c = r == marked ? marked_colour(fade[r]) : fade_colour(fade[r]);
            int y = 300 + 18 * r;
            // A name from an old or hand-edited file is cut at the score column.
            SDL_Rect name_column = {HIGHSCORE_NAME_X, (Sint16)y, HIGHSCORE_SCORE_X - HIGHSCORE_NAME_X, 24};
            snprintf(text, sizeof text, "%-20s", table[r].name);
            if (screen) SDL_SetClipRect(screen, &name_column);
            put_text(text, HIGHSCORE_NAME_X, y, c, 1);
            if (screen) SDL_SetClipRect(screen, nullptr);
            snprintf(text, sizeof text, "%06d", (int)table[r].score);
            put_text(text, HIGHSCORE_SCORE_X, y, c, 1);
            snprintf(text, sizeof text, "%02d", (int)table[r].level);
            put_text(text, HIGHSCORE_LEVEL_X, y, c, 1);
            fade[r]++;
        }
        bgfx(BGFX_VSCROLL, screen);
        WaitFrame();

        SDL_Event event;
        if (poll_event(&event) && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) done = 1;
    }
}
