// The name entry after a lost or a won game: the prompt and the typed name, and the
// entry saved into the table under its lock at the place it has then.
#include "screens/name_entry.h"

#include <cstdio>
#include <cstring>
#include "play/game.h"
#include "screens/text_field.h"
#include "shell/clock.h"
#include "shell/input.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/text.h"

// Reads typed keys until Return into name (at most 19 characters), drawing it centred
// at y 470 on the game-over screen. 1 on Return, 0 when a stop was requested.
static int take_name(char name[100]) {
    TextField field;
    init_text_field(&field, 0, SCREEN_W, 470, rgb(0, 0, 238), 19);
    field.max_w = HIGHSCORE_SCORE_X - HIGHSCORE_NAME_X;  // the name ends before the score column
    // Keys pressed before the prompt appeared (a Return during the death picture) are
    // not the name's: they would store an empty name at once.
    flush_events();
    while (!stop_requested) {
        keep_music(mus_end, MUSIC_VOLUME_TITLE);
        draw_text_field(&field);

        SDL_Event event;
        if (!poll_event_idle(&event) || event.type != SDL_KEYDOWN) continue;
        int sym = event.key.keysym.sym;
        // Escape ends the entry as Return does, keeping what was typed.
        if (sym == SDLK_RETURN || sym == SDLK_ESCAPE) {
            memcpy(name, field.typed, sizeof field.typed);
            return 1;
        }
        text_field_key(&field, sym);
    }
    return 0;
}

int entered_place = -1;
char score_not_saved[200] = "";

int manage_score() {
    HighscoreEntry table[HIGHSCORE_ENTRIES];
    entered_place = -1;
    score_not_saved[0] = 0;
    read_highscores(highscore_file, table);
    int place = highscore_place(table, score);
    if (place == HIGHSCORE_ENTRIES) return 0;

    SDL_Color red = rgb(255, 0, 0);
    snprintf(outtxt, sizeof outtxt, "you made a highscore (#%d) ", place);
    put_text_centered(outtxt, 430, red, 1);
    put_text_centered("Enter your name ", 450, red, 1);

    char name[100];
    if (!take_name(name)) return 1;  // a stopped run saves nothing

    HighscoreEntry e;
    memset(&e, 0, sizeof e);
    memcpy(e.name, name, strnlen(name, sizeof e.name - 1));
    e.score = score;
    e.level = (int8_t)(curlevel & 0xFF);

    // The table is read again and the entry placed under the table's lock, so that another
    // game's entry saved while this name was typed stays; a failed save keeps the old
    // file whole and tells the player why.
    char why[160];
    if (save_highscore(highscore_file, &e, &place, why, sizeof why)) {
        entered_place = place;
    } else {
        snprintf(score_not_saved, sizeof score_not_saved, "the score could not be saved: %s", why);
        fprintf(stderr, "xzarnok: %s\n", score_not_saved);
    }
    return 1;
}
