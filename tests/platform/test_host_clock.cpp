// The headless host's virtual clock and life cycle: flips and waits move time, nothing else does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "tests/support/headless_kit.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wav.h"

namespace {

// The virtual clock of this fixture starts at 5000 ms, and every absolute time checked below
// counts from that.
class HostClock : public support::BareKit {
protected:
    uint32_t clock_start() const override { return 5000; }
};

// Sixty flips must add up to exactly 1000 ms. A flip lasts 1000/60 ms, so the clock steps by whole
// milliseconds and carries the fraction forward instead of dropping it.
TEST_F(HostClock, SixtyFlipsAreOneSecondInSteps_of16Or17) {
    EXPECT_EQ(timeGetTime(), 5000u);
    uint32_t before = timeGetTime();
    for (int i = 1; i <= 60; ++i) {
        ASSERT_EQ(kit_flip_screen(), 0);
        uint32_t now = timeGetTime();
        // Each step must be 16 or 17 ms. If every step were 16, sixty flips would end at 5960
        // instead of 6000.
        EXPECT_TRUE(now - before == 16 || now - before == 17) << "flip " << i << " took " << now - before;
        before = now;
    }
    EXPECT_EQ(timeGetTime(), 6000u);
    EXPECT_EQ(headless::flip_count(), 60);
    // 120 more flips are 2000 ms, so the clock goes from 6000 to 8000.
    for (int i = 0; i < 120; ++i) kit_flip_screen();
    EXPECT_EQ(timeGetTime(), 8000u);
}

TEST_F(HostClock, WaitsAdvanceByTheirMillisecondsAndQueriesDoNot) {
    kit_flip_screen();  // 16.67 ms: the fraction must survive the waits that follow
    ASSERT_EQ(kit_wait_ms(250), 0);
    // 5000 + 16.67 + 250 = 5266.67, which reads as 5266.
    EXPECT_EQ(timeGetTime(), 5266u);
    kit_wait_ms(0);
    kit_process_messages();
    char keys[256];
    kit_get_key_states(keys);
    // A zero wait, processing messages and reading the keys all leave the clock where it was.
    EXPECT_EQ(timeGetTime(), 5266u);
    kit_flip_screen();
    kit_flip_screen();
    // Three flips are exactly 50 ms, so 5000 + 250 + 50 = 5300. The two-thirds of a millisecond
    // left over from the first flip completes here.
    EXPECT_EQ(timeGetTime(), 5300u);
    // 5300 + 700 = 6000. clock_ms reads the same clock that timeGetTime reports.
    headless::advance_clock(700);
    EXPECT_EQ(headless::clock_ms(), 6000u);
}

TEST_F(HostClock, ClockWrapsLikeTheSystemClock) {
    // Restarts the clock 16 ms below 2^32. A 32 ms wait then wraps it to 16, as 32-bit unsigned
    // arithmetic does.
    headless::enable(0xFFFFFFF0u);
    kit_wait_ms(32);
    EXPECT_EQ(timeGetTime(), 16u);
}

TEST_F(HostClock, SoundsPlayForTheirLengthInVirtualTime) {
    const support::ScratchDir dir("host_clock");
    const std::string path = dir / "half_second.wav";
    ASSERT_TRUE(support::write_wav(path, 500, 48000));
    int sound = kit_load_sound(path.c_str(), 3);
    ASSERT_GT(sound, 0);
    ASSERT_EQ(kit_play_sound(sound, 1), 0);
    // 15 flips are 250 ms, which is still inside the 500 ms sound.
    for (int i = 0; i < 15; ++i) kit_flip_screen();  // 250 ms
    EXPECT_EQ(kit_is_sound_playing(sound), 1);
    // 30 more flips bring the total to 750 ms, past the sound's end.
    for (int i = 0; i < 30; ++i) kit_flip_screen();  // 750 ms
    EXPECT_EQ(kit_is_sound_playing(sound), 0);
    // Waits move the mixer too.
    ASSERT_EQ(kit_play_sound(sound, 1), 0);
    kit_wait_ms(200);
    EXPECT_EQ(kit_is_sound_playing(sound), 1);
    // 200 + 500 = 700 ms, past the end.
    kit_wait_ms(500);
    EXPECT_EQ(kit_is_sound_playing(sound), 0);
}

// This test uses no fixture: it turns the host on itself and drives start-up and shut-down by
// hand.
TEST(HostLife, SettingsOnlyBeforeStartupAndShutdownIsSafeTwice) {
    headless::enable(0);
    EXPECT_EQ(kit_get_color(255, 128, 1), 0xFF8001u);  // usable before start-up
    // Each component is clamped to 0..255, so 300 becomes 0xFF and -5 becomes 0.
    EXPECT_EQ(kit_get_color(300, -5, 0), 0xFF0000u);
    // A depth of 24 is refused; a depth of 16 is accepted.
    EXPECT_EQ(kit_set_screen_mode(1024, 1024, 24, 60), -1);
    ASSERT_EQ(kit_set_screen_mode(1024, 1024, 16, 60), 0);
    ASSERT_EQ(ChangeWindowMode(1), 0);
    ASSERT_EQ(kit_set_window_title("ZENTORA-MAX Ver 1.1"), 0);
    EXPECT_EQ(kit_flip_screen(), -1);  // not started
    ASSERT_EQ(kit_startup(), 0);
    EXPECT_EQ(kit_internal::kit.screen_w, 1024);
    EXPECT_TRUE(kit_internal::kit.windowed);
    EXPECT_EQ(kit_internal::kit.title, "ZENTORA-MAX Ver 1.1");
    ASSERT_NE(kit_internal::kit.back, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(kit_internal::kit.back), 1024);
    // Once started, the mode can't change and the screen keeps its width.
    EXPECT_EQ(kit_set_screen_mode(640, 480, 32, 60), -1);
    EXPECT_EQ(kit_internal::kit.screen_w, 1024);
    EXPECT_EQ(kit_set_always_run(1), 0);
    EXPECT_EQ(kit_set_cursor_visible(1), 0);
    EXPECT_EQ(kit_shutdown(), 0);
    // A second shut-down still answers 0.
    EXPECT_EQ(kit_shutdown(), 0);
    EXPECT_EQ(kit_flip_screen(), -1);
    // A second run in the same process starts clean.
    ASSERT_EQ(kit_startup(), 0);
    EXPECT_EQ(kit_flip_screen(), 0);
    kit_shutdown();
}

}  // namespace
