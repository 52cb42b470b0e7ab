// The block rules: what the ball does to the cell it runs into.
#pragma once

// Applies the rules to cell (row, col) of the global level with hit direction dir; a
// cell that kills the ball sets ball_killed. 0 when the cell is empty (nothing done),
// 1 otherwise.
int ball_action(int row, int col, int dir);
// Queues the push of the block at (row, col) into the empty cell (to_row, to_col) and
// scores it; 0 when the target is occupied or outside the grid.
int move_stone(int col, int row, int to_col, int to_row);
