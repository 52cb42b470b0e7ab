// The ball's movement through the level grid, with the four probes of each step and the
// block rules they run. Nothing here draws: the ball's images and drawing live in
// ball_draw.cpp.
#include "play/ball.h"

#include "play/blocks.h"
#include "play/rules.h"

Ballstruct ball;
int ball_killed = 0;

int check_border(int row, int col, Ballstruct *b, Level *lvl) {
    int code = cell_code(lvl, row, col);
    if (!block_is(code, BLOCK_PASSABLE) || !block_acts_on(code, b->color)) return 1;
    // Sandstone is flown through as it dissolves.
    if (block_kind(code)->rule == RULE_DISSOLVE) ball_action(row, col, PUSH_NONE);
    return 0;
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
