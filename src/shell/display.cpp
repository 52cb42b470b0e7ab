// The display: the video mode in a window (of any size the player gives it) or full
// screen, and the frame's collected pushes, which copy the picture's changed rectangles
// onto the video surface, enlarged by a whole factor or sharp-filtered to fill it, and
// send them in one call, merged where they are many.
#include "shell/display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "shell/scaler.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/text.h"
#include "shell/window_place.h"

long display_calls = 0;
SDL_Surface *display_surface = nullptr;
int window_scale = 1;
int display_fullscreen = 0;
int display_factor = 1;
int display_x = 0, display_y = 0;
int display_w = SCREEN_W, display_h = SCREEN_H;
int scale_whole_only = 0;

enum { MAX_SCALE = 16 };
// Room a window leaves on the desktop for panels, the title bar and the borders.
enum { DESKTOP_ROOM_W = 32, DESKTOP_ROOM_H = 96 };

enum { MAX_PENDING = 4096 };
static SDL_Rect pending[MAX_PENDING];
static int num_pending = 0;
// The rectangles of the last flush in display_surface's coordinates.
static SDL_Rect shown[MAX_PENDING];

// The desktop's size, read before the first video mode changes what SDL reports.
static int desktop_w = 0, desktop_h = 0;

int fit_window_scale(int w, int h) {
    int f = 1;
    while (f < MAX_SCALE && SCREEN_W * (f + 1) <= w - DESKTOP_ROOM_W &&
           SCREEN_H * (f + 1) <= h - DESKTOP_ROOM_H)
        f++;
    return f;
}

int scale_from_env(const char *value) {
    if (!value || !*value) return 0;
    char *end = nullptr;
    long n = strtol(value, &end, 10);
    if (*end || n < 1 || n > MAX_SCALE) return 0;
    return (int)n;
}

int scale_setting(const char *value) {
    int n = scale_from_env(value);
    if (n || !value || !*value) return n;
    // The value as the player wrote it, on one line: at most 24 characters, each one
    // that does not print shown as '?'.
    char printable[25];
    size_t k = 0;
    for (; value[k] && k < sizeof printable - 1; k++)
        printable[k] = value[k] >= ' ' && value[k] < 127 ? value[k] : '?';
    printable[k] = 0;
    fprintf(
        stderr,
        "xzarnok: XZARNOK_SCALE=%s%s is not a factor from 1 to %d; the window takes the largest that fits\n",
        printable, value[k] ? "..." : "", MAX_SCALE);
    return 0;
}

// How the picture lies on the video surface, and the sharp filter's axes when it is filled
// to a size between whole factors.
static Placement placement = {0, 0, SCREEN_W, SCREEN_H, 1};
static SharpAxis axis_x, axis_y;

// Lays the picture onto the surface s: where, how large, and at which factor.
static void place_on(SDL_Surface *s, int whole_only) {
    placement = place_picture(SCREEN_W, SCREEN_H, s->w, s->h, whole_only);
    if (!placement.factor) {
        build_sharp_axis(&axis_x, SCREEN_W, placement.w);
        build_sharp_axis(&axis_y, SCREEN_H, placement.h);
    }
    display_factor = placement.factor;
    display_x = placement.x;
    display_y = placement.y;
    display_w = placement.w;
    display_h = placement.h;
}

// Copies the given rectangles of screen onto the display; fills shown with where they
// landed. Returns 0 when there is no display to copy to.
static int copy_to_display(const SDL_Rect *rects, int n) {
    if (!display_surface || !screen || display_surface == screen) return display_surface != nullptr;
    if (SDL_MUSTLOCK(display_surface) && SDL_LockSurface(display_surface) < 0) return 0;
    for (int i = 0; i < n; i++) {
        PixRect r = {rects[i].x, rects[i].y, rects[i].w, rects[i].h};
        PixRect to =
            scale_to((const uint8_t *)screen->pixels, screen->pitch, r, (uint8_t *)display_surface->pixels,
                     display_surface->pitch, placement, &axis_x, &axis_y);
        shown[i].x = (Sint16)to.x;
        shown[i].y = (Sint16)to.y;
        shown[i].w = (Uint16)to.w;
        shown[i].h = (Uint16)to.h;
    }
    if (SDL_MUSTLOCK(display_surface)) SDL_UnlockSurface(display_surface);
    return 1;
}

// Whether the bounding box of a and b is at most MERGE_WASTE pixels larger than the two
// together; if so it is put in both.
static int worth_merging(const SDL_Rect &a, const SDL_Rect &b, SDL_Rect *both) {
    int x1 = a.x < b.x ? a.x : b.x, y1 = a.y < b.y ? a.y : b.y;
    int x2 = a.x + a.w > b.x + b.w ? a.x + a.w : b.x + b.w;
    int y2 = a.y + a.h > b.y + b.h ? a.y + a.h : b.y + b.h;
    long box = (long)(x2 - x1) * (y2 - y1), parts = (long)a.w * a.h + (long)b.w * b.h;
    if (box - parts > MERGE_WASTE) return 0;
    *both = {(Sint16)x1, (Sint16)y1, (Uint16)(x2 - x1), (Uint16)(y2 - y1)};
    return 1;
}

int merge_pushes(SDL_Rect *rects, int n) {
    if (n <= MERGE_ABOVE) return n;
    // Each request costs the display more than a few pixels do, and each pixel pushed is
    // converted and copied: in the order pushed, a rectangle joins one of the last few
    // kept when their bounding box wastes few pixels (a star's old and new place, the
    // letters of a line). Sorting first was measured dearer than what it found.
    enum { LOOK_BACK = 8 };
    int kept = 0;
    for (int i = 0; i < n; i++) {
        if (!rects[i].w || !rects[i].h) continue;
        int joined = 0;
        for (int k = kept - 1; k >= 0 && k >= kept - LOOK_BACK && !joined; k--)
            joined = worth_merging(rects[k], rects[i], &rects[k]);
        if (!joined) rects[kept++] = rects[i];
    }
    return kept;
}

void push_rect(const SDL_Rect &r) {
    if (!screen) return;
    // Clip to the screen: SDL_UpdateRects expects rectangles inside the surface.
    int x1 = r.x, y1 = r.y, x2 = r.x + (int)r.w, y2 = r.y + (int)r.h;
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > screen->w) x2 = screen->w;
    if (y2 > screen->h) y2 = screen->h;
    if (x2 <= x1 || y2 <= y1) return;
    if (num_pending == MAX_PENDING) flush_pushes();
    SDL_Rect &p = pending[num_pending++];
    p.x = (Sint16)x1;
    p.y = (Sint16)y1;
    p.w = (Uint16)(x2 - x1);
    p.h = (Uint16)(y2 - y1);
}

void push_screen() {
    num_pending = 0;
    if (!screen) return;
    SDL_Rect all = {0, 0, (Uint16)screen->w, (Uint16)screen->h};
    if (!copy_to_display(&all, 1)) return;
    if (display_surface == screen || (shown[0].w == display_surface->w && shown[0].h == display_surface->h))
        SDL_UpdateRect(display_surface, 0, 0, 0, 0);
    else
        SDL_UpdateRect(display_surface, shown[0].x, shown[0].y, shown[0].w, shown[0].h);
    display_calls++;
}

void flush_pushes() {
    if (num_pending == 0 || !screen) {
        num_pending = 0;
        return;
    }
    if (copy_to_display(pending, num_pending)) {
        // The rectangles were copied exactly; many small ones reach the display merged
        // into a few larger ones, which show the same picture: the video surface outside the
        // copies holds what is already shown.
        int n = display_surface == screen ? num_pending : merge_pushes(shown, num_pending);
        SDL_UpdateRects(display_surface, n, display_surface == screen ? pending : shown);
        display_calls++;
    }
    num_pending = 0;
}

int pending_pushes() { return num_pending; }

int draw_picture(const char *file) {
    out = SDL_LoadBMP(file);
    if (!out) return 0;
    if (screen) {
        SDL_Rect at = {0, 0, 0, 0};
        SDL_BlitSurface(out, nullptr, screen, &at);
    }
    SDL_FreeSurface(out);
    out = nullptr;
    return 1;
}

int blit_copy(SDL_Surface *image, SDL_Rect *area, SDL_Surface *target, SDL_Rect *at) {
    if (!image || !target || image == target || !image->pixels || !target->pixels || image->locked ||
        target->locked || SDL_MUSTLOCK(image) || SDL_MUSTLOCK(target) ||
        (image->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)))
        return SDL_BlitSurface(image, area, target, at);
    const SDL_PixelFormat *sf = image->format, *df = target->format;
    if (sf->BytesPerPixel < 2 || sf->BitsPerPixel != df->BitsPerPixel ||
        sf->BytesPerPixel != df->BytesPerPixel || sf->Rmask != df->Rmask || sf->Gmask != df->Gmask ||
        sf->Bmask != df->Bmask || sf->Amask != df->Amask)
        return SDL_BlitSurface(image, area, target, at);
    int sx = area ? area->x : 0, sy = area ? area->y : 0;
    int w = area ? area->w : image->w, h = area ? area->h : image->h;
    int dx = at ? at->x : 0, dy = at ? at->y : 0;
    const SDL_Rect &clip = target->clip_rect;
    // Only a copy that lies wholly inside both surfaces and the clip rectangle: SDL's
    // clipping rules stay SDL's.
    if (w <= 0 || h <= 0 || sx < 0 || sy < 0 || sx + w > image->w || sy + h > image->h || dx < clip.x ||
        dy < clip.y || dx + w > clip.x + clip.w || dy + h > clip.y + clip.h)
        return SDL_BlitSurface(image, area, target, at);
    const int bpp = sf->BytesPerPixel;
    const Uint8 *row_from = (const Uint8 *)image->pixels + sy * image->pitch + sx * bpp;
    Uint8 *row_to = (Uint8 *)target->pixels + dy * target->pitch + dx * bpp;
    for (int row = 0; row < h; row++, row_from += image->pitch, row_to += target->pitch)
        memcpy(row_to, row_from, (size_t)w * bpp);
    if (at) {
        at->w = (Uint16)w;
        at->h = (Uint16)h;
    }
    return 0;
}

// The value of the pixel at the top-left corner of s, in s's own format.
static Uint32 corner_pixel(SDL_Surface *s) {
    Uint32 key = 0;
    if (SDL_LockSurface(s) == 0) {
        const Uint8 *p = (const Uint8 *)s->pixels;
        for (int i = 0; i < s->format->BytesPerPixel; i++)
            key |= (Uint32)p[i] << (8 * i);
        SDL_UnlockSurface(s);
    }
    return key;
}

SDL_Surface *load_display_bmp(const char *file, int key, int alpha) {
    SDL_Surface *raw = SDL_LoadBMP(file);
    if (!raw) return nullptr;
    if (key != KEY_NONE)
        SDL_SetColorKey(raw, SDL_SRCCOLORKEY | SDL_RLEACCEL, key == KEY_TOP_LEFT ? corner_pixel(raw) : 0);
    if (alpha < 255) SDL_SetAlpha(raw, SDL_SRCALPHA, (Uint8)alpha);
    SDL_Surface *converted = SDL_DisplayFormat(raw);
    SDL_FreeSurface(raw);
    return converted;
}

// Whether the game has shown a window yet, and where its frame stood before it last went
// full screen (known is 0 when that could not be read).
static struct { int windowed, known, x, y; } window_place;

// A window that leaves full screen goes back where it stood, or to the middle of the
// desktop when it never stood anywhere (a game started full screen): both runtimes would
// leave it to the window manager, which may put it in the corner. SDL 1.2.15 places it
// where SDL_VIDEO_WINDOW_POS says when it sets the mode; sdl12-compat reads that only
// when it makes the window, so the window is moved after the mode (set_mode). 1 when it
// chose a place (window_place.x, y) for this mode.
static int place_window_for(int fullscreen) {
    if (fullscreen && display_surface && !display_fullscreen) {
        window_place.known = window_frame_position(&window_place.x, &window_place.y);
        return 0;
    }
    if (fullscreen || !display_surface || !display_fullscreen) return 0;
    if (!window_place.windowed || !window_place.known) {
        window_place.x = (desktop_w - SCREEN_W * window_scale) / 2;
        window_place.y = (desktop_h - SCREEN_H * window_scale) / 2;
        if (window_place.x < 0) window_place.x = 0;
        if (window_place.y < 0) window_place.y = 0;
    }
    char at[32];
    snprintf(at, sizeof at, "%d,%d", window_place.x, window_place.y);
    setenv("SDL_VIDEO_WINDOW_POS", at, 1);
    return 1;
}

// Sets the video mode for a window at window_scale or the desktop's full screen, and
// the factor and offset the pushes apply. Returns the new surface, or null.
// The window's size as the player made it by resizing; 0 x 0 while it keeps its first size.
static int window_w = 0, window_h = 0;

static SDL_Surface *set_mode(int fullscreen) {
    int w = SCREEN_W * window_scale, h = SCREEN_H * window_scale;
    int sized = !fullscreen && window_w > 0 && window_h > 0;
    if (sized) {
        w = window_w;
        h = window_h;
    }
    if (!fullscreen && runtime_scaling) {
        // sdl12-compat enlarges an 800x600 window itself (nearest neighbour), which costs
        // less than our copy into a larger surface; it reads the factor at each mode.
        // A window the player resized is drawn into at its own size, as full screen is.
        char factor[8];
        snprintf(factor, sizeof factor, "%d", sized ? 1 : window_scale);
        setenv("SDL12COMPAT_WINDOW_SCALING", factor, 1);
        if (!sized) w = SCREEN_W, h = SCREEN_H;
    }
    if (fullscreen) {
        // The desktop's own resolution: the monitor keeps its mode.
        if (desktop_w >= SCREEN_W && desktop_h >= SCREEN_H) {
            w = desktop_w;
            h = desktop_h;
        } else {
            w = SCREEN_W;
            h = SCREEN_H;
        }
    }
    int placed = place_window_for(fullscreen);
    SDL_Surface *s = SDL_SetVideoMode(w, h, SCREEN_BPP, fullscreen ? SDL_FULLSCREEN : SDL_RESIZABLE);
    if (placed) unsetenv("SDL_VIDEO_WINDOW_POS");
    if (!s) return nullptr;
    // sdl12-compat reads the place only when it makes the window: it is asked for here.
    if (placed && runtime_scaling) window_move_frame(window_place.x, window_place.y);
    if (!fullscreen) window_place.windowed = 1;
    // A window of its first size shows the picture at its whole factor; a resized window
    // and full screen take the largest picture that fits, in the scale mode.
    place_on(s, scale_whole_only || !(fullscreen || sized));
    // The border around a centred picture stays black.
    if (s->w != display_w || s->h != display_h) SDL_FillRect(s, nullptr, 0);
    return s;
}

int resize_window(int w, int h) {
    if (!display_surface || display_fullscreen || w < 1 || h < 1) return 0;
    if (w == display_surface->w && h == display_surface->h) return 1;
    window_w = w;
    window_h = h;
    return set_display_mode(0);
}

int set_display_mode(int fullscreen) {
    int was = display_fullscreen, wanted = fullscreen, opened = display_surface != nullptr;
    SDL_Surface *s = set_mode(fullscreen);
    if (!s && opened) s = set_mode(was), fullscreen = was;
    display_surface = s;
    if (!s) return 0;
    display_fullscreen = fullscreen;
    flags = fullscreen ? SDL_FULLSCREEN : 0;
    if (!screen) {
        // The picture every screen draws into, in the display's own pixel format.
        const SDL_PixelFormat *fmt = s->format;
        screen = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, SCREEN_BPP, fmt->Rmask, fmt->Gmask,
                                      fmt->Bmask, fmt->Amask);
        if (!screen) return 0;
        SDL_FillRect(screen, nullptr, 0);
    }
    if (opened) {
        // The new mode shows the picture as it was, with its black border.
        num_pending = 0;
        SDL_Rect all = {0, 0, SCREEN_W, SCREEN_H};
        copy_to_display(&all, 1);
        SDL_UpdateRect(s, 0, 0, 0, 0);
        display_calls++;
    }
    return display_fullscreen == wanted;
}

void set_desktop_size(int w, int h) {
    desktop_w = w;
    desktop_h = h;
}

int runtime_scaling = 0;

int runtime_can_scale() {
    // sdl12-compat calls itself 1.2.50 and later; SDL 1.2.15 has no scaling of its own.
    const SDL_version *v = SDL_Linked_Version();
    return v && v->major == 1 && v->minor == 2 && v->patch >= 50;
}

void prepare_display() {
    // sdl12-compat takes its scaling method when it starts.
    if (runtime_can_scale()) setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 1);
}

int open_display(int fullscreen) {
    runtime_scaling = runtime_can_scale();
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    if (info) {
        desktop_w = info->current_w;
        desktop_h = info->current_h;
    }
    // The factor and the scale mode: the environment's, else the settings file's.
    int asked = scale_setting(getenv("XZARNOK_SCALE"));
    if (!asked) asked = settings.scale;
    window_scale = asked ? asked : fit_window_scale(desktop_w, desktop_h);
    scale_whole_only = settings.whole_only;
    const char *mode = getenv("XZARNOK_SCALE_MODE");
    if (mode && *mode) {
        if (!strcmp(mode, "integer") || !strcmp(mode, "fill"))
            scale_whole_only = !strcmp(mode, "integer");
        else
            fprintf(stderr, "xzarnok: XZARNOK_SCALE_MODE is fill or integer, not '%.24s'; it stays %s\n",
                    mode, scale_whole_only ? "integer" : "fill");
    }
    return set_display_mode(fullscreen);
}

void toggle_fullscreen() {
    if (!display_surface) return;
    set_display_mode(!display_fullscreen);
    // The next start comes back to it.
    settings.fullscreen = display_fullscreen;
    save_settings();
}

void free_surface(SDL_Surface **s) {
    SDL_FreeSurface(*s);
    *s = nullptr;
}

void close_display() {
    free_surface(&screen);
    display_surface = nullptr;
    num_pending = 0;
}
