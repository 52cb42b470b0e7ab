// Drawing the animation queue: pushed, wiped, transformed and dissolved blocks, one frame
// per pass of play, each after its grid step. A transform or a fade blends a copy of its
// tile converted to the screen's format; the copy is made when the animation starts and
// kept while an animation blends it.
#include "play/actions_draw.h"

#include "shell/display.h"

// Restores rectangle (x, y, w, h) of scr from the background and pushes it.
static void restore(SDL_Surface *scr, Tileset *ts, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    SDL_Rect r = {(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
    if (restore_background(ts, scr, r)) push_rect(r);
}

// Draws img whole at (x, y) on scr and pushes the drawn rectangle.
static void draw_at(SDL_Surface *img, SDL_Surface *scr, int x, int y) {
    if (!img || !scr) return;
    SDL_Rect to = {(Sint16)x, (Sint16)y, 0, 0};
    blit_copy(img, nullptr, scr, &to);
    push_rect(to);
}

// The converted copies in use: each is of tile image src in the pixel format of the
// surface it is blended onto, and holds a reference to src, so that src cannot be freed
// and its address given to another image while the copy is kept.
struct BlendCopy {
    SDL_Surface *src;
    SDL_Surface *copy;
    int used;  // blended in the frame being drawn
};
// An animation blends one image a frame, so a frame needs at most MAX_ACTIONS copies,
// and as many may be left from the frame before until the sweep at its end.
static BlendCopy copies[2 * MAX_ACTIONS];
static int num_copies = 0;

static int same_format(const SDL_PixelFormat *a, const SDL_PixelFormat *b) {
    return a->BitsPerPixel == b->BitsPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask && a->Amask == b->Amask;
}

// The copy of img in scr's format, made on first use; null when it cannot be made.
static SDL_Surface *blend_copy(SDL_Surface *img, SDL_Surface *scr) {
    for (int i = 0; i < num_copies; i++) {
        BlendCopy &c = copies[i];
        if (c.src == img && same_format(c.copy->format, scr->format)) {
            c.used = 1;
            return c.copy;
        }
    }
    if (num_copies == 2 * MAX_ACTIONS) return nullptr;
    SDL_Surface *copy = SDL_ConvertSurface(img, scr->format, SDL_SWSURFACE);
    if (!copy) return nullptr;
    img->refcount++;
    copies[num_copies++] = {img, copy, 1};
    return copy;
}

// Releases copy i and the reference it holds (freeing src drops that reference); the
// last copy takes its place.
static void drop_copy(int i) {
    free_surface(&copies[i].copy);
    SDL_FreeSurface(copies[i].src);
    copies[i] = copies[--num_copies];
}

// Releases the copies that no animation blended in this frame, and starts the next.
static void sweep_copies() {
    for (int i = num_copies - 1; i >= 0; i--) {
        if (copies[i].used)
            copies[i].used = 0;
        else
            drop_copy(i);
    }
}

void free_action_copies() {
    while (num_copies > 0)
        drop_copy(num_copies - 1);
}

// Draws img's converted copy at the given opacity (0..255).
static void draw_blended(SDL_Surface *img, SDL_Surface *scr, int x, int y, int opacity) {
    if (!img || !scr) return;
    SDL_Surface *copy = blend_copy(img, scr);
    if (!copy) return;
    SDL_SetAlpha(copy, SDL_SRCALPHA, (Uint8)opacity);
    draw_at(copy, scr, x, y);
}

// Frame n of a sliding block: the 2-pixel strip behind it restored, the block drawn.
static void draw_move(const Action &a, int n, SDL_Surface *scr, Tileset *ts) {
    int dx = a.param1 - a.col, dy = a.param2 - a.row;
    int X = TILE_W * a.col, Y = TILE_H * a.row + PLAYFIELD_Y;
    SDL_Surface *slot0 = ts->tile[TILE_EMPTY];
    int W = slot0 ? slot0->w : TILE_W, H = slot0 ? slot0->h : TILE_H;
    // The strip is 2 pixels longer than the tile across the motion.
    int ex = dx >= 0 ? X + dx * n - 2 * dx : X + dx * (n - W);
    int ey = dy >= 0 ? Y + dy * n - 2 * dy : Y + dy * (n - H);
    restore(scr, ts, ex, ey, TILE_W * dy * dy + 2, TILE_H * dx * dx + 2);
    draw_at(tile_image(ts, a.saved_code), scr, X + dx * n, Y + dy * n);
}

// Frame n of a wiped block, closed over from its top and bottom edges; the first frame
// draws nothing.
static void draw_wipe(const Action &a, int n, Level *lvl, SDL_Surface *scr, Tileset *ts) {
    if (n == 0) return;
    int X = TILE_W * a.col, Y = TILE_H * a.row + PLAYFIELD_Y;
    SDL_Surface *img = tile_image(ts, lvl->grid[a.row][a.col].code);
    int wc = img ? img->w : TILE_W;
    restore(scr, ts, X, Y, wc, n);
    restore(scr, ts, X, Y + TILE_H - n, wc, n);
}

// Frame n of a block cross-fading into another.
static void draw_transform(const Action &a, int n, SDL_Surface *scr, Tileset *ts) {
    int X = TILE_W * a.col, Y = TILE_H * a.row + PLAYFIELD_Y;
    SDL_Surface *old_img = tile_image(ts, a.param1 & 0xFF);
    if (old_img && scr) {
        SDL_Rect to = {(Sint16)X, (Sint16)Y, 0, 0};
        blit_copy(old_img, nullptr, scr, &to);
    }
    draw_blended(tile_image(ts, a.param2 & 0xFF), scr, X, Y, TRANSFORM_OPACITY + TRANSFORM_OPACITY_STEP * n);
}

// Frame n of a dissolved block fading out over the background.
static void draw_fade(const Action &a, int n, SDL_Surface *scr, Tileset *ts) {
    int X = TILE_W * a.col, Y = TILE_H * a.row + PLAYFIELD_Y;
    SDL_Surface *img = tile_image(ts, a.param1 & 0xFF);
    if (img) restore(scr, ts, X, Y, img->w, img->h);
    draw_blended(img, scr, X, Y, 255 - FADE_OPACITY_STEP * n);
}

// Where do_action draws the frames it steps.
static SDL_Surface *draw_scr;
static Tileset *draw_ts;

void draw_action(const Action &a, int n, Level *lvl) {
    switch (a.type) {
        case ACTION_MOVE:
            draw_move(a, n, draw_scr, draw_ts);
            break;
        case ACTION_WIPE:
            draw_wipe(a, n, lvl, draw_scr, draw_ts);
            break;
        case ACTION_TRANSFORM:
            draw_transform(a, n, draw_scr, draw_ts);
            break;
        case ACTION_FADE:
            draw_fade(a, n, draw_scr, draw_ts);
            break;
        default:
            break;
    }
}

void draw_actions_on(SDL_Surface *scr, Tileset *ts) {
    draw_scr = scr;
    draw_ts = ts;
}

void end_action_frame() { sweep_copies(); }

void do_action(Level *lvl, SDL_Surface *scr, Tileset *ts) {
    draw_actions_on(scr, ts);
    step_actions(lvl, draw_action);
    end_action_frame();
}
