// The system's generator and get_rand, the fatal error screen, the message screen and the message
// check, on the headless host.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/kit.h"
#include "common/messages.h"
#include "common/settings.h"
#include "tests/support/headless_kit.h"
#include "tests/support/rand_state.h"

namespace {

// ---- the generator ----

TEST(Rand, FollowsTheLinearCongruentialSequence) {
    sys::set_rand_state(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected) EXPECT_EQ(sys::rand(), e);
    sys::set_rand_state(0x7FFFFFFFu);  // the state wraps modulo 2^32 and the result stays 0..32767
    for (int i = 0; i < 1000; ++i) {
        int r = sys::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

TEST(RandDeathTest, StartsFromStateOneInAFreshProcess) {
    // A re-executed child sees the state as the process start leaves it, whatever this one drew.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(sys::rand_state() == 1 && sys::rand() == 41 ? 7 : 1), ::testing::ExitedWithCode(7), "");
}

// The state whose next draw gives r.
void prime_rand(int32_t r) { sys::set_rand_state(state_before(r)); }

struct GetRandCase {
    int32_t r, n, expected;
};

TEST(GetRand, ScalesOneDrawInSinglePrecision) {
    const GetRandCase cases[] = {
        {32767, 2, 2},  {32767, 0, 0},
        {32767, 8, 8},  {32767, 99, 99},
        {0, 99, 0},     {0, 0, 0},
        {32767, -5, 0}, {0, INT_MIN, 0},
        {16384, 1, 0},  {16400, 1, 1},
        {32766, 2, 2},  {10925, 2, 0},
        {10926, 2, 1},  {32767, INT_MAX, INT_MAX},
    };
    for (const GetRandCase& c : cases) {
        prime_rand(c.r);
        const uint32_t before = sys::rand_state();
        EXPECT_EQ(get_rand(c.n), c.expected) << "r " << c.r << ", n " << c.n;
        // Exactly one draw per call, a negative n included.
        sys::set_rand_state(before);
        sys::rand();
        const uint32_t one_step = sys::rand_state();
        prime_rand(c.r);
        get_rand(c.n);
        EXPECT_EQ(sys::rand_state(), one_step) << "r " << c.r << ", n " << c.n;
    }
}

TEST(GetRand, OverEveryDrawTheValuesAreNearlyEven) {
    for (int32_t n : {2, 8, 99}) {
        std::vector<int> count(static_cast<size_t>(n) + 1, 0);
        for (int32_t r = 0; r <= 32767; ++r) {
            prime_rand(r);
            const int32_t v = get_rand(n);
            ASSERT_GE(v, 0);
            ASSERT_LE(v, n);
            ++count[static_cast<size_t>(v)];
        }
        // Every value is reached about equally often.
        for (int32_t v = 0; v <= n; ++v) {
            EXPECT_NEAR(count[static_cast<size_t>(v)] * (n + 1), 32768, 32768 / 100) << "n " << n << ", v " << v;
        }
        if (n == 2) {  // 0 and 1 equally often, 2 for ten values fewer
            EXPECT_EQ(count[0], 10926);
            EXPECT_EQ(count[1], 10926);
            EXPECT_EQ(count[2], 10916);
        }
    }
}

// ---- screens on the headless host ----

void start_kit() { ASSERT_TRUE(support::start_headless_kit()); }

struct Box {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;  // x1, y1 exclusive
    bool empty() const { return x1 < 0; }
    bool inside(int ax0, int ay0, int ax1, int ay1) const {
        return !empty() && x0 >= ax0 && y0 >= ay0 && x1 <= ax1 && y1 <= ay1;
    }
};

// The bounds of the pixels of the presented frame in [ax0,ax1) x [ay0,ay1) that are not black, and
// whether all of them have the colour.
Box ink(const std::vector<uint32_t>& frame, int ax0, int ay0, int ax1, int ay1, uint32_t colour, bool* pure) {
    Box b;
    *pure = true;
    for (int y = ay0; y < ay1; ++y) {
        for (int x = ax0; x < ax1; ++x) {
            const uint32_t p = frame[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)];
            if (p == 0) continue;
            if (p != colour) *pure = false;
            b.x0 = std::min(b.x0, x);
            b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x + 1);
            b.y1 = std::max(b.y1, y + 1);
        }
    }
    return b;
}

std::string describe(const Box& b) {
    char s[96];
    std::snprintf(s, sizeof s, "ink x %d..%d y %d..%d", b.x0, b.x1, b.y0, b.y1);
    return s;
}

using MessageScreen = support::HeadlessKit;

struct MessageCase {
    const char* text;
    int x;  // 512 - 8 x length
};

TEST_F(MessageScreen, CentresTheTextInWhiteOnBlackAndReturns) {
    const MessageCase cases[] = {{"Canceled", 448}, {"DATA SAVE OK", 416}, {"DATA ERROR !", 416}, {"100%d%%", 456}};
    for (const MessageCase& c : cases) {
        kit_set_background_color(0, 0, 255);
        kit_clear_screen();
        const int flips = headless::flip_count();
        disp_message(c.text);
        ASSERT_EQ(headless::flip_count(), flips + 1) << c.text;
        const std::vector<uint32_t>& frame = headless::last_frame();
        ASSERT_EQ(frame.size(), 1024u * 1024u);
        bool pure = false;
        const Box all = ink(frame, 0, 0, 1024, 1024, 0xFFFFFF, &pure);
        const int width = 16 * static_cast<int>(std::string(c.text).size());
        // The whole screen black but the text, every byte 16 px wide, its cell from y 464 to 496.
        EXPECT_TRUE(pure) << c.text;
        EXPECT_TRUE(all.inside(c.x, 464, c.x + width, 496)) << c.text << ": " << describe(all);
        EXPECT_LE(all.x0, c.x + 4) << c.text << ": " << describe(all);
        // The last byte is drawn as it is, also a '%'.
        EXPECT_GE(all.x1, c.x + width - 14) << c.text << ": " << describe(all);
    }
}

TEST_F(MessageScreen, CheckMessageReturnsWhileTheWindowIsOpen) {
    check_message();
    check_message();
    SUCCEED();
}

// ---- the fatal error screen, in child processes ----

// The child: the kit on the headless host, a hook that reports the error frame on stderr, then the
// fatal error. The parent matches the report and the exit code.
void error_screen_child(int32_t code, bool console_line) {
    start_kit();
    if (console_line) kit_console_print("FileError: DATA\\PIC_BASE\\x.png\n");
    headless::push_event({2, headless::Event::key_down, kit_key::space, 0});
    headless::push_event({3, headless::Event::key_up, kit_key::space, 0});
    headless::set_flip_hook([console_line](int) {
        const std::vector<uint32_t>& f = headless::last_frame();
        bool pure1 = false, pure2 = false, pure_rest = false;
        const Box line1 = ink(f, 0, 200, 1024, 540, 0x00FF00, &pure1);
        const Box line2 = ink(f, 0, 540, 1024, 1024, 0x00FF00, &pure2);
        const Box top = ink(f, 0, 0, 1024, 200, 0x00FF00, &pure_rest);
        const bool ok = pure1 && pure2 && line1.inside(448, 496, 448 + 9 * 16 + 16, 528) && line1.x0 <= 452 &&
                        line2.inside(448, 560, 448 + 12 * 16, 592) && line2.x0 <= 452 &&
                        (console_line ? !top.empty() && top.x0 < 16 && top.y0 < 16 : top.empty());
        std::fprintf(stderr, "%s %s %s\n", ok ? "error frame ok" : "error frame wrong", describe(line1).c_str(),
                     describe(line2).c_str());
    });
    error_exit(code);
}

TEST(ErrorExitDeathTest, ShowsTheCodeInGreenWaitsForAKeyAndExitsWithIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(error_screen_child(13, false), ::testing::ExitedWithCode(13), "error frame ok");
    EXPECT_EXIT(error_screen_child(90, false), ::testing::ExitedWithCode(90), "error frame ok");
}

TEST(ErrorExitDeathTest, TheConsoleLinesStayOverTheErrorScreen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(error_screen_child(71, true), ::testing::ExitedWithCode(71), "error frame ok");
}

void closed_window_child(bool through_message) {
    start_kit();
    headless::push_event({0, headless::Event::close, 0, 0});
    if (through_message) {
        disp_message("Canceled");
    } else {
        check_message();
    }
    std::exit(0);  // not reached when the close is seen
}

TEST(ErrorExitDeathTest, AClosedWindowIsError90WithoutAKey) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(closed_window_child(false), ::testing::ExitedWithCode(90), "");
    EXPECT_EXIT(closed_window_child(true), ::testing::ExitedWithCode(90), "");
}

}  // namespace
