// The attract-mode intro (three pictures in a 1500-frame cycle, stars over the first)
// and the outro shown after the last level.
#include "screens/intro_outro.h"

#include "effects/stars.h"
#include "play/game.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/text.h"

// The intro's cycle: stars while the counter is below STAR_FRAMES, then the two still
// pictures, then the cycle starts again.
enum { STAR_FRAMES = 500, SCREEN02_FRAME = 1000, CYCLE_FRAMES = 1500 };

// Draws a full-screen picture and shows the whole screen.
static void show_picture(const char *file) {
    if (draw_picture(file)) push_screen();
}

void intro() {
    show_picture("./data/art/intro.bmp");
    init_bgfx(0, 0, SCREEN_W, SCREEN_H);
    int count = 0;
    int leave = 0;
    while (!leave && !stop_requested) {
        if (count < STAR_FRAMES) bgfx(BGFX_HSCROLL, screen);
        count++;
        if (count == STAR_FRAMES) show_picture("./data/art/screen01.bmp");
        if (count == SCREEN02_FRAME) show_picture("./data/art/screen02.bmp");
        if (count >= CYCLE_FRAMES) {
            show_picture("./data/art/intro.bmp");
            count = 0;
        }
        WaitFrame();
        keep_music(mus_title, MUSIC_VOLUME_TITLE);
        SDL_Event e;
        if (poll_event(&e) && e.type == SDL_KEYDOWN) leave = 1;
    }
}

// One line of the outro: its text, colour and top-left corner.
struct OutroLine {
    const char *text;
    Uint8 r, g, b;
    int x, y;
};

static const OutroLine outro_lines[] = {
    {"THE END ?", 0, 0, 238, 260, 150},
    {"You played all levels of zarnok (did you?) and now ", 0, 255, 255, 50, 200},
    {"you can be called a zarnok master.", 0, 255, 255, 50, 225},
    {"You have succeeded where many before you failed.", 0, 255, 255, 50, 250},
    {"thanx fly out to :", 255, 0, 0, 50, 500},
    {"The guys from the SDL Project (keep on the good work),", 255, 0, 0, 50, 525},
    {"To our players and testers, to the guys who created the soundtrack", 255, 0, 0, 50, 550},
    {"and the forgotton rest ...", 255, 0, 0, 50, 575},
};

void how_to_play() {
    show_picture("./data/art/screen01.bmp");
    while (!stop_requested) {
        WaitFrame();
        keep_music(mus_title, MUSIC_VOLUME_TITLE);
        SDL_Event e;
        if (poll_event(&e) && e.type == SDL_KEYDOWN) return;
    }
}

void draw_outro() {
    halt_music();
    draw_picture("./data/art/outro.bmp");
    for (const OutroLine &l : outro_lines)
        put_text(l.text, l.x, l.y, rgb(l.r, l.g, l.b), 0);
    push_screen();
}

void outro() {
    draw_outro();
    wait_for_escape(&done, mus_end, MUSIC_VOLUME_TITLE);
}
