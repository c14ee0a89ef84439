// panel_pixels.h: the panels tests' fixture and pixel helpers. Panels are drawn on the headless host and
// compared, rectangle by rectangle, with the presented frame or with a reference drawn from the
// expected texts at the expected places.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/launcher.h"
#include "panels/panel_state.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "common/flow_records.h"
#include "common/settings.h"
#include "tests/support/headless_kit.h"

namespace panels_test {

using Frame = std::vector<uint32_t>;

struct Rect {
    int x1, y1, x2, y2;  // [x1,x2) x [y1,y2)
};

inline uint32_t at(const Frame& f, int x, int y) { return f[static_cast<size_t>(y) * 1024 + x]; }

// Presents the back buffer and returns the presented frame.
inline Frame present() {
    kit_flip_screen();
    return headless::last_frame();
}

// Clears the screen to the background colour, runs draw and returns what was presented.
inline Frame draw_on(uint32_t background, const std::function<void()>& draw) {
    kit_set_background_color(background >> 16 & 255, background >> 8 & 255, background & 255);
    kit_clear_screen();
    draw();
    return present();
}

// Pixels of the rectangle where the two frames differ.
inline int differing(const Frame& a, const Frame& b, Rect r) {
    int n = 0;
    for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x) n += at(a, x, y) != at(b, x, y);
    return n;
}

// Pixels of the rectangle that have the colour.
inline int count_colour(const Frame& f, Rect r, uint32_t colour) {
    int n = 0;
    for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x) n += at(f, x, y) == colour;
    return n;
}

// The smallest rectangle holding every pixel of the colour inside r; x1 > x2 when there is none.
inline Rect extent(const Frame& f, Rect r, uint32_t colour) {
    Rect e{r.x2, r.y2, r.x1 - 1, r.y1 - 1};
    for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x)
            if (at(f, x, y) == colour) {
                if (x < e.x1) e.x1 = x;
                if (y < e.y1) e.y1 = y;
                if (x >= e.x2) e.x2 = x + 1;
                if (y >= e.y2) e.y2 = y + 1;
            }
    return e;
}

// Pixels of the rectangle where "has the colour" differs between the two frames.
inline int colour_mismatch(const Frame& a, const Frame& b, Rect r, uint32_t colour) {
    int n = 0;
    for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x) n += (at(a, x, y) == colour) != (at(b, x, y) == colour);
    return n;
}

constexpr uint32_t black = 0x000000, white = 0xFFFFFF, green = 0x00FF00, red = 0xFF0000, yellow = 0xFFFF00,
                   frame_grey = 0x404040, ghost_grey = 0x505050, blue = 0x0000FF;

// The kit and the fonts as start-up leaves them, and every record the panels read at zero.
class PanelTest : public support::HeadlessKit {
protected:
    uint32_t clock_start() const override { return 100000; }
    void SetUp() override {
        support::HeadlessKit::SetUp();
        ASSERT_NE(game_settings.font_big, -1);
        play_counters = {};
        rireki_table = {};
        for (int i = 0; i < rireki_rows; ++i) rireki_table.rireki_renchan[i] = -1;
        direc_state = {};
        hassha_state = {};
        panel_state = {};
    }
};

}  // namespace panels_test
