// The name entry after a lost game: the place rule, the prompt and the typed name on
// the game-over screen, and the table written back with the new entry.
#include "screens/name_entry.h"

#include <cstring>
#include "play/game.h"
#include "screens/text_field.h"
#include "shell/clock.h"
#include "shell/input.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/text.h"

int highscore_place(const HighscoreEntry table[HIGHSCORE_ENTRIES], int points) {
    for (int k = 0; k < HIGHSCORE_ENTRIES; k++)
        if (table[k].score <= points) return k;
    return HIGHSCORE_ENTRIES;
}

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

int manage_score() {
    HighscoreEntry table[HIGHSCORE_ENTRIES];
    entered_place = -1;
    read_highscores(highscore_file, table);
    int place = highscore_place(table, score);
    if (place == HIGHSCORE_ENTRIES) return 0;

    SDL_Color red = rgb(255, 0, 0);
    snprintf(outtxt, sizeof outtxt, "you made a highscore (#%d) ", place);
    put_text_centered(outtxt, 430, red, 1);
    put_text_centered("Enter your name ", 450, red, 1);

    char name[100];
    if (!take_name(name)) return 1;  // a stopped run saves nothing

    for (int k = HIGHSCORE_ENTRIES - 1; k > place; k--)
        table[k] = table[k - 1];
    HighscoreEntry &e = table[place];
    memset(e.name, 0, sizeof e.name);
    memcpy(e.name, name, strnlen(name, sizeof e.name - 1));
    e.score = score;
    e.level = (int8_t)(curlevel & 0xFF);

    // A failed write keeps the old file whole; the game goes on as after a saved entry.
    write_highscores(highscore_file, table);
    entered_place = place;
    return 1;
}
