// The pause panel over play: its keys, the state of the sound, and the level's way played
// from it with the paused game put back exactly as it was.
#include "play/pause.h"

#include <SDL.h>
#include <cstdio>
#include "play/actions_draw.h"
#include "play/ball_draw.h"
#include "play/game.h"
#include "play/record.h"
#include "play/run_state.h"
#include "play/step.h"
#include "play/tileset.h"
#include "play/upcalls.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/text.h"

enum {
    PANEL_X = PAUSE_PANEL_X,
    PANEL_Y = PAUSE_PANEL_Y,
    PANEL_W = PAUSE_PANEL_W,
    PANEL_H = PAUSE_PANEL_H,
    PANEL_FRAME = 3,
    PANEL_SOUND_Y = PAUSE_SOUND_Y
};

// The panel's last line, the state of the sound, drawn over its own band.
static void draw_sound_state() {
    SDL_Rect band = {PANEL_X + PANEL_FRAME, (Sint16)PANEL_SOUND_Y, PANEL_W - 2 * PANEL_FRAME, 24};
    SDL_FillRect(screen, &band, 0);
    put_text_centered(sound_muted ? "SOUND OFF" : "SOUND ON", PANEL_SOUND_Y,
                      sound_muted ? rgb(255, 0, 0) : rgb(0, 255, 255), 0);
    push_rect(band);
}

// Draws the pause panel: PAUSED, the level's number, name and code, the keys and the
// state of the sound.
static void draw_pause_panel() {
    SDL_Rect panel = {PANEL_X, PANEL_Y, PANEL_W, PANEL_H};
    SDL_FillRect(screen, &panel, SDL_MapRGB(screen->format, 0, 0, 238));
    SDL_Rect inside = {PANEL_X + PANEL_FRAME, PANEL_Y + PANEL_FRAME, PANEL_W - 2 * PANEL_FRAME,
                       PANEL_H - 2 * PANEL_FRAME};
    SDL_FillRect(screen, &inside, 0);
    const SDL_Color cyan = rgb(0, 255, 255);
    put_text_centered("PAUSED", PAUSE_TITLE_Y, white, 0);
    const char *name = level_name(curlevel - 1);
    snprintf(outtxt, sizeof outtxt, name[0] ? "LEVEL %02d  %s" : "LEVEL %02d", curlevel, name);
    put_text_centered(outtxt, PANEL_Y + 52, cyan, 0);
    snprintf(outtxt, sizeof outtxt, "CODE  %s", level_code(curlevel - 1));
    put_text_centered(outtxt, PANEL_Y + 77, cyan, 0);
    put_text_centered("P, PAUSE OR RETURN  play on", PANEL_Y + 115, white, 0);
    put_text_centered("ESCAPE  back to the menu", PANEL_Y + 140, white, 0);
    put_text_centered("M  sound on / off    F11  full screen", PANEL_Y + 165, white, 0);
    put_text_centered("W  watch the way through this level", PANEL_Y + 190, white, 0);
    push_rect(panel);
    draw_sound_state();
}

// The way being watched, and where it stands: the passes played and the next event.
static Replay way;
static uint32_t way_pass, way_next;
static int way_died;

static void draw_for_way() {
    paint_ball(&ball);
    update_level(&tileset);
    draw_actions_on(screen, &tileset);
}
static int way_frame() {
    end_action_frame();
    WaitFrame();
    return 0;  // the way has all the time it takes
}
static void way_lost() { way_died = 1; }
static const StepHooks way_hooks = {draw_for_way, draw_action, way_frame, way_lost, nullptr};

// The status line while the way plays.
static void draw_watching(int index) {
    SDL_Rect line = {0, 0, SCREEN_W, STATUS_LINE_H};
    SDL_FillRect(screen, &line, 0);
    snprintf(outtxt, sizeof outtxt, "WATCHING THE WAY OF LEVEL %02d     ESCAPE  back to the game", index + 1);
    put_text_centered(outtxt, 4, rgb(255, 255, 0), 0);
    push_rect(line);
}

int watch_way(int index) {
    char path[64], why[160];
    snprintf(path, sizeof path, "./data/way/level%d.xzr", index);
    if (!load_replay_file(path, &way, level_count(), why, sizeof why) || way.start_level != index) return 0;

    // Everything of the paused game that the way's play changes.
    static PlayState saved;
    save_play(&saved);
    const int saved_timer = timer, saved_phase = frame_count % TIMER_FRAMES;
    const SDL_Rect saved_ball = ball_drawn_rect();
    SDL_Surface *picture = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);

    load_newlevel(index, &level);
    ball.dx = 0;
    frame_count += ((int)way.timer_phase - frame_count % TIMER_FRAMES + TIMER_FRAMES) % TIMER_FRAMES;
    draw_watching(index);
    way_pass = way_next = 0;
    way_died = 0;
    while (!stop_requested && !way_died) {
        StepReport report;
        if (!play_step(&way_hooks, 0, &report)) break;  // the level is won
        way_pass++;
        // The way's steering of this pass, as the game would have taken it.
        if (way_next < way.count && way.events[way_next].poll == way_pass) {
            const ReplayEvent &e = way.events[way_next++];
            if (e.kind == REPLAY_RELEASE)
                ball.dx = 0;
            else if (e.kind == REPLAY_PRESS && (e.key == SDLK_LEFT || e.key == SDLK_RIGHT))
                ball.dx = e.key == SDLK_LEFT ? -1 : 1;
        }
        SDL_Event event;
        if (poll_event(&event) && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) break;
        if (way_pass > way.end_poll + 200) break;  // a way that never wins ends anyway
    }
    remove_all_actions();

    // The paused game as it was: its state, the timer where it stood in its cycle, and the
    // screen with the panel over it.
    restore_play(&saved);
    timer = saved_timer;
    frame_count += (saved_phase - frame_count % TIMER_FRAMES + TIMER_FRAMES) % TIMER_FRAMES;
    del_level_layer();
    if (picture) {
        SDL_BlitSurface(picture, nullptr, screen, nullptr);
        SDL_FreeSurface(picture);
    }
    set_ball_drawn_rect(&ball, saved_ball);
    push_screen();
    return 1;
}

// What lies under the panel, file-static so that a pause abandoned midway leaves it
// reachable; released by the next pause.
static SDL_Surface *under;

void pause_game() {
    pause_sounds();
    SDL_Rect panel = {PANEL_X, PANEL_Y, PANEL_W, PANEL_H};
    const SDL_PixelFormat *fmt = screen->format;
    free_surface(&under);
    under = SDL_CreateRGBSurface(SDL_SWSURFACE, PANEL_W, PANEL_H, fmt->BitsPerPixel, fmt->Rmask, fmt->Gmask,
                                 fmt->Bmask, fmt->Amask);
    if (under) {
        SDL_Rect from = panel;
        SDL_BlitSurface(screen, &from, under, nullptr);
    }
    draw_pause_panel();
    for (int paused = 1; paused && !stop_requested;) {
        SDL_Event event;
        if (!play_poll(&event, 1)) continue;
        if (event.type != SDL_KEYDOWN) continue;
        switch (event.key.keysym.sym) {
            case SDLK_p:
            case SDLK_PAUSE:
            case SDLK_RETURN:
                paused = 0;
                break;
            case SDLK_ESCAPE:
                done = 1;
                paused = 0;
                break;
            case SDLK_m:
                toggle_mute();
                draw_sound_state();
                break;
            case SDLK_w:
                // A replay being watched leaves it out: it changes nothing of the game.
                if (!playback) watch_way(curlevel - 1);
                break;
            default:
                break;
        }
    }
    if (under) {
        SDL_Rect to = panel;
        SDL_BlitSurface(under, nullptr, screen, &to);
        free_surface(&under);
    }
    push_rect(panel);
    resume_sounds();
}
