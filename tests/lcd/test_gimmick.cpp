// The gimmick: its timeline frame by frame on the kit's clock (drop, bounces, holds, closing in, wings,
// withdrawal, restart), the two cross-fades, and where each stage draws its pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "common/asset_handles.h"
#include "common/settings.h"
#include "lcd/gimmick.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "tests/lcd/lcd_fixture.h"

namespace {

using lcd_test::solid;
using lcd_test::two_tone;

constexpr uint32_t bar_rgb = 0x808080, side3_l = 0xC00000, side3_r = 0x600000, side2_l = 0x00C000, side2_r = 0x006000;
// Centre pictures: the swing runs red -> blue, the cycle blue -> green -> yellow -> blue.
constexpr uint32_t p1014_rgb = 0xFF0000, p1012_rgb = 0x0000FF, p1013_rgb = 0x00FF00, p1011_rgb = 0xFFFF00;
// Middle pictures: red -> green -> blue -> red.
constexpr uint32_t p108_rgb = 0xFF0000, p106_rgb = 0x00FF00, p109_rgb = 0x0000FF;

// One frame of the gimmick as the test saw it.
struct Frame {
    int32_t state_before, state;
    uint32_t clock;  // the clock during the frame
    int32_t y, side_x;
    float angle;
    uint32_t centre, middle;  // a pixel of each cross-fade canvas after the frame
};

class Gimmick : public lcd_test::LcdTest {
protected:
    void SetUp() override {
        LcdTest::SetUp();
        asset_yaku_t& a = asset_yaku;
        a = {};
        a.yaku_p1010 = solid(660, 38, bar_rgb);
        a.yaku_p1011 = solid(222, 222, p1011_rgb);
        a.yaku_p1012 = solid(222, 222, p1012_rgb);
        a.yaku_p1013 = solid(222, 222, p1013_rgb);
        a.yaku_p1014 = solid(222, 222, p1014_rgb);
        a.yaku_screen1 = kit_make_canvas(222, 222, 1);
        a.yaku_p108 = solid(304, 100, p108_rgb);
        a.yaku_p106 = solid(304, 100, p106_rgb);
        a.yaku_p109 = solid(304, 100, p109_rgb);
        a.yaku_screen2 = kit_make_canvas(304, 100, 1);
        a.yaku_p102 = two_tone(200, 400, 100, side3_l, side3_r);
        a.yaku_p103 = two_tone(200, 400, 100, side2_l, side2_r);
        a.yaku_screen3 = kit_make_canvas(200, 400, 1);
        game_settings.fast_mode = 0;
        yaku_anime = {};
        yaku_anime.yaku_x = 510;
        yaku_anime.yaku_y = 90;
        yaku_anime.yaku_time = timeGetTime();
        yaku_update();  // a frame at rest sets the start values
    }

    // One pass: the gimmick's frame, then both canvases copied out opaque to read them, and the flip.
    Frame step() {
        Frame f{};
        f.state_before = yaku_anime.yaku_state;
        f.clock = timeGetTime();
        yaku_update();
        kit_draw_picture(0, 0, asset_yaku.yaku_screen1, 0);
        kit_draw_picture(0, 300, asset_yaku.yaku_screen2, 0);
        present();
        f.state = yaku_anime.yaku_state;
        f.y = yaku_anime.yaku_y;
        f.side_x = yaku_anime.yaku_side_x;
        f.angle = yaku_anime.yaku_angle;
        f.centre = frame_pixel(111, 111);
        f.middle = frame_pixel(150, 350);
        return f;
    }
    // Frames until the state is 0 again (or the limit).
    std::vector<Frame> run(int limit = 2000) {
        std::vector<Frame> frames;
        do frames.push_back(step());
        while (frames.back().state != 0 && static_cast<int>(frames.size()) < limit);
        return frames;
    }
    static std::vector<Frame> in_state(const std::vector<Frame>& frames, int32_t state) {
        std::vector<Frame> out;
        for (const Frame& f : frames)
            if (f.state_before == state) out.push_back(f);
        return out;
    }
    // The clock of the frame that entered the state, the one that starts its bounce or hold.
    static uint32_t entered(const std::vector<Frame>& frames, int32_t state) {
        for (const Frame& f : frames)
            if (f.state_before != state && f.state == state) return f.clock;
        ADD_FAILURE() << "state " << state << " never entered";
        return 0;
    }
};

// A bounce of 200 ms from the frame that entered it (since): 2 px a frame one way while under 100 ms,
// back while under 200 ms, and the state moves on in the first frame at 200 ms or later without a step.
void expect_bounce(const std::vector<Frame>& frames, uint32_t since, int32_t start, int32_t out,
                   const std::function<int32_t(const Frame&)>& value, int32_t next_state) {
    ASSERT_GE(frames.size(), 3u);
    int32_t before = start;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        const uint32_t elapsed = f.clock - since;
        SCOPED_TRACE(testing::Message() << "bounce frame " << i + 1 << " at " << elapsed << " ms");
        const bool last = i + 1 == frames.size();
        EXPECT_EQ(last, elapsed >= 200);
        const int32_t want = elapsed < 100 ? before + out : elapsed < 200 ? before - out : before;
        EXPECT_EQ(value(f), want);
        EXPECT_EQ(f.state, last ? next_state : f.state_before);
        before = value(f);
    }
    EXPECT_LE(std::abs(before - start), 2) << "the bounce ends where it began, give or take a frame";
}

// A hold ends in the first frame more than `ms` after the frame that entered it (since); in fast mode
// in its first frame.
void expect_hold(const std::vector<Frame>& frames, uint32_t since, uint32_t ms, bool fast) {
    ASSERT_FALSE(frames.empty());
    if (fast) {
        EXPECT_EQ(frames.size(), 1u);
        return;
    }
    for (size_t i = 0; i + 1 < frames.size(); ++i) EXPECT_LE(frames[i].clock - since, ms) << "hold frame " << i + 1;
    EXPECT_GT(frames.back().clock - since, ms);
}

TEST_F(Gimmick, AWholeRunDropsBouncesClosesOpensHoldsAndWithdraws) {
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast mode" : "normal mode");
        yaku_update();  // a frame at rest after the previous run
        game_settings.fast_mode = fast ? 1 : 0;
        yaku_anime.yaku_state = 1;
        const std::vector<Frame> frames = run();
        ASSERT_EQ(frames.back().state, 0);

        // The drop: twelve frames, the twelfth drawn at 442 (the step is not clamped to 440).
        const auto drop = in_state(frames, 1);
        ASSERT_EQ(drop.size(), 12u);
        for (size_t i = 0; i < 11; ++i) EXPECT_EQ(drop[i].y, 90 + 32 * static_cast<int>(i + 1));
        EXPECT_EQ(drop[11].y, 442);
        EXPECT_EQ(drop[11].state, 2);

        expect_bounce(
            in_state(frames, 2), entered(frames, 2), 442, -2, [](const Frame& f) { return f.y; }, 3);
        expect_hold(in_state(frames, 3), entered(frames, 3), 1500, fast);

        const auto close = in_state(frames, 4);
        ASSERT_EQ(close.size(), 12u);
        for (size_t i = 0; i < 11; ++i) EXPECT_EQ(close[i].side_x, 880 - 32 * static_cast<int>(i + 1));
        EXPECT_EQ(close[11].side_x, 510);
        EXPECT_EQ(close[11].state, 5);

        expect_bounce(
            in_state(frames, 5), entered(frames, 5), 510, 2, [](const Frame& f) { return f.side_x; }, 6);
        expect_hold(in_state(frames, 6), entered(frames, 6), 4500, fast);

        const auto wings = in_state(frames, 7);
        ASSERT_EQ(wings.size(), 11u);
        for (size_t i = 0; i < 10; ++i) EXPECT_NEAR(wings[i].angle, 0.1 * static_cast<double>(i + 1), 1e-5);
        EXPECT_EQ(wings[10].angle, 1.036695f);
        EXPECT_EQ(wings[10].state, 8);

        expect_hold(in_state(frames, 8), entered(frames, 8), 6000, fast);
        EXPECT_EQ(in_state(frames, 9).size(), 1u);
        EXPECT_EQ(yaku_anime.yaku_y, 90);
        EXPECT_EQ(yaku_anime.yaku_side_x, 880);
        EXPECT_EQ(yaku_anime.yaku_angle, 0.0f);
    }
}

TEST_F(Gimmick, TheWithdrawalPinsSidesWingsAndBarInFrames25And53And89) {
    yaku_anime.yaku_state = 9;
    yaku_anime.yaku_y = 442;
    yaku_anime.yaku_side_x = 510;
    yaku_anime.yaku_angle = 1.036695f;
    const Frame turn = step();
    EXPECT_EQ(turn.state, 10);
    EXPECT_EQ(yaku_anime.yaku_speed_y, 4);
    EXPECT_EQ(yaku_anime.yaku_speed_x, 16);
    EXPECT_EQ(yaku_anime.yaku_angle_add, 0.02f);
    const std::vector<Frame> frames = run();
    ASSERT_EQ(frames.size(), 89u) << "the state is back at 0 in the frame that pins the bar";
    EXPECT_EQ(frames[23].side_x, 894) << "the sides pass 880 by part of a step";
    for (size_t i = 24; i < frames.size(); ++i) EXPECT_EQ(frames[i].side_x, 880);
    EXPECT_LT(frames[51].angle, 0.0f) << "the wings pass 0 by part of a step";
    EXPECT_GT(frames[50].angle, 0.0f);
    for (size_t i = 52; i < frames.size(); ++i) EXPECT_EQ(frames[i].angle, 0.0f);
    EXPECT_EQ(frames[86].y, 94);
    EXPECT_EQ(frames[87].y, 90);
    EXPECT_EQ(frames[87].state, 10) << "reaching 90 is not yet resting";
    EXPECT_EQ(frames[88].y, 90);
    // That last frame is still drawn; the next, at rest, draws nothing.
    fill(0x123456);
    yaku_update();
    EXPECT_EQ(present()[440 * 1024 + 510] & 0xFFFFFFu, 0x123456u);
}

TEST_F(Gimmick, AtRestEveryFieldIsResetEachFrameAndNothingIsDrawn) {
    yaku_anime_t& g = yaku_anime;
    g.yaku_y = 300;
    g.yaku_side_x = 600;
    g.yaku_angle = 0.5f;
    g.yaku_speed_y = 4;
    g.yaku_speed_x = 16;
    g.yaku_angle_add = 0.02f;
    g.yaku_blend1 = 300;
    g.yaku_blend1_add = -48;
    g.yaku_blend2 = 500;
    const uint32_t time = g.yaku_time;
    fill(0x123456);
    yaku_update();
    const std::vector<uint32_t>& f = present();
    for (size_t i = 0; i < f.size(); ++i)
        ASSERT_EQ(f[i] & 0xFFFFFFu, 0x123456u) << "pixel " << i % 1024 << "," << i / 1024;
    EXPECT_EQ(g.yaku_state, 0);
    EXPECT_EQ(g.yaku_x, 510);
    EXPECT_EQ(g.yaku_y, 90);
    EXPECT_EQ(g.yaku_side_x, 880);
    EXPECT_EQ(g.yaku_angle, 0.0f);
    EXPECT_EQ(g.yaku_speed_y, 32);
    EXPECT_EQ(g.yaku_speed_x, 32);
    EXPECT_EQ(g.yaku_angle_add, 0.1f);
    EXPECT_EQ(g.yaku_blend1, 0);
    EXPECT_EQ(g.yaku_blend1_add, 48);
    EXPECT_EQ(g.yaku_blend2, 0);
    EXPECT_EQ(g.yaku_time, time);
}

TEST_F(Gimmick, ARestartDuringTheWithdrawalDropsFromWhereItIs) {
    yaku_anime.yaku_state = 9;
    yaku_anime.yaku_y = 442;
    yaku_anime.yaku_side_x = 510;
    yaku_anime.yaku_angle = 1.036695f;
    for (int i = 0; i < 21; ++i) step();  // the turn and 20 withdrawal frames
    ASSERT_EQ(yaku_anime.yaku_y, 362);
    ASSERT_EQ(yaku_anime.yaku_side_x, 830);
    yaku_anime.yaku_state = 1;
    std::vector<Frame> drop;
    do drop.push_back(step());
    while (drop.back().state == 1 && drop.size() < 100);
    ASSERT_EQ(drop.size(), 21u) << "4 px a frame from 362 to 442";
    EXPECT_EQ(drop[0].y, 366);
    EXPECT_EQ(drop[20].y, 442);
    EXPECT_EQ(drop[20].state, 2);
    EXPECT_EQ(yaku_anime.yaku_side_x, 830) << "the sides wait for their stage";
    game_settings.fast_mode = 1;
    std::vector<Frame> rest;
    do rest.push_back(step());
    while (rest.back().state != 5 && rest.size() < 100);
    const auto close = in_state(rest, 4);
    ASSERT_FALSE(close.empty());
    EXPECT_EQ(close[0].side_x, 814) << "the sides close in at the withdrawal's 16 px a frame";
    EXPECT_EQ(close.back().side_x, 510);

    // A bar already at 440 or lower on the screen goes straight to its bounce.
    yaku_anime.yaku_state = 1;
    yaku_anime.yaku_y = 440;
    const Frame f = step();
    EXPECT_EQ(f.y, 440);
    EXPECT_EQ(f.state, 2);
}

// Ratio of a fade from a pure-channel picture to another: the second picture's channel.
int blue(uint32_t p) { return static_cast<int>(p & 0xFF); }
int red(uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }

TEST_F(Gimmick, TheCentreSwingsFourteenFramesBetweenItsTwoPictures) {
    yaku_anime.yaku_state = 1;
    const int want[] = {48, 96, 144, 192, 240, 255, 240, 192, 144, 96, 48, 0, 0, 0, 48, 96};
    for (int w : want) {
        const Frame f = step();
        EXPECT_EQ(blue(f.centre), w);
        EXPECT_EQ(red(f.centre), 255 - w);
    }
}

TEST_F(Gimmick, TheCentreCycleCarriesOnFromTheSwingsCounter) {
    // The first stage-3 frame takes whatever counter the swing left.
    struct Case {
        int32_t counter;
        uint32_t want;  // the centre's colour
    } cases[] = {
        {-48, p1012_rgb},  // -40: the first fade at ratio 0
        {288, 0x28FF00},   // 296: green to yellow at ratio 40
        {0, 0x0008F7},     // blue to green at 8
        {600, 0x9F9F60},   // 608: yellow back to blue at 96
        {752, 0x0707F8},   // 760: at 248, nearly blue again
        {760, 0x0000FF},   // 768 wraps to the first fade at 0
    };
    for (const Case& c : cases) {
        yaku_anime.yaku_state = 7;
        yaku_anime.yaku_blend1 = c.counter;
        const Frame f = step();
        EXPECT_EQ(f.centre, c.want) << "counter " << c.counter;
    }
    EXPECT_EQ(yaku_anime.yaku_blend1, 0);
}

TEST_F(Gimmick, TheMiddleCyclesThroughItsThreePicturesAndWrapsWithoutAJump) {
    game_settings.fast_mode = 1;
    yaku_anime.yaku_state = 1;
    std::vector<Frame> frames;
    for (int i = 0; i < 97; ++i) frames.push_back(step());
    struct Case {
        int frame;
        uint32_t want;
    } cases[] = {
        {1, 0xF70800},   // red to green at 8
        {31, 0x07F800},  // at 248
        {32, 0x00FF00},  // green, the second fade at 0
        {64, 0x0000FF},  // blue, the third fade at 0
        {95, 0xF80007},  // blue to red at 248
        {96, 0xFF0000},  // the counter wraps: the first fade at 0, red
        {97, 0xF70800},
    };
    for (const Case& c : cases) EXPECT_EQ(frames[c.frame - 1].middle, c.want) << "frame " << c.frame;
}

// Pixels of the presented frame.
uint32_t at(const std::vector<uint32_t>& f, int x, int y) {
    return f[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)] & 0xFFFFFFu;
}

TEST_F(Gimmick, EachStageDrawsItsPiecesInOrder) {
    yaku_anime_t& g = yaku_anime;
    const int x = 510, y = 440;
    const double a = 1.036695;
    const double c = std::cos(a), s = std::sin(a);
    struct Case {
        int stage, side_x;
    } cases[] = {{1, 700}, {2, 700}, {3, 510}};
    const int32_t screen3 = asset_yaku.yaku_screen3;  // the canvas made at start-up
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << k.stage);
        g.yaku_y = y;
        g.yaku_side_x = k.side_x;
        g.yaku_angle = 1.036695f;
        g.yaku_blend1 = 0;
        g.yaku_blend1_add = 48;
        g.yaku_blend2 = 0;
        fill(0x000010);
        draw_yaku(k.stage);
        const std::vector<uint32_t>& f = present();
        const uint32_t centre = at(f, x, y), middle = at(f, x + 250, y);
        EXPECT_EQ(centre, k.stage == 3 ? 0x0008F7u : 0xCF0030u) << "the centre lies over everything";
        // The centre's 222x222 canvas, whole, from (x-115, y-115): its middle lies 4 px up and left of (x, y).
        int left = 1024, top = 1024, right = -1, bottom = -1;
        for (int py = 0; py < 1024; ++py)
            for (int px = 0; px < 1024; ++px)
                if (at(f, px, py) == centre) {
                    left = std::min(left, px);
                    top = std::min(top, py);
                    right = std::max(right, px + 1);
                    bottom = std::max(bottom, py + 1);
                }
        EXPECT_EQ(left, x - 115);
        EXPECT_EQ(top, y - 115);
        EXPECT_EQ(right, x + 107);
        EXPECT_EQ(bottom, y + 107);
        // The side piece drawn is kept in the third canvas's handle; stage 1 leaves it alone.
        EXPECT_EQ(asset_yaku.yaku_screen3, k.stage == 1   ? screen3
                                           : k.stage == 2 ? asset_yaku.yaku_p103
                                                          : asset_yaku.yaku_p102);
        EXPECT_EQ(middle, 0xF70800u) << "the middle piece lies over the bar and the sides";
        EXPECT_EQ(at(f, x - 250, y), middle) << "its half-turned copy reaches to the left";
        EXPECT_EQ(at(f, x + 250, y - 49), middle);
        EXPECT_EQ(at(f, x + 250, y - 51), k.stage == 2 ? side2_l : 0x000010u);
        // The bar's ends show beyond the middle piece; side pieces that reach them lie over them.
        const uint32_t bar_end = k.stage == 2 ? side2_r : bar_rgb;
        EXPECT_EQ(at(f, x - 320, y + 18), bar_end);
        EXPECT_EQ(at(f, x + 320, y - 19), bar_end);
        if (k.stage != 2) {
            EXPECT_EQ(at(f, x - 320, y + 19), 0x000010u);
        }
        if (k.stage >= 2) {
            const uint32_t l = k.stage == 2 ? side2_l : side3_l, r = k.stage == 2 ? side2_r : side3_r;
            // The right piece from side_x, the left one its mirror image about x 510.
            EXPECT_EQ(at(f, k.side_x, y - 200), l);
            EXPECT_EQ(at(f, k.side_x + 199, y + 199), r);
            EXPECT_EQ(at(f, k.side_x + 200, y - 200), 0x000010u);
            EXPECT_EQ(at(f, 820 - k.side_x, y - 200), r);
            EXPECT_EQ(at(f, 820 - k.side_x + 199, y + 199), l);
            EXPECT_EQ(at(f, 820 - k.side_x - 1, y - 200), 0x000010u);
            EXPECT_EQ(at(f, k.side_x, y - 201), 0x000010u);
        }
        // The four wings, 250 px out along the angles +a, -a, pi-a, pi+a.
        const int dx = static_cast<int>(std::lround(250 * c)), dy = static_cast<int>(std::lround(250 * s));
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
                EXPECT_EQ(at(f, x + sx * dx, y + sy * dy), k.stage == 3 ? middle : 0x000010u)
                    << "wing " << sx << "," << sy;
    }
}

using GimmickDeathTest = Gimmick;

TEST_F(GimmickDeathTest, AStateOutsideTheTimelineIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int32_t state : {11, -1}) {
        yaku_anime.yaku_state = state;
        EXPECT_EXIT(yaku_update(), ::testing::ExitedWithCode(63), "") << "state " << state;
    }
}

}  // namespace
