// The player's settings that stay from one run to the next: full screen, the scale mode,
// the window's factor and the sound, kept in a short "key = value" text file
// ($XDG_CONFIG_HOME/xzarnok/settings, or ~/.config/xzarnok/settings) that the game writes
// whenever the player changes one. The command line and the environment override the file
// for their run only.
#pragma once

// What the file holds.
struct Settings {
    int fullscreen;  // 1: the game starts full screen
    int whole_only;  // 1: scale_mode = integer (whole factors only); 0: fill
    int scale;       // the window's factor, 1..16; 0: the largest that fits
    int muted;       // 1: all sound off
};

// The settings as the file gave them, and as the player changed them since.
extern Settings settings;

// The file's path into path (size bytes): under XDG_CONFIG_HOME when it is an absolute
// path, else under HOME's .config. 0 when neither gives a place.
int settings_path(char *path, int size);
// Reads the file at path into s, starting from the defaults (window, fill, the largest
// factor, sound on): a missing file gives them; a line that is no setting is named on
// standard error with its number and skipped. 1 when the file was read.
int read_settings(const char *path, Settings *s);
// Writes s to path atomically (a temporary file beside it, renamed over it), making its
// directory when needed. 1 when written.
int write_settings(const char *path, const Settings *s);
// Reads the player's file into settings, once at start-up.
void load_settings();
// Writes settings to the player's file, after the player changed one; a failure is
// named once on standard error and the game goes on.
void save_settings();
