// Collects the rectangles a frame draws and pushes them to the display in one call.
#include "shell/display.h"

#include "shell/startup.h"
#include "shell/text.h"

long display_calls = 0;

enum { MAX_PENDING = 4096 };
static SDL_Rect pending[MAX_PENDING];
static int num_pending = 0;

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
    SDL_UpdateRect(screen, 0, 0, 0, 0);
    display_calls++;
}

void flush_pushes() {
    if (num_pending == 0 || !screen) {
        num_pending = 0;
        return;
    }
    SDL_UpdateRects(screen, num_pending, pending);
    display_calls++;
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
