// headless_kit.h: the kit started on the headless host, drawing to the back buffer: alone for the kit's
// tests (BareKit), or with the screen, fonts and settings that start-up leaves (1024x1024, default font
// 20/3, font_big, color_white) for tests of game code (HeadlessKit). The kit is shut down after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/settings.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace support {

// Starts the kit alone headless, as the kit's own tests want it: a w x h back buffer (square unless h is
// given) as the draw target, a virtual clock starting at clock_ms. false when the kit did not start.
inline bool start_kit(uint32_t clock_ms = 0, int w = 1024, int h = 0) {
    headless::enable(clock_ms);
    kit_set_screen_mode(w, h > 0 ? h : w, 16, 60);
    if (kit_startup() != 0) return false;
    kit_set_draw_target(kit_back_buffer);
    return true;
}

// Starts the kit as start_kit does and sets game_settings and the fonts as start-up does (everything
// else zero). false when the kit did not start.
inline bool start_headless_kit(uint32_t clock_ms = 0, int screen = 1024) {
    if (!start_kit(clock_ms, screen)) return false;
    game_settings = {};
    game_settings.screen_w = screen;
    game_settings.screen_h = screen;
    game_settings.sound_volume = 178;
    kit_set_font_size(20);
    kit_set_font_thickness(3);
    game_settings.font_big = CreateFontToHandle(nullptr, 32, -1, -1, -1, -1, 0, -1);
    game_settings.color_white = static_cast<int32_t>(kit_get_color(255, 255, 255));
    return true;
}

// The kit alone (BareKit) or with the game's settings (HeadlessKit), started before each test and shut
// down after it. A fixture chooses the clock's start and the screen's size (the game's is square).
template <bool with_game_settings>
class KitTest : public ::testing::Test {
protected:
    struct Screen {
        int w, h;
    };
    virtual uint32_t clock_start() const { return 0; }
    virtual Screen screen() const { return {1024, 1024}; }
    void SetUp() override {
        if (with_game_settings) {
            ASSERT_TRUE(start_headless_kit(clock_start(), screen().w));
        } else {
            ASSERT_TRUE(start_kit(clock_start(), screen().w, screen().h));
        }
    }
    void TearDown() override { kit_shutdown(); }

    // Presents the back buffer; the presented frame, 0x00RRGGBB, row-major.
    static const std::vector<uint32_t>& present() {
        kit_flip_screen();
        return headless::last_frame();
    }
    // A pixel of the last presented 1024x1024 frame, 0x00RRGGBB; 0xFFFFFFFF before the first flip.
    static uint32_t frame_pixel(int x, int y) {
        const std::vector<uint32_t>& f = headless::last_frame();
        if (f.size() != 1024u * 1024u) return 0xFFFFFFFFu;
        return f[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)] & 0xFFFFFFu;
    }
};
using BareKit = KitTest<false>;
using HeadlessKit = KitTest<true>;

}  // namespace support
