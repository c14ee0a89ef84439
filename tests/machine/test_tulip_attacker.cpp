// The electric tulip's one-second timer and wing steps, and the pictures of the tulip and the attacker
// read back from presented pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/tulip_attacker.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "common/asset_handles.h"
#include "common/flow_records.h"
#include "common/messages.h"
#include "common/settings.h"
#include "tests/support/headless_kit.h"
#include "tests/support/rand_state.h"

namespace {

class Tulip : public ::testing::Test {
protected:
    void SetUp() override { start(100000); }
    void TearDown() override { kit_shutdown(); }

    void start(uint32_t clock) {
        ASSERT_TRUE(support::start_headless_kit(clock));
        direc_state = {};
        asset_pic = {};
        attacker_state = {};
        dentyu_state = {};
        dentyu_state.dentyu_time = dentyu_state.dentyu_step_time = timeGetTime();
    }

    // The right-shoot period's ST outside the rounds.
    static void shoot_right() {
        direc_state.migiuchi_flag = 1;
        direc_state.direc_mode = 7;
    }
};

// ---- the one-second timer -------------------------------------------------------------------------------

TEST_F(Tulip, OpenTimeComesFromGetRandAndLastsThatManyTicksThenOneClosedTick) {
    struct Case {
        int r;      // the value behind get_rand(2)
        int ticks;  // ticks the tulip stays open
    };
    const Case cases[] = {{0, 1}, {10922, 1}, {10926, 2}, {16384, 2}, {21850, 2}, {21852, 3}, {32767, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("r=" + std::to_string(c.r));
        dentyu_state = {};
        shoot_right();
        dentyu_state.dentyu_time = timeGetTime() - 1000;
        const uint32_t s = state_before(c.r);
        sys::set_rand_state(s);
        dentyu_update();
        EXPECT_EQ(dentyu_state.dentyu_open, 1) << "opens at the first tick";
        EXPECT_EQ(dentyu_state.dentyu_count, c.ticks);
        EXPECT_EQ(dentyu_state.dentyu_time, timeGetTime());
        EXPECT_EQ(sys::rand_state(), rand_step(s)) << "one value per opening";
        std::string seen;
        for (int t = 0; t < c.ticks + 1; ++t) {
            headless::advance_clock(1000);
            dentyu_update();
            seen += dentyu_state.dentyu_open ? 'o' : '-';
        }
        EXPECT_EQ(seen, std::string(static_cast<size_t>(c.ticks - 1), 'o') + "-o")
            << "open for its ticks, closed for one, then open again";
    }
}

// An opening tick draws exactly one random value; the three count-down and closing ticks and the
// half-second frames between ticks draw none. Starting from a value that gives get_rand(2) = 2,
// the tulip stays open for three ticks and is closed only on the fourth tick (t == 3).
TEST_F(Tulip, OnlyAnOpeningTickDrawsARandomValue) {
    shoot_right();
    dentyu_state.dentyu_time = timeGetTime() - 1000;
    sys::set_rand_state(state_before(32767));  // get_rand(2) gives 2: open for three ticks
    // Ticks: opening, count-downs to 2 and 1, closing, opening again; a frame between ticks draws nothing.
    const char* const tick[] = {"opening", "count-down", "count-down", "closing", "opening"};
    const int draws[] = {1, 0, 0, 0, 1};
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE(std::string(tick[t]) + " tick " + std::to_string(t));
        const uint32_t s = sys::rand_state();
        dentyu_update();
        EXPECT_EQ(sys::rand_state(), draws[t] ? rand_step(s) : s);
        EXPECT_EQ(dentyu_state.dentyu_open, t == 3 ? 0 : 1);
        headless::advance_clock(500);
        dentyu_update();
        EXPECT_EQ(sys::rand_state(), draws[t] ? rand_step(s) : s) << "half a second later";
        headless::advance_clock(500);
    }
}

// A tick needs at least 1000 ms since dentyu_time: 999 ms gives nothing and exactly 1000 ms ticks.
// A frame 1700 ms late ticks once, not twice, and sets dentyu_time to that frame's time (t0 +
// 2700), not to t0 + 2000, so missed seconds are never made up.
TEST_F(Tulip, TicksComeOnlyAfterAFullSecond) {
    shoot_right();
    dentyu_state.dentyu_count = 2;
    dentyu_state.dentyu_open = 1;
    const uint32_t t0 = timeGetTime();
    dentyu_state.dentyu_time = t0;
    headless::advance_clock(999);
    dentyu_update();
    EXPECT_EQ(dentyu_state.dentyu_count, 2);
    EXPECT_EQ(dentyu_state.dentyu_time, t0);
    headless::advance_clock(1);
    dentyu_update();
    EXPECT_EQ(dentyu_state.dentyu_count, 1);
    EXPECT_EQ(dentyu_state.dentyu_open, 1);
    EXPECT_EQ(dentyu_state.dentyu_time, t0 + 1000);
    // A late frame ticks once, and the next second counts from that frame.
    headless::advance_clock(1700);
    dentyu_update();
    EXPECT_EQ(dentyu_state.dentyu_count, 0);
    EXPECT_EQ(dentyu_state.dentyu_open, 0);
    EXPECT_EQ(dentyu_state.dentyu_time, t0 + 2700);
}

TEST_F(Tulip, TickAcrossTheClockWrap) {
    kit_shutdown();
    start(300);
    shoot_right();
    // The stored time is 2^32 − 700 and the clock reads 300, so the unsigned difference 300 −
    // (2^32 − 700) wraps to exactly 1000 and the tick still fires.
    dentyu_state.dentyu_time = 0xFFFFFFFFu - 699;  // 1000 ms before the clock, across the wrap
    dentyu_state.dentyu_count = 2;
    dentyu_update();
    EXPECT_EQ(dentyu_state.dentyu_count, 1);
    EXPECT_EQ(dentyu_state.dentyu_time, 300u);
}

TEST_F(Tulip, OutsideShootingRightOrInTheRoundsThePlayDisplayClosesIt) {
    struct Case {
        int migiuchi, mode;
    };
    // Only migiuchi_flag 1 with direc_mode 7, the pair shoot_right sets, keeps the timer running.
    // Each of these pairs instead forces open and count to 0 without ticking or drawing, even
    // though 5000 ms have passed.
    const Case cases[] = {{0, 0}, {0, 7}, {1, 4}, {2, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE("migiuchi " + std::to_string(c.migiuchi) + " mode " + std::to_string(c.mode));
        direc_state.migiuchi_flag = c.migiuchi;
        direc_state.direc_mode = c.mode;
        dentyu_state.dentyu_open = 1;
        dentyu_state.dentyu_count = 2;
        dentyu_state.dentyu_time = timeGetTime() - 5000;
        const uint32_t s = sys::rand_state();
        dentyu_update();
        EXPECT_EQ(dentyu_state.dentyu_open, 0);
        EXPECT_EQ(dentyu_state.dentyu_count, 0);
        EXPECT_EQ(dentyu_state.dentyu_time, timeGetTime() - 5000) << "no tick";
        EXPECT_EQ(sys::rand_state(), s);
    }
}

TEST_F(Tulip, TestViewsFreezeTheTimerButMoveTheWings) {
    for (int view : {1, 2}) {
        SCOPED_TRACE("disp_mode " + std::to_string(view));
        game_settings.disp_mode = view;
        for (int migiuchi : {0, 1}) {
            direc_state.migiuchi_flag = migiuchi;
            direc_state.direc_mode = migiuchi ? 7 : 0;
            // The fields are open, step, count, time and step_time: open with count 2, wings at 0,
            // the timer 3000 ms overdue and the step clock current.
            dentyu_state = {1, 0, 2, timeGetTime() - 3000, timeGetTime()};
            for (int f = 0; f < 5; ++f) {
                headless::advance_clock(16);
                dentyu_update();
            }
            EXPECT_EQ(dentyu_state.dentyu_open, 1);
            EXPECT_EQ(dentyu_state.dentyu_count, 2);
            // After five 16 ms frames dentyu_time is still the value set 80 ms before, so the
            // views neither tick nor restart the second, while the wing steps go on.
            EXPECT_EQ(dentyu_state.dentyu_time, timeGetTime() - 3000 - 80);
            EXPECT_EQ(dentyu_state.dentyu_step, 3) << "the wings open fully and stay open";
        }
    }
    // Back in the play display outside the right-shoot period it closes in the first frame.
    game_settings.disp_mode = 0;
    direc_state.migiuchi_flag = 0;
    headless::advance_clock(16);
    dentyu_update();
    EXPECT_EQ(dentyu_state.dentyu_open, 0);
    EXPECT_EQ(dentyu_state.dentyu_step, 2);
}

// ---- the wing steps -------------------------------------------------------------------------------------------

TEST_F(Tulip, WingsStepOncePer15MsTowardOpenOrClosedWithinZeroToThree) {
    struct Step {
        uint32_t after_ms;
        int open;
        int step;  // after the call
    };
    // Outside the right-shoot period dentyu_open is forced to 0, so the test views carry the openings.
    game_settings.disp_mode = 1;
    // Each step happens once 15 ms have passed since the last one. Trace from 0 while open: +15
    // gives 1, +10 gives nothing, +5 gives 2 (15 ms in total), then +14 and +1 give 3, and it
    // holds at 3. Closed, 30 ms moves only one step (1 to 0), and it holds at 0.
    const Step steps[] = {
        {15, 1, 1}, {10, 1, 1}, {5, 1, 2},  {14, 1, 2}, {1, 1, 3},  {40, 1, 3}, {15, 1, 3},
        {15, 0, 2}, {15, 0, 1}, {30, 0, 0}, {15, 0, 0}, {15, 1, 1}, {15, 0, 0},
    };
    uint32_t last_step = timeGetTime();
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("call " + std::to_string(n++));
        headless::advance_clock(s.after_ms);
        dentyu_state.dentyu_open = s.open;
        const int before = dentyu_state.dentyu_step;
        dentyu_update();
        EXPECT_EQ(dentyu_state.dentyu_step, s.step);
        // This mirrors the rule being checked. step_time moves to the present whenever 15 ms have
        // elapsed, even when the step is held at 0 or 3, and stays put otherwise.
        if (timeGetTime() - last_step >= 15) last_step = timeGetTime();
        EXPECT_EQ(dentyu_state.dentyu_step_time, last_step);
        // A single call never moves the wings by more than one step, however long the gap.
        EXPECT_LE(std::abs(dentyu_state.dentyu_step - before), 1);
    }
}

TEST_F(Tulip, WhenTheRoundsBeginTheWingsFoldBackOneStepAFrame) {
    shoot_right();
    dentyu_state = {1, 3, 2, timeGetTime(), timeGetTime()};
    // direc_mode 4 closes the tulip on the first frame. Each 16 ms frame then folds the wings one
    // step, from 3 through 2 and 1 to 0, where they stay.
    direc_state.direc_mode = 4;
    std::string steps;
    for (int f = 0; f < 5; ++f) {
        headless::advance_clock(16);
        dentyu_update();
        steps += static_cast<char>('0' + dentyu_state.dentyu_step);
    }
    EXPECT_EQ(steps, "21000");
    EXPECT_EQ(dentyu_state.dentyu_open, 0);
}

// ---- pictures ---------------------------------------------------------------------------------------------------

uint32_t pixel(int x, int y) {
    const std::vector<uint32_t>& f = headless::last_frame();
    // A frame of the wrong size gives 0xFFFFFFFF, which no masked colour can equal, so every pixel
    // check fails instead of reading out of range.
    if (f.size() != 1024u * 1024u) return 0xFFFFFFFFu;
    // Only the low 24 bits are kept, so the colours compare as plain RGB.
    return f[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)] & 0xFFFFFFu;
}

// This matches the 0x40, 0x20, 0x10 colour that clear() sets.
constexpr uint32_t background = 0x402010;

// A picture without alpha: its left half the colour, its right half pure black (left out when drawn).
int half_black_picture(int w, int h, int r, int g, int b) {
    const int c = kit_make_canvas(w, h, 0);
    kit_set_draw_target(c);
    // Only the left w/2 columns get the colour, so a 20-wide picture is coloured at x offsets 0 to
    // 9 and black from 10 on.
    kit_draw_box(0, 0, w / 2, h, kit_get_color(r, g, b), 1);
    // Drawing goes back to the back buffer, so the caller's later draws reach the screen rather
    // than this canvas.
    kit_set_draw_target(kit_back_buffer);
    return c;
}

void clear() {
    kit_set_background_color(0x40, 0x20, 0x10);
    kit_clear_screen();
}

TEST_F(Tulip, EachWingStepDrawsItsPictureWithBlackLeftOut) {
    asset_pic.pic_dentyu00 = half_black_picture(20, 20, 255, 0, 0);
    asset_pic.pic_dentyu15 = half_black_picture(20, 20, 0, 255, 0);
    asset_pic.pic_dentyu30 = half_black_picture(20, 20, 0, 0, 255);
    asset_pic.pic_dentyu45 = half_black_picture(20, 20, 255, 255, 0);
    struct Case {
        int step;
        uint32_t rgb;
    };
    // Step 4 is outside 0 to 3 yet draws the same yellow picture as step 3.
    const Case cases[] = {{0, 0xFF0000}, {1, 0x00FF00}, {2, 0x0000FF}, {3, 0xFFFF00}, {4, 0xFFFF00}};
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        dentyu_state.dentyu_step = c.step;
        clear();
        draw_dentyu();
        kit_flip_screen();
        // The picture's top-left is at (871, 411). (880, 430) is the last coloured pixel of its
        // left half, and (885, 420) lies in the black right half.
        EXPECT_EQ(pixel(871, 411), c.rgb) << "top-left corner";
        EXPECT_EQ(pixel(880, 430), c.rgb);
        EXPECT_EQ(pixel(870, 411), background);
        EXPECT_EQ(pixel(871, 410), background);
        EXPECT_EQ(pixel(885, 420), background) << "black is left out";
    }
}

TEST_F(Tulip, CheckBoxesOfTheTulipOnlyInTheTestViews) {
    struct Box {
        int x1, y1, x2, y2;
    };
    const Box boxes[] = {{900, 430, 970, 510}, {925, 450, 1020, 560}};
    for (int view : {0, 1, 2}) {
        SCOPED_TRACE("disp_mode " + std::to_string(view));
        game_settings.disp_mode = view;
        clear();
        draw_dentyu();
        kit_flip_screen();
        for (const Box& b : boxes) {
            const int mx = (b.x1 + b.x2) / 2, my = (b.y1 + b.y2) / 2;
            // In view 0 nothing is drawn. In views 1 and 2 each box is a one-pixel green line with
            // white pixels on both sides of it, and the inside is left untouched.
            const uint32_t green = view ? 0x008000u : background, white = view ? 0xFFFFFFu : background;
            EXPECT_EQ(pixel(mx, b.y1), green);
            EXPECT_EQ(pixel(b.x1, my), green);
            EXPECT_EQ(pixel(b.x2 - 1, my), green) << "right edge";
            EXPECT_EQ(pixel(mx, b.y2 - 1), green) << "bottom edge";
            EXPECT_EQ(pixel(mx, b.y1 - 1), white);
            EXPECT_EQ(pixel(mx, b.y1 + 1), white);
            EXPECT_EQ(pixel(b.x2, my), white);
            EXPECT_EQ(pixel(b.x2 - 2, my), white);
            EXPECT_EQ(pixel(b.x1 + 5, b.y1 + 5), background) << "outline only";
        }
    }
}

TEST_F(Tulip, AttackerFrontPieceOnlyWhileOpen) {
    // The picture is 40 by 20 and drawn at (610, 790), so x 610 to 629 carries the colour and x
    // 630 to 649 is black.
    asset_pic.pic_attack_b = half_black_picture(40, 20, 200, 100, 50);
    for (int open : {0, 1}) {
        SCOPED_TRACE("open " + std::to_string(open));
        attacker_state.attacker_open = open;
        clear();
        draw_attacker();
        kit_flip_screen();
        const uint32_t drawn = open ? 0xC86432u : background;
        EXPECT_EQ(pixel(610, 790), drawn);
        EXPECT_EQ(pixel(629, 809), drawn);
        EXPECT_EQ(pixel(609, 790), background);
        EXPECT_EQ(pixel(640, 800), background) << "black is left out";
        // disp_mode is left at 0 here, so the check box area must stay background.
        EXPECT_EQ(pixel(690, 820), background) << "no check box in the play display";
    }
}

TEST_F(Tulip, AttackerCheckBoxOnlyInTheTestViews) {
    for (int view : {0, 1, 2}) {
        SCOPED_TRACE("disp_mode " + std::to_string(view));
        game_settings.disp_mode = view;
        clear();
        draw_attacker();
        kit_flip_screen();
        // In views 1 and 2 the box has a green top edge at y 820, a right edge at x 764 and a
        // bottom edge at y 849, each flanked by white pixels, with background inside.
        const uint32_t green = view ? 0x008000u : background, white = view ? 0xFFFFFFu : background;
        EXPECT_EQ(pixel(690, 820), green);
        EXPECT_EQ(pixel(764, 835), green);
        EXPECT_EQ(pixel(615, 849), green);
        EXPECT_EQ(pixel(690, 819), white);
        EXPECT_EQ(pixel(690, 821), white);
        EXPECT_EQ(pixel(765, 835), white);
        EXPECT_EQ(pixel(763, 835), white);
        EXPECT_EQ(pixel(690, 835), background);
    }
}

}  // namespace
