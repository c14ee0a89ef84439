// Pictures, canvases and handles: the transparency rule, sub-pictures sharing their sheet's pixels,
// loading failures, deleting and stale handles.
#include <fstream>
#include <string>
#include <vector>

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

// Picture files of every format the kit reads, written byte by byte, so that what their headers say
// about an alpha channel is plain. Pixels are 0xAARRGGBB, not premultiplied.
class FileBytes {
public:
    void u8(uint32_t v) { bytes_.push_back(static_cast<char>(v & 0xff)); }
    void u16(uint32_t v) { u8(v), u8(v >> 8); }
    void u32(uint32_t v) { u16(v), u16(v >> 16); }
    void text(const char* t) { bytes_ += t; }
    size_t size() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// An uncompressed little-endian TIFF, 3 or 4 samples a pixel; with 4, extra_samples is the value of
// its ExtraSamples tag (1 premultiplied alpha, 2 alpha, 0 unspecified), or -1 for no such tag.
std::string tiff(int w, int h, const std::vector<uint32_t>& argb, int samples, int extra_samples) {
    FileBytes f;
    const uint32_t data_size = static_cast<uint32_t>(w * h * samples);
    const bool extra = samples == 4 && extra_samples >= 0;
    const int entries = 10 + (extra ? 1 : 0);
    f.text("II");
    f.u16(42);
    f.u32(8);
    const uint32_t ifd_end = 8 + 2 + 12 * static_cast<uint32_t>(entries) + 4;
    const uint32_t bits_at = ifd_end, data_at = ifd_end + 8;
    f.u16(static_cast<uint32_t>(entries));
    auto entry = [&](uint32_t tag, uint32_t type, uint32_t count, uint32_t value) {
        f.u16(tag), f.u16(type), f.u32(count), f.u32(value);
    };
    entry(256, 4, 1, static_cast<uint32_t>(w));              // ImageWidth
    entry(257, 4, 1, static_cast<uint32_t>(h));              // ImageLength
    entry(258, 3, static_cast<uint32_t>(samples), bits_at);  // BitsPerSample, 8 each
    entry(259, 3, 1, 1);                                     // no compression
    entry(262, 3, 1, 2);                                     // RGB
    entry(273, 4, 1, data_at);                               // StripOffsets
    entry(277, 3, 1, static_cast<uint32_t>(samples));        // SamplesPerPixel
    entry(278, 4, 1, static_cast<uint32_t>(h));              // RowsPerStrip
    entry(279, 4, 1, data_size);                             // StripByteCounts
    entry(284, 3, 1, 1);                                     // contiguous samples
    if (extra) entry(338, 3, 1, static_cast<uint32_t>(extra_samples));
    f.u32(0);
    for (int i = 0; i < 4; ++i) f.u16(8);
    for (uint32_t p : argb) {
        f.u8(p >> 16), f.u8(p >> 8), f.u8(p);
        if (samples == 4) f.u8(p >> 24);
    }
    return f.bytes();
}

// A bottom-up BMP: 24 bits, or 32 bits with the fourth byte unused (the file's alpha bytes are written
// there all the same, as junk), or 32 bits with an alpha mask in a version-4 header.
enum class BmpKind { rgb24, rgb32_unused, argb32_masked };

std::string bmp(int w, int h, const std::vector<uint32_t>& argb, BmpKind kind) {
    FileBytes f;
    const int bytes_pp = kind == BmpKind::rgb24 ? 3 : 4;
    const uint32_t row = static_cast<uint32_t>((w * bytes_pp + 3) & ~3);
    const uint32_t header = kind == BmpKind::argb32_masked ? 108 : 40;
    const uint32_t data_at = 14 + header;
    f.text("BM");
    f.u32(data_at + row * static_cast<uint32_t>(h));
    f.u32(0);
    f.u32(data_at);
    f.u32(header);
    f.u32(static_cast<uint32_t>(w));
    f.u32(static_cast<uint32_t>(h));
    f.u16(1);
    f.u16(static_cast<uint32_t>(8 * bytes_pp));
    f.u32(kind == BmpKind::argb32_masked ? 3 : 0);  // BI_BITFIELDS or BI_RGB
    f.u32(row * static_cast<uint32_t>(h));
    f.u32(2835), f.u32(2835), f.u32(0), f.u32(0);
    if (kind == BmpKind::argb32_masked) {
        f.u32(0x00ff0000), f.u32(0x0000ff00), f.u32(0x000000ff), f.u32(0xff000000);
        f.text("BGRs");
        while (f.size() < data_at) f.u8(0);
    }
    for (int y = h - 1; y >= 0; --y) {
        const size_t start = f.size();
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y * w + x)];
            f.u8(p), f.u8(p >> 8), f.u8(p >> 16);
            if (bytes_pp == 4) f.u8(p >> 24);
        }
        while (f.size() - start < row) f.u8(0);
    }
    return f.bytes();
}

// Each format drawn with transparency over a coloured ground: without an alpha channel its pure black
// is left out (and drawn without transparency it shows); with one, the alpha channel decides.
TEST_F(Pictures, EveryFormatWithoutAlphaLeavesOutItsBlack) {
    constexpr uint32_t ground = 0x2050a0;
    // 4x2: black, white, orange, a dark grey; below, alpha 0 (green), 0x80, 0x01 and 0 again on black.
    // Where the file has no alpha channel those alpha bytes are junk.
    const std::vector<uint32_t> px = {0xff000000, 0xffffffff, 0xffffa000, 0xff010101,
                                      0x0000ff00, 0x80000000, 0x01ffa000, 0x00000000};
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    };
    struct Row {
        const char* what;
        std::string file;
        bool alpha;
    } rows[] = {
        {"RGB TIFF", write("rgb.tif", tiff(4, 2, px, 3, -1)), false},
        {"24-bit BMP", write("rgb24.bmp", bmp(4, 2, px, BmpKind::rgb24)), false},
        {"32-bit BMP, fourth byte unused", write("rgb32.bmp", bmp(4, 2, px, BmpKind::rgb32_unused)), false},
        {"RGBA TIFF", write("rgba.tif", tiff(4, 2, px, 4, 2)), true},
        {"RGBA TIFF, extra sample unspecified", write("rgbx.tif", tiff(4, 2, px, 4, 0)), true},
        {"32-bit BMP with an alpha mask", write("argb32.bmp", bmp(4, 2, px, BmpKind::argb32_masked)), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const int h = kit_load_picture(r.file.c_str());
        ASSERT_GT(h, 0);
        fill_screen(ground);
        ASSERT_EQ(kit_draw_picture(0, 0, h, 1), 0);
        if (!r.alpha) {
            const uint32_t want[8] = {ground, 0xffffff, 0xffa000, 0x010101, 0x00ff00, ground, 0xffa000, ground};
            for (int i = 0; i < 8; ++i) EXPECT_EQ(screen_pixel(i % 4, i / 4), want[i]) << "pixel " << i;
            fill_screen(ground);
            ASSERT_EQ(kit_draw_picture(0, 0, h, 0), 0);
            EXPECT_EQ(screen_pixel(0, 0), 0x000000u) << "drawn without transparency, black shows";
        } else {
            EXPECT_EQ(screen_pixel(0, 0), 0x000000u) << "opaque black stays";
            EXPECT_EQ(screen_pixel(1, 0), 0xffffffu);
            EXPECT_EQ(screen_pixel(0, 1), ground) << "alpha 0 is left out";
            EXPECT_NEAR(static_cast<int>(screen_pixel(1, 1) & 0xff), 0xa0 / 2, 2) << "alpha 0x80 over the ground";
        }
        kit_delete_handle(h);
    }
    // A JPEG, whose blocks keep their black exactly: 16 x 16 black beside 16 x 16 orange.
    const int jpeg = kit_load_picture(ZENTORA_SOURCE_DIR "/tests/platform/fixtures/black_and_orange.jpg");
    ASSERT_GT(jpeg, 0);
    fill_screen(ground);
    ASSERT_EQ(kit_draw_picture(0, 0, jpeg, 1), 0);
    for (int y = 0; y < 16; y += 5)
        for (int x = 0; x < 16; x += 5) EXPECT_EQ(screen_pixel(x, y), ground) << "JPEG " << x << "," << y;
    const uint32_t orange = screen_pixel(24, 8);
    EXPECT_NEAR(static_cast<int>(orange >> 16), 255, 2);
    EXPECT_NEAR(static_cast<int>((orange >> 8) & 0xff), 160, 2);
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
        {0, 0, 16, 8, sheet, true},  {15, 7, 1, 1, sheet, true},  {10, 0, 7, 8, sheet, false},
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
