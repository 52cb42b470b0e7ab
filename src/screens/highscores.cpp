// The high-score table: its 250-byte file, read and written field by field, and the
// screen on which its rows fade in over falling stars.
#include "screens/highscores.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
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
#include "shell/files.h"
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

int read_highscores_file(FILE *f, HighscoreEntry table[HIGHSCORE_ENTRIES]) {
    memset(table, 0, sizeof(HighscoreEntry) * HIGHSCORE_ENTRIES);
    int k = 0;
    for (; k < HIGHSCORE_ENTRIES; k++) {
        HighscoreEntry e;
        if (!read_record(f, &e)) break;
        table[k] = e;
    }
    return k == HIGHSCORE_ENTRIES;
}

int read_highscores(const char *path, HighscoreEntry table[HIGHSCORE_ENTRIES]) {
    memset(table, 0, sizeof(HighscoreEntry) * HIGHSCORE_ENTRIES);
    FILE *f = open_regular(path);
    if (!f) return 0;
    int full = read_highscores_file(f, table);
    fclose(f);
    return full;
}

// Writes one record; the name's bytes after its zero are zeros.
static int write_record(FILE *f, const HighscoreEntry *e) {
    char name[HS_NAME_SIZE];
    memset(name, 0, sizeof name);
    memcpy(name, e->name, strnlen(e->name, HS_NAME_SIZE - 1));
    return fwrite(name, 1, HS_NAME_SIZE, f) == HS_NAME_SIZE && write_u32le(f, (uint32_t)e->score) &&
           write_u8(f, (uint8_t)e->level);
}

// The last part of path, to name the file to the player.
static const char *base_name(const char *path) {
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The directory that holds path ("." for a bare name).
static std::string directory_of(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// The text of errno for the player, lower-case as the game's other texts.
static std::string errno_text() {
    std::string t = strerror(errno);
    if (!t.empty()) t[0] = (char)tolower((unsigned char)t[0]);
    return t;
}

// 1 when path may be written as the table: nothing there yet, or a regular file that the
// player has not made read-only (a damaged one is read as far as it goes and replaced
// whole), or a link to a file of a table's size (or an empty one) that may be written.
// Sets target to the file a write replaces (the file a link names); 0 with why.
static int writable_table(const char *path, std::string *target, char *why, int size) {
    const char *name = base_name(path);
    struct stat st;
    *target = path;
    if (lstat(path, &st) != 0) {
        if (errno == ENOENT) return 1;
        snprintf(why, (size_t)size, "%s: %s", name, errno_text().c_str());
        return 0;
    }
    if (S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (stat(path, &st) != 0 || !realpath(path, resolved)) {
            if (errno == ENOENT)
                snprintf(why, (size_t)size, "%s is a link to nothing", name);
            else
                snprintf(why, (size_t)size, "%s: %s", name, errno_text().c_str());
            return 0;
        }
        *target = resolved;
        if (!S_ISREG(st.st_mode) || (st.st_size != 0 && st.st_size != HIGHSCORE_FILE_SIZE)) {
            snprintf(why, (size_t)size, "%s links to a file that is not a high-score table", name);
            return 0;
        }
    } else if (S_ISDIR(st.st_mode)) {
        snprintf(why, (size_t)size, "%s is a directory", name);
        return 0;
    } else if (!S_ISREG(st.st_mode)) {
        snprintf(why, (size_t)size, "%s is not a regular file", name);
        return 0;
    }
    // Mode bits first: root may write anything, but a table made read-only stays as it is.
    if ((st.st_mode & 0222) == 0 || access(target->c_str(), W_OK) != 0) {
        snprintf(why, (size_t)size, "%s is read-only", name);
        return 0;
    }
    return 1;
}

// Takes the advisory lock on the file beside target that every save of this table
// locks, waiting up to five seconds while another game saves. The descriptor, or -1.
static int lock_table(const std::string &target, char *why, int size) {
    std::string lock = target + ".lock";
    int fd = open(lock.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        snprintf(why, (size_t)size, "cannot lock the table: %s", errno_text().c_str());
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        snprintf(why, (size_t)size, "%s is not a regular file", base_name(lock.c_str()));
        return -1;
    }
    for (int tries = 0; flock(fd, LOCK_EX | LOCK_NB) != 0; tries++) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || tries >= 500) {
            snprintf(why, (size_t)size, "cannot lock the table: %s",
                     errno == EWOULDBLOCK ? "another game keeps it locked" : errno_text().c_str());
            close(fd);
            return -1;
        }
        usleep(10000);
    }
    return fd;
}

// Under the lock: removes what saves that were killed left beside target, the fixed
// temporary name and the random ones ("<table>.tmp.XXXXXX") of earlier versions.
static void remove_stale_temporaries(const std::string &target) {
    std::string dir = directory_of(target);
    std::string stem = std::string(base_name(target.c_str())) + ".tmp";
    unlink((target + ".tmp").c_str());
    DIR *d = opendir(dir.c_str());
    if (!d) return;
    while (struct dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() == stem.size() + 7 && n.compare(0, stem.size() + 1, stem + ".") == 0)
            unlinkat(dirfd(d), n.c_str(), 0);
    }
    closedir(d);
}

// Under the lock: writes table to target's temporary name, flushes it to the disk,
// renames it over target and flushes the directory. 0 with why, target untouched.
static int replace_table(const std::string &target, const HighscoreEntry table[HIGHSCORE_ENTRIES], char *why,
                         int size) {
    remove_stale_temporaries(target);
    std::string tmp = target + ".tmp";
    struct stat old;
    mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    FILE *f = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!f) {
        snprintf(why, (size_t)size, "%s", errno_text().c_str());
        if (fd >= 0) close(fd);
        unlink(tmp.c_str());
        return 0;
    }
    int ok = fchmod(fd, mode) == 0;
    for (int k = 0; k < HIGHSCORE_ENTRIES && ok; k++)
        ok = write_record(f, &table[k]);
    ok = ok && fflush(f) == 0 && fsync(fd) == 0;
    if (!ok) snprintf(why, (size_t)size, "%s", errno_text().c_str());
    if (fclose(f) != 0 && ok) {
        snprintf(why, (size_t)size, "%s", errno_text().c_str());
        ok = 0;
    }
    if (ok && rename(tmp.c_str(), target.c_str()) != 0) {
        snprintf(why, (size_t)size, "%s", errno_text().c_str());
        ok = 0;
    }
    if (!ok) {
        unlink(tmp.c_str());
        return 0;
    }
    // The rename itself reaches the disk with the directory.
    std::string dir = directory_of(target);
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return 1;
}

// Runs change on the table at path under its lock, read again there, and writes the
// result back. change returns 0 (with why) to leave the file as it is.
template <typename Change>
static int update_table(const char *path, char *why, int size, Change change) {
    std::string target;
    if (!writable_table(path, &target, why, size)) return 0;
    int lock = lock_table(target, why, size);
    if (lock < 0) return 0;
    // Checked again under the lock: the file may have changed while the lock was awaited.
    HighscoreEntry table[HIGHSCORE_ENTRIES];
    int ok = writable_table(path, &target, why, size);
    if (ok) {
        read_highscores(target.c_str(), table);
        ok = change(table) && replace_table(target, table, why, size);
    }
    close(lock);
    return ok;
}

int write_highscores(const char *path, const HighscoreEntry table[HIGHSCORE_ENTRIES], char *why, int size) {
    char own[200];
    if (!why) {
        why = own;
        size = sizeof own;
    }
    return update_table(path, why, size, [&](HighscoreEntry t[HIGHSCORE_ENTRIES]) {
        memcpy(t, table, sizeof(HighscoreEntry) * HIGHSCORE_ENTRIES);
        return 1;
    });
}

int highscore_place(const HighscoreEntry table[HIGHSCORE_ENTRIES], int points) {
    for (int k = 0; k < HIGHSCORE_ENTRIES; k++)
        if (table[k].score <= points) return k;
    return HIGHSCORE_ENTRIES;
}

int save_highscore(const char *path, const HighscoreEntry *entry, int *place, char *why, int size) {
    return update_table(path, why, size, [&](HighscoreEntry t[HIGHSCORE_ENTRIES]) {
        *place = highscore_place(t, entry->score);
        if (*place == HIGHSCORE_ENTRIES) {
            snprintf(why, (size_t)size, "ten higher scores were saved meanwhile");
            return 0;
        }
        for (int k = HIGHSCORE_ENTRIES - 1; k > *place; k--)
            t[k] = t[k - 1];
        t[*place] = *entry;
        return 1;
    });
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

void high_score() { high_score_marked(-1, ""); }

// A note under the table in red, centred: on one line when it fits the screen, else
// broken after its first ": ".
static void put_table_note(const char *note) {
    if (!*note) return;
    SDL_Color red = rgb(255, 0, 0);
    int w = 0, h = 0;
    const char *colon = strstr(note, ": ");
    if (!font || TTF_SizeText(font, note, &w, &h) != 0 || w <= SCREEN_W - 20 || !colon) {
        put_text_centered(note, HIGHSCORE_NOTE_Y, red, 1);
        return;
    }
    std::string first(note, (size_t)(colon - note + 1));
    put_text_centered(first.c_str(), HIGHSCORE_NOTE_Y, red, 1);
    put_text_centered(colon + 2, HIGHSCORE_NOTE_Y + 20, red, 1);
}

void high_score_marked(int marked, const char *note) {
    HighscoreEntry table[HIGHSCORE_ENTRIES];
    int fade[HIGHSCORE_ENTRIES] = {0};
    int frame = 1;
    char text[100];

    read_highscores(highscore_file, table);
    done = 0;
    draw_picture("./data/art/highscore.bmp");
    put_text("NAME               SCORE      LEVEL", 200, 270, rgb(0, 0, 238), 0);
    put_table_note(note);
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
