// The media of the whole run: loaded above the shell and play, so that the shell needs
// to know nothing of play's tiles and ball.
#include "app/media.h"

#include "play/actions_draw.h"
#include "play/ball_draw.h"
#include "play/game.h"
#include "play/tileset.h"
#include "shell/startup.h"

// Releases play's start-up media and the caches built from them; run by CleanUp.
static void free_play_media() {
    free_Tileset(&tileset);
    free_Ballstruct(&ball);
    del_level_layer();
    free_action_copies();
}

int load_media() {
    // Set first, so that a start-up failure part-way frees what was loaded.
    release_media = free_play_media;
    load_shell_media();
    load_tileset(0, &tileset);
    init_Ballstruct(&ball);
    attach_play_sounds();
    return 1;
}
