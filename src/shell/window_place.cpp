// The window's place on an X11 desktop, asked of the X server through SDL's window info.
#include "shell/window_place.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
// The X11 side of SDL's window info and the window the window manager manages (SDL 1.2.15
// names it wmwindow; sdl12-compat has only the one window); 0 when not an X11 window.
static Window x11_info(SDL_SysWMinfo *info) {
    SDL_VERSION(&info->version);
    if (SDL_GetWMInfo(info) <= 0 || info->subsystem != SDL_SYSWM_X11 || !info->info.x11.display) return 0;
    return info->info.x11.wmwindow ? info->info.x11.wmwindow : info->info.x11.window;
}
#endif

int window_frame_position(int *x, int *y) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    Window w = x11_info(&info);
    if (!w) return 0;
    Display *d = info.info.x11.display;
    if (info.info.x11.lock_func) info.info.x11.lock_func();
    // The frame is the window's ancestor just below the root (the window itself when no
    // window manager runs).
    int found = 0;
    for (int depth = 0; depth < 16; depth++) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &n)) break;
        if (children) XFree(children);
        if (parent == root || !parent) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, w, &a)) {
                *x = a.x;
                *y = a.y;
                found = 1;
            }
            break;
        }
        w = parent;
    }
    if (info.info.x11.unlock_func) info.info.x11.unlock_func();
    return found;
#else
    (void)x;
    (void)y;
    return 0;
#endif
}

int window_move_frame(int x, int y) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    Window w = x11_info(&info);
    if (!w) return 0;
    if (info.info.x11.lock_func) info.info.x11.lock_func();
    // With the default gravity a window manager places the frame's corner where asked.
    XMoveWindow(info.info.x11.display, w, x, y);
    XFlush(info.info.x11.display);
    if (info.info.x11.unlock_func) info.info.x11.unlock_func();
    return 1;
#else
    (void)x;
    (void)y;
    return 0;
#endif
}
