// headless_kit.h: the kit started on the headless host with the screen, fonts and settings that
// start-up leaves (1024x1024, default font 20/3, font_big, color_white), drawing to the back buffer.
// Tests of game code derive from HeadlessKit; the kit is shut down after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/settings.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace support {

// Starts the kit headless on a virtual clock starting at clock_ms and sets game_settings as start-up
// does (everything else zero). false when the kit did not start.
inline bool start_headless_kit(uint32_t clock_ms = 0, int screen = 1024) {
    headless::enable(clock_ms);
    kit_set_screen_mode(screen, screen, 16, 60);
    if (kit_startup() != 0) return false;
    kit_set_draw_target(kit_back_buffer);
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

class HeadlessKit : public ::testing::Test {
protected:
    virtual uint32_t clock_start() const { return 0; }
    void SetUp() override { ASSERT_TRUE(start_headless_kit(clock_start())); }
    void TearDown() override { kit_shutdown(); }

    // Presents the back buffer; the presented frame, 0x00RRGGBB, 1024x1024 row-major.
    static const std::vector<uint32_t>& present() {
        kit_flip_screen();
        return headless::last_frame();
    }
    // A pixel of the last presented frame, 0x00RRGGBB; 0xFFFFFFFF before the first flip.
    static uint32_t frame_pixel(int x, int y) {
        const std::vector<uint32_t>& f = headless::last_frame();
        if (f.size() != 1024u * 1024u) return 0xFFFFFFFFu;
        return f[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)] & 0xFFFFFFu;
    }
};

}  // namespace support
