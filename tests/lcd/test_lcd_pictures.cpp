// The LCD's content on the kit's real drawing: the movie or the black base, the two picture layers
// with their sweeps, the background by game-flow state with its own sweep, the credits box of the
// rounds and the test views' frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/asset_handles.h"
#include "common/bgm_state.h"
#include "common/flow_records.h"
#include "common/settings.h"
#include "lcd/lcd_pictures.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "tests/lcd/lcd_fixture.h"

namespace {

using lcd_test::column_coded;
using lcd_test::column_of;
using lcd_test::solid;

using Frame = std::vector<uint32_t>;

constexpr uint32_t marker = 0x123456, base_rgb = 0x202020, ekisyo_rgb = 0x0000A0, migiuchi_rgb = 0xA00000,
                   hidari_rgb = 0x00A000, stmode_rgb = 0xA000A0, white = 0xFFFFFF;

uint32_t at(const Frame& f, int x, int y) {
    return f[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)] & 0xFFFFFFu;
}

struct Rect {
    int x1, y1, x2, y2;  // [x1,x2) x [y1,y2)
    bool operator==(const Rect& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x1 << "," << r.y1 << ")-(" << r.x2 << "," << r.y2 << ")";
}

// The smallest rectangle of the whole screen holding every pixel for which pred holds.
template <typename Pred>
Rect extent(const Frame& f, Pred pred) {
    Rect e{1024, 1024, -1, -1};
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            if (pred(at(f, x, y))) {
                e.x1 = std::min(e.x1, x);
                e.y1 = std::min(e.y1, y);
                e.x2 = std::max(e.x2, x + 1);
                e.y2 = std::max(e.y2, y + 1);
            }
    return e;
}
Rect extent_of(const Frame& f, uint32_t rgb) {
    return extent(f, [rgb](uint32_t p) { return p == rgb; });
}

class LcdPictures : public lcd_test::LcdTest {
protected:
    void SetUp() override {
        LcdTest::SetUp();
        asset_pic = {};
        asset_pic.pic_black = solid(640, 480, base_rgb, 0);
        asset_pic.pic_ekisyo = solid(640, 480, ekisyo_rgb, 0);
        asset_pic.pic_direc_migiuchi = solid(640, 480, migiuchi_rgb, 0);
        asset_pic.pic_direc_hidari = solid(640, 480, hidari_rgb, 0);
        asset_pic.pic_stmode = solid(640, 480, stmode_rgb, 0);
        direc_state = {};
        bgm_state = {};
        bgm_state.bgm_now = -1;
        const uint32_t now = timeGetTime();
        pic_layer1 = {};
        pic_layer1.pic1_time = now;
        pic_layer2 = {};
        pic_layer2.pic2_time = now;
        movie_layer = {};
        ekisyo_back = {};
        ekisyo_back.back_pic_last = -1;
        ekisyo_back.back_dir = 1;
        ekisyo_back.back_time = now;
    }
    // The screen filled with the marker colour, draw_ekisyo, the flip.
    static Frame frame() {
        fill(marker);
        draw_ekisyo();
        return present();
    }
    static void show_layer1(int handle, int mode) {
        pic_layer1_t& p = pic_layer1;
        p.pic1_handle = handle;
        p.pic1_disp_f = 1;
        p.pic1_mode = mode;
        kit_get_picture_size(handle, &p.pic1_w, &p.pic1_h);
        p.pic1_x = 0;
        p.pic1_dir = 1;
        p.pic1_time = timeGetTime();
    }
    static void show_layer2(int handle, int mode) {
        pic_layer2_t& p = pic_layer2;
        p.pic2_handle = handle;
        p.pic2_disp_f = 1;
        p.pic2_mode = mode;
        kit_get_picture_size(handle, &p.pic2_w, &p.pic2_h);
        p.pic2_x = 0;
        p.pic2_dir = 1;
        p.pic2_time = timeGetTime();
    }
    static void show_movie(int handle) {
        movie_layer.movie_handle = handle;
        movie_layer.movie_disp_f = 1;
        kit_get_picture_size(handle, &movie_layer.movie_w, &movie_layer.movie_h);
    }
};

TEST_F(LcdPictures, AStillLayerIsCentredOnTheLcdsMiddleAtItsOwnSize) {
    struct Case {
        int w, h;
        Rect want;
    } cases[] = {
        {300, 200, {360, 340, 660, 540}},
        {301, 201, {360, 340, 661, 541}},  // halves truncated
        {800, 600, {110, 140, 910, 740}},  // spreads beyond the LCD; the board covers the excess
    };
    for (const Case& c : cases) {
        SetUp();
        show_layer1(solid(c.w, c.h, 0xE0E000), 0);
        const Frame f = frame();
        EXPECT_EQ(extent_of(f, 0xE0E000), c.want) << c.w << "x" << c.h;
        TearDown();
    }
    SetUp();
}

// The offsets of a sweep's steps from 0 moving right, over limit: up to it, held for two steps, down to
// 0, held again and turned.
std::vector<int> ping_pong(int limit) {
    std::vector<int> want;
    for (int x = 1; x <= limit; ++x) want.push_back(x);
    for (int x = limit; x >= 0; --x) want.push_back(x);
    want.push_back(0);
    want.push_back(1);
    return want;
}

TEST_F(LcdPictures, WideScrollingLayersSweepOnePixelAPeriodEachWithItsOwnDirection) {
    // Layer 1 in the full height; layer 2 over its upper half, with another limit and period, so that
    // the two turn at different times.
    show_layer1(column_coded(700, 480), 100);
    show_layer2(column_coded(720, 240), 60);
    struct Sweep {
        int32_t& x;
        uint32_t& time;
        uint32_t period;
        std::vector<int> offsets;  // the offset of every step
        int32_t last = 0;
    };
    Sweep sweeps[] = {{pic_layer1.pic1_x, pic_layer1.pic1_time, 100, {}},
                      {pic_layer2.pic2_x, pic_layer2.pic2_time, 60, {}}};
    for (int i = 0; i < 880; ++i) {
        const int32_t before1 = pic_layer1.pic1_x, before2 = pic_layer2.pic2_x;
        const uint32_t before_time[] = {pic_layer1.pic1_time, pic_layer2.pic2_time};
        const Frame f = frame();
        // A frame shows the offsets from before its steps: columns x..x+639 of each layer.
        ASSERT_EQ(column_of(at(f, 192, 440)), before1) << "frame " << i;
        ASSERT_EQ(column_of(at(f, 831, 679)), before1 + 639) << "frame " << i;
        ASSERT_EQ(column_of(at(f, 192, 200)), before2) << "layer 2 over layer 1, frame " << i;
        ASSERT_EQ(column_of(at(f, 831, 439)), before2 + 639) << "frame " << i;
        ASSERT_EQ(at(f, 832, 300), marker);
        ASSERT_EQ(at(f, 500, 680), marker);
        for (int k = 0; k < 2; ++k) {
            Sweep& s = sweeps[k];
            if (s.time != before_time[k]) {
                s.offsets.push_back(s.x);
                EXPECT_GE(s.time - before_time[k], s.period) << "layer " << k + 1;
            }
            EXPECT_LE(std::abs(s.x - s.last), 1) << "layer " << k + 1;
            s.last = s.x;
        }
    }
    const std::vector<int> want[] = {ping_pong(60), ping_pong(80)};
    for (int k = 0; k < 2; ++k) {
        std::vector<int>& offsets = sweeps[k].offsets;
        ASSERT_GE(offsets.size(), want[k].size()) << "layer " << k + 1;
        offsets.resize(want[k].size());
        EXPECT_EQ(offsets, want[k]) << "layer " << k + 1;
    }
}

TEST_F(LcdPictures, ANarrowScrollingLayerStandsStillAtTheLcdsTopLeft) {
    show_layer2(column_coded(500, 300), 100);
    for (int i = 0; i < 40; ++i) {
        const Frame f = frame();
        ASSERT_EQ(column_of(at(f, 192, 200)), 0);
        ASSERT_EQ(column_of(at(f, 691, 499)), 499);
        ASSERT_EQ(at(f, 692, 300), base_rgb) << "the layer is 500 wide, over the base";
        ASSERT_EQ(at(f, 300, 500), base_rgb);
        ASSERT_EQ(pic_layer2.pic2_x, 0);
    }
}

TEST_F(LcdPictures, AShortPeriodStillMovesOnePixelAFrame) {
    show_layer1(column_coded(1000, 480), 1);
    frame();
    ASSERT_EQ(pic_layer1.pic1_x, 0) << "no time has passed since it was shown";
    for (int i = 1; i <= 30; ++i) {
        frame();
        ASSERT_EQ(pic_layer1.pic1_x, i);
    }
}

TEST_F(LcdPictures, AMovieIsCentredAtItsOwnSizeInPlaceOfTheBase) {
    struct Case {
        int w, h;
        Rect want;
    } cases[] = {{800, 600, {112, 140, 912, 740}}, {320, 240, {352, 320, 672, 560}}, {640, 480, {192, 200, 832, 680}}};
    for (const Case& c : cases) {
        SetUp();
        show_movie(solid(c.w, c.h, 0x30C0F0, 0));
        direc_state.direc_mode = direc::rounds;
        const Frame f = frame();
        EXPECT_EQ(extent_of(f, 0x30C0F0), c.want) << c.w << "x" << c.h;
        // Nothing else is painted around a small movie: no base, no background, no credits box.
        EXPECT_EQ(at(f, 200, 210), c.w < 640 ? marker : 0x30C0F0u);
        EXPECT_EQ(extent_of(f, base_rgb).x2, -1);
        EXPECT_EQ(extent_of(f, migiuchi_rgb).x2, -1);
        TearDown();
    }
    SetUp();
}

TEST_F(LcdPictures, LayersLieOverTheMovieInOrderAndHideBackgroundAndCredits) {
    const int movie = solid(640, 480, 0x30C0F0, 0);
    // Layer 1: an opaque square in a clear picture; layer 2 overlaps it from the right.
    const int one = kit_make_canvas(640, 480, 1);
    kit_set_draw_target(one);
    kit_draw_box(100, 100, 300, 300, 0xE00000, 1);
    const int two = kit_make_canvas(640, 480, 1);
    kit_set_draw_target(two);
    kit_draw_box(200, 200, 400, 400, 0x00E000, 1);
    kit_set_draw_target(kit_back_buffer);
    direc_state.direc_mode = direc::rounds;
    bgm_state.bgm_now = 3;
    show_movie(movie);
    show_layer1(one, 0);
    show_layer2(two, 0);
    const Frame f = frame();
    // Both 640x480 in mode 0: centred on (510,440), so their top left is (190,200).
    EXPECT_EQ(at(f, 290 + 50, 300 + 50), 0xE00000u) << "layer 1 over the movie";
    EXPECT_EQ(at(f, 390 + 50, 400 + 50), 0x00E000u) << "layer 2 over layer 1";
    EXPECT_EQ(at(f, 600, 300), 0x30C0F0u) << "the movie shows through the layers' clear pixels";
    EXPECT_EQ(at(f, 700, 400), 0x30C0F0u) << "no credits box";
    EXPECT_EQ(ekisyo_back.back_pic_last, -1) << "the background was not drawn";

    // A layer alone over the black base hides the background just as well.
    movie_layer.movie_disp_f = 0;
    pic_layer1.pic1_disp_f = 0;
    const Frame g = frame();
    EXPECT_EQ(at(g, 600, 300), base_rgb);
    EXPECT_EQ(at(g, 440, 450), 0x00E000u);
}

// A 640x480 picture of rgb with a 40x20 hole at (100,100): its left half as the canvas starts
// (transparent with an alpha channel, pure black without), its right half pure black (0,0,0).
int holed(uint32_t rgb, int alpha) {
    const int c = kit_make_canvas(640, 480, alpha);
    EXPECT_GT(c, 0);
    kit_set_draw_target(c);
    kit_draw_box(0, 0, 640, 100, rgb, 1);
    kit_draw_box(0, 120, 640, 480, rgb, 1);
    kit_draw_box(0, 100, 100, 120, rgb, 1);
    kit_draw_box(140, 100, 640, 120, rgb, 1);
    kit_draw_box(120, 100, 140, 120, kit_get_color(0, 0, 0), 1);
    kit_set_draw_target(kit_back_buffer);
    return c;
}

TEST_F(LcdPictures, OnlyTheLayersAreDrawnWithTransparency) {
    constexpr uint32_t pic_rgb = 0xE0E000;
    struct Case {
        const char* what;
        void (*show)(int picture);
        int32_t direc_mode;  // the ST start draws no background over the base
        int x, y;            // where the picture's top left lands
        uint32_t beneath;    // what its left-out pixels let through
        bool transparent;
    } cases[] = {
        {"black base", [](int p) { asset_pic.pic_black = p; }, direc::st_start, 192, 200, marker, false},
        {"movie", show_movie, direc::idle, 192, 200, marker, false},
        {"background", [](int p) { asset_pic.pic_ekisyo = p; }, direc::idle, 192, 200, base_rgb, false},
        {"still layer 1", [](int p) { show_layer1(p, 0); }, direc::idle, 190, 200, base_rgb, true},
        {"still layer 2", [](int p) { show_layer2(p, 0); }, direc::idle, 190, 200, base_rgb, true},
        {"scrolling layer 1", [](int p) { show_layer1(p, 100); }, direc::idle, 192, 200, base_rgb, true},
        {"scrolling layer 2", [](int p) { show_layer2(p, 100); }, direc::idle, 192, 200, base_rgb, true},
    };
    for (const Case& c : cases)
        for (int alpha : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.what << (alpha ? " with" : " without") << " an alpha channel");
            SetUp();
            direc_state.direc_mode = c.direc_mode;
            c.show(holed(pic_rgb, alpha));
            const Frame f = frame();
            EXPECT_EQ(at(f, c.x + 50, c.y + 50), pic_rgb);
            // Drawn opaque, a transparent pixel shows black; with transparency, pure black is left
            // out only in a picture without an alpha channel.
            const uint32_t clear = c.transparent ? c.beneath : 0u;
            EXPECT_EQ(at(f, c.x + 110, c.y + 110), clear) << "the hole's transparent or keyed half";
            EXPECT_EQ(at(f, c.x + 130, c.y + 110), alpha ? 0u : clear) << "the hole's pure black half";
            TearDown();
        }
    SetUp();
}

TEST_F(LcdPictures, TheBackgroundFollowsTheGameFlowAndTheRightShootFlag) {
    struct Case {
        int32_t mode, migiuchi;
        uint32_t want;
    } cases[] = {
        {direc::idle, 0, ekisyo_rgb},
        {direc::miss, 0, ekisyo_rgb},
        {direc::medium_win, 0, ekisyo_rgb},
        {direc::big_win, 0, ekisyo_rgb},
        {direc::st, 1, stmode_rgb},
        {direc::st_miss, 1, stmode_rgb},
        {direc::st_medium_win, 1, stmode_rgb},
        {direc::st_big_win, 1, stmode_rgb},
        {direc::idle, 1, stmode_rgb},
        {direc::rounds, 0, migiuchi_rgb},
        {direc::rounds, 1, migiuchi_rgb},
        {direc::announcement, 1, migiuchi_rgb},
        {direc::st_over, 1, hidari_rgb},
        {direc::st_over, 0, hidari_rgb},
        {direc::st_start, 1, base_rgb},
        {direc::st_start, 0, base_rgb},
    };
    for (const Case& c : cases) {
        direc_state.direc_mode = c.mode;
        direc_state.migiuchi_flag = c.migiuchi;
        const Frame f = frame();
        const Rect lcd{192, 200, 832, 680};
        EXPECT_EQ(extent_of(f, c.want), lcd) << "direc_mode " << c.mode << " migiuchi " << c.migiuchi;
        EXPECT_EQ(at(f, 300, 500), c.want) << "direc_mode " << c.mode << " migiuchi " << c.migiuchi;
        EXPECT_EQ(at(f, 191, 300), marker);
        EXPECT_EQ(at(f, 500, 680), marker);
    }
}

TEST_F(LcdPictures, TheBackgroundSweepsEvery50MsAndRestartsOnlyWhenThePictureChanges) {
    asset_pic.pic_direc_migiuchi = column_coded(800, 480);
    asset_pic.pic_ekisyo = column_coded(1280, 480);
    direc_state.direc_mode = direc::announcement;
    // The first picture counts as a change from -1: the sweep starts at 0 moving right.
    ekisyo_back.back_x = 33;
    ekisyo_back.back_dir = -1;
    Frame f = frame();
    EXPECT_EQ(column_of(at(f, 192, 200)), 0);
    EXPECT_EQ(ekisyo_back.back_pic_last, asset_pic.pic_direc_migiuchi);
    // 50 ms a step: 3 frames of 16.7 ms, so 20 steps in the next 60 frames.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(ekisyo_back.back_x, 20);
    // The announcement and the rounds share the picture: the sweep runs on.
    direc_state.direc_mode = direc::rounds;
    f = frame();
    EXPECT_EQ(column_of(at(f, 192, 200)), 20);
    EXPECT_EQ(column_of(at(f, 831, 679)), 659);
    // A different picture restarts it.
    direc_state.direc_mode = direc::idle;
    f = frame();
    EXPECT_EQ(column_of(at(f, 192, 200)), 0);
    EXPECT_EQ(ekisyo_back.back_dir, 1);
    // A 640-wide picture never moves.
    asset_pic.pic_direc_hidari = column_coded(640, 480);
    direc_state.direc_mode = direc::st_over;
    for (int i = 0; i < 30; ++i) {
        f = frame();
        ASSERT_EQ(column_of(at(f, 192, 200)), 0);
        ASSERT_EQ(ekisyo_back.back_x, 0);
    }
}

TEST_F(LcdPictures, ASweepStepsOnceItsPeriodHasPassedToTheMillisecond) {
    enum Which { background, layer1, layer2 };
    struct Case {
        Which which;
        int32_t period;   // the background's is its own 50 ms, a layer's its mode
        int32_t elapsed;  // clock minus the step time, read signed
        bool steps;
    } cases[] = {
        {background, 50, 49, false}, {background, 50, 50, true}, {layer1, 100, 99, false},
        {layer1, 100, 100, true},    {layer1, 100, -10, false},  // a step time ahead of the clock waits
        {layer2, 37, 36, false},     {layer2, 37, 37, true},
    };
    const char* names[] = {"background", "layer 1", "layer 2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << names[c.which] << ", " << c.elapsed << " ms of " << c.period);
        SetUp();
        const uint32_t now = timeGetTime(), time = now - static_cast<uint32_t>(c.elapsed);
        int32_t* x = nullptr;
        uint32_t* step_time = nullptr;
        if (c.which == background) {
            asset_pic.pic_ekisyo = column_coded(1280, 480);
            ekisyo_back.back_pic_last = asset_pic.pic_ekisyo;
            x = &ekisyo_back.back_x;
            step_time = &ekisyo_back.back_time;
        } else if (c.which == layer1) {
            show_layer1(column_coded(1280, 480), c.period);
            x = &pic_layer1.pic1_x;
            step_time = &pic_layer1.pic1_time;
        } else {
            show_layer2(column_coded(1280, 480), c.period);
            x = &pic_layer2.pic2_x;
            step_time = &pic_layer2.pic2_time;
        }
        *step_time = time;
        frame();
        EXPECT_EQ(*x, c.steps ? 1 : 0);
        EXPECT_EQ(*step_time, c.steps ? now : time);
        TearDown();
    }
    SetUp();
}

TEST_F(LcdPictures, TheBackgroundKeepsItsOffsetWhileALayerHidesIt) {
    asset_pic.pic_ekisyo = column_coded(1280, 480);
    for (int i = 0; i < 16; ++i) frame();
    const int32_t x = ekisyo_back.back_x;
    ASSERT_GT(x, 3);
    show_layer1(solid(100, 100, 0xE0E000), 0);
    for (int i = 0; i < 30; ++i) {
        const Frame f = frame();
        ASSERT_EQ(at(f, 300, 300), base_rgb);
    }
    EXPECT_EQ(ekisyo_back.back_x, x) << "it does not advance while hidden";
    pic_layer1.pic1_disp_f = 0;
    const Frame f = frame();
    EXPECT_EQ(column_of(at(f, 192, 200)), x) << "it comes back where it was";
    EXPECT_EQ(ekisyo_back.back_x, x + 1) << "and steps at once, 50 ms having passed";
}

// What the credits box shows: the pixels of each of its three lines, the box's black apart.
struct BoxLines {
    Frame frame;
    int lit[3];  // non-black pixels of each line's 20 rows inside the box
};

TEST_F(LcdPictures, TheRoundsShowTheCreditsOfTheRoundSongThatPlays) {
    direc_state.direc_mode = direc::rounds;
    auto box = [&](int32_t now) {
        bgm_state.bgm_now = now;
        BoxLines b{frame(), {0, 0, 0}};
        for (int y = 345; y < 425; ++y)
            for (int x = 590; x < 790; ++x) {
                const uint32_t p = at(b.frame, x, y);
                if (p == 0) continue;
                const int line = (y - 355) / 20;
                if (y < 355 || line > 2 || x < 600) {
                    ADD_FAILURE() << "lit pixel (" << x << "," << y << ") outside the three lines, bgm_now " << now;
                    return b;
                }
                ++b.lit[line];
            }
        return b;
    };
    // The box over the background, and nothing but black in it while no round song plays.
    for (int32_t now : {-1, 0, 2, 5, 8}) {
        const BoxLines b = box(now);
        EXPECT_EQ(extent_of(b.frame, 0x000000), (Rect{590, 345, 790, 425})) << "bgm_now " << now;
        EXPECT_EQ(b.lit[0] + b.lit[1] + b.lit[2], 0) << "bgm_now " << now;
        EXPECT_EQ(at(b.frame, 589, 345), migiuchi_rgb);
        EXPECT_EQ(at(b.frame, 790, 424), migiuchi_rgb);
    }
    const BoxLines s0 = box(3), s1 = box(4), s2 = box(7);
    // The titles, in white in the default font from (600,355).
    const char* titles[] = {"「枯れない花」", "「Feels happiness」", "「Vibgyor」"};
    const BoxLines* songs[] = {&s0, &s1, &s2};
    for (int i = 0; i < 3; ++i) {
        fill(0x000000);
        kit_draw_text(600, 355, kit_get_color(255, 255, 255), "%s", titles[i]);
        const Frame want = present();
        int differ = 0, lit = 0;
        for (int y = 355; y < 375; ++y)
            for (int x = 590; x < 790; ++x) {
                differ += at(want, x, y) != at(songs[i]->frame, x, y);
                lit += at(want, x, y) == white;
            }
        EXPECT_EQ(differ, 0) << titles[i];
        EXPECT_GT(lit, 50) << titles[i];
        for (int line = 1; line < 3; ++line) EXPECT_GT(songs[i]->lit[line], 50) << titles[i] << " line " << line;
    }
    // Songs 0 and 1 share their composer; every singer is another.
    auto same_line = [](const BoxLines& a, const BoxLines& b, int line) {
        for (int y = 355 + 20 * line; y < 375 + 20 * line; ++y)
            for (int x = 590; x < 790; ++x)
                if (at(a.frame, x, y) != at(b.frame, x, y)) return false;
        return true;
    };
    EXPECT_TRUE(same_line(s0, s1, 2));
    EXPECT_FALSE(same_line(s0, s2, 2));
    EXPECT_FALSE(same_line(s0, s1, 1));
    EXPECT_FALSE(same_line(s1, s2, 1));
    EXPECT_FALSE(same_line(s0, s2, 1));
    // Outside the rounds there is no box.
    direc_state.direc_mode = direc::announcement;
    const Frame f = frame();
    EXPECT_EQ(at(f, 700, 400), migiuchi_rgb);
}

TEST_F(LcdPictures, TheTestViewsFrameTheLcdWithTwoWhiteOutlines) {
    game_settings.disp_mode = 1;
    const Frame f = frame();
    for (auto [x, y] :
         {std::pair{190, 198}, {191, 199}, {833, 681}, {832, 680}, {190, 682 - 1}, {500, 198}, {500, 680}})
        EXPECT_EQ(at(f, x, y), white) << x << "," << y;
    EXPECT_EQ(at(f, 189, 300), marker);
    EXPECT_EQ(at(f, 834, 300), marker);
    EXPECT_EQ(at(f, 192, 200), ekisyo_rgb);
    game_settings.disp_mode = 0;
    EXPECT_EQ(at(frame(), 190, 198), marker) << "the play display has no frame";
}

using LcdPicturesDeathTest = LcdPictures;

TEST_F(LcdPicturesDeathTest, ANegativeLayerModeIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int pic = solid(100, 100, 0xE0E000);
    show_layer1(pic, -1);
    EXPECT_EXIT(draw_ekisyo(), ::testing::ExitedWithCode(61), "");
    pic_layer1.pic1_disp_f = 0;
    show_layer2(pic, -2147483647 - 1);
    EXPECT_EXIT(draw_ekisyo(), ::testing::ExitedWithCode(62), "");
}

}  // namespace
