// Which music each screen starts and where the music is halted, as the mixer sees it:
// the intro and the menu keep the title music going, a game is played between two halts
// with the level music at 48, a lost game halts it for the end music at 80 (name entry or
// game-over wait), the outro halts whatever plays for the end music, after the last
// level too, and the code entry and the table leave the music alone.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "calls.h"
#include "harness.h"
#include "play/ball.h"
#include "play/game.h"
#include "rooms.h"
#include "screens/codes.h"
#include "screens/highscores.h"
#include "screens/intro_outro.h"
#include "screens/menu.h"
#include "shell/clock.h"

namespace {

// The music calls of the log joined by '|', each level piece written as "level".
std::string music_calls() {
    std::string out;
    for (std::string l : calls_starting({"mus ", "vol ", "halt"})) {
        for (int n = 1; n <= 4; n++) {
            std::string piece = "ball_" + std::to_string(n) + ".mod";
            size_t at = l.find(piece);
            if (at != std::string::npos) l.replace(at, piece.size(), "level");
        }
        out += (out.empty() ? "" : "|") + l;
    }
    return out;
}

// Writes a table of ten empty entries, so that any score earns place 0.
void empty_table() {
    HighscoreEntry table[HIGHSCORE_ENTRIES] = {};
    ASSERT_EQ(1, write_highscores(highscore_file, table));
}

struct MusicCase {
    const char *what;
    int playing;  // music playing when the screen starts
    std::vector<std::pair<int, Level>> levels;
    int start_level;
    int name_entry;  // a high-score table that any score enters
    void (*body)();
    Timeline keys;
    int stop;
    const char *want;
};

void run_game() { play_game(); }
void run_outro() {
    done = 0;
    outro();
}

}  // namespace

TEST(Music, EachScreenStartsItsOwnAndHaltsWhereTheGameSays) {
    Level last = room(0, 10);
    last.grid[14][31].code = 0;  // nothing to win: completed in the first pass
    const Level skull = ball_under(TILE_SKULL + 1, 1, 0);
    const MusicCase cases[] = {
        {"intro", 0, {}, 0, 0, intro, {press(3, SDLK_SPACE)}, 100, "mus space_de.mod 0|vol 80"},
        {"intro while music plays", 1, {}, 0, 0, intro, {press(3, SDLK_SPACE)}, 100, ""},
        {"menu around a game",
         0,
         {{0, room(1, 0)}},
         0,
         0,
         main_menu,
         {press(2, SDLK_SPACE), press(5, SDLK_RETURN), press(10, SDLK_ESCAPE), press(15, SDLK_ESCAPE)},
         200,
         "mus space_de.mod 0|vol 80|halt|mus level 0|vol 48|halt|mus space_de.mod 0|vol 80"},
        {"game over, no place in the table",
         0,
         {{0, skull}},
         0,
         0,
         run_game,
         {press(800, SDLK_ESCAPE)},
         1000,
         "mus level 0|vol 48|halt|mus planets.mod 0|vol 80"},
        {"game over into the name entry",
         0,
         {{0, skull}},
         0,
         1,
         run_game,
         {press(800, SDLK_RETURN), press(850, SDLK_ESCAPE)},
         1000,
         "mus level 0|vol 48|halt|mus planets.mod 0|vol 80"},
        {"outro", 1, {}, 0, 0, run_outro, {press(5, SDLK_ESCAPE)}, 100, "halt|mus planets.mod 0|vol 80"},
        {"last level into the outro",
         0,
         {{17, last}},
         17,
         0,
         run_game,
         {press(60, SDLK_ESCAPE)},
         200,
         "mus level 0|vol 48|halt|mus planets.mod 0|vol 80"},
        {"code entry", 0, {}, 0, 0, enter_code, {press(5, SDLK_ESCAPE)}, 100, ""},
        {"code entry while music plays", 1, {}, 0, 0, enter_code, {press(5, SDLK_ESCAPE)}, 100, ""},
        {"high-score table", 0, {}, 0, 0, high_score, {press(120, SDLK_ESCAPE)}, 200, ""},
        {"high-score table while music plays", 1, {}, 0, 0, high_score, {press(120, SDLK_ESCAPE)}, 200, ""},
    };
    harness_init();
    for (const MusicCase &c : cases) {
        ASSERT_FALSE(harness_enter_game_dir(c.levels).empty());
        if (c.name_entry) empty_table();
        curpasswd[0] = 0;
        curlevel = c.start_level;
        ball.dx = 0;
        calls_set_music_playing(c.playing);
        call_log_clear();
        EXPECT_EQ(1, harness_run(c.body, c.keys, c.stop)) << c.what << ": did not return";
        EXPECT_EQ(c.want, music_calls()) << c.what;
        harness_leave_temp_dir();
    }
    calls_set_music_playing(0);
}
