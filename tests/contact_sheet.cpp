// xzcontact: draws every screen of the game headless, through the real screen loops with
// scripted keys, and lays the pictures out at half size, each with a caption, on one sheet.
// Usage: xzcontact <sheet.bmp>   (run in the build directory, where ./data lies)
#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "harness.h"
#include "play/game.h"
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

// Keeps a copy of the screen as it is now.
void take(const std::string &caption) {
    SDL_Surface *copy = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
    if (copy) shots.push_back({caption, copy});
}

// Runs body with the timeline and keeps the screen at frame `at`.
void shoot(const std::string &caption, const std::function<void()> &body, const Timeline &t, int at) {
    done = 0;
    harness_run(body, t, at, [&] { take(caption); });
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

void draw_all() {
    const char *entries[] = {"START GAME", "ENTER CODE", "HIGHSCORES", "QUIT"};

    shoot("intro: title page", intro, {}, 120);
    shoot("intro: how to play", intro, {}, 600);
    shoot("intro: the story", intro, {}, 1100);
    for (int n = 0; n < 4; n++)
        shoot(std::string("menu: ") + entries[n] + " selected", main_menu, menu_to(n), 40);
    shoot("menu: F1, how to play", main_menu, {press(2, SDLK_SPACE), press(10, SDLK_F1)}, 20);

    Timeline code;
    type(&code, 5, "lantern");
    shoot("code entry: a code typed", enter_code, code, 30);
    code.push_back(press(30, SDLK_RETURN));
    shoot("code entry: a known code", enter_code, code, 40);
    curpasswd[0] = 0;
    Timeline unknown;
    type(&unknown, 5, "xyzzy");
    unknown.push_back(press(20, SDLK_RETURN));
    shoot("code entry: an unknown code", enter_code, unknown, 30);
    curpasswd[0] = 0;

    shoot("high scores after the fade", high_score, {}, 150);

    // Level 1 in play, the death picture, the level-complete panel.
    curlevel = 0;
    shoot("level 1 in play", play_game, {press(5, SDLK_RIGHT), release(60, SDLK_RIGHT)}, 120);
    curlevel = 0;
    shoot("a ball lost", play_game, {press(20, SDLK_TAB)}, 60);
    curlevel = 0;
    shoot("level complete", play_game, {press(5, SDLK_F10), press(10, SDLK_F2)}, 14);

    // Game over with no place (score 0), and with one: six levels skipped for their bonus.
    Timeline lost;
    curlevel = 0;
    give_up_all(&lost, 10);
    shoot("game over, no place", play_game, lost, 700);
    Timeline placed = {press(5, SDLK_F10)};
    for (int i = 0; i < 6; i++)
        placed.push_back(press(10 + 60 * i, SDLK_F2));
    give_up_all(&placed, 400);
    type(&placed, 1100, "nightjarjuniperpipy");
    curlevel = 0;
    shoot("game over, name entry", play_game, placed, 1160);

    shoot("the outro", outro, {}, 5);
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
    draw_all();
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
