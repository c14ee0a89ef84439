// Pictures, canvases and handles: the transparency rule, sub-pictures sharing their sheet's pixels,
// loading failures, deleting and stale handles.
#include <fstream>

#include "tests/platform/test_draw_support.h"

namespace {

using draw_test::KitFixture;
using draw_test::picture_pixel;
using draw_test::screen_pixel;

constexpr uint32_t red = 0xff0000, white = 0xffffff;

class Pictures : public KitFixture {};

// A 4x1 picture: opaque black, opaque white, fully transparent green, half-transparent blue; drawn
// at (0,0) over a red screen.
TEST_F(Pictures, TransparencyRule) {
    const uint32_t file[4] = {0xff000000, 0xffffffff, 0x0000ff00, 0x800000ff};
    const std::string with_alpha = write_png("alpha.png", 4, 1, true, [&](int x, int) { return file[x]; });
    const std::string without = write_png("opaque.png", 4, 1, false, [&](int x, int) { return file[x]; });
    struct Row {
        const char* what;
        const std::string* file;
        int trans;
        uint32_t want[4];
    } rows[] = {
        // Without alpha: only pure black is left out, and only with transparency on.
        {"no alpha, trans 1", &without, 1, {red, white, 0x00ff00, 0x0000ff}},
        {"no alpha, trans 0", &without, 0, {0x000000, white, 0x00ff00, 0x0000ff}},
        // With alpha: the alpha channel decides; opaque black stays.
        {"alpha, trans 1", &with_alpha, 1, {0x000000, white, red, 0x7f0080}},
        // Drawn opaque: the colours over black.
        {"alpha, trans 0", &with_alpha, 0, {0x000000, white, 0x000000, 0x000080}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        fill_screen(red);
        const int h = kit_load_picture(r.file->c_str());
        ASSERT_GT(h, 0);
        EXPECT_EQ(kit_draw_picture(0, 0, h, r.trans), 0);
        for (int x = 0; x < 4; ++x) {
            const uint32_t got = screen_pixel(x, 0), want = r.want[x];
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(static_cast<int>((got >> shift) & 0xff), static_cast<int>((want >> shift) & 0xff), 1)
                    << "pixel " << x << " got " << std::hex << got << " want " << want;
        }
        EXPECT_EQ(screen_pixel(4, 0), red);
        kit_delete_handle(h);
    }
}

TEST_F(Pictures, CanvasWithoutAlphaLeavesItsBlackOutWithTransparency) {
    const int board = kit_make_canvas(8, 8, 0);
    const int layer = kit_make_canvas(8, 8, 1);
    ASSERT_GT(board, 0);
    ASSERT_GT(layer, 0);
    for (int c : {board, layer}) {
        ASSERT_EQ(kit_set_draw_target(c), 0);
        kit_draw_box(2, 2, 4, 4, white, 1);
    }
    kit_set_draw_target(kit_back_buffer);
    struct Row {
        int canvas, trans;
        uint32_t corner;  // where nothing was drawn into the canvas
    } rows[] = {{board, 1, red}, {board, 0, 0x000000}, {layer, 1, red}, {layer, 0, 0x000000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "canvas " << r.canvas << " trans " << r.trans);
        fill_screen(red);
        EXPECT_EQ(kit_draw_picture(10, 10, r.canvas, r.trans), 0);
        EXPECT_EQ(screen_pixel(10, 10), r.corner);
        EXPECT_EQ(screen_pixel(12, 12), white);
    }
}

TEST_F(Pictures, SubPictureSharesItsSheetsPixels) {
    const int sheet = kit_make_canvas(16, 16, 0);
    const int sub = kit_make_sub_picture(8, 4, 6, 5, sheet);
    ASSERT_GT(sub, 0);
    int w = 0, h = 0;
    ASSERT_EQ(kit_get_picture_size(sub, &w, &h), 0);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 5);

    // Drawn once with transparency before the sheet changes, so a stale black-keyed copy would show.
    fill_screen(red);
    kit_draw_picture(0, 0, sub, 1);
    EXPECT_EQ(screen_pixel(0, 0), red);

    kit_set_draw_target(sheet);
    kit_draw_pixel(8, 4, 0x123456);   // the sub's (0,0)
    kit_draw_pixel(13, 8, 0x654321);  // the sub's (5,4)
    kit_draw_pixel(7, 4, white);      // just outside it
    kit_set_draw_target(kit_back_buffer);

    fill_screen(red);
    EXPECT_EQ(kit_draw_picture(20, 20, sub, 1), 0);
    EXPECT_EQ(screen_pixel(20, 20), 0x123456u);
    EXPECT_EQ(screen_pixel(25, 24), 0x654321u);
    EXPECT_EQ(screen_pixel(19, 20), red);
    EXPECT_EQ(screen_pixel(26, 24), red);
    EXPECT_EQ(screen_pixel(21, 21), red);  // the sheet's black, left out
    EXPECT_EQ(picture_pixel(sub, 0, 0) & 0xffffffu, 0x123456u);
}

TEST_F(Pictures, SubPictureRectangleMustLieInItsSheet) {
    const int sheet = kit_make_canvas(16, 8, 1);
    struct Row {
        int x, y, w, h, src;
        bool ok;
    } rows[] = {
        {0, 0, 16, 8, sheet, true}, {15, 7, 1, 1, sheet, true}, {10, 0, 7, 8, sheet, false},
        {0, 4, 16, 5, sheet, false}, {-1, 0, 4, 4, sheet, false}, {0, 0, 0, 4, sheet, false},
        {0, 0, 4, 4, -1, false},     {0, 0, 4, 4, 0, false},
    };
    for (const Row& r : rows) {
        const int h = kit_make_sub_picture(r.x, r.y, r.w, r.h, r.src);
        EXPECT_EQ(h > 0, r.ok) << r.x << "," << r.y << " " << r.w << "x" << r.h << " of " << r.src;
    }
    // A sub of a sub is placed within the first sub.
    const int a = kit_make_sub_picture(4, 2, 8, 4, sheet);
    const int b = kit_make_sub_picture(2, 1, 3, 3, a);
    ASSERT_GT(b, 0);
    kit_set_draw_target(sheet);
    kit_draw_pixel(6, 3, 0x00ff00);
    kit_set_draw_target(kit_back_buffer);
    EXPECT_EQ(picture_pixel(b, 0, 0), 0xff00ff00u);
}

TEST_F(Pictures, MissingOrCorruptFilesFail) {
    {
        std::ofstream(path("broken.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n not really a picture";
        std::ofstream(path("empty.bmp"), std::ios::binary);
    }
    for (const std::string& p : {path("missing.png"), path("broken.png"), path("empty.bmp"), dir_.path().string()})
        EXPECT_EQ(kit_load_picture(p.c_str()), -1) << p;
    EXPECT_EQ(kit_load_picture(nullptr), -1);
    EXPECT_EQ(kit_load_picture(""), -1);
}

TEST_F(Pictures, LoadsBmpAndKnowsItsSize) {
    // A BMP written by the kit itself: 24 bits, no alpha.
    fill_screen(0x000000);
    kit_draw_box(1, 0, 3, 2, 0x102030, 1);
    ASSERT_EQ(kit_save_screen(0, 0, 5, 3, path("shot.bmp").c_str(), 0, 80, 1, -1), 0);
    const int h = kit_load_picture(path("shot.bmp").c_str());
    ASSERT_GT(h, 0);
    int w = 0, hh = 0;
    ASSERT_EQ(kit_get_picture_size(h, &w, &hh), 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(hh, 3);
    EXPECT_EQ(picture_pixel(h, 1, 1), 0xff102030u);
    EXPECT_EQ(picture_pixel(h, 0, 0), 0xff000000u);
    fill_screen(red);
    kit_draw_picture(0, 0, h, 1);
    EXPECT_EQ(screen_pixel(0, 0), red);  // no alpha: its black is left out
    EXPECT_EQ(screen_pixel(2, 1), 0x102030u);
}

TEST_F(Pictures, DeletedAndForeignHandlesFailHarmlessly) {
    const int pic = kit_make_canvas(4, 4, 0);
    const int font = CreateFontToHandle(nullptr, 20, -1, -1, -1, -1, 0, -1);
    ASSERT_GT(pic, 0);
    ASSERT_GT(font, 0);
    EXPECT_EQ(kit_draw_picture(0, 0, font, 1), -1);  // a font is no picture
    ASSERT_EQ(kit_set_draw_target(pic), 0);
    EXPECT_EQ(kit_delete_handle(pic), 0);
    // Deleting the draw target sends drawing back to the back buffer.
    fill_screen(red);
    EXPECT_EQ(screen_pixel(0, 0), red);
    for (int h : {pic, 0, -1, 99999}) {
        EXPECT_EQ(kit_delete_handle(h), -1) << h;
        EXPECT_EQ(kit_draw_picture(0, 0, h, 1), -1) << h;
        EXPECT_EQ(kit_get_picture_size(h, nullptr, nullptr), -1) << h;
        EXPECT_EQ(kit_set_draw_target(h), -1) << h;
    }
    const int next = kit_make_canvas(4, 4, 0);
    EXPECT_NE(next, pic);  // handles are never reused
    EXPECT_EQ(kit_draw_picture(0, 0, pic, 1), -1);
    EXPECT_EQ(kit_delete_handle(font), 0);
    EXPECT_EQ(kit_draw_text_font(0, 0, white, font, "x"), -1);
}

TEST_F(Pictures, CanvasSizesAreChecked) {
    EXPECT_EQ(kit_make_canvas(0, 4, 1), -1);
    EXPECT_EQ(kit_make_canvas(4, -1, 1), -1);
    EXPECT_EQ(kit_make_canvas(1 << 20, 1 << 20, 1), -1);
    EXPECT_GT(kit_make_canvas(1, 1, 1), 0);
}

TEST_F(Pictures, BackgroundLoadingFinishesIntoTheSameHandle) {
    const std::string file = write_png("late.png", 3, 2, true, [](int, int) { return 0xff00ff00u; });
    ASSERT_EQ(kit_set_async_load(1), 0);
    EXPECT_EQ(kit_load_picture(path("missing.png").c_str()), -1);
    const int h = kit_load_picture(file.c_str());
    ASSERT_GT(h, 0);
    const int dropped = kit_load_picture(file.c_str());
    ASSERT_GT(dropped, 0);
    EXPECT_EQ(kit_delete_handle(dropped), 0);  // deleted while it may still be loading
    while (kit_is_loading(h) == 1) kit_wait_ms(1);
    fill_screen(red);
    EXPECT_EQ(kit_draw_picture(0, 0, h, 1), 0);
    EXPECT_EQ(screen_pixel(2, 1), 0x00ff00u);
    EXPECT_EQ(kit_draw_picture(0, 0, dropped, 1), -1);
    kit_set_async_load(0);
}

}  // namespace
