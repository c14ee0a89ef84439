// The mask screen: values from the blue component of a mask picture, and every kind of drawing to
// the back buffer reaching only pixels whose value is 0 while masking is on.
#include "tests/platform/test_draw_support.h"

namespace {

using draw_test::KitFixture;
using draw_test::picture_pixel;
using draw_test::screen_pixel;

// The mask picture's value at (x, y): a checker of 8 px squares, 0 on the dark squares; the others 1
// on the left half (the smallest value that still masks) and 200 on the right half.
int mask_value(int x, int y) { return ((x / 8 + y / 8) % 2) ? 0 : (x < 32 ? 1 : 200); }

class Mask : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        // Red and green are full everywhere, so only the blue component can give the checker.
        file_ = write_png("mask.png", 64, 64, false,
                          [](int x, int y) { return 0xffff8000u | static_cast<uint32_t>(mask_value(x, y)); });
        ASSERT_EQ(kit_create_mask_screen(), 0);
        mask_ = kit_load_mask(file_.c_str());
        ASSERT_GT(mask_, 0);
        ASSERT_EQ(kit_draw_mask(0, 0, mask_, 2), 0);
        ASSERT_EQ(kit_set_use_mask(0), 0);
        picture_ = kit_make_canvas(64, 64, 0);
        kit_set_draw_target(picture_);
        kit_draw_box(0, 0, 64, 64, 0xffffff, 1);
        kit_set_draw_target(kit_back_buffer);
    }
    std::string file_;
    int mask_ = -1, picture_ = -1;
};

TEST_F(Mask, EveryDrawingReachesOnlyValueZeroPixels) {
    const int font = CreateFontToHandle(nullptr, 32, -1, 2, -1, -1, 0, -1);  // antialiased too
    const int sub = kit_make_sub_picture(8, 8, 40, 40, picture_);
    struct Row {
        const char* what;
        std::function<int()> draw;
    } rows[] = {
        {"box", [] { return kit_draw_box(0, 0, 64, 64, 0xffffff, 1); }},
        {"box outline", [] { return kit_draw_box(3, 3, 60, 60, 0xffffff, 0); }},
        {"pixels",
         [] {
             for (int i = 0; i < 64; ++i) kit_draw_pixel(i, 63 - i, 0xffffff);
             return 0;
         }},
        {"line", [] { return kit_draw_line(0, 20, 64, 20, 0xffffff, 1); }},
        {"thick line", [] { return kit_draw_line(0, 0, 64, 64, 0xffffff, 5); }},
        {"circle", [] { return kit_draw_circle(32, 32, 30, 0xffffff, 1, 1); }},
        {"oval outline", [] { return kit_draw_oval(32, 32, 30, 12, 0xffffff, 0, 1); }},
        {"opaque picture", [&] { return kit_draw_picture(0, 0, picture_, 0); }},
        {"keyed picture", [&] { return kit_draw_picture(0, 0, picture_, 1); }},
        {"part", [&] { return kit_draw_picture_part(4, 4, 0, 0, 50, 50, picture_, 1); }},
        {"stretched", [&] { return kit_draw_picture_stretched(0, 0, 64, 64, sub, 1); }},
        {"mirrored", [&] { return kit_draw_picture_mirrored(0, 0, sub, 1); }},
        {"rotated", [&] { return kit_draw_picture_rotated(32, 32, 20, 20, 2.0, 0.7, sub, 1); }},
        {"text", [] { return kit_draw_text(0, 0, 0xffffff, "%s", "WWWWWW"); }},
        {"big text", [&] { return kit_draw_text_font(0, 20, 0xffffff, font, "■■■■"); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        fill_screen(0);
        kit_set_use_mask(1);
        EXPECT_EQ(r.draw(), 0);
        kit_set_use_mask(0);
        int reached = 0, leaked = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                if (screen_pixel(x, y) == 0) continue;
                if (mask_value(x, y) == 0) ++reached;
                else if (++leaked <= 3) ADD_FAILURE() << "masked pixel (" << x << "," << y << ") changed";
            }
        EXPECT_GT(reached, 0);
        EXPECT_EQ(leaked, 0);
    }
}

TEST_F(Mask, OffMaskingAndCanvasTargetsAreNotMasked) {
    fill_screen(0);
    kit_draw_box(0, 0, 64, 64, 0xffffff, 1);
    EXPECT_EQ(screen_pixel(0, 0), 0xffffffu);  // value 200 there, but masking is off
    const int canvas = kit_make_canvas(64, 64, 0);
    kit_set_use_mask(1);
    kit_set_draw_target(canvas);
    kit_draw_box(0, 0, 64, 64, 0xffffff, 1);
    kit_set_draw_target(kit_back_buffer);
    kit_set_use_mask(0);
    EXPECT_EQ(picture_pixel(canvas, 0, 0), 0xffffffffu);
}

TEST_F(Mask, ValuesComeFromBlueOfBmpAndPngAlike) {
    // A BMP mask made by the kit's own screen save: blue 0 on the left, blue 9 on the right, red everywhere.
    fill_screen(0xff0000);
    kit_draw_box(32, 0, 64, 64, 0xff0009, 1);
    ASSERT_EQ(kit_save_screen(0, 0, 64, 64, path("mask.bmp").c_str(), 0, 80, 1, -1), 0);
    const int bmp = kit_load_mask(path("mask.bmp").c_str());
    ASSERT_GT(bmp, 0);
    ASSERT_EQ(kit_draw_mask(0, 0, bmp, 2), 0);
    EXPECT_EQ(kit_internal::kit.mask_values[10 * 64 + 5], 0);
    EXPECT_EQ(kit_internal::kit.mask_values[10 * 64 + 40], 9);
    fill_screen(0);
    kit_set_use_mask(1);
    kit_draw_box(0, 0, 64, 64, 0xffffff, 1);
    kit_set_use_mask(0);
    EXPECT_EQ(screen_pixel(31, 40), 0xffffffu);
    EXPECT_EQ(screen_pixel(32, 40), 0u);
}

TEST_F(Mask, DrawMaskCopiesAtItsPlaceClippedToTheScreen) {
    ASSERT_EQ(kit_create_mask_screen(), 0);  // all values 0 again, masking on
    EXPECT_TRUE(kit_internal::kit.use_mask);
    ASSERT_EQ(kit_draw_mask(40, -8, mask_, 2), 0);
    const auto& v = kit_internal::kit.mask_values;
    EXPECT_EQ(v[0 * 64 + 39], 0);
    EXPECT_EQ(v[0 * 64 + 40], mask_value(0, 8));
    EXPECT_EQ(v[0 * 64 + 48], mask_value(8, 8));
    EXPECT_EQ(v[10 * 64 + 63], mask_value(23, 18));
    EXPECT_EQ(kit_draw_mask(0, 0, mask_, 0), -1);  // only copying is made
    EXPECT_EQ(kit_draw_mask(0, 0, picture_, 2), -1);
}

TEST_F(Mask, DeleteAllMasksEndsMaskingAndFreesMaskHandles) {
    kit_set_use_mask(1);
    EXPECT_EQ(kit_delete_all_masks(), 0);
    EXPECT_EQ(kit_draw_mask(0, 0, mask_, 2), -1);
    fill_screen(0);
    kit_set_use_mask(1);  // no mask screen any more: nothing is held back
    kit_draw_box(0, 0, 64, 64, 0xffffff, 1);
    EXPECT_EQ(screen_pixel(0, 0), 0xffffffu);
    EXPECT_EQ(kit_delete_handle(mask_), -1);
    EXPECT_GT(kit_draw_picture(0, 0, picture_, 0), -1);  // pictures survive
    EXPECT_EQ(kit_load_mask(path("missing.bmp").c_str()), -1);
}

}  // namespace
