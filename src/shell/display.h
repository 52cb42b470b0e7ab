// The display: the window or full screen that shows the 800x600 picture enlarged by a
// whole factor, and the frame's collected pushes that reach it in one call per frame.
#pragma once
#include <SDL.h>

// Collects rectangle r of screen for the next flush (clipped to the screen).
void push_rect(const SDL_Rect &r);
// Pushes the whole screen at once; rectangles collected so far are dropped with it.
void push_screen();
// Pushes every collected rectangle with one SDL_UpdateRects call.
void flush_pushes();
// Number of rectangles waiting for the next flush.
int pending_pushes();
// Draws a full-screen BMP at (0, 0) onto the screen without pushing it, through the
// scratch handle `out`; a picture that cannot be loaded is skipped. 1 when drawn.
int draw_picture(const char *file);
// Releases the surface a handle that outlives one function holds, if any, and empties the
// handle, so that a second release does nothing. (A picture freed where it was loaded is
// released with SDL_FreeSurface at once, which takes null too.)
void free_surface(SDL_Surface **s);
// SDL_BlitSurface(image, area, target, at) for the plain copies of play (tiles, the
// background, the gates, the ball's backing image): the same pixels, and the same
// rectangle written back into at. A copy between two surfaces of one format, with no
// colour key or opacity and no clipping, is made row by row here: SDL 1.2's own copy
// stores past the cache, so that every later read of those pixels (a blend over them,
// the push to the display) waits on memory. Anything else goes to SDL_BlitSurface.
int blit_copy(SDL_Surface *image, SDL_Rect *area, SDL_Surface *target, SDL_Rect *at);
// How load_display_bmp keys a picture: on pixel value 0, on its top-left pixel, or not.
enum { KEY_BLACK, KEY_TOP_LEFT, KEY_NONE };
// Loads a BMP and converts it to the display's format, colour-keyed as key says, and
// drawn at opacity alpha (0..255) when alpha is below 255. Null when it cannot be loaded
// or converted.
SDL_Surface *load_display_bmp(const char *file, int key, int alpha);
// Display calls made so far (each SDL_UpdateRect or SDL_UpdateRects counts one).
extern long display_calls;

// The video surface the player sees. Every screen draws into `screen`, the 800x600
// picture, which the pushes copy here enlarged by display_factor and centred.
extern SDL_Surface *display_surface;
// The whole factor the window shows the picture at (XZARNOK_SCALE, or the largest that
// fits the desktop with room for panels and a title bar).
extern int window_scale;
// 1 while the display is full screen.
extern int display_fullscreen;
// Where the pushes put the picture on display_surface: its whole factor (0 when it is
// sharp-filtered to a size between factors), its corner and its size there.
extern int display_factor;
extern int display_x, display_y;
extern int display_w, display_h;
// 1 for whole factors only (scale_mode = integer): full screen and a resized window then
// show the picture at the largest whole factor that fits, not filled.
extern int scale_whole_only;
// Takes a new size the player gave the window: the picture is laid afresh onto it. 1 when
// the window has that size; 0 in full screen or when no mode could be set.
int resize_window(int w, int h);

// More rectangles than this in one flush reach the display merged (merge_pushes); each
// merge adds at most MERGE_WASTE pixels to those pushed.
enum { MERGE_ABOVE = 64, MERGE_WASTE = 48 };
// Merges n rectangles, when there are more than MERGE_ABOVE of them: neighbours in the
// order pushed whose bounding box is at most MERGE_WASTE pixels larger than the two become
// that box; every pixel of the rectangles is in the merged ones. Returns the number now in
// rects.
int merge_pushes(SDL_Rect *rects, int n);

// 1 when the runtime enlarges the window itself (sdl12-compat, measured cheaper than our
// own copy there): the window's mode is then 800x600 and display_factor 1. Full screen
// always takes our own copy, centred at the largest whole factor.
extern int runtime_scaling;
// 1 on a runtime that can enlarge a window itself.
int runtime_can_scale();

// The largest factor whose window fits a desktop of w x h with room for panels and a
// title bar; at least 1. An unknown desktop (0 x 0) gives 1.
int fit_window_scale(int w, int h);
// The factor that XZARNOK_SCALE asks for: 1..16, or 0 when unset or not a number.
int scale_from_env(const char *value);
// The same for the value the player set: a value that is no factor is named in one line
// on standard error with the range, and gives 0 (the default factor).
int scale_setting(const char *value);

// Sets the desktop size that full screen fills (read from SDL by open_display; tests set
// their own, since the dummy driver reports none).
void set_desktop_size(int w, int h);
// Asks a runtime that scales by itself for sharp pixels; called before SDL_Init.
void prepare_display();
// Opens the display for the first time: reads the desktop's size, chooses the window's
// factor and sets the mode (full screen when fullscreen is 1). Creates `screen`.
// Returns 1, or 0 when no video mode could be set (SDL's error is left set).
int open_display(int fullscreen);
// Sets the window (fullscreen 0) or full screen (1) at the chosen factor and shows the
// picture again. On a failure it goes back to the mode it had. Returns 1 when set.
int set_display_mode(int fullscreen);
// Switches between window and full screen, keeping the picture.
void toggle_fullscreen();
// Releases `screen`; the video surface goes with SDL_Quit.
void close_display();
