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
