// The soak: a bot plays the whole program through the real event queue with the
// instant frame clock, for XZ_SOAK_FRAMES frames (500,000 by default) from the seed
// XZ_SOAK_SEED: the intro, the menu, code entry with random text and real codes, the
// high-score table, games with random steering, deaths, cheat skips, pauses, the sound
// switched off and on, full screen switched, game overs with name entries, and won games with their
// outro, name entry and table. After every game the high-score file must be a whole 250-byte table
// whose scores never rise from one entry to the next, and a won game that earned a place is in it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "harness.h"
#include "play/game.h"
#include "screens/codes.h"
#include "screens/highscores.h"
#include "screens/menu.h"
#include "screens/name_entry.h"
#include "shell/clock.h"
#include "shell/text.h"

namespace {
long env_number(const char *name, long fallback) {
    const char *v = getenv(name);
    return v && *v ? strtol(v, nullptr, 10) : fallback;
}

// Where the bot believes the program is. It acts only when SDL's queue is empty, so
// each key reaches the screen it was meant for, and it reads the game's own flags
// (done, lives, and whether the last frame was paced) to follow the screens.
enum Where { INTRO, MENU, ENTERING, CODE, TABLE, PLAY, OVER, OUTRO, QUITTING };

struct Bot {
    std::mt19937 rng;
    Where where = INTRO;
    Where entering = MENU;  // the screen a Return in the menu is opening
    int selection = 0;      // the menu's selection, as the bot's keys moved it
    int wait = 0;           // frames to let pass before the next key
    int typed = 0;          // keys typed on the current code or name screen
    int stay = 0;           // frames spent in the current screen
    int last_frame_count = 0;
    int winding_down = 0;  // 1 once the budget is spent: leave everything
    int leaving = 0;       // 1 once the bot has chosen to quit this run of the menu
    // What the bot has seen, to show the run covered every screen.
    long intros = 0, codes = 0, tables = 0, games = 0, deaths = 0, skips = 0, overs = 0, names = 0,
         outros = 0, quits = 0, tables_checked = 0, pauses = 0, mutes = 0, switches = 0;
    long won_names = 0;    // won games whose name entry the bot went through
    int paused = 0;        // 1 after P in play, until the bot plays on
    int won_place = -1;    // the place a won game's score earns, from its outro until its table check
    int before_table = 0;  // 1 from the won game's outro until its table is up (done stays set)
    std::string failure;

    int chance(int percent) { return (int)(rng() % 100) < percent; }
    int between(int lo, int hi) { return lo + (int)(rng() % (unsigned)(hi - lo + 1)); }

    void key(SDLKey k, int type = SDL_KEYDOWN) { push_key(type, k); }
    void go(Where w) {
        where = w;
        paused = 0;
        stay = 0;
        typed = 0;
    }
    // Moves the menu selection to entry, one key at a time; 1 once it is there.
    int select(int entry) {
        if (selection == entry) return 1;
        key(selection < entry ? SDLK_DOWN : SDLK_UP);
        selection += selection < entry ? 1 : -1;
        wait = between(0, 3);
        return 0;
    }
    SDLKey random_text_key() {
        static const SDLKey extra[] = {SDLK_BACKSPACE, SDLK_SPACE, SDLK_TAB, SDLK_LEFT,   SDLK_LSHIFT,
                                       SDLK_PERIOD,    SDLK_MINUS, SDLK_F3,  SDLK_DELETE, SDLK_KP5};
        int r = between(0, 45);
        if (r < 26) return (SDLKey)(SDLK_a + r);
        if (r < 36) return (SDLKey)(SDLK_0 + r - 26);
        return extra[r - 36];
    }

    std::string table_before;

    // The high-score file after a game: whole, and in order.
    void check_table() {
        tables_checked++;
        if (harness_read_file(highscore_file) != table_before) names++;
        struct stat st;
        if (stat(highscore_file, &st) != 0 || st.st_size != HIGHSCORE_FILE_SIZE) {
            failure = "the high-score file is not 250 bytes after game " + std::to_string(games);
            return;
        }
        HighscoreEntry t[HIGHSCORE_ENTRIES];
        if (!read_highscores(highscore_file, t)) failure = "the high-score file does not read whole";
        for (int k = 1; k < HIGHSCORE_ENTRIES; k++)
            if (t[k].score > t[k - 1].score)
                failure = "high scores rise from entry " + std::to_string(k - 1) + " to " + std::to_string(k);
        if (won_place < 0) return;
        const HighscoreEntry &e = t[won_place];
        if (e.score == score && e.level == curlevel)
            won_names++;
        else
            failure = "the won game " + std::to_string(games) + " (" + std::to_string(score) +
                      " points) is not in its place " + std::to_string(won_place) + " of the table";
        won_place = -1;
    }

    // The place in the table that the game's score earns when the outro of a won game is on the
    // screen (the bot's OUTRO is any wait of play's that is not paced, the pause panel too); -1
    // for no outro or no place.
    static int won_game_place() {
        if (!harness_text_shown("You played all levels of zarnok (did you?) and now ", 50, 200,
                                rgb(0, 255, 255)))
            return -1;
        HighscoreEntry t[HIGHSCORE_ENTRIES];
        if (!read_highscores(highscore_file, t)) return -1;
        int place = highscore_place(t, score);
        return place < HIGHSCORE_ENTRIES ? place : -1;
    }

    // Follows the screens from the game's flags.
    void observe(int paced) {
        switch (where) {
            case ENTERING:
                if (done == 0) {
                    go(entering);
                    if (entering == PLAY) {
                        games++;
                        table_before = harness_read_file(highscore_file);
                    }
                } else if (++stay > 50) {
                    go(MENU);  // the Return was taken elsewhere
                }
                break;
            case CODE:
            case TABLE:
                if (done) go(MENU);
                break;
            case PLAY:
                if (done) {
                    go(MENU);
                    check_table();
                } else if (!paced) {
                    go(lives < 0 ? OVER : OUTRO);
                    if (where == OVER)
                        overs++;
                    else
                        outros++;
                }
                break;
            case OVER:
                // After a won game's outro done stays set through the name entry, until
                // the table starts.
                if (!done) before_table = 0;
                if (done && !before_table) {
                    go(MENU);
                    check_table();
                }
                break;
            case OUTRO:
                if (done) {
                    go(MENU);
                    check_table();
                }
                break;
            default:
                break;
        }
    }

    void act() {
        stay++;
        switch (where) {
            case INTRO:
                // Sometimes long enough to see all three pictures.
                if (stay > (chance(20) ? 1100 : between(1, 60))) {
                    key(winding_down ? SDLK_SPACE : random_text_key());
                    intros++;
                    go(MENU);
                }
                break;
            case MENU: {
                if (winding_down || leaving || chance(1)) {
                    leaving = 1;
                    if (select(3)) {
                        key(chance(50) || winding_down ? SDLK_ESCAPE : SDLK_RETURN);
                        quits++;
                        go(QUITTING);
                    }
                    break;
                }
                int r = between(0, 99);
                if (r < 3) {  // idle until the intro comes back
                    wait = 520;
                    go(INTRO);
                    stay = 1;
                    break;
                }
                if (r < 5) {  // the sound or full screen, switched in the menu
                    key(r == 3 ? SDLK_m : SDLK_F11);
                    r == 3 ? mutes++ : switches++;
                    break;
                }
                int entry = r < 60 ? 0 : r < 80 ? 1 : 2;
                if (chance(10)) {  // a stray move; the menu does not wrap
                    int up = chance(50);
                    key(up ? SDLK_UP : SDLK_DOWN);
                    selection =
                        up ? (selection > 0 ? selection - 1 : 0) : (selection < 3 ? selection + 1 : 3);
                }
                if (select(entry)) {
                    key(SDLK_RETURN);
                    entering = entry == 0 ? PLAY : entry == 1 ? CODE : TABLE;
                    if (entry == 1) codes++;
                    if (entry == 2) tables++;
                    where = ENTERING;
                    stay = 0;
                }
                break;
            }
            case CODE:
                if (winding_down || typed > 24 || (typed > 0 && chance(8))) {
                    key(chance(70) ? SDLK_RETURN : SDLK_ESCAPE);
                } else if (typed == 0 && chance(40)) {
                    // A real code, so that games start at every level.
                    for (const char *c = passwd[between(0, numpassword - 1)]; *c; c++)
                        key((SDLKey)*c);
                    typed = 30;
                } else {
                    key(random_text_key());
                    typed++;
                }
                wait = between(0, 5);
                break;
            case TABLE:
                if (winding_down || stay > between(20, 200))
                    key(SDLK_ESCAPE);
                else if (chance(10))
                    key(random_text_key());
                break;
            case PLAY: {
                if (winding_down) {
                    key(SDLK_ESCAPE);
                    break;
                }
                if (paused) {  // under the panel: the sound, or play on
                    if (chance(30)) {
                        key(SDLK_m);
                        mutes++;
                    } else {
                        key(chance(50) ? SDLK_p : SDLK_RETURN);
                        paused = 0;
                    }
                    wait = between(0, 20);
                    break;
                }
                int r = between(0, 999);
                if (r < 300)
                    key(chance(50) ? SDLK_LEFT : SDLK_RIGHT);
                else if (r < 600)
                    key(chance(50) ? SDLK_LEFT : SDLK_RIGHT, SDL_KEYUP);
                else if (r < 630) {
                    key(SDLK_TAB);
                    deaths++;
                } else if (r < 660)
                    key(SDLK_F10);
                else if (r < 720) {
                    key(SDLK_F2);
                    skips++;
                } else if (r < 760)
                    key((SDLKey)(SDLK_F5 + between(0, 4)));
                else if (r < 762)
                    key(SDLK_F1);
                else if (r < 766)
                    key(SDLK_ESCAPE);
                else if (r < 770)
                    key(random_text_key());
                else if (r < 776) {
                    key(SDLK_p);
                    paused = 1;
                    pauses++;
                } else if (r < 780) {
                    key(SDLK_m);
                    mutes++;
                } else if (r < 782) {
                    key(SDLK_F11);
                    switches++;
                }
                wait = between(0, 40);
                break;
            }
            case OVER:
                // A name entry takes the name and Return; the wait without a place
                // ignores both and leaves on Escape.
                if (typed < 0) {
                    key(SDLK_ESCAPE);
                    wait = 20;
                } else if (winding_down || typed > 20 || (typed > 0 && chance(10))) {
                    key(SDLK_RETURN);
                    typed = -1;
                    wait = 20;
                } else {
                    key(chance(10) ? SDLK_BACKSPACE : random_text_key());
                    typed++;
                }
                break;
            case OUTRO:
                if (winding_down || stay > between(5, 100)) {
                    key(SDLK_ESCAPE);
                    // With a place, the name entry and the table follow, as after a lost game.
                    won_place = won_game_place();
                    if (won_place >= 0) {
                        go(OVER);
                        before_table = 1;
                    }
                } else if (chance(20))
                    key(random_text_key());
                break;
            default:
                break;
        }
    }

    void frame() {
        int paced = frame_count != last_frame_count;
        last_frame_count = frame_count;
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0) return;  // still draining
        observe(paced);
        if (wait > 0) {
            wait--;
            return;
        }
        act();
    }
};
}  // namespace

TEST(Soak, BotPlaysTheWholeProgramWithoutAFault) {
    const long budget = env_number("XZ_SOAK_FRAMES", 500000);
    const unsigned seed = (unsigned)env_number("XZ_SOAK_SEED", 20261220);
    harness_init();
    ASSERT_FALSE(harness_enter_temp_dir().empty());
    // The game's own data beside the scratch high-score file, which starts empty so
    // that the bot's games earn places.
    std::string build_data = std::string(XZ_BINARY_DIR) + "/data";
    for (const char *sub : {"tiles", "mus", "level", "font"})
        ASSERT_EQ(symlink((build_data + "/" + sub).c_str(), (std::string("data/") + sub).c_str()), 0) << sub;
    {
        FILE *f = fopen(highscore_file, "wb");
        ASSERT_TRUE(f);
        char zeros[HIGHSCORE_FILE_SIZE] = {0};
        ASSERT_EQ(fwrite(zeros, 1, sizeof zeros, f), sizeof zeros);
        fclose(f);
    }

    Bot bot;
    bot.rng.seed(seed);
    long frames = 0;
    int runs = 0;
    while (frames < budget && bot.failure.empty()) {
        bot.go(INTRO);
        bot.selection = 0;
        bot.leaving = 0;
        bot.wait = 0;
        bot.last_frame_count = frame_count;
        // The menu returns when the bot quits; a run that overstays the wind-down is
        // cut off and fails the test.
        long left = budget - frames;
        int returned =
            harness_run(main_menu, Timeline(), (int)std::min<long>(left + 200000, 2000000000L), nullptr, [&] {
                if (frames + harness_frame >= budget) bot.winding_down = 1;
                bot.frame();
            });
        frames += harness_frame;
        runs++;
        ASSERT_TRUE(returned) << "the menu did not return while winding down, bot at screen " << bot.where;
    }
    harness_leave_temp_dir();
    EXPECT_EQ(bot.failure, "");
    printf(
        "soak: %ld frames, seed %u, %d menu runs: %ld intros, %ld code entries, %ld tables, %ld games, "
        "%ld deaths asked, %ld skips asked, %ld game overs, %ld names, %ld outros (%ld with a name), %ld "
        "quits, "
        "%ld table checks, %ld pauses, %ld sound switches, %ld full-screen switches\n",
        frames, seed, runs, bot.intros, bot.codes, bot.tables, bot.games, bot.deaths, bot.skips, bot.overs,
        bot.names, bot.outros, bot.won_names, bot.quits, bot.tables_checked, bot.pauses, bot.mutes,
        bot.switches);
    // The run reached every screen more than once.
    EXPECT_GT(bot.intros, 1);
    EXPECT_GT(bot.codes, 1);
    EXPECT_GT(bot.tables, 1);
    EXPECT_GT(bot.games, 1);
    EXPECT_GT(bot.overs, 1);
    EXPECT_GT(bot.names, 1);
    EXPECT_GT(bot.outros, 1);
    EXPECT_GT(bot.won_names, 1);
    EXPECT_GT(bot.pauses, 1);
    EXPECT_GT(bot.mutes, 1);
    EXPECT_GT(bot.switches, 1);
}
