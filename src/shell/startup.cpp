// Start-up and shutdown: SDL, the text library, the audio device, the font, the
// window, and the shell's own media that live for the whole run.
#include "shell/startup.h"

#include <SDL_mixer.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "shell/display.h"
#include "shell/input.h"
#include "shell/media_file.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"

Uint32 flags = 0;
SDL_Surface *screen = nullptr;
TTF_Font *font = nullptr;
SDL_Surface *killed = nullptr;
// Requested, then obtained, audio parameters.
static int audio_rate = 0;
static Uint16 audio_format = 0;
static int audio_channels = 0;
int audio_open = 0;
void (*release_media)() = nullptr;

// Libraries opened so far, so that CleanUp after a failure shuts down only those.
static int sdl_up = 0;
static int ttf_up = 0;

void startup_fail(const char *file, const char *reason) {
    fprintf(stderr, "Couldn't load %s: %s\n", file, reason && *reason ? reason : "unreadable");
    CleanUp();
    exit(2);
}

SDL_Surface *load_required_bmp(const char *file) {
    SDL_Surface *s = load_bmp(file);
    if (!s) startup_fail(file, SDL_GetError());
    return s;
}

SDL_Surface *load_required_display_bmp(const char *file, int key, int alpha) {
    SDL_Surface *s = load_display_bmp(file, key, alpha);
    if (!s) startup_fail(file, SDL_GetError());
    return s;
}

// The window's icon for the task bar and the window switcher: the desktop icon, drawn on
// black, with black as transparent. It must be set before the video mode; a missing
// icon leaves the window without one.
static void set_window_icon() {
    SDL_Surface *icon = load_bmp("./data/art/icon.bmp");
    if (!icon) return;
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, SDL_MapRGB(icon->format, 0, 0, 0));
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

// The end of the program on a close request or a quit signal: everything shut down, as at
// the menu's Quit, then the exit status.
static void shut_down_and_exit(int status) {
    CleanUp();
    exit(status);
}

// 1 when the environment variable name holds something.
static int set_in_env(const char *name) {
    const char *v = getenv(name);
    return v && *v;
}

// With no display to open a window on and no video driver chosen, SDL 1.2.15 would draw
// the game as text in the terminal and sdl12-compat run it unseen: the game says so and
// ends instead.
static void refuse_without_display() {
    if (set_in_env("DISPLAY") || set_in_env("WAYLAND_DISPLAY") || set_in_env("SDL_VIDEODRIVER")) return;
    fprintf(stderr,
            "xzarnok: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
    exit(2);
}

void init() {
    audio_rate = 44200;
    audio_format = AUDIO_S16LSB;
    audio_channels = 2;

    // The settings the player left: full screen (as -fs asks too), and the sound below.
    load_settings();
    if (settings.fullscreen) flags = SDL_FULLSCREEN;

    refuse_without_display();
    prepare_display();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0) {
        fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        exit(2);
    }
    sdl_up = 1;
    end_program = shut_down_and_exit;
    catch_quit_signals();
    if (TTF_Init() < 0) {
        fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        SDL_Quit();
        exit(2);
    }
    ttf_up = 1;

    if (Mix_OpenAudio(audio_rate, audio_format, audio_channels, 4096) < 0) {
        fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
        audio_open = 0;
    } else {
        Mix_QuerySpec(&audio_rate, &audio_format, &audio_channels);
        printf("Opened audio at %d Hz %d bit %s\n", audio_rate, audio_format & 0xFF,
               audio_channels >= 2 ? "stereo" : "mono");
        fflush(stdout);
        Mix_AllocateChannels(4);
        audio_open = 1;
    }
    set_mute(settings.muted);

    SDL_WM_SetCaption("X-Zarnok", nullptr);
    set_window_icon();

    // 14 points at 96 dpi is an em of about 19 pixels; this SDL_ttf renders at 72 dpi. The
    // font is fixed-width (Liberation Mono Bold): 11 pixels a character at this size.
    const char *font_file = "./data/font/exlogo.ttf";
    font = regular_media(font_file) ? TTF_OpenFont(font_file, 14 * 96 / 72 + 1) : nullptr;
    // A damaged file may open and still have no glyphs to draw.
    if (!font || !measure_text_band()) startup_fail("./data/font/exlogo.ttf", SDL_GetError());

    if (!open_display(flags & SDL_FULLSCREEN ? 1 : 0)) {
        fprintf(stderr, "Couldn't set 800x600x16 video mode: %s\n", SDL_GetError());
        CleanUp();
        exit(2);
    }
    open_gamepad();
}

void load_shell_media() {
    load_sounds();
    killed = load_required_display_bmp("./data/art/killed.bmp", KEY_BLACK, 255);
}

void CleanUp() {
    if (release_media) release_media();
    if (audio_open) {
        free_sounds();
        Mix_CloseAudio();
        audio_open = 0;
    }
    free_surface(&killed);
    if (font) {
        TTF_CloseFont(font);
        font = nullptr;
    }
    if (ttf_up) {
        TTF_Quit();
        ttf_up = 0;
    }
    close_gamepad();
    close_display();
    if (sdl_up) {
        SDL_Quit();
        sdl_up = 0;
    }
}
