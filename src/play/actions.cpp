// The animation queue: pushed, wiped, transformed and dissolved blocks, and the grid step
// of each frame (the first frame of a push, a wipe or a transform changes the grid).
#include "play/actions.h"

#include <cstring>

Action action[MAX_ACTIONS];
int num_action = 0;

int add_action(int type, int col, int row, int param1, int param2) {
    if (num_action >= MAX_ACTIONS) return 0;
    // Every cell an animation touches must lie inside the grid: a record that would
    // reach outside it is refused, so no frame ever leaves the grid's memory.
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

int step_action(Action *a, Level *lvl) {
    int n = a->step;
    int last = 0;
    switch (a->type) {
        case ACTION_MOVE: {
            if (n == 0) {
                a->saved_code = lvl->grid[a->row][a->col].code;
                lvl->grid[a->param2][a->param1].code = (uint8_t)a->saved_code;
                lvl->grid[a->row][a->col].code = TILE_EMPTY;
            }
            // The block has arrived once it has slid a whole cell. C division truncates
            // toward zero, as the arrival test needs for a negative step.
            int dx = a->param1 - a->col, dy = a->param2 - a->row;
            last = a->col + dx * n / TILE_W == a->param1 && a->row + dy * n / TILE_H == a->param2;
            break;
        }
        case ACTION_WIPE:
            if (n == 0) lvl->grid[a->row][a->col].code = TILE_EMPTY;
            last = n >= WIPE_FRAMES;
            break;
        case ACTION_TRANSFORM:
            if (n == 0) lvl->grid[a->row][a->col].code = (uint8_t)(a->param2 & 0xFF);
            last = n >= TRANSFORM_FRAMES;
            break;
        case ACTION_FADE:
            // The rules emptied the cell already; a fade only draws.
            last = n >= FADE_FRAMES;
            break;
        default:
            // A record of no known type stays where it is for good.
            return 0;
    }
    if (!last) a->step = n + 1;
    return last;
}

void step_actions(Level *lvl, void (*drawn)(const Action &a, int n, Level *lvl)) {
    for (int i = 0; i < num_action; i++) {
        Action &a = action[i];
        int n = a.step;
        int last = step_action(&a, lvl);
        if (drawn) drawn(a, n, lvl);
        if (last) kill_action(i);
    }
}
