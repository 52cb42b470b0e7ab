// Level codes: the code word of each level, the current code and its entry screen.
#pragma once

// The code word of each level, by level index (numpassword of them), from the level sources.
extern const char *passwd[];
// Number of codes, which is also the number of levels.
extern int numpassword;
// The name of each level, by level index.
extern const char *const level_names[];
// The current code, typed on the code-entry screen.
extern char curpasswd[100];

// The level index whose code equals the current code (last match wins), or 0.
int get_password_level();
// The code-entry screen.
void enter_code();
// How long the answer to Return stays up: 96 frames, about a second and a half at the
// game's pace (every other frame sleeps to 30 ms after the one before).
enum { ANSWER_FRAMES = 96 };
