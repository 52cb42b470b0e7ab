// Where the window stands on the desktop, read from the X server, so that leaving full
// screen can put it back where it was (SDL 1.2.15 lets the window manager place it anew).
#pragma once

// The top-left corner of the window's frame on the desktop (the window manager's
// decorations included) into *x and *y. 1 when known: the window is an X11 window.
int window_frame_position(int *x, int *y);
// Asks the window manager to put the window's frame with its top-left corner at (x, y).
// 1 when asked: the window is an X11 window.
int window_move_frame(int x, int y);
