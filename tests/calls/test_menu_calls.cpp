// The menu as it reaches SDL: the pointer is hidden before every intro, the first one
// and the one that idle time brings back.
#include <gtest/gtest.h>
#include <string>
#include "calls.h"
#include "harness.h"
#include "screens/menu.h"

TEST(MenuCalls, PointerIsHiddenBeforeEveryIntro) {
    harness_init();
    call_log_clear();
    // A key ends the first intro; 500 idle frames later the second one starts.
    int returned =
        harness_run(main_menu, {press(2, SDLK_SPACE), press(560, SDLK_SPACE), press(570, SDLK_ESCAPE)}, 700);
    EXPECT_EQ(1, returned);
    std::string seen;
    for (const std::string &l : calls_starting({"cursor ", "open intro.bmp"}))
        seen += (seen.empty() ? "" : "|") + l;
    EXPECT_EQ("cursor 0|open intro.bmp|cursor 0|open intro.bmp", seen);
}

// The whole screen is pushed only when a screen is drawn afresh: the intro's picture, the
// menu after it, the code entry's picture and the menu after that; moving the selection
// pushes only the buttons.
TEST(MenuCalls, WholeScreenIsPushedOnlyForAScreenDrawnAfresh) {
    harness_init();
    call_log_clear();
    int returned =
        harness_run(main_menu,
                    {press(2, SDLK_SPACE), press(5, SDLK_DOWN), press(8, SDLK_UP), press(11, SDLK_DOWN),
                     press(14, SDLK_RETURN), press(20, SDLK_ESCAPE), press(30, SDLK_ESCAPE)},
                    200);
    EXPECT_EQ(1, returned);
    std::string seen;
    for (const std::string &l : calls_starting({"screen", "open intro.bmp", "open code.bmp"}))
        seen += (seen.empty() ? "" : "|") + l;
    EXPECT_EQ("open intro.bmp|screen|screen|open code.bmp|screen|screen", seen);
}
