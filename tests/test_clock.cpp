// Frame clock: pacing from the tick read before the sleep, and the 55-frame timer.
#include <gtest/gtest.h>
#include "shell/clock.h"
#include "support.h"

namespace {

struct FrameClock : testing::Test {
    ClockSeam saved;
    void SetUp() override {
        saved = clock_seam;
        use_fake_clock(nullptr);
        frame_count = 0;
        next_tick = 0;
        timer = 300;
        fake_ticks_ms = 1000;
        fake_sleeps = 0;
    }
    void TearDown() override { clock_seam = saved; }
};
}  // namespace

TEST_F(FrameClock, FirstCallLowersTheTimerAndDoesNotSleep) {
    WaitFrame();
    EXPECT_EQ(timer, 299);
    EXPECT_EQ(frame_count, 1);
    EXPECT_EQ(fake_sleeps, 0);
    EXPECT_EQ(next_tick, 1030);
}

TEST_F(FrameClock, TimerFallsOnCalls1And56And111) {
    for (int call = 1; call <= 111; call++) {
        int before = timer;
        WaitFrame();
        bool lowers = call == 1 || call == 56 || call == 111;
        EXPECT_EQ(before - timer, lowers ? 1 : 0) << "call " << call;
    }
}

TEST_F(FrameClock, IdleLoopRunsTwoFramesPer30Ms) {
    for (int i = 0; i < 100; i++)
        WaitFrame();
    // Pairs of calls 30 ms apart: about 1.5 s, not 3 s.
    EXPECT_NEAR((int)(fake_ticks_ms - 1000), 1500, 30);
}

TEST_F(FrameClock, LateFrameDoesNotSleepAndNothingCatchesUp) {
    WaitFrame();          // deadline 1030
    fake_ticks_ms += 50;  // work of 50 ms: late
    WaitFrame();          // no sleep; deadline 1080
    EXPECT_EQ(fake_sleeps, 0);
    EXPECT_EQ(next_tick, 1080);
    fake_ticks_ms += 10;  // early: sleeps until 30 ms after the late call
    WaitFrame();
    EXPECT_EQ(fake_sleeps, 1);
    EXPECT_EQ(fake_last_sleep, 20u);
    EXPECT_EQ(next_tick, 1090);  // from the tick read before the sleep
}

TEST_F(FrameClock, EqualTickSleepsZero) {
    next_tick = 1000;
    frame_count = 1;
    WaitFrame();
    EXPECT_EQ(fake_sleeps, 1);
    EXPECT_EQ(fake_last_sleep, 0u);
}
