// The whole run's state as the program starts it, for the programs that replay a run from
// its start (the golden trace, the solution tests, the solver).
#pragma once

// Play's counters and the ball (reset_play_state), the frame clock (its count, deadline
// and the level timer), the star fields' frame count, no current code, and the random
// numbers from their first seed.
void reset_run_state();
