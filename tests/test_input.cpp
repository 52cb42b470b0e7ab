// The events the screens see: F11 and Alt+Return switch full screen without reaching any
// screen, and a gamepad's events arrive as the arrow keys, Return, Escape and Pause.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "harness.h"
#include "play/ball.h"
#include "play/game.h"
#include "rooms.h"
#include "screens/codes.h"
#include "screens/highscores.h"
#include "screens/intro_outro.h"
#include "screens/menu.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/text.h"

namespace {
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

}  // namespace

// Each step of a session with the pad, and the key events it gives.
TEST(Gamepad, TranslatesIntoArrowKeysReturnEscapeAndPause) {
    struct Step {
        SDL_Event in;
        const char *out;
    } steps[] = {
        {pad_axis(0, -STICK_DEAD_ZONE), ""},  // inside the dead zone
        {pad_axis(0, -20000), "+left"},
        {pad_axis(0, -30000), ""},  // still left
        {pad_axis(0, 25000), "-left +right"},
        {pad_axis(0, 3000), "-right"},
        {pad_axis(1, -20000), "+up"},
        {pad_axis(1, 0), "-up"},
        {pad_axis(1, 32767), "+down"},
        {pad_axis(1, -1), "-down"},
        {pad_axis(2, 32767), ""},  // the second stick and the triggers are not arrows
        {pad_hat(SDL_HAT_LEFT), "+left"},
        {pad_hat(SDL_HAT_RIGHT), "-left +right"},
        {pad_hat(SDL_HAT_RIGHTDOWN), "+down"},
        {pad_hat(SDL_HAT_CENTERED), "-right -down"},
        {pad_button(0, 1), "+return"},
        {pad_button(0, 0), "-return"},
        {pad_button(1, 1), "+escape"},
        {pad_button(1, 0), "-escape"},
        {pad_button(PAD_BUTTON_START, 1), "+pause"},
        {pad_button(PAD_BUTTON_START_ALT, 0), "-pause"},
        {pad_button(3, 1), ""},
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

// In play the pad steers as the keyboard does: the vertical directions send nothing, so
// a wobble down and back while holding left cannot release the steering key; only the
// horizontal direction coming back to the centre does.
TEST(Gamepad, InPlayOnlyTheHorizontalDirectionsSendKeys) {
    struct Step {
        SDL_Event in;
        const char *out;
    } steps[] = {
        {pad_axis(0, -20000), "+left"},
        {pad_axis(1, 25000), ""},
        {pad_axis(1, 0), ""},
        {pad_axis(1, -30000), ""},
        {pad_axis(0, -2000), "-left"},
        {pad_axis(1, 0), ""},
        {pad_hat(SDL_HAT_LEFT), "+left"},
        {pad_hat(SDL_HAT_LEFTDOWN), ""},
        {pad_hat(SDL_HAT_LEFT), ""},
        {pad_hat(SDL_HAT_LEFTUP), ""},
        {pad_hat(SDL_HAT_RIGHTUP), "-left +right"},
        {pad_hat(SDL_HAT_UP), "-right"},
        {pad_hat(SDL_HAT_CENTERED), ""},
        {pad_button(0, 1), "+return"},
    };
    harness_init();
    reset_gamepad();
    int was = gamepad_steers(1);
    for (const Step &s : steps) {
        SDL_Event got[8];
        int n = translate_gamepad(s.in, got, 8);
        EXPECT_EQ(keys(got, n), s.out);
    }
    gamepad_steers(was);
    reset_gamepad();
}

// Through the real loop: left held on the stick, wobbled down past the dead zone and back
// on the stick and on the hat, keeps the ball moving left; the menu still takes Down.
TEST(Gamepad, WobbleDownWhileSteeringKeepsTheBallMoving) {
    harness_init();
    ASSERT_FALSE(harness_enter_game_dir({{0, room(2, 0)}}).empty());
    reset_gamepad();
    curlevel = 0;
    ball.dx = 0;
    int dx_after_stick = 0, dx_after_hat = 0, dx_centred = -5;
    auto send = [](SDL_Event e) { SDL_PushEvent(&e); };
    harness_run(play_game, {press(200, SDLK_ESCAPE)}, 300, nullptr, [&] {
        switch (harness_frame) {
            case 10:
                send(pad_axis(0, -20000));
                break;
            case 12:
                send(pad_axis(1, 20000));
                break;
            case 14:
                send(pad_axis(1, 0));
                break;
            case 20:
                dx_after_stick = ball.dx;
                break;
            case 30:
                send(pad_axis(0, 0));
                break;
            case 40:
                send(pad_hat(SDL_HAT_LEFT));
                break;
            case 42:
                send(pad_hat(SDL_HAT_LEFTDOWN));
                break;
            case 44:
                send(pad_hat(SDL_HAT_LEFT));
                break;
            case 50:
                dx_after_hat = ball.dx;
                break;
            case 60:
                send(pad_hat(SDL_HAT_CENTERED));
                break;
            case 70:
                dx_centred = ball.dx;
                break;
            default:
                break;
        }
    });
    harness_leave_temp_dir();
    EXPECT_EQ(dx_after_stick, -1);
    EXPECT_EQ(dx_after_hat, -1);
    EXPECT_EQ(dx_centred, 0);
    // Outside play the stick's Down is the menu's again.
    SDL_Event got[8];
    EXPECT_EQ(keys(got, translate_gamepad(pad_axis(1, 20000), got, 8)), "+down");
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
                e = pad_hat(SDL_HAT_LEFT), SDL_PushEvent(&e);
                break;
            case 30:
                dx_held = ball.dx;
                break;
            case 40:
                e = pad_hat(SDL_HAT_CENTERED), SDL_PushEvent(&e);
                break;
            case 45:
                dx_after = ball.dx;
                break;
            case 100:
                e = pad_button(PAD_BUTTON_START, 1), SDL_PushEvent(&e);
                break;
            case 110:
                paused_from = frame_count;
                break;
            case 200:
                e = pad_button(PAD_BUTTON_RETURN, 1), SDL_PushEvent(&e);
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
// code entry types nothing for them, and a Return after the switch confirms even when
// Alt's release was lost in the switch.
TEST(DisplayKeys, SwitchFullScreenAndReachNoScreen) {
    harness_init();
    ASSERT_EQ(display_fullscreen, 0);
    int after_f11 = -1, after_alt_return = -1, held_after_switch = 0;
    curpasswd[0] = 0;
    Timeline code = {press(10, SDLK_m), press(11, SDLK_o), press(12, SDLK_o), press(13, SDLK_n)};
    int returned = harness_run(enter_code, code, 200, nullptr, [&] {
        SDL_Event e;
        switch (harness_frame) {
            case 20:
                e = key_event(SDL_KEYDOWN, SDLK_F11, KMOD_NONE), SDL_PushEvent(&e);
                break;
            case 21:
                e = key_event(SDL_KEYUP, SDLK_F11, KMOD_NONE), SDL_PushEvent(&e);
                break;
            case 30:
                after_f11 = display_fullscreen;
                break;
            case 39: {
                e = key_event(SDL_KEYDOWN, SDLK_LALT, KMOD_NONE), SDL_PushEvent(&e);
                // SDL counts Alt and Return as held while they are down.
                Uint8 *held = SDL_GetKeyState(nullptr);
                held[SDLK_LALT] = held[SDLK_RETURN] = SDL_PRESSED;
                break;
            }
            case 40:
                e = key_event(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), SDL_PushEvent(&e);
                break;
            case 45:
                // Alt's release never reached the window, and SDL still reads it as held
                // (from the keyboard, as the focus came back after the switch).
                SDL_SetModState(KMOD_LALT);
                break;
            case 50: {
                after_alt_return = display_fullscreen;
                int n = 0;
                const Uint8 *held = SDL_GetKeyState(&n);
                for (int k = 0; k < n; k++)
                    held_after_switch += held[k];
                break;
            }
            case 60:
                e = key_event(SDL_KEYDOWN, SDLK_RETURN, SDL_GetModState()), SDL_PushEvent(&e);
                break;
            default:
                break;
        }
    });
    EXPECT_EQ(after_f11, 1);
    EXPECT_EQ(after_alt_return, 0);
    EXPECT_EQ(held_after_switch, 0) << "SDL counts a key as held after the switch";
    EXPECT_EQ(returned, 1) << "a Return after the switch did not confirm the code";
    EXPECT_EQ(display_fullscreen, 0) << "a Return after the switch switched again";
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
    SDL_Event f11 = key_event(SDL_KEYDOWN, SDLK_F11, KMOD_NONE);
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

namespace {
// The screens with their ways in: a body to run, the keys that lead to the screen and
// the frame at which the close request comes, when the screen is on.
struct CloseCase {
    const char *screen;
    std::vector<std::pair<int, Level>> levels;  // a game directory, when not empty
    int table_of_zeros;                         // a table that a game of 0 points enters
    std::function<void()> body;
    Timeline keys;
    int close_at;
};
}  // namespace

// The window's close button ends the program from every screen at once with status 0,
// as a quit signal does (the program's own end shuts everything down); nothing of the
// screen is saved on the way.
TEST(CloseButton, EndsTheProgramFromEveryScreen) {
    harness_init();
    const Level skull = ball_under(TILE_SKULL + 1, 1, 0);
    Level last = room(0, 10);
    last.grid[14][31].code = 0;  // won in its first pass
    auto from_level = [](int index) { return [index] { curlevel = index, play_game(); }; };
    const CloseCase cases[] = {
        {"intro", {}, 0, intro, {}, 20},
        {"how to play", {}, 0, how_to_play, {}, 20},
        {"menu", {}, 0, main_menu, {press(2, SDLK_SPACE)}, 20},
        {"code entry", {}, 0, enter_code, {press(5, SDLK_m), press(6, SDLK_o)}, 20},
        {"high-score table", {}, 0, high_score, {}, 50},
        {"play", {{0, room(2, 0)}}, 0, from_level(0), {press(5, SDLK_LEFT)}, 20},
        {"pause", {{0, room(2, 0)}}, 0, from_level(0), {press(5, SDLK_p)}, 20},
        {"death picture", {{0, room(2, 0)}}, 0, from_level(0), {press(5, SDLK_TAB)}, 20},
        {"game over", {{0, skull}}, 0, from_level(0), {}, 700},
        {"name entry", {{0, skull}}, 1, from_level(0), {press(690, SDLK_a)}, 700},
        {"outro", {{17, last}}, 0, from_level(17), {}, 40},
    };
    for (const CloseCase &c : cases) {
        SCOPED_TRACE(c.screen);
        if (!c.levels.empty()) {
            ASSERT_FALSE(harness_enter_game_dir(c.levels).empty());
        }
        if (c.table_of_zeros) {
            HighscoreEntry t[HIGHSCORE_ENTRIES] = {};
            ASSERT_EQ(write_highscores(highscore_file, t), 1);
        }
        std::string table = harness_read_file(highscore_file);
        curpasswd[0] = 0;
        ball.dx = 0;
        done = 0;
        Timeline t = c.keys;
        t.push_back(quit_request(c.close_at));
        EXPECT_EQ(harness_run(c.body, t, c.close_at + 200), 0);
        EXPECT_EQ(harness_end_status, 0);
        EXPECT_LE(harness_frame, c.close_at + 1);
        EXPECT_EQ(harness_read_file(highscore_file), table);
        EXPECT_STREQ(curpasswd, "");
        if (!c.levels.empty()) harness_leave_temp_dir();
    }
}
