// The game loop: one game from the chosen level to its end, with the status line,
// deaths and restarts, the level-complete bonus, the cheat keys and the game-over screen.
#include "play/game.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include "play/actions_draw.h"
#include "play/ball_draw.h"
#include "play/step.h"
#include "play/tileset.h"
#include "play/upcalls.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/text.h"

// Play's effects, by their PLAY_* number, in the sound catalogue.
static Mix_Chunk **const play_sounds[NUM_PLAY_SOUNDS] = {&snd_bounce, &snd_hit, &snd_color, &snd_dissolve,
                                                         &snd_push};
static void hear(int sound) { play_sound(*play_sounds[sound]); }

void attach_play_sounds() { play_sound_hook = hear; }

// Draws picture centred on the screen and pushes its rectangle.
static void draw_centred(SDL_Surface *picture) {
    if (!picture || !screen) return;
    SDL_Rect at = {(Sint16)((SCREEN_W - picture->w) / 2), (Sint16)((SCREEN_H - picture->h) / 2),
                   (Uint16)picture->w, (Uint16)picture->h};
    SDL_Rect r = at;
    SDL_BlitSurface(picture, nullptr, screen, &r);
    push_rect(at);
}

// The status line's score and time fields, drawn and pushed at once.
static void draw_score_field() {
    snprintf(outtxt, sizeof outtxt, "SCORE: %06d  ", score);
    put_text(outtxt, 300, 4, white, 1);
}
static void draw_time_field() {
    snprintf(outtxt, sizeof outtxt, "TIME LEFT : %02d:%02d  ", timer / 60, timer % 60);
    put_text(outtxt, 600, 1, white, 1);
}

int load_newlevel(int index, Level *lvl) {
    del_level_layer();
    remove_all_actions();
    char name[64];
    snprintf(name, sizeof name, "./data/level/level%d.dat", index);
    load_level(name, lvl);  // an unreadable file leaves the level as it was
    draw_level(&tileset);
    ball.x = lvl->start_x;
    ball.y = lvl->start_y;
    ball.color = lvl->start_color;
    ball.dy = lvl->start_down ? 2 : -2;
    ball.drawn = 0;
    timer = 60 * lvl->minutes + lvl->seconds;
    push_screen();
    return 1;
}

void kill_zarnok() {
    play_sound(snd_kill);
    remove_all_actions();
    draw_centred(killed);
    // The pause reads no events: keys pressed meanwhile wait in the queue.
    for (int i = 0; i < DEATH_PAUSE_FRAMES; i++)
        WaitFrame();
    load_newlevel(curlevel - 1, &level);
    lives--;
}

void end_level() {
    Mix_Chunk *bing = load_screen_sound("./data/mus/bbing.wav");
    SDL_Surface *picture = load_display_bmp("./data/art/end_level.bmp", KEY_BLACK, 255);
    int panel_top = picture ? (SCREEN_H - picture->h) / 2 : SCREEN_H / 2 - NEXT_CODE_ROW;
    draw_centred(picture);
    SDL_FreeSurface(picture);
    // The next level's code on the panel's lower band, so that a player can note it.
    if (curlevel < level_count()) {
        snprintf(outtxt, sizeof outtxt, "NEXT: LEVEL %d, CODE %s", curlevel + 1, level_code(curlevel));
        put_text_centered(outtxt, panel_top + NEXT_CODE_ROW, rgb(0, 255, 255), 1);
    }
    // The remaining time turns into points, 5 seconds per frame.
    do {
        timer -= 5;
        if (timer > 0) score += 5;
        play_sound(bing);
        WaitFrame();
        if (timer < 0) timer = 0;
        draw_score_field();
        draw_time_field();
    } while (timer > 0);
    free_screen_sound(bing);
}

// The game-over screen, then the name entry or the wait for Escape with the end music.
static void game_over() {
    halt_music();
    draw_picture("./data/art/end_game.bmp");
    snprintf(outtxt, sizeof outtxt, "IN LEVEL %d", curlevel);
    put_text_centered(outtxt, 350, white, 0);
    snprintf(outtxt, sizeof outtxt, "with %d points ", score);
    put_text_centered(outtxt, 375, white, 0);
    snprintf(outtxt, sizeof outtxt, "levelpassword is %s", level_code(curlevel - 1));
    put_text_centered(outtxt, 400, white, 0);
    push_screen();
    if (offer_name_entry() == 0) wait_for_escape(&done, mus_end, MUSIC_VOLUME_TITLE);
    done = 1;
}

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
    push_rect(panel);
    draw_sound_state();
}

// What lies under the panel, file-static so that a pause abandoned midway leaves it
// reachable; released by the next pause.
static SDL_Surface *under;

// Holds everything the player can lose by (the ball, the animations, the timer and the
// music) under the pause panel until P, Pause or Return; Escape leaves for the menu. No
// frame is counted meanwhile, so play resumes exactly.

static void pause_game() {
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
        if (!poll_event_idle(&event)) continue;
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

// Frames left of the note that F1 saved the screen, shown in the status line's place.
static int note_frames = 0;

// Clears the status line (and pushes it) for its fields or the note to be drawn afresh.
static void clear_status_line() {
    SDL_Rect line = {0, 0, SCREEN_W, STATUS_LINE_H};
    if (screen) SDL_FillRect(screen, &line, 0);
    push_rect(line);
}

// Saves the screen as dump.bmp, then says in the status line whether it worked; the
// note covers the status fields until it ends, so the saved picture stays without it.
static void save_screenshot() {
    int saved = screen && SDL_SaveBMP(screen, "dump.bmp") == 0;
    clear_status_line();
    put_text_centered(saved ? "SCREENSHOT SAVED AS dump.bmp" : "THE SCREENSHOT COULD NOT BE SAVED", 4,
                      saved ? rgb(0, 255, 255) : rgb(255, 0, 0), 0);
    note_frames = NOTE_FRAMES;
}

// Ends the screenshot's note at once, if one is shown; 1 when one was.
static int end_note() {
    if (!note_frames) return 0;
    note_frames = 0;
    clear_status_line();
    return 1;
}

// 1 for the window losing the input focus or being iconified.
static int focus_lost(const SDL_Event &event) {
    return event.type == SDL_ACTIVEEVENT && !event.active.gain &&
           (event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE));
}

// The play keys; skip is set by the level-skip cheat.
static void handle_event(const SDL_Event &event, int *skip) {
    if (focus_lost(event)) {
        pause_game();
        return;
    }
    if (event.type == SDL_KEYUP) {
        ball.dx = 0;
        return;
    }
    if (event.type != SDL_KEYDOWN) return;
    switch (event.key.keysym.sym) {
        case SDLK_F1:
            save_screenshot();
            break;
        case SDLK_F2:
            if (cheat) *skip = 1;
            break;
        case SDLK_F5:
        case SDLK_F6:
        case SDLK_F7:
        case SDLK_F8:
        case SDLK_F9:
            if (cheat) ball.color = event.key.keysym.sym - SDLK_F5;
            break;
        case SDLK_F10:
            cheat = 1;
            break;
        case SDLK_ESCAPE:
            done = 1;
            break;
        case SDLK_LEFT:
            ball.dx = -1;
            break;
        case SDLK_RIGHT:
            ball.dx = 1;
            break;
        case SDLK_TAB:
            kill_zarnok();
            break;
        case SDLK_p:
        case SDLK_PAUSE:
            pause_game();
            break;
        case SDLK_m:
            toggle_mute();
            break;
        default:
            break;
    }
}

// The value each status field last showed; -1 draws the field in the next pass.
struct StatusShown {
    int lives, level, score, time;
};

// Redraws the status fields whose value changed, in the order lives, level, score, time.
static void draw_status(StatusShown *shown) {
    if (lives != shown->lives) {
        // The lives box with its two blanks reaches past x 120: it stops where the
        // level field starts, so that a redraw never covers the level's first letter.
        SDL_Rect lives_area = {0, 0, 120, 24};
        snprintf(outtxt, sizeof outtxt, "LIVES: %02d  ", lives);
        if (screen) SDL_SetClipRect(screen, &lives_area);
        put_text(outtxt, 1, 4, white, 1);
        if (screen) SDL_SetClipRect(screen, nullptr);
        shown->lives = lives;
    }
    if (curlevel != shown->level) {
        snprintf(outtxt, sizeof outtxt, "LEVEL: %02d  ", curlevel);
        put_text(outtxt, 120, 4, white, 1);
        shown->level = curlevel;
    }
    if (score != shown->score) {
        draw_score_field();
        shown->score = score;
    }
    if (timer != shown->time) {
        draw_time_field();
        shown->time = timer;
    }
}

// What the status line last showed, drawn afresh when all are -1.
static const StatusShown afresh = {-1, -1, -1, -1};
static StatusShown shown = afresh;

// The game's parts of a pass of play.
static void draw_ball_and_gates() {
    paint_ball(&ball);
    update_level(&tileset);
    draw_actions_on(screen, &tileset);
}

// The frame's end: the frame clock, the level music and the status line, which waits
// under the screenshot's note (when the note ends, every field is drawn again).
static int end_frame() {
    end_action_frame();
    WaitFrame();
    keep_level_music();
    if (note_frames && --note_frames == 0) {
        clear_status_line();
        shown = afresh;
    }
    if (!note_frames) draw_status(&shown);
    return timer <= 0;
}

// The level complete: the bonus, then the next level, or after the last one the outro,
// the name entry and the table, where the game ends.
static int complete_level() {
    if (end_note()) shown = afresh;
    end_level();
    if (curlevel == level_count()) {
        // A won game earns its place in the table as a lost one does, with the last
        // level's number: the name entry follows the outro on its screen.
        show_outro();
        offer_name_entry();
        done = 1;
        return 0;
    }
    load_newlevel(curlevel, &level);
    curlevel++;
    return 1;
}

static const StepHooks game_hooks = {draw_ball_and_gates, draw_action, end_frame, kill_zarnok,
                                     complete_level};

void play_game() {
    int pad_was = gamepad_steers(1);
    note_frames = 0;
    done = 0;
    lives = START_LIVES;
    score = 0;
    if (screen) SDL_FillRect(screen, nullptr, 0);
    load_newlevel(curlevel, &level);
    curlevel++;
    shown = afresh;
    int skip = 0;

    while (!done && !stop_requested) {
        // The pass up to its input; a game that ended in it (the last level) stops here.
        StepReport report;
        if (!play_step(&game_hooks, skip, &report)) continue;
        if (report.won) skip = 0;

        SDL_Event event;
        if (poll_event(&event)) handle_event(event, &skip);

        if (lives < 0) game_over();
    }
    gamepad_steers(pad_was);
}
