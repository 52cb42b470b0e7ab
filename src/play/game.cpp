// The game loop: one game from the chosen level to its end, with the status line,
// deaths and restarts, the level-complete bonus, the cheat keys and the game-over screen.
#include "play/game.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include "play/actions_draw.h"
#include "play/ball_draw.h"
#include "play/pause.h"
#include "play/record.h"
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

// Ends the recording of the game, if one is made, and keeps it with the level in play.
static void end_game_recording() { end_recording(score, curlevel, table_holds); }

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
    // A replay shows the screen and ends there: it never writes the table.
    if (!playback && offer_name_entry() == 0) wait_for_escape(&done, mus_end, MUSIC_VOLUME_TITLE);
    done = 1;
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

// What the status line last showed, drawn afresh when all are -1, and whether it shows
// the replay's mark.
static const StatusShown afresh = {-1, -1, -1, -1};
static StatusShown shown = afresh;
static int mark_shown = 0;

// The status line drawn afresh in the next frame: every field, and the replay's mark.
static void status_afresh() {
    shown = afresh;
    mark_shown = 0;
}

// Where the replay's mark stands, between the score and the time.
enum { REPLAY_MARK_X = 490 };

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
        status_afresh();
    }
    if (!note_frames) draw_status(&shown);
    if (playback && !note_frames && !mark_shown) {
        put_text("REPLAY", REPLAY_MARK_X, 4, rgb(255, 255, 0), 1);
        mark_shown = 1;
    }
    return timer <= 0;
}

// The level complete: the bonus, then the next level, or after the last one the outro,
// the name entry and the table, where the game ends.
static int complete_level() {
    if (end_note()) status_afresh();
    end_level();
    if (curlevel == level_count()) {
        // A won game earns its place in the table as a lost one does, with the last
        // level's number: the name entry follows the outro on its screen. A replay shows
        // the outro and ends there.
        end_game_recording();
        show_outro(!playback);
        if (!playback) offer_name_entry();
        done = 1;
        return 0;
    }
    load_newlevel(curlevel, &level);
    curlevel++;
    return 1;
}

static const StepHooks game_hooks = {draw_ball_and_gates, draw_action, end_frame, kill_zarnok,
                                     complete_level};

// The program's end while a game is recorded: the game's keys so far are kept first.
static void (*end_without_recording)(int status) = nullptr;
static void end_with_recording(int status) {
    end_game_recording();
    if (end_without_recording) end_without_recording(status);
}

// One game from level index curlevel with the lives and score given.
static void run_game(int start_lives, int start_score) {
    int pad_was = gamepad_steers(1);
    note_frames = 0;
    done = 0;
    lives = start_lives;
    score = start_score;
    start_recording(curlevel, lives, score);
    end_without_recording = end_program;
    end_program = end_with_recording;
    if (screen) SDL_FillRect(screen, nullptr, 0);
    load_newlevel(curlevel, &level);
    curlevel++;
    status_afresh();
    int skip = 0;

    while (!done && !stop_requested) {
        // The pass up to its input; a game that ended in it (the last level) stops here.
        StepReport report;
        if (!play_step(&game_hooks, skip, &report)) continue;
        if (report.won) skip = 0;

        SDL_Event event;
        if (play_poll(&event, 0)) handle_event(event, &skip);

        if (lives < 0) {
            end_game_recording();
            game_over();
        }
    }
    end_game_recording();
    end_program = end_without_recording;
    gamepad_steers(pad_was);
}

void play_game() { run_game(START_LIVES, 0); }

// How long the last screen of a replay stays: about three seconds at the game's pace.
enum { REPLAY_LAST_FRAMES = 192 };

int watch_replay(const Replay *r) {
    curlevel = r->start_level;
    start_playback(r);
    run_game(r->lives, r->score);
    stop_playback();
    frame_ms = FRAME_MS;
    // The last screen stays, until Escape.
    for (int f = 0; f < REPLAY_LAST_FRAMES && !stop_requested; f++) {
        WaitFrame();
        SDL_Event event;
        if (poll_event(&event) && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) break;
    }
    return 1;
}
