// The events the screens see: F11 and Alt+Return switch full screen without reaching any
// screen, and a gamepad's events arrive as the arrow keys, Return, Escape and Pause.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "harness.h"
#include "play/ball.h"
#include "play/game.h"
#include "screens/codes.h"
#include "screens/menu.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/text.h"

namespace {
SDL_Event axis(int which, int value) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = (Uint8)which;
    e.jaxis.value = (Sint16)value;
    return e;
}
SDL_Event hat(Uint8 value) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_JOYHATMOTION;
    e.jhat.value = value;
    return e;
}
SDL_Event button(int which, int down) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.button = (Uint8)which;
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// The key events as text, "+left -left +return ...".
std::string keys(const SDL_Event *e, int n) {
    std::string s;
    for (int i = 0; i < n; i++) {
        if (!s.empty()) s += " ";
        s += e[i].type == SDL_KEYDOWN ? "+" : e[i].type == SDL_KEYUP ? "-" : "?";
        s += SDL_GetKeyName(e[i].key.keysym.sym);
    }
    return s;
}

SDL_Event key_with(SDLKey sym, int type, SDLMod mod) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = (Uint8)type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}
}  // namespace

// Each step of a session with the pad, and the key events it gives.
TEST(Gamepad, TranslatesIntoArrowKeysReturnEscapeAndPause) {
    struct Step {
        SDL_Event in;
        const char *out;
    } steps[] = {
        {axis(0, -STICK_DEAD_ZONE), ""},  // inside the dead zone
        {axis(0, -20000), "+left"},
        {axis(0, -30000), ""},  // still left
        {axis(0, 25000), "-left +right"},
        {axis(0, 3000), "-right"},
        {axis(1, -20000), "+up"},
        {axis(1, 0), "-up"},
        {axis(1, 32767), "+down"},
        {axis(1, -1), "-down"},
        {axis(2, 32767), ""},  // the second stick and the triggers are not arrows
        {hat(SDL_HAT_LEFT), "+left"},
        {hat(SDL_HAT_RIGHT), "-left +right"},
        {hat(SDL_HAT_RIGHTDOWN), "+down"},
        {hat(SDL_HAT_CENTERED), "-right -down"},
        {button(0, 1), "+return"},
        {button(0, 0), "-return"},
        {button(1, 1), "+escape"},
        {button(1, 0), "-escape"},
        {button(PAD_BUTTON_START, 1), "+pause"},
        {button(PAD_BUTTON_START_ALT, 0), "-pause"},
        {button(3, 1), ""},
    };
    harness_init();  // for the key names
    reset_gamepad();
    for (const Step &s : steps) {
        SDL_Event got[8];
        int n = translate_gamepad(s.in, got, 8);
        EXPECT_EQ(keys(got, n), s.out) << "after " << keys(got, n);
    }
    reset_gamepad();
}

// Pushed into SDL's queue like a real pad's events, they reach the screens as keys: the
// hat steers the ball in play, Start pauses it and the first button resumes.
TEST(Gamepad, PadEventsReachPlayAsKeys) {
    harness_init();  // plays the build's first level
    reset_gamepad();
    curlevel = 0;
    ball.dx = 0;
    int dx_held = 0, dx_after = 0, paused_from = 0, paused_to = 0, resumed = 0;
    harness_run(play_game, {}, 400, nullptr, [&] {
        SDL_Event e;
        switch (harness_frame) {
            case 20:
                e = hat(SDL_HAT_LEFT), SDL_PushEvent(&e);
                break;
            case 30:
                dx_held = ball.dx;
                break;
            case 40:
                e = hat(SDL_HAT_CENTERED), SDL_PushEvent(&e);
                break;
            case 45:
                dx_after = ball.dx;
                break;
            case 100:
                e = button(PAD_BUTTON_START, 1), SDL_PushEvent(&e);
                break;
            case 110:
                paused_from = frame_count;
                break;
            case 200:
                e = button(PAD_BUTTON_RETURN, 1), SDL_PushEvent(&e);
                break;
            case 199:
                paused_to = frame_count;
                break;
            case 300:
                resumed = frame_count;
                break;
            default:
                break;
        }
    });
    EXPECT_EQ(dx_held, -1);
    EXPECT_EQ(dx_after, 0);
    EXPECT_EQ(paused_to, paused_from) << "Start did not pause";
    EXPECT_EQ(resumed - paused_to, 300 - 200) << "the first button did not resume";
}

// F11 and Alt+Return switch between window and full screen; no screen sees them, so the
// code entry types nothing for them and a plain Return still confirms.
TEST(DisplayKeys, SwitchFullScreenAndReachNoScreen) {
    harness_init();
    ASSERT_EQ(display_fullscreen, 0);
    int after_f11 = -1, after_alt_return = -1;
    curpasswd[0] = 0;
    Timeline code = {press(10, SDLK_m), press(11, SDLK_o), press(12, SDLK_o), press(13, SDLK_n)};
    int returned = harness_run(enter_code, code, 200, nullptr, [&] {
        SDL_Event e;
        switch (harness_frame) {
            case 20:
                e = key_with(SDLK_F11, SDL_KEYDOWN, KMOD_NONE), SDL_PushEvent(&e);
                break;
            case 21:
                e = key_with(SDLK_F11, SDL_KEYUP, KMOD_NONE), SDL_PushEvent(&e);
                break;
            case 30:
                after_f11 = display_fullscreen;
                break;
            case 40:
                e = key_with(SDLK_RETURN, SDL_KEYDOWN, KMOD_LALT), SDL_PushEvent(&e);
                break;
            case 50:
                after_alt_return = display_fullscreen;
                break;
            case 60:
                e = key_with(SDLK_RETURN, SDL_KEYDOWN, KMOD_NONE), SDL_PushEvent(&e);
                break;
            default:
                break;
        }
    });
    EXPECT_EQ(after_f11, 1);
    EXPECT_EQ(after_alt_return, 0);
    EXPECT_EQ(returned, 1) << "plain Return did not confirm the code";
    EXPECT_STREQ(curpasswd, "moon") << "a display key was typed";
    curpasswd[0] = 0;
    set_display_mode(0);
}

// M switches the sound in the menu, whose footer shows the state; in the code entry M
// is a letter like any other.
TEST(MuteKey, SwitchesInTheMenuAndIsALetterInTheCodeEntry) {
    harness_init();
    auto footer = [](const char *text) {
        SDL_Color c = rgb(150, 160, 205);
        SDL_Surface *line = render_text(text, c);
        if (!line) return 0;
        int x = (800 - line->w) / 2;
        SDL_FreeSurface(line);
        return harness_text_shown(text, x, MENU_FOOTER_Y, c);
    };
    int on_first = 0, off = 0, on_again = 0, muted = -1, in_code = -1;
    curpasswd[0] = 0;
    // In the code entry: the first level's code, "plume", holds an m. The code's answer
    // stays for about a second before the menu is back.
    Timeline t = {press(5, SDLK_SPACE), press(20, SDLK_m), press(40, SDLK_m), press(60, SDLK_DOWN),
                  press(65, SDLK_RETURN)};
    for (SDLKey k : {SDLK_p, SDLK_l, SDLK_u, SDLK_m, SDLK_e, SDLK_RETURN})
        t.push_back(press(t.back().frame + 3, k));
    t.push_back(press(300, SDLK_ESCAPE));
    int returned = harness_run(main_menu, t, 3000, nullptr, [&] {
        if (harness_frame == 15) on_first = footer("SOUND ON   (M to mute)");
        if (harness_frame == 30) off = footer("SOUND OFF   (M for sound)"), muted = sound_muted;
        if (harness_frame == 50) on_again = footer("SOUND ON   (M to mute)");
        if (harness_frame == 85) in_code = sound_muted;
    });
    EXPECT_EQ(returned, 1);
    EXPECT_TRUE(on_first);
    EXPECT_EQ(muted, 1);
    EXPECT_TRUE(off);
    EXPECT_TRUE(on_again);
    EXPECT_EQ(in_code, 0) << "M in the code entry switched the sound";
    EXPECT_STREQ(curpasswd, "plume");
    curpasswd[0] = 0;
}

// The focus that a switch to full screen moves for a moment does not reach the game (it
// would pause it); a focus loss later does.
TEST(DisplayKeys, FocusEventsOfTheSwitchItselfAreDropped) {
    harness_init();
    SDL_Event e;
    while (poll_event(&e)) {
    }
    auto lose_focus = [] {
        SDL_Event a;
        memset(&a, 0, sizeof a);
        a.type = SDL_ACTIVEEVENT;
        a.active.gain = 0;
        a.active.state = SDL_APPINPUTFOCUS;
        SDL_PushEvent(&a);
    };
    SDL_Event f11 = key_with(SDLK_F11, SDL_KEYDOWN, KMOD_NONE);
    SDL_PushEvent(&f11);
    lose_focus();
    EXPECT_EQ(poll_event(&e), 0) << "event " << (int)e.type << " came through";
    EXPECT_EQ(display_fullscreen, 1);
    SDL_Delay(SWITCH_FOCUS_MS + 50);
    lose_focus();
    ASSERT_EQ(poll_event(&e), 1);
    EXPECT_EQ(e.type, SDL_ACTIVEEVENT);
    set_display_mode(0);
}
