// The media of the whole run, loaded once at start-up: the shell's and those of play.
#pragma once

// Loads the sounds, music and death picture (the shell's), then the tiles and the ball
// images; a missing start-up file ends the program through startup_fail. From here on
// CleanUp releases them all. Returns 1.
int load_media();
