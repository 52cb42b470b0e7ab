// xzcontact: draws every screen of the game headless, through the real screen loops with
// scripted keys, and lays the pictures out at half size, each with a caption, on one sheet.
// Usage: xzcontact <sheet.bmp>   (run in the build directory, where ./data lies)
#include <SDL.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "harness.h"
#include "play/game.h"
#include "play/record.h"
#include "screens/codes.h"
#include "screens/highscores.h"
#include "screens/intro_outro.h"
#include "screens/menu.h"
#include "shell/startup.h"
#include "shell/text.h"

namespace {
struct Shot {
    std::string caption;
    SDL_Surface *picture;  // a copy of the screen
};
std::vector<Shot> shots;
// Captions of the shots that did not show what they must.
std::vector<std::string> wrong;

// What a shot must show, tested on the screen as it is when it is taken.
typedef std::function<int()> Check;

// Keeps a copy of the screen as it is now, and notes a shot that fails its check.
void take(const std::string &caption, const Check &check) {
    SDL_Surface *copy = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
    if (copy) shots.push_back({caption, copy});
    if (!check()) wrong.push_back(caption);
}

// Runs body with the timeline and keeps the screen at frame `at`.
void shoot(const std::string &caption, const std::function<void()> &body, const Timeline &t, int at,
           const Check &check) {
    done = 0;
    int taken = 0;
    harness_run(body, t, at, [&] {
        take(caption, check);
        taken = 1;
    });
    if (!taken) wrong.push_back(caption + " (the screen ended before its shot)");
}

// A timeline that types the lower-case letters and digits of text from frame `from` on.
void type(Timeline *t, int from, const char *text) {
    for (int i = 0; text[i]; i++)
        t->push_back(press(from + 2 * i, (SDLKey)text[i]));
}

// Key presses that leave the intro and walk the menu down to entry n.
Timeline menu_to(int n) {
    Timeline t = {press(2, SDLK_SPACE)};
    for (int i = 0; i < n; i++)
        t.push_back(press(10 + 5 * i, SDLK_DOWN));
    return t;
}

// Six balls given up with Tab, one after each death's pause, from frame `from` on.
void give_up_all(Timeline *t, int from) {
    for (int i = 0; i < 6; i++)
        t->push_back(press(from + 110 * i, SDLK_TAB));
}

// The table the sheet's screens read, made for it: the player's own file is never read.
const HighscoreEntry sheet_table[HIGHSCORE_ENTRIES] = {
    {"Captain Oddball", 9850, 17}, {"Mira Quicksilver", 8420, 15},
    {"Old Tobias", 7105, 13},      {"Pip the Bouncer", 5960, 11},
    {"Hazel Nightjar", 4875, 9},   {"Rolo", 3790, 8},
    {"Juniper Fenn", 2915, 6},     {"Dot", 2040, 5},
    {"Wobbly Wendell", 260, 3},    {"Nobody Yet", 40, 2}};

// The screen shows a full-screen picture of data/art (where stars may run, nearly all).
Check picture_shown(const char *name) {
    return [name] { return shown(picture(name), 0, 0) > 0.9; };
}

// The screen shows text as put_text_centered draws it at y.
int centred(const char *text, int y, SDL_Color colour) {
    SDL_Surface *line = render_text(text, colour);
    if (!line) return 0;
    int x = (SCREEN_W - line->w) / 2;
    SDL_FreeSurface(line);
    return harness_text_shown(text, x, y, colour);
}

// The code entry's field or answer, centred in the band from x 300 to the right edge.
int in_code_band(const char *text, int y, SDL_Color colour) {
    SDL_Surface *line = render_text(text, colour);
    if (!line) return 0;
    int x = (500 - line->w) / 2 + 300;
    SDL_FreeSurface(line);
    return harness_text_shown(text, x, y, colour);
}

// Row r of the table shows the entry, in the colour the fade ended in.
int table_row(int r, const HighscoreEntry &e, SDL_Color colour) {
    char text[32];
    snprintf(text, sizeof text, "%-20s", e.name);
    int y = 300 + 18 * r;
    int name = harness_text_shown(text, HIGHSCORE_NAME_X, y, colour);
    snprintf(text, sizeof text, "%06d", (int)e.score);
    return name && harness_text_shown(text, HIGHSCORE_SCORE_X, y, colour);
}

// Every row of the sheet's table in its place, in the fade's last grey.
int table_shown(int from_row, int shift) {
    for (int r = from_row; r < HIGHSCORE_ENTRIES; r++) {
        Uint8 v = r == 0 ? 238 : 255;
        if (!table_row(r, sheet_table[r - shift], rgb(v, v, v))) return 0;
    }
    return 1;
}

void draw_all() {
    const char *entries[] = {"START GAME", "ENTER CODE", "HIGHSCORES", "QUIT"};
    const char *buttons[] = {"start_1.bmp", "enter_1.bmp", "highscore_1.bmp", "quit_1.bmp"};
    const SDL_Color cyan = rgb(0, 255, 255), red = rgb(255, 0, 0), blue = rgb(0, 0, 238);

    shoot("intro: title page", intro, {}, 120, picture_shown("intro.bmp"));
    shoot("intro: how to play", intro, {}, 600, picture_shown("screen01.bmp"));
    shoot("intro: the story", intro, {}, 1100, picture_shown("screen02.bmp"));
    for (int n = 0; n < 4; n++)
        shoot(std::string("menu: ") + entries[n] + " selected", main_menu, menu_to(n), 40, [&buttons, n] {
            SDL_Surface *b = picture(buttons[n]);
            return b && shown(b, (SCREEN_W - b->w) / 2, 150 + 85 * n) > 0.9;
        });
    shoot("menu: F1, how to play", main_menu, {press(2, SDLK_SPACE), press(10, SDLK_F1)}, 20,
          picture_shown("screen01.bmp"));

    Timeline code;
    type(&code, 5, "lantern");
    shoot("code entry: a code typed", enter_code, code, 30,
          [] { return in_code_band("lantern", 300, white); });
    code.push_back(press(30, SDLK_RETURN));
    shoot("code entry: a known code", enter_code, code, 40,
          [&] { return in_code_band("THIS CODE OPENS LEVEL 8", 340, cyan); });
    curpasswd[0] = 0;
    Timeline unknown;
    type(&unknown, 5, "xyzzy");
    unknown.push_back(press(20, SDLK_RETURN));
    shoot("code entry: an unknown code", enter_code, unknown, 30,
          [&] { return in_code_band("UNKNOWN CODE: THE OLD ONE STAYS", 340, red); });
    curpasswd[0] = 0;

    shoot("high scores after the fade", high_score, {}, 150, [] { return table_shown(0, 0); });

    // Level 1 in play, the screenshot's note, the death picture, the level-complete panel.
    auto status_shown = [] { return harness_text_shown("LEVEL: 01  ", 120, 4, white); };
    curlevel = 0;
    shoot("level 1 in play", play_game, {press(5, SDLK_RIGHT), release(60, SDLK_RIGHT)}, 120, status_shown);
    curlevel = 0;
    shoot("F1 in play: the screenshot saved", play_game, {press(20, SDLK_F1)}, 40,
          [&] { return centred("SCREENSHOT SAVED AS dump.bmp", 4, cyan); });
    curlevel = 0;
    shoot("the pause panel", play_game, {press(20, SDLK_p)}, 40, [&] {
        return centred("PAUSED", PAUSE_TITLE_Y, white) &&
               centred("W  watch the way through this level", PAUSE_PANEL_Y + 190, white);
    });
    curlevel = 0;
    shoot("the pause: watching the level's way", play_game, {press(20, SDLK_p), press(30, SDLK_w)}, 400, [&] {
        char line[96];
        snprintf(line, sizeof line, "WATCHING THE WAY OF LEVEL 01     ESCAPE  back to the game");
        return centred(line, 4, rgb(255, 255, 0));
    });
    static Replay way;
    char why[200];
    if (load_replay_file("./data/way/level0.xzr", &way, numpassword, why, sizeof why)) {
        curlevel = 0;
        shoot(
            "a replay: the way of level 1", [] { watch_replay(&way); }, {}, 300,
            [] { return harness_text_shown("REPLAY", 490, 4, rgb(255, 255, 0)); });
    } else {
        wrong.push_back(std::string("a replay: ") + why);
    }
    curlevel = 0;
    shoot("a ball lost", play_game, {press(20, SDLK_TAB)}, 60,
          [] { return shown(killed, (SCREEN_W - killed->w) / 2, (SCREEN_H - killed->h) / 2) > 0.9; });
    curlevel = 0;
    shoot("level complete", play_game, {press(5, SDLK_F10), press(10, SDLK_F2)}, 14, [&] {
        char next[64];
        snprintf(next, sizeof next, "NEXT: LEVEL 2, CODE %s", passwd[1]);
        SDL_Surface *panel = picture("end_level.bmp");
        return panel && shown(panel, (SCREEN_W - panel->w) / 2, (SCREEN_H - panel->h) / 2) > 0.9 &&
               centred(next, (SCREEN_H - panel->h) / 2 + 115, cyan);
    });

    // Game over with no place (score 0), and with one: six levels skipped for their bonus.
    Timeline lost;
    curlevel = 0;
    give_up_all(&lost, 10);
    shoot("game over, no place", play_game, lost, 700, [] {
        return centred("IN LEVEL 1", 350, white) && centred("with 0 points ", 375, white) &&
               !centred("Enter your name ", 450, rgb(255, 0, 0));
    });
    Timeline placed = {press(5, SDLK_F10)};
    for (int i = 0; i < 6; i++)
        placed.push_back(press(10 + 60 * i, SDLK_F2));
    give_up_all(&placed, 400);
    type(&placed, 1100, "nightjarjuniperpipy");
    curlevel = 0;
    shoot("game over, name entry", play_game, placed, 1160, [&] {
        return centred("you made a highscore (#8) ", 430, red) && centred("Enter your name ", 450, red) &&
               centred("nightjarjuniperpipy", 470, blue);
    });
    // The same game with the name entered: the table shows it marked in its row.
    placed.push_back(press(1160, SDLK_RETURN));
    curlevel = 0;
    shoot("the table with the new entry marked", play_game, placed, 1300, [] {
        HighscoreEntry mine = {"nightjarjuniperpipy", score, 7};
        return table_row(8, mine, rgb(255, 255, 0)) && table_shown(9, 1);
    });
    cheat = 0;

    shoot("the outro", outro, {}, 5, picture_shown("outro.bmp"));
}

// Lays the shots out at half size in rows of four, each with its caption below.
SDL_Surface *sheet() {
    const int COLS = 4, W = 400, H = 300, CAP = 26, GAP = 8;
    int rows = ((int)shots.size() + COLS - 1) / COLS;
    int sw = COLS * W + (COLS + 1) * GAP, sh = rows * (H + CAP) + (rows + 1) * GAP;
    SDL_Surface *page = SDL_CreateRGBSurface(SDL_SWSURFACE, sw, sh, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (!page) return nullptr;
    SDL_FillRect(page, nullptr, SDL_MapRGB(page->format, 48, 48, 56));
    for (size_t i = 0; i < shots.size(); i++) {
        int x0 = GAP + (int)(i % COLS) * (W + GAP), y0 = GAP + (int)(i / COLS) * (H + CAP + GAP);
        SDL_Surface *p = shots[i].picture;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                // The mean of the 2 x 2 screen pixels.
                unsigned r = 0, g = 0, b = 0;
                for (int j = 0; j < 2; j++)
                    for (int k = 0; k < 2; k++) {
                        SDL_Color c = read_rgb(p, 2 * x + k, 2 * y + j);
                        r += c.r;
                        g += c.g;
                        b += c.b;
                    }
                *(Uint32 *)((Uint8 *)page->pixels + (y0 + y) * page->pitch + 4 * (x0 + x)) =
                    SDL_MapRGB(page->format, (Uint8)(r / 4), (Uint8)(g / 4), (Uint8)(b / 4));
            }
        SDL_Surface *caption = render_text(shots[i].caption.c_str(), rgb(230, 230, 230));
        if (caption) {
            SDL_Rect at = {(Sint16)x0, (Sint16)(y0 + H + 4), 0, 0};
            SDL_BlitSurface(caption, nullptr, page, &at);
            SDL_FreeSurface(caption);
        }
    }
    return page;
}
}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: xzcontact <sheet.bmp>\n");
        return 2;
    }
    harness_init();
    // A game directory of the sheet's own, with the build's levels and their ways, and a
    // table made for it.
    char cwd[4096];
    std::string build_data = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/data";
    std::string levels = build_data + "/level", ways = build_data + "/way";
    std::string dir = harness_enter_game_dir({});
    if (dir.empty() || rmdir("data/level") != 0 || symlink(levels.c_str(), "data/level") != 0 ||
        symlink(ways.c_str(), "data/way") != 0 || !write_highscores(highscore_file, sheet_table)) {
        fprintf(stderr, "xzcontact: cannot make the sheet's game directory\n");
        return 1;
    }
    draw_all();
    harness_leave_temp_dir();
    free_pictures();
    for (const std::string &w : wrong)
        fprintf(stderr, "xzcontact: the shot \"%s\" does not show what it must\n", w.c_str());
    if (!wrong.empty()) return 1;
    SDL_Surface *page = sheet();
    int ok = page && SDL_SaveBMP(page, argv[1]) == 0;
    if (!ok)
        fprintf(stderr, "xzcontact: cannot write %s\n", argv[1]);
    else
        printf("xzcontact: %zu screens on %s\n", shots.size(), argv[1]);
    SDL_FreeSurface(page);
    for (Shot &s : shots)
        SDL_FreeSurface(s.picture);
    return ok ? 0 : 1;
}
