// The call log's link-time wraps: each records its call and, where the game needs a real
// result (pushes, files, the audio device, the video mode), passes the call on. Effects
// and music are recorded and not played, so the music's state follows the game's own
// start and halt calls. With XZ_CALL_LOG set, each line is also appended to that file.
#include "calls.h"

#include "../media_names.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

// Keeps one ordered list of text lines that every wrap feeds through call_note and tests read back
// with calls_starting. Each wrap writes its line before it passes the call on, so a request that
// SDL then refuses still shows in the log. The effect and music wraps answer by themselves; what
// the game hears about music comes from one flag, which starting and halting set and clear. That
// flag is separate from the log, so a test prepares both before it runs a screen.
std::vector<std::string> call_log;

// Survives call_log_clear, so a piece started in one test case still counts as playing in the next
// until a halt or calls_set_music_playing(0).
static int music_playing = 0;

void call_log_clear() { call_log.clear(); }

void call_note(const std::string &line) {
    call_log.push_back(line);
    static FILE *copy = nullptr;
    // The environment is read at the first note only. That opening empties an existing file, a
    // failed one is not tried again, and call_log_clear leaves the file's lines in place.
    static int opened = 0;
    if (!opened) {
        opened = 1;
        const char *path = getenv("XZ_CALL_LOG");
        if (path && *path) copy = fopen(path, "w");
    }
    if (copy) {
        fprintf(copy, "%s\n", line.c_str());
        // Flushed line by line, so the file is complete up to the last call even if the program
        // ends abnormally.
        fflush(copy);
    }
}

std::vector<std::string> calls_starting(const std::vector<std::string> &prefixes) {
    std::vector<std::string> out;
    for (const std::string &l : call_log)
        for (const std::string &p : prefixes)
            if (l.compare(0, p.size(), p) == 0) {
                out.push_back(l);
                // A line that matches several prefixes is taken once.
                break;
            }
    return out;
}

void calls_set_music_playing(int playing) { music_playing = playing; }

// Every file the game opens through SDL is logged as "open <name>".
static void note_open(const char *file) { call_note("open " + media_base_name(file)); }
// The comma expression installs the hook during static initialisation, before main; the bool
// exists only to make that happen.
[[maybe_unused]] static const bool open_noted = (media_on_open = note_open, true);

extern "C" {
// With --wrap=f the linker sends calls of f to __wrap_f and resolves __real_f to the library's f.
// It matches plain symbol names, hence extern "C".
void __real_SDL_UpdateRects(SDL_Surface *screen, int numrects, SDL_Rect *rects);
void __real_SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
int __real_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize);
int __real_Mix_AllocateChannels(int numchans);
SDL_Surface *__real_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
int __real_SDL_ShowCursor(int toggle);
int __real_SDL_SetAlpha(SDL_Surface *surface, Uint32 flag, Uint8 alpha);
void __real_SDL_WM_SetCaption(const char *title, const char *icon);

static std::string rect_line(Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    return "rect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
           std::to_string(h);
}

void __wrap_SDL_UpdateRects(SDL_Surface *screen, int numrects, SDL_Rect *rects) {
    for (int i = 0; i < numrects; i++)
        call_note(rect_line(rects[i].x, rects[i].y, rects[i].w, rects[i].h));
    __real_SDL_UpdateRects(screen, numrects, rects);
}

void __wrap_SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    // SDL takes four zeros as the whole surface.
    call_note(x == 0 && y == 0 && w == 0 && h == 0 ? std::string("screen") : rect_line(x, y, w, h));
    __real_SDL_UpdateRect(screen, x, y, w, h);
}

// Mix_PlayChannel is a macro over this function. The log shows the channel asked for, -1 from
// play_sound, while the returned 0 makes play_sound report a start.
int __wrap_Mix_PlayChannelTimed(int channel, Mix_Chunk *chunk, int loops, int) {
    call_note("snd " + media_name(chunk) + " " + std::to_string(channel) + " " + std::to_string(loops));
    return 0;
}

int __wrap_Mix_PlayMusic(Mix_Music *music, int loops) {
    call_note("mus " + media_name(music) + " " + std::to_string(loops));
    music_playing = 1;
    return 0;
}

int __wrap_Mix_VolumeMusic(int volume) {
    // A negative volume only queries the mixer, so it is not logged.
    if (volume >= 0) call_note("vol " + std::to_string(volume));
    return MIX_MAX_VOLUME;
}

int __wrap_Mix_PlayingMusic() { return music_playing; }

int __wrap_Mix_HaltMusic() {
    // Logged even when nothing plays, since halt_music does not check first.
    call_note("halt");
    music_playing = 0;
    return 0;
}

int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    char line[80];
    // The request in init gives "audio 44200 0x8010 2 4096".
    snprintf(line, sizeof line, "audio %d 0x%04x %d %d", frequency, format, channels, chunksize);
    call_note(line);
    return __real_Mix_OpenAudio(frequency, format, channels, chunksize);
}

int __wrap_Mix_AllocateChannels(int numchans) {
    call_note("channels " + std::to_string(numchans));
    return __real_Mix_AllocateChannels(numchans);
}

SDL_Surface *__wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    char line[80];
    snprintf(line, sizeof line, "video %d %d %d 0x%08x", width, height, bpp, (unsigned)flags);
    call_note(line);
    return __real_SDL_SetVideoMode(width, height, bpp, flags);
}

int __wrap_SDL_ShowCursor(int toggle) {
    call_note("cursor " + std::to_string(toggle));
    return __real_SDL_ShowCursor(toggle);
}

int __wrap_SDL_SetAlpha(SDL_Surface *surface, Uint32 flag, Uint8 alpha) {
    char line[80];
    snprintf(line, sizeof line, "alpha 0x%x %d", (unsigned)flag, alpha);
    call_note(line);
    return __real_SDL_SetAlpha(surface, flag, alpha);
}

void __wrap_SDL_WM_SetCaption(const char *title, const char *icon) {
    // A std::string must not be built from a null pointer, so a null title is logged as empty.
    call_note(std::string("caption ") + (title ? title : ""));
    __real_SDL_WM_SetCaption(title, icon);
}
}
