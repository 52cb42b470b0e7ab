// The keys that the how-to-play page lists, and where the art generator draws them on
// the page (data/art/screen01.bmp): each key's name, what it does, its row's y and the
// x of the name and of the words.
#pragma once

// One key on the how-to-play page.
struct HelpKey {
    const char *key, *what;
    int x, y, what_x;
};

// In three columns: steering and leaving, the game's own keys, the display.
static const HelpKey help_keys[] = {
    {"LEFT / RIGHT", "steer the ball", 80, 116, 204},
    {"TAB", "give up this ball", 80, 140, 204},
    {"ESCAPE", "back to the menu", 80, 164, 204},
    {"P", "pause the game", 352, 116, 390},
    {"M", "sound off / on", 352, 140, 390},
    {"F1", "save a screenshot", 352, 164, 390},
    {"F11", "full screen", 560, 116, 604},
    {"P, W", "the level's way", 560, 140, 612},
};
enum { NUM_HELP_KEYS = sizeof help_keys / sizeof help_keys[0] };
// The colour of the keys' names on the page.
enum { HELP_KEY_R = 140, HELP_KEY_G = 200, HELP_KEY_B = 255 };
