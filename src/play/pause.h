// The pause panel over play, and the level's way watched from it.
#pragma once

// Holds everything the player can lose by (the ball, the animations, the timer and the
// music) under the pause panel until P, Pause or Return; Escape leaves for the menu, M
// switches the sound, W shows the level's way from its start and then the paused game
// again exactly as it was. No frame is counted meanwhile, so play resumes exactly.
void pause_game();
// The level's way: its recorded solution, installed as a replay (data/way/level<N>.xzr),
// played from the level's start with "WATCHING" in the status line until it wins the
// level or Escape; then play's state, the timer and its cycle and the screen are put back
// as they were. 0 when the level has no way to show.
int watch_way(int index);
