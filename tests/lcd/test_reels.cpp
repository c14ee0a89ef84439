// The digit reels: the targets each rule draws and how many values it takes, where a spin's reels stop
// and in which call, the roll away, the left-and-right spin, the zoom's pace, and the pixels of the
// scroll and zoom drawing.
#include <gtest/gtest.h>

#include <vector>

#include "common/asset_handles.h"
#include "common/messages.h"
#include "common/settings.h"
#include "lcd/reels.h"
#include "lcd/script_state.h"
#include "machine/lottery.h"
#include "platform/win32.h"
#include "tests/support/headless_kit.h"
#include "tests/support/rand_state.h"

namespace {

using reel::left;
using reel::middle;
using reel::right;

// The first generator state from which the digit draws (1 + get_rand(8)) give these digits in order.
uint32_t state_giving(const std::vector<int>& digits) {
    // Tries states upward from 1 and returns the first that matches; the loop has no other exit,
    // so a digit sequence that no state yields never returns.
    for (uint32_t s = 1;; ++s) {
        // Each candidate reseeds the generator first, so draws left over from a rejected candidate
        // never carry into the next one.
        sys::set_rand_state(s);
        bool all = true;
        for (int d : digits)
            if (1 + get_rand(8) != d) {
                all = false;
                // A mismatch ends the candidate at once, so rejecting a state costs at most as
                // many draws as there are digits.
                break;
            }
        if (all) return s;
    }
}

// The state n generator steps after s. Tests compare it with the state after a rule has run to
// count the draws the rule took: a rule that took 3 draws from s must leave steps_from(s, 3).
uint32_t steps_from(uint32_t s, int n) {
    for (int i = 0; i < n; ++i) s = rand_step(s);
    return s;
}

// The digit a reel shows before d as it rolls: the one that slides out when d comes in.
int32_t digit_before(int32_t d) { return d == 1 ? 9 : d - 1; }

// Clears the reel, script and start-pocket queue records before each test. Tests that loop over
// cases and do not call SetUp again rely on each case setting every field it reads.
class Reels : public support::HeadlessKit {
protected:
    void SetUp() override {
        support::HeadlessKit::SetUp();
        num_reel = {};
        script_state = {};
        horyu_queue = {};
    }

    // A spin as NUM_ON starts it after one that stopped on d0: every reel shown and spinning from scroll
    // 480 on digit d0.
    static void start_spin(int d0, int32_t target_l, int32_t target_m, int32_t target_r, int32_t passes_l = 8,
                           reel::mode mode = reel::spin) {
        // Each reel is shown and spinning from scroll 480 on d0 with one pass; num_old is the
        // digit before d0, as a finished spin leaves it.
        for (int i = 0; i < 3; ++i) {
            num_reel.num_now[i] = d0;
            num_reel.num_old[i] = digit_before(d0);  // as the spin that stopped on d0 left it
            num_reel.num_scroll[i] = 480;
            num_reel.num_disp_f[i] = 1;
            num_reel.num_kaiten_f[i] = 1;
            num_reel.num_loop[i] = 1;
        }
        // Only the left reel takes passes_l. The middle and right keep one pass, so they stop at
        // the first suitable alignment once the reel before them has stopped.
        num_reel.num_loop[left] = passes_l;
        num_reel.num_mokuhyo[left] = target_l;
        num_reel.num_mokuhyo[middle] = target_m;
        num_reel.num_mokuhyo[right] = target_r;
        num_reel.num_mode = mode;
    }

    // The call number, counted from 1, in which each reel's spin flag first cleared, and the call
    // in which the mode left the watched one; a value stays 0 if that never happened within the
    // limit.
    struct Stops {
        int left = 0, right = 0, middle = 0, mode_changed = 0;
    };
    // Calls num_update until the mode changes (at most limit calls); the call in which each reel stopped.
    static Stops run_spin(reel::mode mode, int limit = 2000) {
        Stops s;
        for (int call = 1; call <= limit; ++call) {
            num_update();
            // Checked after every num_update, so a reel that stops in call n records n. Each field
            // is set only once, because the 0 test skips reels already recorded.
            if (!s.left && !num_reel.num_kaiten_f[left]) s.left = call;
            if (!s.right && !num_reel.num_kaiten_f[right]) s.right = call;
            if (!s.middle && !num_reel.num_kaiten_f[middle]) s.middle = call;
            // Stops calling at the mode change, so no num_update runs after the spin has ended.
            if (num_reel.num_mode != mode) {
                s.mode_changed = call;
                break;
            }
        }
        return s;
    }
};

// Alignment k of a spin from scroll 480 at speed v comes in call 480/v + (480/v + 1)(k - 1).
int alignment_call(int k, int speed = 20) { return 480 / speed + (480 / speed + 1) * (k - 1); }

TEST_F(Reels, EachRuleDrawsItsTargetsInItsOrderAndTakesOnlyItsDraws) {
    struct Case {
        const char* what;
        int32_t rule;
        std::vector<int> draws;
        uint32_t state;  // 0: the first state giving draws
        int32_t want_l, want_m, want_r;
        int taken;
    };
    // Found by searching every state: ten sevens in a row, and a 3 followed by ten more 3s.
    const uint32_t ten_sevens = 1350792450u, three_then_ten_threes = 1477602064u;
    const Case cases[] = {
        {"miss 5/2/5 (right, middle, left): right moves on to 6", 0, {5, 2, 5}, 0, 5, 2, 6, 3},
        {"miss 9/4/9: right 9 moves on to 1", 0, {9, 4, 9}, 0, 9, 4, 1, 3},
        {"miss 3/2/1: the first draw is the right reel's", 0, {3, 2, 1}, 0, 1, 2, 3, 3},
        {"a rule the parser never stores reads as a miss", 7, {3, 2, 1}, 0, 1, 2, 3, 3},
        {"medium win: sevens drawn again", 1, {7, 7, 4}, 0, 4, 4, 4, 3},
        {"medium win after ten sevens: eight", 1, {}, ten_sevens, 8, 8, 8, 10},
        {"big win: 7-7-7, nothing drawn", 2, {}, 12345u, 7, 7, 7, 0},
        {"near miss: 7 redrawn, the middle's 5 redrawn", 3, {7, 5, 5, 5, 2}, 0, 5, 2, 5, 5},
        {"near miss whose middle drew the pair's digit ten times: the next digit",
         3,
         {},
         three_then_ten_threes,
         3,
         4,
         3,
         11},
    };
    for (const Case& c : cases) {
        // A state of 0 in a case means search for the first state giving its draws; a nonzero
        // state is used as it stands.
        const uint32_t s = c.state ? c.state : state_giving(c.draws);
        // script_value is the rule that set_num_mokuhyo reads when it picks the targets.
        script_state.script_value = c.rule;
        sys::set_rand_state(s);
        set_num_mokuhyo();
        EXPECT_EQ(num_reel.num_mokuhyo[left], c.want_l) << c.what;
        EXPECT_EQ(num_reel.num_mokuhyo[middle], c.want_m) << c.what;
        EXPECT_EQ(num_reel.num_mokuhyo[right], c.want_r) << c.what;
        // Counts the values taken. The 5/2/5 miss takes 3, so the generator must stand three steps
        // past s; the big win takes none, so the state must be unchanged.
        EXPECT_EQ(sys::rand_state(), steps_from(s, c.taken)) << c.what;
    }
}

// Every 7th seed below 20000, each multiplied by 2654435761 modulo 2^32, so the seeds reach across
// the whole 32-bit range instead of staying small.
TEST_F(Reels, RulesKeepTheirPromiseFromAnyState) {
    for (uint32_t s = 1; s < 20000; s += 7) {
        for (int32_t rule : {0, 1, 3}) {
            script_state.script_value = rule;
            sys::set_rand_state(s * 2654435761u);
            set_num_mokuhyo();
            const int32_t l = num_reel.num_mokuhyo[left], m = num_reel.num_mokuhyo[middle],
                          r = num_reel.num_mokuhyo[right];
            for (int32_t d : {l, m, r}) ASSERT_TRUE(d >= 1 && d <= 9) << "rule " << rule;
            // Rule 0, a miss: left and right differ. Rule 1, a medium win: all three are equal and
            // not 7. Rule 3, a near miss: left equals right, neither is 7, and the middle differs.
            // Rule 2 is not sampled here.
            const bool kept = rule == 0 ? l != r : rule == 1 ? l == m && m == r && l != 7 : l == r && l != 7 && m != l;
            ASSERT_TRUE(kept) << "rule " << rule << ": " << l << m << r;
        }
    }
}

TEST_F(Reels, ASpinStopsLeftRightMiddleAtTheFirstAlignmentsShowingTheTargets) {
    struct Case {
        const char* what;
        int d0;
        int32_t l, m, r, passes_l;
        int32_t horyu_num2, fast;
        int speed;
        int k_left, k_right, k_middle;
    };
    const Case cases[] = {
        {"left at 5, target 5: alignment 10 (5 6 7 8 9 1 2 3 4 5)", 5, 5, 7, 6, 8, 0, 0, 20, 10, 11, 12},
        {"left at 5, target 3: alignment 8", 5, 3, 5, 4, 8, 0, 0, 20, 8, 9, 10},
        {"from 1 to 5-7-6: the right and the middle each one alignment later", 1, 5, 7, 6, 8, 0, 0, 20, 14, 15, 16},
        {"the right's target shown as the left stops waits a whole turn", 1, 8, 9, 8, 8, 0, 0, 20, 8, 17, 18},
        {"the middle too", 1, 8, 9, 9, 8, 0, 0, 20, 8, 9, 18},
        {"one pass (NUM_ON4): the left stops at the first alignment on its target", 4, 4, 6, 5, 1, 0, 0, 20, 1, 2, 3},
        {"three entries waiting when the result was taken: 20 pixels a call", 5, 5, 7, 6, 8, 3, 0, 20, 10, 11, 12},
        {"a full start-pocket queue: 40 pixels a call", 5, 5, 7, 6, 8, 4, 0, 40, 10, 11, 12},
        {"fast mode: 240 pixels a call", 5, 5, 7, 6, 8, 4, 1, 240, 10, 11, 12},
    };
    // The queue count and fast mode pick the speed the case expects: 20 pixels a call with 0 or 3
    // entries, 40 with 4, and 240 in fast mode.
    for (const Case& c : cases) {
        horyu_queue.horyu_num2 = c.horyu_num2;
        game_settings.fast_mode = c.fast;
        start_spin(c.d0, c.l, c.m, c.r, c.passes_l);
        const Stops s = run_spin(reel::spin);
        // At speed 20, alignment 1 falls in call 24 and each later one 25 calls on, so alignment
        // 10 is call 24 + 25 * 9 = 249. At 40 it is 12 + 13 * 9 = 129, and at 240 it is 2 + 3 * 9
        // = 29.
        EXPECT_EQ(s.left, alignment_call(c.k_left, c.speed)) << c.what;
        EXPECT_EQ(s.right, alignment_call(c.k_right, c.speed)) << c.what;
        EXPECT_EQ(s.middle, alignment_call(c.k_middle, c.speed)) << c.what;
        // The middle stops last, and its stop ends the spin in that same call.
        EXPECT_EQ(s.mode_changed, s.middle) << c.what;
        EXPECT_EQ(num_reel.num_mode, reel::at_rest) << c.what;
        // After the spin every reel rests on its target at scroll 0, and num_old holds the digit
        // that slid out, ready for the next spin.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(num_reel.num_now[i], num_reel.num_mokuhyo[i]) << c.what;
            EXPECT_EQ(num_reel.num_scroll[i], 0) << c.what;
            EXPECT_EQ(num_reel.num_old[i], digit_before(num_reel.num_mokuhyo[i]))
                << c.what << ": the digit that slid out, reel " << i;
        }
    }
}

TEST_F(Reels, ReelsAppearOneByOneAsTheOnesBeforeThemStop) {
    start_spin(1, 5, 7, 6);
    num_reel.num_disp_f[middle] = num_reel.num_disp_f[right] = 0;  // NUM_ON2 shows the left reel alone
    // From 1 to 5-7-6 the left stops at alignment 14 and the right at 15, as in the matching spin
    // case above.
    const int left_stop = alignment_call(14), right_stop = alignment_call(15);
    for (int call = 1; num_reel.num_mode == reel::spin; ++call) {
        num_update();
        ASSERT_EQ(num_reel.num_disp_f[left], 1) << call;
        // The right reel appears in the call after the left stops, and the middle in the call
        // after the right stops; before that each stays hidden.
        ASSERT_EQ(num_reel.num_disp_f[right], call > left_stop ? 1 : 0) << call;
        ASSERT_EQ(num_reel.num_disp_f[middle], call > right_stop ? 1 : 0) << call;
    }
}

TEST_F(Reels, RollingAwayTakesTwentyFourCallsAndHidesTheReelsInTheLast) {
    for (int i = 0; i < 3; ++i) {
        num_reel.num_now[i] = num_reel.num_old[i] = num_reel.num_mokuhyo[i] = 4;
        num_reel.num_scroll[i] = 480;
        num_reel.num_disp_f[i] = num_reel.num_kaiten_f[i] = num_reel.num_loop[i] = 1;
    }
    num_reel.num_mode = reel::roll_away;
    // After 23 calls the scroll has gone from 480 to 480 - 23 * 20 = 20, which is 20 pixels a
    // call; the 24th call brings it to 0 and ends the roll.
    for (int call = 1; call <= 23; ++call) num_update();
    EXPECT_EQ(num_reel.num_mode, reel::roll_away);
    EXPECT_EQ(num_reel.num_disp_f[left], 1);
    EXPECT_EQ(num_reel.num_scroll[left], 20);
    num_update();
    EXPECT_EQ(num_reel.num_mode, reel::rolled_away);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(num_reel.num_disp_f[i], 0);
        EXPECT_EQ(num_reel.num_scroll[i], 0);
        EXPECT_EQ(num_reel.num_now[i], 4) << "no digit passes while rolling away";
    }
}

TEST_F(Reels, TheLeftAndRightSpinLeavesTheMiddleAloneAndEndsOneCallAfterTheRightStops) {
    start_spin(2, 6, 3, 6, 8, reel::left_right_spin);
    num_reel.num_disp_f[middle] = num_reel.num_disp_f[right] = 0;
    const Stops s = run_spin(reel::left_right_spin);
    EXPECT_EQ(s.left, alignment_call(14));   // from 2: the first 6 from the 8th alignment on
    EXPECT_EQ(s.right, alignment_call(23));  // the next 6 after the left stopped
    // Unlike the full spin, the mode changes one call after the last reel stops rather than in the
    // same call.
    EXPECT_EQ(s.mode_changed, s.right + 1);
    EXPECT_EQ(num_reel.num_mode, reel::left_right_stopped);
    EXPECT_EQ(num_reel.num_disp_f[right], 1);
    EXPECT_EQ(num_reel.num_disp_f[middle], 0);
    EXPECT_EQ(num_reel.num_kaiten_f[middle], 1) << "never stop-tested";
    EXPECT_EQ(num_reel.num_scroll[middle], 480) << "never rolled";
    EXPECT_EQ(num_reel.num_now[middle], 2);
    EXPECT_EQ(num_reel.num_old[middle], 3) << "its outgoing digit is its target, shown whenever it is shown";
}

TEST_F(Reels, ZoomStepsComeAtMostEveryTwelveMilliseconds) {
    struct Case {
        const char* what;
        reel::mode mode;
        int32_t from, to;
        reel::mode end_mode;
        uint32_t ms_per_call;
        int32_t fast;
        int calls;
    };
    const Case cases[] = {
        {"growth at 60 frames a second: 20 steps of 5", reel::grow, 0, 100, reel::grown, 17, 0, 20},
        {"growth at 166 frames a second: every other call", reel::grow, 0, 100, reel::grown, 6, 0, 40},
        {"shrink at exactly 12 ms a call", reel::shrink, 100, 0, reel::shrunk, 12, 0, 20},
        {"fast mode: two steps of 50", reel::shrink, 100, 0, reel::shrunk, 17, 1, 2},
    };
    for (const Case& c : cases) {
        game_settings.fast_mode = c.fast;
        num_reel.num_mode = c.mode;
        // The step clock starts now, so the first call sees exactly ms_per_call elapsed after the
        // clock is advanced.
        num_reel.num_time = timeGetTime();
        for (int i = 0; i < 3; ++i) {
            num_reel.num_scroll[i] = c.from;
            num_reel.num_mokuhyo[i] = 3 + i;
            num_reel.num_now[i] = 9;
        }
        int calls = 0;
        // The cap of 200 calls makes a zoom that never ends fail the count instead of hanging.
        while (num_reel.num_mode == c.mode && calls < 200) {
            // At 17 or 12 ms a call, 12 ms pass every call and each call steps: 100 / 5 = 20
            // calls. At 6 ms only every second call has 12 ms behind it, so there are 40 calls.
            headless::advance_clock(c.ms_per_call);
            num_update();
            ++calls;
        }
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(num_reel.num_mode, c.end_mode) << c.what;
        for (int i = 0; i < 3; ++i) {
            // When a zoom ends, the scroll is reset to 0 and num_now takes the targets, so the
            // reels then draw as at rest.
            EXPECT_EQ(num_reel.num_scroll[i], 0) << c.what << ": drawn by scroll from now on";
            EXPECT_EQ(num_reel.num_now[i], 3 + i) << c.what << ": the targets stand in view";
        }
    }
}

// Digit pictures with an alpha channel, as the shipped ones have: two halves of colours of their own, so
// that the rows drawn can be told, cut top to bottom by a transparent strip and a pure black one. The
// screen under them is a colour that no digit has.
uint32_t top_colour(int d) { return 0x100000u * static_cast<uint32_t>(d) + 0x40u; }
// d sits in the red byte's high nibble for the top half and in the green byte's for the bottom
// half. No half matches the background 0x203040: the tops have green 0, and the bottoms have blue
// 0x80.
uint32_t bottom_colour(int d) { return 0x001000u * static_cast<uint32_t>(d) + 0x80u; }
constexpr uint32_t background = 0x203040u;
constexpr int clear_from = 20, black_from = 30, strips_end = 40;  // digit columns 20..29 and 30..39

// Replaces digits 1 to 9 with 210x480 canvases that have an alpha channel, so every drawn row and
// strip can be told apart by colour.
class ReelPixels : public Reels {
protected:
    void SetUp() override {
        Reels::SetUp();
        for (int d = 1; d <= 9; ++d) {
            const int c = kit_make_canvas(210, 480, 1);
            kit_set_draw_target(c);
            // Paints columns 0..19 and 40..209, top rows in one colour and rows 240..479 in the
            // other, and leaves columns 20..29 as the canvas starts.
            for (int x1 : {0, strips_end}) {
                const int x2 = x1 == 0 ? clear_from : 210;
                kit_draw_box(x1, 0, x2, 240, top_colour(d), 1);
                kit_draw_box(x1, 240, x2, 480, bottom_colour(d), 1);
            }
            kit_draw_box(black_from, 0, strips_end, 480, 0, 1);
            asset_pic.pic_no[d] = c;
        }
        // Restores the back buffer as the draw target, or draw_num would draw into the last digit
        // canvas.
        kit_set_draw_target(kit_back_buffer);
    }
    void draw() {
        // Splits the background into its bytes 0x20, 0x30 and 0x40 for the clear colour.
        kit_set_background_color(background >> 16, background >> 8 & 255, background & 255);
        kit_clear_screen();
        draw_num();
        // The flip, after which frame_pixel reads what draw_num produced.
        present();
    }
    struct Px {
        int x, y;
        uint32_t want;
        const char* what;
    };
    static void expect_pixels(const std::vector<Px>& px) {
        for (const Px& p : px) EXPECT_EQ(frame_pixel(p.x, p.y), p.want) << p.what << " at " << p.x << "," << p.y;
    }
};

TEST_F(ReelPixels, ScrollingDrawsTheCurrentDigitComingInAboveTheOutgoingOne) {
    num_reel.num_mode = reel::spin;
    for (int i = 0; i < 3; ++i) num_reel.num_disp_f[i] = 0;
    num_reel.num_disp_f[left] = 1;
    num_reel.num_now[left] = 3;
    num_reel.num_old[left] = 2;
    // With scroll 100 the left column covers x 195..404 and y 200..679. The current digit's rows
    // 100..479 land at y 200..579, so its row 240 is at y 340, and the outgoing digit's rows 0..99
    // fill y 580..679.
    num_reel.num_scroll[left] = 100;
    draw();
    expect_pixels({
        {195, 200, top_colour(3), "the current digit's row 100 at the top"},
        {404, 339, top_colour(3), "its row 239"},
        {300, 340, bottom_colour(3), "its row 240"},
        {300, 579, bottom_colour(3), "its last row"},
        {195 + clear_from, 300, background, "its transparent strip"},
        {195 + black_from, 300, 0, "its black strip"},
        {300, 580, top_colour(2), "the outgoing digit's row 0"},
        {300, 679, top_colour(2), "its row 99 at the bottom"},
        {195 + clear_from, 650, background, "its transparent strip"},
        {195 + black_from, 650, 0, "its black strip"},
        {300, 680, background, "below the window"},
        {194, 300, background, "left of the column"},
        {405, 300, background, "right of the column"},
        {500, 300, background, "the hidden middle reel"},
    });

    // The same scroll of 100 in the roll away: y 300 shows the background, and y 600 is the
    // outgoing digit's row 20, in its top colour.
    num_reel.num_mode = reel::roll_away;  // the outgoing digit alone
    draw();
    EXPECT_EQ(frame_pixel(300, 300), background);
    EXPECT_EQ(frame_pixel(300, 600), top_colour(2));

    // At rest with scroll 0 the right reel's column, x 621..830, holds the whole digit. The
    // columns start 213 apart, at 195, 408 and 621.
    num_reel.num_mode = reel::at_rest;
    num_reel.num_disp_f[right] = 1;
    num_reel.num_now[right] = 6;
    num_reel.num_scroll[right] = 0;
    draw();
    expect_pixels({
        {621, 200, top_colour(6), "at rest the digit fills the column"},
        {830, 679, bottom_colour(6), "at rest the digit fills the column"},
        {621 + clear_from, 400, background, "its transparent strip"},
        {621 + black_from, 400, 0, "its black strip"},
        {831, 400, background, "right of the column"},
    });
}

TEST_F(ReelPixels, ZoomingStretchesTheTargetDigitAboutTheReelsCentre) {
    num_reel.num_mode = reel::grow;
    for (int i = 0; i < 3; ++i) {
        num_reel.num_disp_f[i] = 1;
        num_reel.num_now[i] = 1;
        num_reel.num_scroll[i] = 50;  // half of 105 pixels: 52 either side of x 300, 513 and 726
    }
    // Zooming draws each reel's target, not num_now, which stays 1 and never shows.
    num_reel.num_mokuhyo[left] = 4;
    num_reel.num_mokuhyo[middle] = 5;
    num_reel.num_mokuhyo[right] = 6;
    draw();
    expect_pixels({
        {247, 300, background, "left of the left reel"},
        {248, 210, top_colour(4), "the left reel's target"},
        {351, 670, bottom_colour(4), "the left reel's target"},
        {352, 300, background, "right of the left reel"},
        {459, 300, background, "left of the middle reel"},
        {461, 210, top_colour(5), "the middle reel's target"},
        {564, 670, bottom_colour(5), "the middle reel's target"},
        {566, 300, background, "right of the middle reel"},
        {673, 300, background, "left of the right reel"},
        {674, 210, top_colour(6), "the right reel's target"},
        {777, 670, bottom_colour(6), "the right reel's target"},
        {778, 300, background, "right of the right reel"},
    });

    // At scroll 100 the shrink draws every reel at its full 210-pixel column, with the transparent
    // and black strips kept as in scrolling.
    num_reel.num_mode = reel::shrink;
    for (int i = 0; i < 3; ++i) num_reel.num_scroll[i] = 100;
    draw();
    expect_pixels({
        {195, 300, top_colour(4), "at full size the left reel's column"},
        {404, 600, bottom_colour(4), "at full size the left reel's column"},
        {195 + clear_from, 300, background, "its transparent strip"},
        {195 + black_from, 300, 0, "its black strip"},
        {406, 300, background, "between the left and the middle reel"},
        {408, 300, top_colour(5), "the middle reel's column"},
        {617, 600, bottom_colour(5), "the middle reel's column"},
        {408 + clear_from, 300, background, "its transparent strip"},
        {408 + black_from, 300, 0, "its black strip"},
        {619, 300, background, "between the middle and the right reel"},
        {621, 300, top_colour(6), "the right reel's column"},
        {830, 600, bottom_colour(6), "the right reel's column"},
        {621 + clear_from, 300, background, "its transparent strip"},
        {621 + black_from, 300, 0, "its black strip"},
        {831, 300, background, "right of the right reel"},
    });
}

}  // namespace
