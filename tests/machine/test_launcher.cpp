// The launcher and the payout: their intervals (also across the clock's wrap), the conditions that hold
// them back without changing anything, the slot they fill, and the speeds and positions they give.
#include <gtest/gtest.h>

#include <cstdint>

#include "machine/ball_table.h"
#include "machine/launcher.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "common/flow_records.h"
#include "common/messages.h"
#include "common/settings.h"
#include "tests/support/headless_kit.h"
#include "tests/support/rand_state.h"

namespace {

// start boots the headless kit at a chosen clock and zeroes the ball table, counters and emitter
// records. The launch timer is set a second back so the first launch is due at once. The payout
// timer is set to now, so the first payout waits a full interval. The payout x starts at 118, the
// first place of its cycle.
class Emitters : public ::testing::Test {
protected:
    void start(uint32_t clock) {
        ASSERT_TRUE(support::start_headless_kit(clock));
        started_ = true;
        ball_table = {};
        play_counters = {};
        hassha_state = {};
        haraidashi_state = {};
        const uint32_t now = timeGetTime();
        hassha_state.hassha_time = now - 1000;
        haraidashi_state.haraidashi_time = now;
        haraidashi_state.haraidashi_x = 118.0f;
    }
    void SetUp() override { start(100000); }
    // started_ is cleared by tests that shut the kit down to restart it, so a failed restart is
    // not shut down twice.
    void TearDown() override {
        if (started_) kit_shutdown();
    }
    // In these tests state 1 marks a launched ball and state 2 a paid-out one.
    static int count_state(int state) {
        int n = 0;
        for (int i = 0; i < ball_slots; ++i) n += ball_table.ball_state[i] == state ? 1 : 0;
        return n;
    }
    bool started_ = false;
};

// ---- launcher ------------------------------------------------------------------------------------------

TEST_F(Emitters, LaunchIntervalIsMeasuredFromLaunchToLaunch) {
    // A launch needs 1000 ms since the previous one, or 100 ms in fast mode, and each launch takes
    // one held ball, from 10 to 9.
    struct Case {
        const char* what;
        int fast;
        uint32_t wait;
        bool fires;
    };
    const Case cases[] = {
        {"999 ms after a launch", 0, 999, false},
        {"1000 ms after a launch", 0, 1000, true},
        {"fast mode, 99 ms", 1, 99, false},
        {"fast mode, 100 ms", 1, 100, true},
        {"fast mode does not shorten below 100", 1, 50, false},
    };
    for (const Case& c : cases) {
        ball_table = {};
        game_settings.fast_mode = c.fast;
        play_counters.mochidama = 10;
        hassha_state.hassha_power = 50;
        // The unsigned subtraction puts the last launch exactly wait ms in the past.
        hassha_state.hassha_time = timeGetTime() - c.wait;
        ball_launch();
        EXPECT_EQ(count_state(1), c.fires ? 1 : 0) << c.what;
        EXPECT_EQ(play_counters.mochidama, c.fires ? 9 : 10) << c.what;
    }
}

// After a launch, hassha_time becomes the current time, so the next second is measured from the
// launch itself. A launch held back by the interval leaves the timer unchanged. Five held balls
// become three after two launches.
TEST_F(Emitters, LauncherFiresInTheFirstFrameAndThenOnceASecond) {
    play_counters.mochidama = 5;
    hassha_state.hassha_power = 30;
    ball_launch();  // the play start's timer is a second old
    EXPECT_EQ(count_state(1), 1);
    const uint32_t first = hassha_state.hassha_time;
    EXPECT_EQ(first, timeGetTime());
    headless::advance_clock(999);
    ball_launch();
    EXPECT_EQ(count_state(1), 1);
    EXPECT_EQ(hassha_state.hassha_time, first);
    headless::advance_clock(1);
    ball_launch();
    EXPECT_EQ(count_state(1), 2);
    EXPECT_EQ(play_counters.mochidama, 3);
}

TEST_F(Emitters, LaunchIntervalSurvivesTheClocksWrap) {
    kit_shutdown();
    started_ = false;
    // With the launch at 0xFFFFFF00, the clock reads 743 999 ms later, below the launch time. Only
    // the unsigned difference, 743 - 0xFFFFFF00 = 999 modulo 2^32, holds the launch back, and 744
    // gives 1000.
    start(0xFFFFFF00u);  // 256 ms before the wrap
    play_counters.mochidama = 5;
    hassha_state.hassha_power = 30;
    ball_launch();
    ASSERT_EQ(count_state(1), 1);
    headless::advance_clock(999);  // now past the wrap, smaller than the launch time
    ASSERT_LT(timeGetTime(), hassha_state.hassha_time);
    ball_launch();
    EXPECT_EQ(count_state(1), 1);
    headless::advance_clock(1);
    ball_launch();
    EXPECT_EQ(count_state(1), 2);
}

// The strength and held-ball checks come before any other step. Over three frames a second apart,
// none of the timer, hassha_f, the held count or the random state may move.
TEST_F(Emitters, NoLaunchWithoutStrengthOrHeldBallsAndNothingChanges) {
    struct Case {
        const char* what;
        int power, held;
    };
    const Case cases[] = {
        {"strength 0 with many balls", 0, 500},
        {"no held balls at full strength", 99, 0},
        {"negative held balls", 50, -1},
    };
    for (const Case& c : cases) {
        ball_table = {};
        hassha_state.hassha_power = c.power;
        hassha_state.hassha_f = 0;
        play_counters.mochidama = c.held;
        const uint32_t timer = hassha_state.hassha_time;
        // Any random draw would move this state away from 1234.
        sys::set_rand_state(1234u);
        for (int frame = 0; frame < 3; ++frame) {
            ball_launch();
            headless::advance_clock(1000);
        }
        EXPECT_EQ(count_state(1), 0) << c.what;
        EXPECT_EQ(play_counters.mochidama, c.held) << c.what;
        EXPECT_EQ(hassha_state.hassha_time, timer) << c.what;
        EXPECT_EQ(hassha_state.hassha_f, 0) << c.what;
        EXPECT_EQ(sys::rand_state(), 1234u) << c.what << ": no random value drawn";
    }
}

// With one held ball, only one launch happens over four seconds, and the count stays at 0 instead
// of going negative.
TEST_F(Emitters, LastHeldBallIsLaunchedAndTheCountStopsAtZero) {
    play_counters.mochidama = 1;
    hassha_state.hassha_power = 40;
    for (int frame = 0; frame < 4; ++frame) {
        ball_launch();
        headless::advance_clock(1000);
    }
    EXPECT_EQ(count_state(1), 1);
    EXPECT_EQ(play_counters.mochidama, 0);
}

// Slots 0 to 28 are searched from the lowest, and slot 29 is never used: with 4 and 9 free, 4 is
// taken.
TEST_F(Emitters, LaunchTakesTheLowestFreeSlotBelow29AndWaitsForOneWithoutChanges) {
    play_counters.mochidama = 10;
    hassha_state.hassha_power = 20;
    for (int i = 0; i < ball_slots - 1; ++i) ball_table.ball_state[i] = 2;  // slot 29 alone free
    ball_table.ball_state[4] = 0;
    ball_table.ball_state[9] = 0;
    ball_launch();
    EXPECT_EQ(ball_table.ball_state[4], 1);
    EXPECT_EQ(ball_table.ball_state[9], 0);

    ball_table.ball_state[4] = 2;
    ball_table.ball_state[9] = 2;
    headless::advance_clock(1500);
    // With no free slot below 29 the launch waits, and the held count, timer and random state stay
    // as they were.
    const uint32_t timer = hassha_state.hassha_time;
    sys::set_rand_state(77u);
    ball_launch();
    EXPECT_EQ(ball_table.ball_state[29], 0) << "slot 29 is never filled";
    EXPECT_EQ(play_counters.mochidama, 9);
    EXPECT_EQ(hassha_state.hassha_time, timer);
    EXPECT_EQ(sys::rand_state(), 77u);

    // The interval is already over, so the launch comes in the frame the slot frees. The timer
    // takes that frame's time, the earlier launch plus 1500 + 16 ms.
    headless::advance_clock(16);  // a slot frees: the launch comes in that frame, no further wait
    ball_table.ball_state[17] = 0;
    ball_launch();
    EXPECT_EQ(ball_table.ball_state[17], 1);
    EXPECT_EQ(hassha_state.hassha_time, timer + 1516);
}

// The table fits vx = 1.5 + 1.5 * strength / 50 + 0.75 * r / 32767, with vy = -2/3 of vx. Strength
// 99 with r 32767 gives 1.5 + 2.97 + 0.75 = 5.22 and vy -3.48. The ball starts at (160, 165), its
// hit records are cleared and hassha_f is set to 1.
TEST_F(Emitters, LaunchSpeedComesFromTheStrengthAndOneRandomValue) {
    struct Case {
        int power, r;
        float vx, vy;
    };
    const Case cases[] = {
        {99, 32767, 5.22f, -3.48f},
        {1, 0, 1.53f, -1.02f},
        {50, 0, 3.0f, -2.0f},
        {25, 32767, 3.0f, -2.0f},
        // r / 32767 in floating point, not integer division (that would give 0 here)
        {50, 16384, 3.375011f, -2.250008f},
        // strength / 50 in floating point (integer division would give 0 here)
        {49, 0, 2.97f, -1.98f},
    };
    for (const Case& c : cases) {
        ball_table = {};
        ball_table.ball_hit_kind[0] = 2;
        ball_table.ball_hit_no[0] = 17;
        play_counters.mochidama = 3;
        hassha_state.hassha_power = c.power;
        hassha_state.hassha_f = 0;
        hassha_state.hassha_time = timeGetTime() - 1000;
        // The state is set so that the one draw the launch makes gives the case's r, and
        // afterwards it must be exactly one step further on.
        const uint32_t before = state_before(c.r);
        sys::set_rand_state(before);
        ball_launch();
        ASSERT_EQ(ball_table.ball_state[0], 1);
        EXPECT_NEAR(ball_table.ball_vx[0], c.vx, 1e-5) << c.power << " " << c.r;
        EXPECT_NEAR(ball_table.ball_vy[0], c.vy, 1e-5) << c.power << " " << c.r;
        EXPECT_FLOAT_EQ(ball_table.ball_x[0], 160.0f);
        EXPECT_FLOAT_EQ(ball_table.ball_y[0], 165.0f);
        EXPECT_EQ(ball_table.ball_hit_kind[0], 0);
        EXPECT_EQ(ball_table.ball_hit_no[0], 0);
        EXPECT_EQ(hassha_state.hassha_f, 1);
        EXPECT_EQ(sys::rand_state(), rand_step(before)) << "exactly one draw";
    }
}

// ---- payout --------------------------------------------------------------------------------------------

TEST_F(Emitters, PayoutIntervalAndNothingWhenNothingIsOwed) {
    // A payout needs 100 ms since the previous one, or 20 ms in fast mode, and happens only while
    // haraidashi_count is below haraidashi_total. Each ball adds one to the count, and the total
    // is never changed.
    struct Case {
        const char* what;
        int fast;
        uint32_t wait;
        int total, count;
        bool emits;
    };
    const Case cases[] = {
        {"99 ms after the last", 0, 99, 5, 0, false},     {"100 ms after the last", 0, 100, 5, 0, true},
        {"fast mode, 19 ms", 1, 19, 5, 0, false},         {"fast mode, 20 ms", 1, 20, 5, 0, true},
        {"all owed balls emitted", 0, 5000, 5, 5, false}, {"nothing owed", 0, 5000, 0, 0, false},
    };
    for (const Case& c : cases) {
        ball_table = {};
        game_settings.fast_mode = c.fast;
        haraidashi_state.haraidashi_total = c.total;
        haraidashi_state.haraidashi_count = c.count;
        haraidashi_state.haraidashi_time = timeGetTime() - c.wait;
        ball_payout();
        EXPECT_EQ(count_state(2), c.emits ? 1 : 0) << c.what;
        EXPECT_EQ(haraidashi_state.haraidashi_count, c.count + (c.emits ? 1 : 0)) << c.what;
        EXPECT_EQ(haraidashi_state.haraidashi_total, c.total) << c.what;
    }
}

TEST_F(Emitters, PayoutIntervalSurvivesTheClocksWrap) {
    kit_shutdown();
    started_ = false;
    // The last payout is at 0xFFFFFFC0. After 99 ms the clock has wrapped to 35, and the unsigned
    // difference of 99 still holds the ball back. At 100 ms the ball comes, and the timer becomes
    // 0xFFFFFFC0 + 100, which wraps to 36.
    start(0xFFFFFFC0u);  // 64 ms before the wrap
    haraidashi_state.haraidashi_total = 5;
    haraidashi_state.haraidashi_time = timeGetTime();
    headless::advance_clock(50);  // still before the wrap: the end of the interval lies beyond it
    ball_payout();
    EXPECT_EQ(count_state(2), 0) << "50 ms";
    headless::advance_clock(49);  // past the wrap, smaller than the last payout's time
    ASSERT_LT(timeGetTime(), haraidashi_state.haraidashi_time);
    ball_payout();
    EXPECT_EQ(count_state(2), 0) << "99 ms";
    headless::advance_clock(1);
    ball_payout();
    EXPECT_EQ(count_state(2), 1) << "100 ms";
    EXPECT_EQ(haraidashi_state.haraidashi_time, 0xFFFFFFC0u + 100u);
}

// However long the wait, one call pays out at most one ball. The timer is set to the current time
// rather than advanced by one interval, so a second call at the same instant sees no time passed.
TEST_F(Emitters, PayoutEmitsAtMostOneBallAFrameHoweverMuchTimePassed) {
    haraidashi_state.haraidashi_total = 125;
    headless::advance_clock(10000);
    ball_payout();
    ball_payout();  // same instant: the timer was just reset
    EXPECT_EQ(count_state(2), 1);
    EXPECT_EQ(haraidashi_state.haraidashi_time, timeGetTime());
}

// The places fit a step of +44 kept within 74..173 by subtracting 100: 162 + 44 = 206 becomes 106,
// while 126 + 44 = 170 stays. As 44 and 100 share the factor 4, the cycle has 100 / 4 = 25 places
// before 118 comes again. Each ball starts at y 906 with no vertical speed.
TEST_F(Emitters, PayoutPositionsCycleThrough25PlacesAndAfterThemAgainFrom118) {
    const float want[] = {118, 162, 106, 150, 94,  138, 82, 126, 170, 114, 158, 102, 146, 90,
                          134, 78,  122, 166, 110, 154, 98, 142, 86,  130, 74,  118, 162};
    haraidashi_state.haraidashi_total = 125;
    for (float x : want) {
        headless::advance_clock(100);
        ball_payout();
        ASSERT_EQ(ball_table.ball_state[0], 2);
        EXPECT_FLOAT_EQ(ball_table.ball_x[0], x);
        EXPECT_FLOAT_EQ(ball_table.ball_y[0], 906.0f);
        EXPECT_FLOAT_EQ(ball_table.ball_vy[0], 0.0f);
        // Freeing slot 0 after each ball makes every payout land in slot 0.
        ball_table.ball_state[0] = 0;  // the ball left the tray
    }
    EXPECT_EQ(haraidashi_state.haraidashi_count, 27);
}

// With only slot 29 free the payout waits, and the count, x and random state stay as they were.
// Once 12 and 20 are free, the lower slot, 12, is taken at once, since the timer was not reset,
// and its hit records are cleared.
TEST_F(Emitters, PayoutTakesTheLowestFreeSlotBelow29AndWaitsWithoutChanges) {
    haraidashi_state.haraidashi_total = 10;
    for (int i = 0; i < ball_slots - 1; ++i) ball_table.ball_state[i] = 1;
    ball_table.ball_hit_kind[12] = 1;
    ball_table.ball_hit_no[12] = 3;
    headless::advance_clock(500);
    sys::set_rand_state(99u);
    ball_payout();
    EXPECT_EQ(ball_table.ball_state[29], 0);
    EXPECT_EQ(haraidashi_state.haraidashi_count, 0);
    EXPECT_FLOAT_EQ(haraidashi_state.haraidashi_x, 118.0f);
    EXPECT_EQ(sys::rand_state(), 99u);

    ball_table.ball_state[20] = 0;
    ball_table.ball_state[12] = 0;
    ball_payout();  // no further interval to wait
    EXPECT_EQ(ball_table.ball_state[12], 2);
    EXPECT_EQ(ball_table.ball_state[20], 0);
    EXPECT_EQ(ball_table.ball_hit_kind[12], 0);
    EXPECT_EQ(ball_table.ball_hit_no[12], 0);
    EXPECT_EQ(haraidashi_state.haraidashi_count, 1);
}

// The table fits vx = r / 32767 - 0.5: 16384 gives 0.0000152593 and 8192 gives -0.2499924, with
// one draw per ball.
TEST_F(Emitters, PayoutSideSpeedComesFromOneRandomValue) {
    struct Case {
        int r;
        float vx;
    };
    const Case cases[] = {{0, -0.5f}, {32767, 0.5f}, {16384, 0.0000152593f}, {8192, -0.2499924f}};
    haraidashi_state.haraidashi_total = 100;
    for (const Case& c : cases) {
        ball_table = {};
        haraidashi_state.haraidashi_time = timeGetTime() - 100;
        const uint32_t before = state_before(c.r);
        sys::set_rand_state(before);
        ball_payout();
        ASSERT_EQ(ball_table.ball_state[0], 2);
        EXPECT_NEAR(ball_table.ball_vx[0], c.vx, 1e-6) << c.r;
        EXPECT_EQ(sys::rand_state(), rand_step(before)) << "exactly one draw";
    }
}

// With 16 ms frames, a ball comes in the first frame at least 100 ms after the last one. So the
// first ball is at least 100 ms after the start, and the 124 gaps that follow take at least 12400
// ms. Clearing the slots each frame keeps the payout from waiting for a slot, and the 2000-frame
// cap ends the loop if the count stalls.
TEST_F(Emitters, OneLendTakesAtLeast12Point4SecondsToPayOut) {
    haraidashi_state.haraidashi_total = 125;
    const uint32_t start = timeGetTime();
    uint32_t first = 0, last = 0;
    for (int frame = 0; frame < 2000 && haraidashi_state.haraidashi_count < 125; ++frame) {
        headless::advance_clock(16);
        const int before = haraidashi_state.haraidashi_count;
        ball_payout();
        if (haraidashi_state.haraidashi_count != before) {
            if (before == 0) first = timeGetTime();
            last = timeGetTime();
        }
        for (int i = 0; i < ball_slots; ++i) ball_table.ball_state[i] = 0;
    }
    EXPECT_EQ(haraidashi_state.haraidashi_count, 125);
    EXPECT_GE(first - start, 100u);
    EXPECT_GE(last - first, 12400u);
}

}  // namespace
