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
#include "shell/sound.h"
#include "shell/startup.h"

enum { NUM_ENTRIES = 4, ENTRY_START = 0, ENTRY_CODE = 1, ENTRY_HIGHSCORE = 2, ENTRY_QUIT = 3 };
// The idle counter's start (the intro runs at once) and the value above which it runs.
enum { IDLE_START = 1000, IDLE_LIMIT = 500 };

// What one run of the menu loaded: kept file-static so that a run abandoned midway
// leaves them reachable, and released by the next run if need be.
static SDL_Surface *menu_back;
static SDL_Surface *entry_selected[NUM_ENTRIES], *entry_plain[NUM_ENTRIES];
static Mix_Chunk *jingle;

static const char *const selected_files[NUM_ENTRIES] = {"./data/art/start_1.bmp", "./data/art/enter_1.bmp",
                                                        "./data/art/highscore_1.bmp",
                                                        "./data/art/quit_1.bmp"};
static const char *const plain_files[NUM_ENTRIES] = {"./data/art/start_2.bmp", "./data/art/enter_2.bmp",
                                                     "./data/art/highscore_2.bmp", "./data/art/quit_2.bmp"};

// Loads a button: pixel value 0 becomes its colour key, then it takes the screen's
// format. Null when the file cannot be loaded.
static SDL_Surface *load_button(const char *file) { return load_display_bmp(file, KEY_BLACK, 255); }

static void free_surface(SDL_Surface **s) {
    if (*s) SDL_FreeSurface(*s);
    *s = nullptr;
}

// Releases the background, the buttons in entry order, then the jingle.
static void release_menu() {
    free_surface(&menu_back);
    for (int i = 0; i < NUM_ENTRIES; i++) {
        free_surface(&entry_selected[i]);
        free_surface(&entry_plain[i]);
    }
    free_screen_sound(jingle);
    jingle = nullptr;
}

// Fresh stars, the background over the whole screen; the buttons follow in the next
// pass through the redraw flag.
static void restore_menu(int *redraw) {
    init_bgfx(0, 0, SCREEN_W, SCREEN_H);
    if (menu_back) {
        SDL_Rect at = {0, 0, 0, 0};
        SDL_BlitSurface(menu_back, nullptr, screen, &at);
    }
    push_screen();
    *redraw = 1;
}

// Draws the four buttons, the selected one highlighted, each centred by the width of
// its selected image.
static void draw_buttons(int selection) {
    for (int i = 0; i < NUM_ENTRIES; i++) {
        SDL_Surface *img = i == selection ? entry_selected[i] : entry_plain[i];
        if (!img) continue;
        int w = entry_selected[i] ? entry_selected[i]->w : img->w;
        SDL_Rect at = {(Sint16)((SCREEN_W - w) / 2), (Sint16)(150 + 85 * i), 0, 0};
        SDL_Rect shown = {at.x, at.y, (Uint16)img->w, (Uint16)img->h};
        SDL_BlitSurface(img, nullptr, screen, &at);
        push_rect(shown);
    }
}

// Runs the game from the level of the current code, with the music halted around it.
static void start_game() {
    curlevel = get_password_level();
    if (audio_open) halt_music();
    play_game();
    if (audio_open) halt_music();
}

void main_menu() {
    release_menu();  // anything a run abandoned midway left behind
    jingle = load_screen_sound("./data/mus/wargame2.wav");
    menu_back = SDL_LoadBMP("./data/art/main.bmp");
    for (int i = 0; i < NUM_ENTRIES; i++) {
        entry_selected[i] = load_button(selected_files[i]);
        entry_plain[i] = load_button(plain_files[i]);
    }

    int idle = IDLE_START;
    int selection = ENTRY_START;
    int redraw = 1;
    int quit = 0;
    while (!quit) {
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
        if (audio_open) {
            menu_jingle(jingle);
            keep_music(mus_title, MUSIC_VOLUME_TITLE);
        }
        if (redraw) {
            draw_buttons(selection);
            redraw = 0;
        }
        SDL_Event e;
        if (!poll_event(&e)) continue;
        if (e.type == SDL_QUIT) quit = 1;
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
            case SDLK_RETURN:
                if (selection == ENTRY_START)
                    start_game();
                else if (selection == ENTRY_CODE)
                    enter_code();
                else if (selection == ENTRY_HIGHSCORE)
                    high_score();
                else
                    quit = 1;
                if (!quit) restore_menu(&redraw);
                break;
            default:
                break;
        }
    }
    release_menu();
}
