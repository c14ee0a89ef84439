// The round and ST texts with the blinking shoot-right sign, the instruction overlay's stages and the
// handle panel.
#include <cstdio>

#include "lcd/lcd_pictures.h"
#include "panels/round_texts.h"
#include "platform/win32.h"
#include "tests/panels/panel_pixels.h"

namespace panels_test {
namespace {

// Clears the three LCD layers after the base setup, so every display flag starts at zero.
class RoundTexts : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        pic_layer1 = {};
        pic_layer2 = {};
        movie_layer = {};
    }
    // These references let the cases switch each layer's display flag directly.
    int32_t& pic1 = pic_layer1.pic1_disp_f;
    int32_t& pic2 = pic_layer2.pic2_disp_f;
    int32_t& movie = movie_layer.movie_disp_f;
};

// The text area is 370×50 pixels and the sign area 110×40. The blue-pixel counts below use these
// sizes.
const Rect lcd_text_area{270, 220, 640, 270};
const Rect sign_area{630, 200, 740, 240};

// Draws the expected text with its shadow: black offset 2 pixels right and down, then yellow on
// top.
Frame shadowed_big(const char* text) {
    return draw_on(blue, [=] {
        kit_draw_text_font(284, 232, black, game_settings.font_big, "%s", text);
        kit_draw_text_font(282, 230, yellow, game_settings.font_big, "%s", text);
    });
}

Frame shadowed_sign() {
    return draw_on(blue, [] {
        kit_draw_text(644, 212, black, "右打ち→");
        kit_draw_text(642, 210, yellow, "右打ち→");
    });
}

TEST_F(RoundTexts, RoundAndStTextsFollowTheStateAndWhatTheLcdShows) {
    struct Case {
        const char* what;
        int mode, round_num, round_max, st_left;
        int pic1, pic2, movie;
        const char* want;  // nullptr: nothing in the text area
    };
    // Round text appears in the mode 4 cases even over a picture or a movie. The remaining count
    // appears in modes 7 and 8 only while no layer is shown. The other modes draw nothing.
    const Case cases[] = {
        {"round 3 of a big win", 4, 3, 12, 0, 0, 0, 0, "Round 3/12"},
        {"rounds: drawn over a picture", 4, 6, 6, 0, 1, 0, 0, "Round 6/6"},
        {"rounds: drawn over a movie", 4, 1, 6, 0, 0, 0, 1, "Round 1/6"},
        {"ST idle", 7, 0, 0, 37, 0, 0, 0, "残り 37"},
        {"ST miss", 8, 0, 0, 100, 0, 0, 0, "残り 100"},
        {"ST under picture layer 1", 7, 0, 0, 37, 1, 0, 0, nullptr},
        {"ST under picture layer 2", 8, 0, 0, 37, 0, 1, 0, nullptr},
        {"ST under a movie", 7, 0, 0, 37, 0, 0, 1, nullptr},
        {"idle", 0, 3, 12, 37, 0, 0, 0, nullptr},
        {"announcement", 10, 1, 12, 0, 0, 0, 0, nullptr},
        {"ST start", 6, 0, 0, 100, 0, 0, 0, nullptr},
        {"ST over", 11, 0, 0, 0, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        direc_state.direc_mode = c.mode;
        direc_state.round_num = c.round_num;
        direc_state.round_max = c.round_max;
        direc_state.stmode_count = c.st_left;
        pic1 = c.pic1;
        pic2 = c.pic2;
        movie = c.movie;
        const Frame got = draw_on(blue, draw_round);
        if (c.want) {
            EXPECT_EQ(differing(got, shadowed_big(c.want), lcd_text_area), 0) << c.what;
            // Yellow alone could match by chance, so this also requires the black shadow to be
            // present.
            EXPECT_GT(count_colour(got, lcd_text_area, black), 0) << c.what << ": the shadow";
        } else {
            // When nothing is drawn, all 370×50 pixels of the text area stay blue.
            EXPECT_EQ(count_colour(got, lcd_text_area, blue), 370 * 50) << c.what;
        }
    }
}

// Each case sets the phase and its last change `ago` ms before now, then draws one frame.
TEST_F(RoundTexts, ShootRightSignChangesPhaseEvery500Ms) {
    struct Case {
        const char* what;
        int mode, pic1, blink;
        uint32_t ago;
        int want_blink;
        bool want_time_now, want_sign;
    };
    // The phase flips once at least 500 ms have passed: 499 ms keeps it and 500 ms flips it. A
    // flip also resets the time to now. With the clock behind, now minus a time 10 ms ahead wraps
    // to about 4.29 billion, which counts as well past 500. The idle case keeps phase 1 but draws
    // no sign, so the mode decides the sign as well as the phase.
    const Case cases[] = {
        {"hidden, 499 ms: stays hidden", 7, 0, 0, 499, 0, false, false},
        {"hidden, 500 ms: shown", 7, 0, 0, 500, 1, true, true},
        {"shown, 100 ms: stays shown", 8, 0, 1, 100, 1, false, true},
        {"shown, 500 ms: hidden in this frame", 4, 0, 1, 500, 0, true, false},
        {"shown, long pause: changes at once", 4, 0, 1, 60000, 0, true, false},
        {"clock behind the phase: the unsigned gap is huge", 7, 0, 0, static_cast<uint32_t>(-10), 1, true, true},
        {"rounds with a picture shown: the phase clock stops", 4, 1, 0, 900, 0, false, false},
        {"idle: no sign, the phase clock stops", 0, 0, 1, 900, 1, false, false},
        {"announcement: no sign", 10, 0, 0, 900, 0, false, false},
    };
    for (const Case& c : cases) {
        direc_state.direc_mode = c.mode;
        pic1 = c.pic1;
        panel_state.round_blink = c.blink;
        const uint32_t now = timeGetTime();
        // A negative `ago` cast to unsigned puts the last change 10 ms in the future.
        panel_state.round_blink_time = now - c.ago;
        const Frame got = draw_on(blue, draw_round);
        EXPECT_EQ(panel_state.round_blink, c.want_blink) << c.what;
        // When no flip is expected, the stored time must stay exactly as the case set it.
        EXPECT_EQ(panel_state.round_blink_time, c.want_time_now ? now : now - c.ago) << c.what;
        if (c.want_sign) {
            EXPECT_EQ(differing(got, shadowed_sign(), sign_area), 0) << c.what;
        } else {
            EXPECT_EQ(count_colour(got, sign_area, blue), 110 * 40) << c.what;
        }
    }
}

// 240 frames at a sixtieth of a second each make 4 s, which is eight 500 ms periods. That gives 7
// or 8 flips and the sign in about half the frames, 120 ± 20.
TEST_F(RoundTexts, ShootRightSignBlinksOverFramesOfTheClock) {
    direc_state.direc_mode = 7;
    panel_state.round_blink = 0;
    panel_state.round_blink_time = timeGetTime();
    // Each flip advances the clock by a sixtieth of a second: 30 frames make 500 ms.
    int changes = 0, shown_frames = 0, last = 0;
    for (int frame = 0; frame < 240; ++frame) {
        const Frame got = draw_on(blue, draw_round);
        const bool sign = count_colour(got, sign_area, yellow) > 0;
        // After each draw, the sign must be visible exactly when the phase is 1.
        EXPECT_EQ(sign, panel_state.round_blink == 1) << "frame " << frame;
        shown_frames += sign;
        // Counts flips against the previous frame's phase, starting from 0.
        changes += panel_state.round_blink != last;
        last = panel_state.round_blink;
    }
    EXPECT_GE(changes, 7);
    EXPECT_LE(changes, 8);
    EXPECT_GE(shown_frames, 100);
    EXPECT_LE(shown_frames, 140);
}

using Instructions = PanelTest;

TEST_F(Instructions, EachStageShowsItsBoxAndLines) {
    struct Line {
        int y;
        const char* text;
    };
    const Line lend[] = {{320, "左下の「貸玉」ボタンを押してください"}};
    const Line strength[] = {
        {320, "右下の「ハンドル」をマウスでクリックし"}, {340, "打つ強さを選んでください。"},
        {380, "上側をクリックすると強くなり"},           {400, "下側をクリックすると弱くなります。"},
        {440, "スクロールボタンも使えます。"},
    };
    struct Case {
        int step;
        const Line* lines;
        int count;
    };
    // Step 2 shows the lend instruction (one line) and step 1 the strength instructions (five
    // lines). Steps 0, 3 and -1 draw nothing.
    const Case cases[] = {{2, lend, 1}, {1, strength, 5}, {0, nullptr, 0}, {3, nullptr, 0}, {-1, nullptr, 0}};
    for (const Case& c : cases) {
        panel_state.setsumei_step = c.step;
        const Frame got = draw_on(blue, draw_setsumei);
        // For the steps without text, not even the box is drawn, so the whole frame stays blue.
        if (c.lines == nullptr) {
            EXPECT_EQ(count_colour(got, {0, 0, 1024, 1024}, blue), 1024 * 1024) << "step " << c.step;
            continue;
        }
        // The box is black over x 332..731 and y 300..599, with blue just past each side.
        EXPECT_EQ(at(got, 332, 300), black);
        EXPECT_EQ(at(got, 731, 599), black);
        EXPECT_EQ(at(got, 732, 450), blue);
        EXPECT_EQ(at(got, 500, 600), blue);
        EXPECT_EQ(at(got, 331, 450), blue);
        const Frame want = draw_on(black, [&] {
            for (int i = 0; i < c.count; ++i) kit_draw_text(342, c.lines[i].y, white, "%s", c.lines[i].text);
        });
        // The lines start at x 342, 10 pixels inside the box.
        EXPECT_EQ(differing(got, want, {332, 300, 732, 600}), 0) << "step " << c.step;
    }
}

using HandlePanel = PanelTest;

TEST_F(HandlePanel, StrengthIsTwoPlacesWhiteOrRedInAutomaticPlay) {
    struct Case {
        int power, auto_mode;
        const char* want;
        uint32_t colour;
    };
    // The strength is shown in two places. It is red only when auto_mode is 1; auto_mode 2 stays
    // white.
    const Case cases[] = {{0, 0, " 0", white}, {5, 0, " 5", white}, {99, 0, "99", white},
                          {45, 1, "45", red},  {7, 1, " 7", red},   {12, 2, "12", white}};
    for (const Case& c : cases) {
        hassha_state.hassha_power = c.power;
        game_settings.auto_mode = c.auto_mode;
        const Frame got = draw_on(blue, draw_handle);
        const Frame want = draw_on(black, [&] { kit_draw_text(950, 820, c.colour, "%s", c.want); });
        EXPECT_EQ(differing(got, want, {945, 815, 975, 840}), 0) << c.want;
        // The strength sits in a black box covering x 945..974 and y 815..839.
        EXPECT_EQ(at(got, 945, 815), black);
        EXPECT_EQ(at(got, 974, 839), black);
        EXPECT_EQ(at(got, 975, 830), blue);
        EXPECT_EQ(at(got, 960, 840), blue);
        // Below 10, the left place (x 945..959) holds no pixel of the text colour.
        if (c.power < 10) {
            EXPECT_EQ(count_colour(got, {945, 815, 960, 840}, c.colour), 0) << "the first place is blank";
        }
    }
}

TEST_F(HandlePanel, AutomaticPlayIsLabelledBelowAndLeftOfTheStrength) {
    const Rect label{900, 895, 1000, 960};
    game_settings.auto_mode = 0;
    Frame got = draw_on(blue, draw_handle);
    // With automatic play off, all 100×65 pixels of the label area stay blue.
    EXPECT_EQ(count_colour(got, label, blue), 100 * 65);

    game_settings.auto_mode = 1;
    got = draw_on(blue, draw_handle);
    // Each label line has a black shadow 1 pixel right and down, under the red text.
    const Frame want = draw_on(blue, [] {
        kit_draw_text(911, 906, black, "Auto");
        kit_draw_text(911, 926, black, "Mode");
        kit_draw_text(910, 905, red, "Auto");
        kit_draw_text(910, 925, red, "Mode");
    });
    EXPECT_EQ(differing(got, want, label), 0);
    EXPECT_GT(count_colour(got, label, black), 0) << "the shadow";
}

TEST_F(HandlePanel, TestDisplaysAlsoShowTheHandleOutlineAndMiddleLine) {
    struct Case {
        int disp_mode;
        bool outline;
    };
    // disp_mode 0 shows neither the outline nor the middle line. Modes 1 and 2 show both.
    const Case cases[] = {{0, false}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        game_settings.disp_mode = c.disp_mode;
        const Frame got = draw_on(blue, draw_handle);
        EXPECT_EQ(at(got, 1000, 930) == red, c.outline) << "disp_mode " << c.disp_mode;
        EXPECT_EQ(at(got, 930, 860) == red, c.outline);
        // A pixel inside the outline stays blue in every mode, so the handle is drawn as a ring
        // only.
        EXPECT_EQ(at(got, 930, 900), blue) << "an outline, not a disc";
        EXPECT_EQ(at(got, 885, 928) == ghost_grey, c.outline);
        // The grey middle line reaches from about x 885 to x 974 near y 930.
        EXPECT_EQ(at(got, 974, 931) == ghost_grey, c.outline);
        EXPECT_EQ(at(got, 975, 930), blue) << "the middle line ends before x 975";
        EXPECT_EQ(at(got, 930, 932), blue);
    }
}

}  // namespace
}  // namespace panels_test
