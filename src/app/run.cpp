// The run's state as the program starts it.
#include "app/run.h"

#include <cstdlib>
#include "effects/stars.h"
#include "play/run_state.h"
#include "screens/codes.h"
#include "shell/clock.h"

void reset_run_state() {
    reset_play_state();
    frame_count = 0;
    next_tick = 0;
    timer = 300;
    bgfx_count = 0;
    curpasswd[0] = 0;
    srand(1);
}
