// The text console: lines, tabs, scrolling, and its drawing over the presented frame only.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "tests/support/headless_kit.h"

namespace {

using kit_internal::kit;

using HostConsole = support::BareKit;

// Each print appends to the line being written, and '\n' closes that line. A trailing '\n'
// therefore leaves an empty current line. Printing shows the console, and clearing empties it and
// hides it.
TEST_F(HostConsole, PrintfTextSplitsIntoLinesWithTabsAsFourBlanks) {
    EXPECT_FALSE(kit.console_visible);
    kit_console_print("\nLoading Image....\n");
    kit_console_print("FileError: %s\n", "DATA\\PIC_BASE\\x.png");
    kit_console_print("a\tb%d", 7);
    kit_console_print("c\n");
    // The leading '\n' makes the first "". "a\tb7" and "c" join into one line because no newline
    // comes between them. The last "" is the open line.
    std::vector<std::string> want = {"", "Loading Image....", "FileError: DATA\\PIC_BASE\\x.png", "a    b7c", ""};
    EXPECT_EQ(headless::console_lines(), want);
    EXPECT_TRUE(kit.console_visible);
    kit_console_clear();
    EXPECT_TRUE(headless::console_lines().empty());
    EXPECT_FALSE(kit.console_visible);
}

// 100 finished lines plus the open line make 101, and the console keeps 64 of them. The 63
// finished lines are 37 to 99.
TEST_F(HostConsole, KeepsTheLast64LinesWhenScrolling) {
    for (int i = 0; i < 100; ++i) kit_console_print("line %d\n", i);
    std::vector<std::string> lines = headless::console_lines();
    ASSERT_EQ(lines.size(), 64u);
    EXPECT_EQ(lines.front(), "line 37");  // 63 finished lines and the line being written
    EXPECT_EQ(lines[62], "line 99");
    EXPECT_EQ(lines.back(), "");
    // Text without a newline fills the open line, so the count stays at 64.
    kit_console_print("tail");
    EXPECT_EQ(headless::console_lines().back(), "tail");
    EXPECT_EQ(headless::console_lines().size(), 64u);
}

TEST_F(HostConsole, DrawnOverThePresentedFrameNotIntoTheBackBuffer) {
    ASSERT_NE(kit.back, nullptr);
    // Reads the RGB of a back-buffer pixel; the alpha byte is masked off.
    auto back_pixel = [](int x, int y) {
        cairo_surface_flush(kit.back);
        const unsigned char* d = cairo_image_surface_get_data(kit.back);
        return *reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(kit.back) + 4 * x) & 0xFFFFFFu;
    };
    // Counts the non-zero pixels in the top-left 200x16 area of a frame 1024 pixels wide.
    auto count_lit = [](const std::vector<uint32_t>& f) {
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 200; ++x) n += f[static_cast<size_t>(y) * 1024 + x] != 0;
        return n;
    };
    kit_flip_screen();
    ASSERT_EQ(headless::last_frame().size(), 1024u * 1024u);
    EXPECT_EQ(count_lit(headless::last_frame()), 0);

    kit_console_print("MMMMMMMMMMMM");
    kit_flip_screen();
    // The text shows in the presented frame. The loop below checks that the same area of the back
    // buffer stayed black.
    EXPECT_GT(count_lit(headless::last_frame()), 20);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(back_pixel(x, y), 0u) << x << "," << y;

    kit_console_clear();
    kit_flip_screen();
    EXPECT_EQ(count_lit(headless::last_frame()), 0);
}

// The frame carries the back buffer's RGB unchanged.
TEST_F(HostConsole, PresentedFrameIsTheBackBufferAsRgb) {
    ASSERT_NE(kit.back, nullptr);
    cairo_t* cr = cairo_create(kit.back);
    cairo_set_source_rgb(cr, 0, 64 / 255.0, 128 / 255.0);
    cairo_rectangle(cr, 10, 20, 5, 5);
    cairo_fill(cr);
    cairo_destroy(cr);
    kit_flip_screen();
    const auto& f = headless::last_frame();
    // The fill covers x 10..14 and y 20..24. Its colour (0, 64, 128) reads as 0x004080, and the
    // pixels just past it stay 0.
    EXPECT_EQ(f[20 * 1024 + 10], 0x004080u);
    EXPECT_EQ(f[24 * 1024 + 14], 0x004080u);
    EXPECT_EQ(f[25 * 1024 + 14], 0u);
    EXPECT_EQ(f[20 * 1024 + 15], 0u);
}

}  // namespace
