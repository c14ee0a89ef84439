// The headless host's two settings for long, repeatable runs: flips that wait for the background loads
// started before them, and runs that draw nothing into the back buffer but still give every drawing
// operation's result.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/internal.h"
#include "tests/support/headless_kit.h"

namespace {

class HostRuns : public support::HeadlessKit {};

// With loads_end_by_flip on, the flip must not return until the load submitted before it has
// ended. The 200 ms sleep makes that load slow enough that a flip which did not wait would still
// see done as false.
TEST_F(HostRuns, AFlipWaitsForTheLoadsStartedBeforeItWhenAsked) {
    headless::set_loads_end_by_flip(true);
    std::atomic<bool> done{false};
    // done lives on the test's stack and reaches the load as its void* argument, which the load
    // casts back. The test therefore relies on the flip waiting for the load before the test
    // returns.
    kit_internal::loader_submit(
        [](void* flag) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            static_cast<std::atomic<bool>*>(flag)->store(true);
        },
        &done);
    kit_flip_screen();
    EXPECT_TRUE(done.load()) << "the flip came before the slow load had ended";
}

TEST_F(HostRuns, AnUnrenderedRunDrawsOnlyIntoCanvasesAndKeepsEveryResult) {
    const int canvas = kit_make_canvas(20, 20, 0);
    ASSERT_GT(canvas, 0);
    // Fills the back buffer with (10, 20, 30), that is 0x0A141E. Any later pixel of another value
    // shows that some drawing reached the back buffer.
    kit_draw_box(0, 0, 1024, 1024, kit_get_color(10, 20, 30), 1);
    const std::vector<uint32_t> before = present();
    ASSERT_EQ(frame_pixel(500, 500), 0x0A141Eu);

    headless::set_rendering(false);
    EXPECT_FALSE(headless::rendering());
    kit_set_draw_target(canvas);
    EXPECT_EQ(kit_draw_box(0, 0, 20, 20, kit_get_color(200, 0, 0), 1), 0);
    kit_set_draw_target(kit_back_buffer);
    EXPECT_EQ(kit_clear_screen(), 0);
    EXPECT_EQ(kit_draw_box(0, 0, 100, 100, kit_get_color(0, 200, 0), 1), 0);
    EXPECT_EQ(kit_draw_picture(0, 0, canvas, 1), 0);
    EXPECT_EQ(kit_draw_picture(0, 0, 999999, 1), -1) << "a handle that is no picture";
    EXPECT_EQ(kit_draw_picture_stretched(0, 0, 50, 50, canvas, 1), 0);
    EXPECT_EQ(kit_draw_text(300, 300, kit_get_color(255, 255, 255), "%s", "WWWW"), 0);
    EXPECT_EQ(kit_draw_oval(400, 400, 30, 20, kit_get_color(255, 255, 0), 1), 0);
    EXPECT_EQ(kit_draw_oval(400, 400, -1, 20, kit_get_color(255, 255, 0), 1), -1) << "a negative radius";
    kit_flip_screen();
    EXPECT_EQ(headless::last_frame(), before) << "the frame kept is still the last rendered one";

    // With rendering back on, drawing the canvas at (600, 600) shows the red (200, 0, 0), that is
    // 0xC80000, that it got while unrendered.
    headless::set_rendering(true);
    kit_draw_picture(600, 600, canvas, 0);
    present();
    EXPECT_EQ(frame_pixel(500, 500), 0x0A141Eu) << "nothing reached the back buffer while unrendered";
    // (50, 50) lies inside both the 100 x 100 green box and the 50 x 50 stretched canvas drawn
    // while unrendered.
    EXPECT_EQ(frame_pixel(50, 50), 0x0A141Eu);
    bool text_shows = false;
    for (int y = 300; y < 320; ++y)
        for (int x = 300; x < 340; ++x) text_shows = text_shows || frame_pixel(x, y) != 0x0A141Eu;
    EXPECT_FALSE(text_shows) << "text reached the back buffer while unrendered";
    EXPECT_EQ(frame_pixel(400, 400), 0x0A141Eu) << "an oval reached the back buffer while unrendered";
    EXPECT_EQ(frame_pixel(610, 610), 0xC80000u) << "the canvas was drawn";
}

}  // namespace
