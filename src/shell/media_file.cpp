// The check before SDL's loaders open a file by its name.
#include "shell/media_file.h"

#include "shell/files.h"

int regular_media(const char *path) {
    char why[160];
    FILE *f = open_regular(path, why, sizeof why);
    if (!f) {
        SDL_SetError("%s", why);
        return 0;
    }
    fclose(f);
    return 1;
}

SDL_Surface *load_bmp(const char *path) { return regular_media(path) ? SDL_LoadBMP(path) : nullptr; }
