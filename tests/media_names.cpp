// The wraps of SDL_RWFromFile, Mix_LoadWAV_RW and Mix_LoadMUS that name each loaded effect
// and music by its file, shared by the golden trace and the call log.
#include "media_names.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstring>
#include <map>

// Each wrapper passes its call to the real function and, when that succeeds, stores the file's
// base name under the returned pointer. Effects take two steps: opening files the name under the
// SDL_RWops, and loading moves it to the chunk. Music is named in one.
void (*media_on_open)(const char *file) = nullptr;

static std::map<const void *, std::string> media_names;
static std::map<const void *, std::string> rw_names;

std::string media_name(const void *media) {
    if (!media) return "null";
    auto it = media_names.find(media);
    return it == media_names.end() ? "?" : it->second;
}

std::string media_base_name(const char *file) {
    const char *slash = strrchr(file, '/');
    return slash ? slash + 1 : file;
}

extern "C" {
SDL_RWops *__real_SDL_RWFromFile(const char *file, const char *mode);
Mix_Chunk *__real_Mix_LoadWAV_RW(SDL_RWops *src, int freesrc);
Mix_Music *__real_Mix_LoadMUS(const char *file);

SDL_RWops *__wrap_SDL_RWFromFile(const char *file, const char *mode) {
    if (media_on_open) media_on_open(file);
    SDL_RWops *rw = __real_SDL_RWFromFile(file, mode);
    if (rw) rw_names[rw] = media_base_name(file);
    return rw;
}

Mix_Chunk *__wrap_Mix_LoadWAV_RW(SDL_RWops *src, int freesrc) {
    std::string name = rw_names.count(src) ? rw_names[src] : "?";
    // Dropped even if loading fails: the address may return as a stream opened another way, which
    // must read as "?".
    rw_names.erase(src);
    Mix_Chunk *chunk = __real_Mix_LoadWAV_RW(src, freesrc);
    // Assigning overwrites, so an address reused after a free takes the new file's name.
    if (chunk) media_names[chunk] = name;
    return chunk;
}

Mix_Music *__wrap_Mix_LoadMUS(const char *file) {
    Mix_Music *music = __real_Mix_LoadMUS(file);
    if (music) media_names[music] = media_base_name(file);
    return music;
}
}
