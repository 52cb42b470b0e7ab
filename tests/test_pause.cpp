// The pause during play: it freezes the ball, the timer and the picture for as long as it
// lasts and play resumes exactly where it stopped; losing the focus pauses, and only a
// key resumes; Escape and the close button leave; M switches the sound on the panel.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>
#include "harness.h"
#include "play/ball.h"
#include "play/game.h"
#include "rooms.h"
#include "screens/codes.h"
#include "shell/clock.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/text.h"

namespace {
// The walled room of two minutes with a row of spiders to wipe, for animations and points.
Level spider_room() {
    Level l = room(2, 0);
    for (int c = 1; c < 24; c++)
        l.grid[3][c].code = TILE_SPIDER + 1;
    return l;
}

// What the player can see and lose by, once per counted frame.
struct Moment {
    int x, y, dx, timer, score;
    size_t picture;
    bool operator==(const Moment &o) const {
        return x == o.x && y == o.y && dx == o.dx && timer == o.timer && score == o.score &&
               picture == o.picture;
    }
};

Moment now() {
    Moment m = {ball.x, ball.y, ball.dx, timer, score, 0};
    SDL_LockSurface(screen);
    m.picture = std::hash<std::string_view>{}(
        std::string_view((const char *)screen->pixels, (size_t)screen->pitch * screen->h));
    SDL_UnlockSurface(screen);
    return m;
}

int centred_shown(const char *text, int y, SDL_Color colour) {
    SDL_Surface *line = render_text(text, colour);
    if (!line) return 0;
    int x = (800 - line->w) / 2;
    SDL_FreeSurface(line);
    return harness_text_shown(text, x, y, colour);
}

void push_active(int gain, int state) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = (Uint8)gain;
    e.active.state = (Uint8)state;
    SDL_PushEvent(&e);
}

struct Pause : testing::Test {
    // Plays the room with timeline t until hook frame stop; records a Moment at every
    // counted frame, and calls each (if given) at every hook frame.
    std::vector<Moment> play(const Timeline &t, int stop, const std::function<void()> &each = nullptr) {
        std::vector<Moment> seen;
        frame_count = 1;
        curlevel = 0;
        ball.dx = 0;
        int last = frame_count;
        returned = harness_run(play_game, t, stop, nullptr, [&] {
            if (frame_count != last) seen.push_back(now());
            last = frame_count;
            if (each) each();
        });
        return seen;
    }
    int returned = 0;  // 1 when the last play ended by itself
    void SetUp() override {
        harness_init();
        ASSERT_FALSE(harness_enter_game_dir({{0, spider_room()}}).empty());
    }
    void TearDown() override { harness_leave_temp_dir(); }
};
}  // namespace

// The same game with and without a pause of 300 frames: every counted frame shows the
// same ball, timer, score and picture, and nothing changes while the pause lasts.
TEST_F(Pause, FreezesEverythingAndResumesExactly) {
    for (SDLKey key : {SDLK_p, SDLK_PAUSE}) {
        SCOPED_TRACE(SDL_GetKeyName(key));
        std::vector<Moment> plain = play({press(10, SDLK_RIGHT)}, 800);
        Moment at_pause = {};
        int frozen = 1, panel = 0, music_held = 0;
        std::vector<Moment> paused =
            play({press(10, SDLK_RIGHT), press(100, key), press(400, key)}, 1100, [&] {
                if (harness_frame == 101) at_pause = now();
                if (harness_frame > 101 && harness_frame < 400) {
                    Moment m = now();
                    frozen &= m.x == at_pause.x && m.y == at_pause.y && m.timer == at_pause.timer &&
                              m.picture == at_pause.picture;
                }
                if (harness_frame == 200) {
                    std::string title = std::string("LEVEL 01  ") + level_names[0];
                    panel = centred_shown("PAUSED", PAUSE_TITLE_Y, white) &&
                            centred_shown(title.c_str(), PAUSE_TITLE_Y + 36, rgb(0, 255, 255));
                    music_held = Mix_PausedMusic();
                }
            });
        EXPECT_TRUE(frozen);
        EXPECT_TRUE(panel);
        EXPECT_TRUE(music_held);
        EXPECT_FALSE(Mix_PausedMusic());
        ASSERT_GE(plain.size(), 700u);
        ASSERT_GE(paused.size(), plain.size());
        int differ = -1;
        for (size_t i = 0; i < plain.size() && differ < 0; i++)
            if (!(plain[i] == paused[i])) differ = (int)i;
        EXPECT_EQ(differ, -1) << "counted frame " << differ << " differs";
        EXPECT_GT(plain.back().score, 0) << "the run should wipe the block";
        EXPECT_LT(plain.back().timer, plain.front().timer);
    }
}

// Losing the focus or being iconified pauses; the focus coming back does not resume, a
// key does. The pointer leaving the window is no reason to pause.
TEST_F(Pause, FocusLossPausesUntilAKey) {
    struct Case {
        int state;
        bool pauses;
    } cases[] = {{SDL_APPINPUTFOCUS, true}, {SDL_APPACTIVE, true}, {SDL_APPMOUSEFOCUS, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        int at_loss = 0, at_regain = 0, at_end = 0;
        play({press(300, SDLK_RETURN)}, 400, [&] {
            if (harness_frame == 50) push_active(0, c.state);
            if (harness_frame == 60) at_loss = frame_count;
            if (harness_frame == 150) push_active(1, c.state);
            if (harness_frame == 299) at_regain = frame_count;
            if (harness_frame == 399) at_end = frame_count;
        });
        if (c.pauses) {
            EXPECT_EQ(at_regain, at_loss) << "the focus coming back resumed play";
            EXPECT_EQ(at_end - at_regain, 399 - 300) << "Return did not resume";
        } else {
            EXPECT_EQ(at_regain - at_loss, 299 - 60);
        }
    }
}

// Escape leaves the paused game for the menu; M switches the sound and the panel says so.
TEST_F(Pause, EscapeLeavesAndMSwitchesTheSound) {
    for (ScriptEvent leave : {press(300, SDLK_ESCAPE)}) {
        int off_shown = 0, on_shown = 0, muted = 0;
        play({press(50, SDLK_p), press(100, SDLK_m), press(200, SDLK_m), leave}, 1000, [&] {
            if (harness_frame == 150) {
                muted = sound_muted;
                off_shown = centred_shown("SOUND OFF", PAUSE_SOUND_Y, rgb(255, 0, 0));
            }
            if (harness_frame == 250) on_shown = centred_shown("SOUND ON", PAUSE_SOUND_Y, rgb(0, 255, 255));
        });
        EXPECT_EQ(returned, 1) << "the game did not end on Escape";
        EXPECT_TRUE(muted);
        EXPECT_TRUE(off_shown);
        EXPECT_TRUE(on_shown);
        EXPECT_FALSE(sound_muted);
    }
}
