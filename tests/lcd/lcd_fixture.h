// lcd_fixture.h: the LCD drawing tests' kit and pictures: the headless kit as start-up leaves it, solid
// test pictures made as canvases, and readers of the presented frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/kit.h"
#include "tests/support/headless_kit.h"

namespace lcd_test {

// A w x h picture filled with rgb (0xRRGGBB); with alpha 1 it is a canvas with an alpha channel.
inline int solid(int w, int h, uint32_t rgb, int alpha = 1) {
    const int c = kit_make_canvas(w, h, alpha);
    EXPECT_GT(c, 0);
    kit_set_draw_target(c);
    kit_draw_box(0, 0, w, h, rgb, 1);
    kit_set_draw_target(kit_back_buffer);
    return c;
}

// A w x h picture whose columns left of split are left_rgb and the rest right_rgb.
inline int two_tone(int w, int h, int split, uint32_t left_rgb, uint32_t right_rgb, int alpha = 1) {
    const int c = solid(w, h, right_rgb, alpha);
    kit_set_draw_target(c);
    kit_draw_box(0, 0, split, h, left_rgb, 1);
    kit_set_draw_target(kit_back_buffer);
    return c;
}

// A picture whose pixel (x, y) has a colour unique to its column: 0x40 in red, x's low and high bytes
// in green and blue. column_of reads the column back from a pixel.
inline int column_coded(int w, int h, int alpha = 0) {
    const int c = kit_make_canvas(w, h, alpha);
    EXPECT_GT(c, 0);
    kit_set_draw_target(c);
    for (int x = 0; x < w; ++x)
        kit_draw_box(x, 0, x + 1, h, 0x400000u | static_cast<uint32_t>(x & 0xff) << 8 | static_cast<uint32_t>(x >> 8),
                     1);
    kit_set_draw_target(kit_back_buffer);
    return c;
}
inline int column_of(uint32_t pixel) {
    if ((pixel >> 16) != 0x40) return -1;
    return static_cast<int>((pixel >> 8) & 0xff) | static_cast<int>(pixel & 0xff) << 8;
}

class LcdTest : public support::HeadlessKit {
protected:
    // Fills the back buffer with rgb.
    static void fill(uint32_t rgb) {
        kit_set_draw_target(kit_back_buffer);
        kit_set_background_color(rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255);
        kit_clear_screen();
    }
};

}  // namespace lcd_test
