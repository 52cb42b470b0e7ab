// The ball: its images, its drawing with a backing image of the background, and its
// movement through the grid with four probes per step.
#include "play/ball.h"

#include <cstdio>
#include "play/rules.h"
#include "play/tileset.h"
#include "shell/display.h"
#include "shell/startup.h"

Ballstruct ball;
int ball_killed = 0;

// The screen rectangle where the ball was last drawn.
static SDL_Rect last_rect = {0, 0, 0, 0};

void init_Ballstruct(Ballstruct *b) {
    b->dy = 0;
    b->dx = 0;
    b->back = load_required_bmp("./data/tiles/ball1.bmp");
    char name[64];
    for (int n = 1; n <= NUM_COLORS; n++) {
        snprintf(name, sizeof name, "./data/tiles/ball%d.bmp", n);
        // The key colour is each image's top-left pixel.
        b->sprite[n - 1] = load_required_display_bmp(name, KEY_TOP_LEFT, 255);
    }
    b->w = (uint32_t)b->sprite[1]->w;
    b->h = (uint32_t)b->sprite[1]->h;
    b->dy = 2;
    b->drawn = 0;
}

void free_Ballstruct(Ballstruct *b) {
    for (auto &s : b->sprite)
        free_surface(&s);
    free_surface(&b->back);
}

void paint_ball(Ballstruct *b) {
    if (!screen) return;
    if (b->drawn == 1 && b->back) {
        SDL_Rect at = last_rect;
        SDL_BlitSurface(b->back, nullptr, screen, &at);
    }
    SDL_Rect old = last_rect;
    last_rect.x = (Sint16)b->x;
    last_rect.y = (Sint16)(b->y + PLAYFIELD_Y);
    last_rect.w = (Uint16)b->w;
    last_rect.h = (Uint16)b->h;
    // back always holds background pixels, so erasing the ball also wipes a gate drawn
    // over it; the gates are redrawn right after the ball.
    SDL_Surface *bg = tileset.tile[TILE_BACKGROUND];
    if (bg && b->back) {
        SDL_Rect src = last_rect;
        SDL_Rect at = {0, 0, 0, 0};
        SDL_BlitSurface(bg, &src, b->back, &at);
    }
    // A colour outside 0..4 (a damaged level's start colour) is drawn as colour 0.
    int k = b->color >= 0 && b->color < NUM_COLORS ? b->color : 0;
    if (b->sprite[k]) {
        SDL_Rect at = last_rect;
        SDL_BlitSurface(b->sprite[k], nullptr, screen, &at);
    }
    if (b->drawn == 1) push_rect(old);
    push_rect(last_rect);
    b->drawn = 1;
}

int check_border(int row, int col, Ballstruct *b, Level *lvl) {
    int code = cell_code(lvl, row, col);
    int k = b->color;
    if (code == TILE_EMPTY) return 0;
    if (code == TILE_SMOKE + k) return 0;
    if (code == TILE_SANDSTONE + k) {
        ball_action(row, col, PUSH_NONE);
        return 0;
    }
    return 1;
}

// Division that rounds toward minus infinity, so that a coordinate of -1 lies in
// row or column -1 (outside the grid, a wall) rather than in 0.
static int floor_div(int a, int b) {
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
    return q;
}

struct Probe {
    int row, col;  // the probed cell
    int px;        // the probe's x
    int dir;       // hit direction on a stop
};

// Tests the four probes in order; the index of the first that stops the ball, or -1.
// Returns -2 when a rule run by a probe killed the ball.
static int first_stop(const Probe p[4], Ballstruct *b, Level *lvl) {
    for (int i = 0; i < 4; i++) {
        int stop = check_border(p[i].row, p[i].col, b, lvl);
        if (ball_killed) return -2;
        if (stop) return i;
    }
    return -1;
}

void move_ball(Ballstruct *b, Level *lvl) {
    ball_killed = 0;
    int w = (int)b->w, h = (int)b->h;

    // Vertical step. Top and left probes lie on the moved box's edge, bottom and right
    // probes one pixel beyond it.
    {
        int rT = floor_div(b->y + b->dy, TILE_H), rB = floor_div(b->y + b->dy + h, TILE_H);
        int cL = floor_div(b->x, TILE_W), cR = floor_div(b->x + w, TILE_W);
        const Probe p[4] = {{rT, cL, b->x, PUSH_UP},
                            {rB, cL, b->x, PUSH_DOWN},
                            {rT, cR, b->x + w, PUSH_UP},
                            {rB, cR, b->x + w, PUSH_DOWN}};
        int i = first_stop(p, b, lvl);
        if (i == -2) return;
        if (i < 0) {
            b->y += b->dy;
        } else {
            // The rules run first on the preferred column (for a right probe: half a ball
            // width beyond it), and on the probe's own cell only when that one is empty.
            int cF = floor_div(p[i].px + w / 2, TILE_W);
            int hit = ball_action(p[i].row, cF, p[i].dir);
            if (ball_killed) return;
            if (hit == 0) {
                ball_action(p[i].row, p[i].col, p[i].dir);
                if (ball_killed) return;
            }
            b->dy = -b->dy;
            b->y += 2 * b->dy;
        }
    }

    // Horizontal step, from the y just reached.
    {
        int rT = floor_div(b->y, TILE_H), rB = floor_div(b->y + h, TILE_H);
        int cL = floor_div(b->x + b->dx, TILE_W), cR = floor_div(b->x + b->dx + w, TILE_W);
        const Probe p[4] = {
            {rT, cL, 0, PUSH_LEFT}, {rB, cL, 0, PUSH_LEFT}, {rT, cR, 0, PUSH_RIGHT}, {rB, cR, 0, PUSH_RIGHT}};
        int i = first_stop(p, b, lvl);
        if (i == -2) return;
        if (i < 0) {
            b->x += b->dx;
        } else {
            ball_action(p[i].row, p[i].col, p[i].dir);
            if (ball_killed) return;
            b->dx = -b->dx;
            b->x += 2 * b->dx;
        }
    }
}
