// The settings file: read line by line, written whole and atomically.
#include "shell/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "shell/files.h"

// Loading builds a path, resets the struct to the defaults and lets each recognised line overwrite
// one field. Saving goes the other way: it prints all four fields to a neighbouring file and
// renames that over the old one, so hand-written comments and unknown lines do not survive a save.
// Both ends share this global, so load before the first save, or these zeros replace what the
// player had kept.
Settings settings = {0, 0, 0, 0};

static const Settings defaults = {0, 0, 0, 0};

int settings_path(char *path, int size) {
    const char *config = getenv("XDG_CONFIG_HOME");
    const char *home = getenv("HOME");
    int n;
    if (config && config[0] == '/')
        n = snprintf(path, (size_t)size, "%s/xzarnok/settings", config);
    else if (home && home[0] == '/')
        n = snprintf(path, (size_t)size, "%s/.config/xzarnok/settings", home);
    else
        return 0;
    // snprintf returns the length it needed, so n >= size means the path was cut short and must
    // not be used.
    return n > 0 && n < size;
}

// Trims blanks from both ends of s in place; returns s.
static char *trim(char *s) {
    while (*s == ' ' || *s == '\t')
        s++;
    char *end = s + strlen(s);
    // The end > s test stops the walk on a string that is empty or all blanks.
    while (end > s && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        *--end = 0;
    return s;
}

// "on" or "off" into *v; 1 when value is one of them.
static int on_off(const char *value, int *v) {
    if (!strcmp(value, "on")) return *v = 1, 1;
    if (!strcmp(value, "off")) return *v = 0, 1;
    return 0;
}

// Takes one "key = value" line; 1 when it is a setting.
static int take_line(char *line, Settings *s) {
    // Splits at the first '=' by writing into line: "scale = 2" becomes key "scale" and value "2".
    char *eq = strchr(line, '=');
    if (!eq) return 0;
    *eq = 0;
    const char *key = trim(line), *value = trim(eq + 1);
    if (!strcmp(key, "fullscreen")) return on_off(value, &s->fullscreen);
    if (!strcmp(key, "sound")) {
        int on;
        // A bad value returns before muted is touched; the file says sound, the field holds its
        // opposite.
        if (!on_off(value, &on)) return 0;
        s->muted = !on;
        return 1;
    }
    if (!strcmp(key, "scale_mode")) {
        if (!strcmp(value, "fill")) return s->whole_only = 0, 1;
        if (!strcmp(value, "integer")) return s->whole_only = 1, 1;
        return 0;
    }
    if (!strcmp(key, "scale")) {
        char *end = nullptr;
        long n = strtol(value, &end, 10);
        // strtol gives 0 for an empty value, hence the *value test; *end refuses trailing text
        // such as "2x".
        if (!*value || *end || n < 0 || n > 16) return 0;
        s->scale = (int)n;
        return 1;
    }
    return 0;
}

int read_settings(const char *path, Settings *s) {
    *s = defaults;
    FILE *f = open_regular(path);
    if (!f) return 0;
    char line[256];
    for (int number = 1; fgets(line, sizeof line, f); number++) {
        char copy[256];
        // Copied first because take_line cuts line at the '=', and the message should show it
        // whole.
        snprintf(copy, sizeof copy, "%s", line);
        char *text = trim(line);
        if (!*text || *text == '#') continue;
        if (!take_line(text, s))
            fprintf(stderr, "xzarnok: %s:%d: not a setting, skipped: %s\n", path, number, trim(copy));
    }
    fclose(f);
    return 1;
}

// Makes the directories above the file at path.
static void make_parents(const char *path) {
    char dir[1024];
    snprintf(dir, sizeof dir, "%s", path);
    // Starts past the leading slash, so no empty name is made. The last component has no slash
    // after it and is left alone.
    for (char *p = dir + 1; *p; p++) {
        if (*p != '/') continue;
        *p = 0;
        mkdir(dir, 0700);
        *p = '/';
    }
}

int write_settings(const char *path, const Settings *s) {
    make_parents(path);
    char tmp[1100];
    snprintf(tmp, sizeof tmp, "%s.new", path);
    // A fresh file of the game's own: whatever lay at the temporary name (a FIFO, a link) goes.
    unlink(tmp);
    int fd = open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    FILE *f = fd < 0 ? nullptr : fdopen(fd, "w");
    if (!f) {
        if (fd >= 0) close(fd);
        return 0;
    }
    int ok = fprintf(f,
                     "# X-Zarnok's settings, written by the game when you change one (man 6 xzarnok).\n"
                     "fullscreen = %s\nscale_mode = %s\nscale = %d\nsound = %s\n",
                     s->fullscreen ? "on" : "off", s->whole_only ? "integer" : "fill", s->scale,
                     s->muted ? "off" : "on") > 0;
    // Buffered text may fail to reach a full disk only here or in fclose, so the rename waits for
    // both and a failure leaves the old file in place.
    ok = fflush(f) == 0 && ok;
    if (fclose(f) != 0) ok = 0;
    if (ok) ok = rename(tmp, path) == 0;
    if (!ok) unlink(tmp);
    return ok;
}

void load_settings() {
    char path[1024];
    if (settings_path(path, sizeof path)) read_settings(path, &settings);
}

void save_settings() {
    static int told = 0;
    char path[1024];
    if (!settings_path(path, sizeof path)) return;
    if (!write_settings(path, &settings) && !told) {
        fprintf(stderr, "xzarnok: the settings could not be kept in %s: %s\n", path, strerror(errno));
        told = 1;
    }
}
