// The animation queue: pushed, wiped, transformed and dissolved blocks, each drawn one
// frame per pass of play; the first frame of each also changes the grid.
#include "play/actions.h"

#include <cstring>
#include "shell/display.h"

Action action[MAX_ACTIONS];
int num_action = 0;

int add_action(int type, int col, int row, int param1, int param2) {
    if (num_action >= MAX_ACTIONS) return 0;
    // Every cell an animation touches must lie inside the grid: a record that would
    // reach outside it is refused, so do_action never leaves the grid's memory.
    if (!in_grid(row, col)) return 0;
    if (type == ACTION_MOVE && !in_grid(param2, param1)) return 0;
    Action &a = action[num_action];
    memset(&a, 0, sizeof a);
    a.type = type;
    a.col = col;
    a.row = row;
    a.param1 = param1;
    a.param2 = param2;
    num_action++;
    return 1;
}

void kill_action(int index) {
    if (index < 0 || index >= num_action) return;
    memmove(&action[index], &action[index + 1], (size_t)(num_action - index - 1) * sizeof(Action));
    num_action--;
}

void remove_all_actions() { num_action = 0; }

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
    SDL_BlitSurface(img, nullptr, scr, &to);
    push_rect(to);
}

// Draws a copy of img converted to scr's format at the given opacity (0..255).
static void draw_blended(SDL_Surface *img, SDL_Surface *scr, int x, int y, int opacity) {
    if (!img || !scr) return;
    SDL_Surface *copy = SDL_ConvertSurface(img, scr->format, SDL_SWSURFACE);
    if (!copy) return;
    SDL_SetAlpha(copy, SDL_SRCALPHA, (Uint8)opacity);
    draw_at(copy, scr, x, y);
    SDL_FreeSurface(copy);
}

// One frame of a sliding block; 1 when it has arrived and the record goes.
static int frame_move(Action &a, Level *lvl, SDL_Surface *scr, Tileset *ts) {
    int n = a.step;
    int dx = a.param1 - a.col, dy = a.param2 - a.row;
    int X = TILE_W * a.col, Y = TILE_H * a.row + PLAYFIELD_Y;
    SDL_Surface *slot0 = ts->tile[TILE_EMPTY];
    int W = slot0 ? slot0->w : TILE_W, H = slot0 ? slot0->h : TILE_H;
    if (n == 0) {
        a.saved_code = lvl->grid[a.row][a.col].code;
        lvl->grid[a.param2][a.param1].code = (uint8_t)a.saved_code;
        lvl->grid[a.row][a.col].code = TILE_EMPTY;
    }
    // The 2-pixel strip behind the block, 2 pixels longer than the tile across the motion.
    int ex = dx >= 0 ? X + dx * n - 2 * dx : X + dx * (n - W);
    int ey = dy >= 0 ? Y + dy * n - 2 * dy : Y + dy * (n - H);
    restore(scr, ts, ex, ey, TILE_W * dy * dy + 2, TILE_H * dx * dx + 2);
    draw_at(tile_image(ts, a.saved_code), scr, X + dx * n, Y + dy * n);
    // C division truncates toward zero, as the arrival test needs for a negative step.
    if (a.col + dx * n / TILE_W == a.param1 && a.row + dy * n / TILE_H == a.param2) return 1;
    a.step = n + 1;
    return 0;
}

// One frame of a wiped block, closed over from its top and bottom edges.
static int frame_wipe(Action &a, Level *lvl, SDL_Surface *scr, Tileset *ts) {
    int n = a.step;
    if (n == 0) {
        lvl->grid[a.row][a.col].code = TILE_EMPTY;
        a.step = 1;
        return 0;
    }
    int X = TILE_W * a.col, Y = TILE_H * a.row + PLAYFIELD_Y;
    SDL_Surface *img = tile_image(ts, lvl->grid[a.row][a.col].code);
    int wc = img ? img->w : TILE_W;
    restore(scr, ts, X, Y, wc, n);
    restore(scr, ts, X, Y + TILE_H - n, wc, n);
    a.step = n + 1;
    return n >= WIPE_FRAMES;
}

// One frame of a block cross-fading into another.
static int frame_transform(Action &a, Level *lvl, SDL_Surface *scr, Tileset *ts) {
    int n = a.step;
    if (n == 0) lvl->grid[a.row][a.col].code = (uint8_t)(a.param2 & 0xFF);
    int X = TILE_W * a.col, Y = TILE_H * a.row + PLAYFIELD_Y;
    SDL_Surface *old_img = tile_image(ts, a.param1 & 0xFF);
    if (old_img && scr) {
        SDL_Rect to = {(Sint16)X, (Sint16)Y, 0, 0};
        SDL_BlitSurface(old_img, nullptr, scr, &to);
    }
    draw_blended(tile_image(ts, a.param2 & 0xFF), scr, X, Y, TRANSFORM_OPACITY + TRANSFORM_OPACITY_STEP * n);
    a.step = n + 1;
    return n >= TRANSFORM_FRAMES;
}

// One frame of a dissolved block fading out over the background.
static int frame_fade(Action &a, SDL_Surface *scr, Tileset *ts) {
    int n = a.step;
    int X = TILE_W * a.col, Y = TILE_H * a.row + PLAYFIELD_Y;
    SDL_Surface *img = tile_image(ts, a.param1 & 0xFF);
    if (img) restore(scr, ts, X, Y, img->w, img->h);
    draw_blended(img, scr, X, Y, 255 - FADE_OPACITY_STEP * n);
    a.step = n + 1;
    return n >= FADE_FRAMES;
}

void do_action(Level *lvl, SDL_Surface *scr, Tileset *ts) {
    // A removed record's successor moves down into its slot and waits for the next frame.
    for (int i = 0; i < num_action; i++) {
        Action &a = action[i];
        int finished = 0;
        switch (a.type) {
            case ACTION_MOVE:
                finished = frame_move(a, lvl, scr, ts);
                break;
            case ACTION_WIPE:
                finished = frame_wipe(a, lvl, scr, ts);
                break;
            case ACTION_TRANSFORM:
                finished = frame_transform(a, lvl, scr, ts);
                break;
            case ACTION_FADE:
                finished = frame_fade(a, scr, ts);
                break;
            default:
                break;
        }
        if (finished) kill_action(i);
    }
}
