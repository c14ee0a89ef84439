// The nail drawing: what each kind looks like in the play display and in the test views, and the count.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board_fixture.h"
#include "common/asset_handles.h"

namespace {

constexpr uint32_t background = 0x0A141E;  // (10,20,30): neither black nor any nail colour
// The grey of the 200,200,200 box drawn into the nail picture.
constexpr uint32_t nail_grey = 0xC8C8C8;

// Each test starts from a zeroed nail table, so every slot not filled by put has kind 0, which the
// count test shows is neither drawn nor counted.
class DrawNailTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // A nail picture of 9x9 without alpha: grey with a black left column and top row, which the
        // transparency must leave out.
        asset_pic.pic_nail = kit_make_canvas(9, 9, 0);
        ASSERT_GT(asset_pic.pic_nail, 0);
        kit_set_draw_target(asset_pic.pic_nail);
        kit_draw_box(1, 1, 9, 9, kit_get_color(200, 200, 200), 1);
        // The target must go back to the back buffer before clearing, or the clear would paint the
        // nail picture instead of the screen.
        kit_set_draw_target(kit_back_buffer);
        kit_set_background_color(10, 20, 30);
        kit_clear_screen();
    }

    void TearDown() override {
        // Clearing the handle keeps later tests from drawing with a picture made in this test's
        // kit.
        asset_pic.pic_nail = 0;
        BoardTest::TearDown();
    }

    static void put(int slot, int32_t kind, float x, float y) {
        nail_table.nail_kind[slot] = kind;
        nail_table.nail_x[slot] = x;
        nail_table.nail_y[slot] = y;
    }

    // frame_pixel reads the presented frame, so each draw must be followed by a flip before pixels
    // are checked.
    static void draw_and_present() {
        draw_nail();
        kit_flip_screen();
    }
};

// A normal nail, kind 1, is drawn with the picture's corner four pixels up and left of the
// truncated position, with its black pixels left out. The grey runs from 97 to 104, 105 is clear
// again, and the nail is counted once.
TEST_F(DrawNailTest, NormalNailIsThePictureAtMinusFour) {
    put(17, 1, 100.9f, 200.2f);  // truncated to (100, 200): the picture's corner at (96, 196)
    draw_and_present();
    EXPECT_EQ(nail_table.nail_disp_num, 1);
    EXPECT_EQ(frame_pixel(96, 196), background) << "black corner of the picture not left out";
    EXPECT_EQ(frame_pixel(97, 197), nail_grey);
    EXPECT_EQ(frame_pixel(100, 200), nail_grey);
    EXPECT_EQ(frame_pixel(104, 204), nail_grey);
    EXPECT_EQ(frame_pixel(105, 205), background);
}

TEST_F(DrawNailTest, NegativePositionsTruncateTowardZero) {
    // Truncation rather than flooring decides this case: flooring -3.7 to -4 would end the grey
    // part at x 0 and leave (1, 10) as background.
    put(0, 1, -3.7f, 10.0f);  // x -3: the picture covers x -7..1, its grey part -6..1
    draw_and_present();
    EXPECT_EQ(frame_pixel(1, 10), nail_grey);
    EXPECT_EQ(frame_pixel(2, 10), background);
}

// wing_step is written into dentyu_state.dentyu_step before drawing.
struct DotCase {
    int32_t kind;
    int32_t wing_step;
    uint32_t colour;  // 0 when nothing is drawn
};

class DrawNailDotTest : public DrawNailTest, public ::testing::WithParamInterface<DotCase> {};

// Only display modes 1 and 2 draw and count these kinds, as a radius 3 disc inside a black radius
// 4 outline; mode 0 neither draws nor counts them. Kind 2 is red and kind 3 blue whatever the
// step, step 99 included. Kinds 4 to 7 are green only when the step equals the kind minus 4. Kinds
// 8, 9 and -1 are never drawn.
TEST_P(DrawNailDotTest, TestViewDotsOnlyThere) {
    const DotCase& c = GetParam();
    dentyu_state.dentyu_step = c.wing_step;
    put(40, c.kind, 300.0f, 400.0f);

    game_settings.disp_mode = 0;
    draw_and_present();
    EXPECT_EQ(nail_table.nail_disp_num, 0) << "kind " << c.kind << " counted in the play display";
    EXPECT_EQ(frame_pixel(300, 400), background) << "kind " << c.kind << " drawn in the play display";

    for (int32_t mode : {1, 2}) {
        // Clearing between views keeps the first view's dot from letting the second view pass.
        kit_clear_screen();
        game_settings.disp_mode = mode;
        draw_and_present();
        if (c.colour == 0) {
            EXPECT_EQ(nail_table.nail_disp_num, 0) << "kind " << c.kind << " step " << c.wing_step;
            EXPECT_EQ(frame_pixel(300, 400), background) << "kind " << c.kind << " step " << c.wing_step;
            EXPECT_EQ(frame_pixel(304, 400), background) << "kind " << c.kind << " step " << c.wing_step;
            continue;
        }
        EXPECT_EQ(nail_table.nail_disp_num, 1) << "kind " << c.kind << " view " << mode;
        EXPECT_EQ(frame_pixel(300, 400), c.colour) << "kind " << c.kind << " view " << mode;
        EXPECT_EQ(frame_pixel(302, 400), c.colour) << "disc of radius 3";
        EXPECT_EQ(frame_pixel(300, 404), 0u) << "black outline of radius 4";
        EXPECT_EQ(frame_pixel(296, 400), 0u) << "black outline of radius 4";
        EXPECT_EQ(frame_pixel(306, 400), background) << "nothing beyond the outline";
    }
}

// Test names may hold only letters, digits and underscores, so kind -1 is spelled neg1. The step
// is added because kind 2 appears twice.
INSTANTIATE_TEST_SUITE_P(Kinds, DrawNailDotTest,
                         ::testing::Values(DotCase{2, 0, 0xFF0000}, DotCase{3, 0, 0x0000FF}, DotCase{4, 0, 0x00FF00},
                                           DotCase{5, 1, 0x00FF00}, DotCase{6, 2, 0x00FF00}, DotCase{7, 3, 0x00FF00},
                                           DotCase{4, 1, 0}, DotCase{6, 3, 0}, DotCase{7, 0, 0}, DotCase{8, 4, 0},
                                           DotCase{9, 0, 0}, DotCase{-1, 0, 0}, DotCase{2, 99, 0xFF0000}),
                         [](const ::testing::TestParamInfo<DotCase>& i) {
                             return "kind" +
                                    (i.param.kind < 0 ? "neg" + std::to_string(-i.param.kind)
                                                      : std::to_string(i.param.kind)) +
                                    "_step" + std::to_string(i.param.wing_step);
                         });

// Ten normal nails, two invisible ones and one wing nail of each step, the wings at step 1, in a table
// with holes: the play display counts 10, a test view 13.
TEST_F(DrawNailTest, CountsInThePlayDisplayAndTheTestView) {
    // slot += 3 puts normal nails in slots 3 to 30, invisible ones in 33 and 36, and wing kinds 4
    // to 7 in 39 to 48 at x 130, 150, 170 and 190, leaving two empty slots between each. In a view
    // the count is 10 + 2 + 1 = 13, since step 1 shows only kind 5 at x 150. Kind 9 in slot 249 is
    // never counted.
    int slot = 0;
    for (int i = 0; i < 10; ++i) put(slot += 3, 1, 50.0f + 20.0f * static_cast<float>(i), 100.0f);
    put(slot += 3, 2, 50.0f, 200.0f);
    put(slot += 3, 2, 70.0f, 200.0f);
    for (int k = 4; k <= 7; ++k) put(slot += 3, k, 50.0f + 20.0f * static_cast<float>(k), 300.0f);
    put(249, 9, 400.0f, 400.0f);
    dentyu_state.dentyu_step = 1;

    game_settings.disp_mode = 0;
    draw_and_present();
    EXPECT_EQ(nail_table.nail_disp_num, 10);
    EXPECT_EQ(frame_pixel(50, 200), background) << "invisible nail drawn in the play display";

    game_settings.disp_mode = 1;
    draw_and_present();
    EXPECT_EQ(nail_table.nail_disp_num, 13);
    EXPECT_EQ(frame_pixel(150, 300), 0x00FF00u) << "wing nail of step 1";
    EXPECT_EQ(frame_pixel(130, 300), background) << "wing nail of step 0";
    EXPECT_EQ(frame_pixel(170, 300), background) << "wing nail of step 2";
    EXPECT_EQ(frame_pixel(400, 400), background) << "kind 9";
}

// Setting the count to 77 first shows that draw_nail restarts it rather than adding to it, and
// drawing twice gives 3 both times. Positions far outside the int range and NaN must neither stop
// the loop nor drop a nail from the count.
TEST_F(DrawNailTest, RestartsTheCountAndSurvivesWildPositions) {
    put(0, 1, 3e9f, -3e9f);
    put(1, 1, std::nanf(""), 10.0f);
    put(2, 2, -1e30f, 1e30f);
    game_settings.disp_mode = 1;
    nail_table.nail_disp_num = 77;
    draw_and_present();
    EXPECT_EQ(nail_table.nail_disp_num, 3);
    draw_and_present();
    EXPECT_EQ(nail_table.nail_disp_num, 3);
}

}  // namespace
