// The main menu: four buttons over the zoom star field, the hub from which the intro,
// a game, the code entry and the high-score table are run.
#include "screens/menu.h"

#include "effects/stars.h"
#include "play/game.h"
#include "screens/codes.h"
#include "screens/highscores.h"
#include "screens/intro_outro.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/media_file.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/text.h"

// The idle counter's start (the intro runs at once) and the value above which it runs.
enum { IDLE_START = 1000, IDLE_LIMIT = 500 };

// Runs the game from the level of the current code, with the music halted around it.
static void start_game() {
    curlevel = get_password_level();
    halt_music();
    play_game();
    halt_music();
}

// One entry of the menu: its button's pictures, selected and plain, with the images
// loaded from them, and what Return runs (null: leave the menu).
struct MenuEntry {
    const char *selected_file, *plain_file;
    void (*run)();
    SDL_Surface *selected, *plain;
};

// The entries from top to bottom; the images are loaded by each run of the menu.
static MenuEntry entries[] = {
    {"./data/art/start_1.bmp", "./data/art/start_2.bmp", start_game, nullptr, nullptr},
    {"./data/art/enter_1.bmp", "./data/art/enter_2.bmp", enter_code, nullptr, nullptr},
    {"./data/art/highscore_1.bmp", "./data/art/highscore_2.bmp", high_score, nullptr, nullptr},
    {"./data/art/quit_1.bmp", "./data/art/quit_2.bmp", nullptr, nullptr, nullptr},
};
enum { NUM_ENTRIES = sizeof entries / sizeof entries[0] };

// The rest of what one run of the menu loaded: kept file-static like the buttons, so
// that a run abandoned midway leaves them reachable, and released by the next run.
static SDL_Surface *menu_back;
static Mix_Chunk *jingle;

// Loads a button: pixel value 0 becomes its colour key, then it takes the screen's
// format. Null when the file cannot be loaded.
static SDL_Surface *load_button(const char *file) { return load_display_bmp(file, KEY_BLACK, 255); }

// Releases the background, the buttons in entry order, then the jingle.
static void release_menu() {
    free_surface(&menu_back);
    for (MenuEntry &e : entries) {
        free_surface(&e.selected);
        free_surface(&e.plain);
    }
    free_screen_sound(jingle);
    jingle = nullptr;
}

// The footer line above the key help of the background: the state of the sound and
// the key that switches it, drawn over its own band and not pushed.
enum { FOOTER_Y = MENU_FOOTER_Y, FOOTER_H = 24 };
static void draw_footer() {
    SDL_Rect band = {200, FOOTER_Y, 400, FOOTER_H};
    SDL_FillRect(screen, &band, 0);
    put_text_centered(sound_muted ? "SOUND OFF   (M for sound)" : "SOUND ON   (M to mute)", FOOTER_Y,
                      rgb(150, 160, 205), 0);
}

// The background and the footer over the whole screen, the buttons in the next pass
// through the redraw flag. The stars drawn before are forgotten, since the background
// now covers them.
static void repaint_menu(int *redraw) {
    if (menu_back) {
        SDL_Rect at = {0, 0, 0, 0};
        SDL_BlitSurface(menu_back, nullptr, screen, &at);
    }
    draw_footer();
    push_screen();
    bgfx_forget_drawn();
    *redraw = 1;
}

// Fresh stars and the menu drawn afresh.
static void restore_menu(int *redraw) {
    init_bgfx(0, 0, SCREEN_W, SCREEN_H);
    repaint_menu(redraw);
}

// Draws the four buttons, the selected one highlighted, each centred by the width of
// its selected image.
static void draw_buttons(int selection) {
    for (int i = 0; i < NUM_ENTRIES; i++) {
        const MenuEntry &e = entries[i];
        SDL_Surface *img = i == selection ? e.selected : e.plain;
        if (!img) continue;
        int w = e.selected ? e.selected->w : img->w;
        SDL_Rect at = {(Sint16)((SCREEN_W - w) / 2), (Sint16)(150 + 85 * i), 0, 0};
        SDL_Rect shown = {at.x, at.y, (Uint16)img->w, (Uint16)img->h};
        SDL_BlitSurface(img, nullptr, screen, &at);
        push_rect(shown);
    }
}

void main_menu() {
    release_menu();  // anything a run abandoned midway left behind
    jingle = load_screen_sound("./data/mus/wargame2.wav");
    menu_back = load_bmp("./data/art/main.bmp");
    for (MenuEntry &e : entries) {
        e.selected = load_button(e.selected_file);
        e.plain = load_button(e.plain_file);
    }

    int idle = IDLE_START;
    int selection = 0;
    int redraw = 1;
    int quit = 0;
    while (!quit && !stop_requested) {
        if (idle > IDLE_LIMIT) {
            SDL_ShowCursor(SDL_DISABLE);
            intro();
            restore_menu(&redraw);
            idle = 0;
        } else {
            idle++;
        }
        bgfx(BGFX_ZOOM, screen);
        WaitFrame();
        menu_jingle(jingle);
        keep_music(mus_title, MUSIC_VOLUME_TITLE);
        if (redraw) {
            draw_buttons(selection);
            redraw = 0;
        }
        SDL_Event e;
        if (!poll_event(&e)) continue;
        if (e.type != SDL_KEYDOWN) continue;
        idle = 0;
        switch (e.key.keysym.sym) {
            case SDLK_ESCAPE:
                quit = 1;
                break;
            case SDLK_UP:
                if (selection > 0) {
                    selection--;
                    redraw = 1;
                }
                break;
            case SDLK_DOWN:
                if (selection < NUM_ENTRIES - 1) {
                    selection++;
                    redraw = 1;
                }
                break;
            case SDLK_F1:
                how_to_play();
                restore_menu(&redraw);
                break;
            case SDLK_m:
                toggle_mute();
                repaint_menu(&redraw);
                break;
            case SDLK_RETURN:
                if (entries[selection].run) {
                    entries[selection].run();
                    restore_menu(&redraw);
                } else {
                    quit = 1;
                }
                break;
            default:
                break;
        }
    }
    release_menu();
}
