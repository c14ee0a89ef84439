// The headless host's drawing switch: with drawing off every drawing operation answers as it does with
// drawing on, and no pixel of the back buffer or of a canvas changes; flips keep no frame.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "tests/support/scratch_dir.h"

namespace {

// A sum over the pixels of an image surface; 0 for none.
uint64_t pixel_sum(cairo_surface_t* s) {
    // A null surface gives 0, so a canvas that is missing both before and after compares as
    // unchanged.
    if (!s) return 0;
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s), w = cairo_image_surface_get_width(s);
    uint64_t sum = 0;
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
        for (int x = 0; x < w; ++x)
            sum = sum * 31 + reinterpret_cast<const uint32_t*>(d + static_cast<ptrdiff_t>(y) * stride)[x];
    return sum;
}

// Returns null when the handle names no picture or the picture has no store.
cairo_surface_t* canvas_surface(int handle) {
    kit_internal::Slot* s = kit_internal::handle_get(handle, kit_internal::Kind::picture);
    return s && s->pic.store ? s->pic.store->surface : nullptr;
}

// Holds the result op returned, and whether any pixel changed.
struct Outcome {
    int result = 0;
    bool painted = false;
};

// Starts the kit with drawing on or off, makes a white picture and a canvas, runs op and reports its
// result and whether the back buffer or the canvas changed.
Outcome run(bool drawing, const std::function<int(int pic, int canvas)>& op) {
    // Each run writes its own 16x16 white PNG into a fresh scratch folder.
    support::ScratchDir dir("host_drawing");
    cairo_surface_t* white = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
    cairo_t* cr = cairo_create(white);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    const std::string png = dir / "white.png";
    cairo_surface_write_to_png(white, png.c_str());
    cairo_surface_destroy(white);

    // The clock starts at 0, and drawing is switched on or off for this start-up only.
    headless::enable(0, {.drawing = drawing});
    kit_set_screen_mode(64, 64, 32, 60);
    Outcome out;
    if (kit_startup() != 0) {
        ADD_FAILURE() << "the kit did not start";
        return out;
    }
    const int pic = kit_load_picture(png.c_str());
    const int canvas = kit_make_canvas(16, 16, 0);
    // The target and background are set before measuring, so op starts from the same state in both
    // runs.
    kit_set_draw_target(kit_back_buffer);
    kit_set_background_color(255, 255, 255);
    // Both surfaces are measured before op runs. "painted" means a difference from these sums.
    const uint64_t back_before = pixel_sum(kit_internal::kit.back), canvas_before = pixel_sum(canvas_surface(canvas));
    out.result = op(pic, canvas);
    // op may have moved the target to the canvas; it is reset here before the kit is shut down.
    kit_set_draw_target(kit_back_buffer);
    out.painted = pixel_sum(kit_internal::kit.back) != back_before || pixel_sum(canvas_surface(canvas)) != canvas_before;
    // Each run shuts the kit down, so the next run starts clean.
    kit_shutdown();
    return out;
}

TEST(HostDrawing, OffAnswersAsOnAndPaintsNothing) {
    const uint32_t red = kit_get_color(255, 0, 0);
    struct Row {
        const char* what;
        std::function<int(int, int)> op;
        int result;  // the same with drawing on and off
        bool paints;  // with drawing on
    };
    // Every operation's result must match with drawing on and off. The oversized oval, the unknown
    // handle and blending into a picture answer -1 and paint nothing, even with drawing on.
    const Row rows[] = {
        {"clear", [](int, int) { return kit_clear_screen(); }, 0, true},
        {"clear a canvas", [](int, int c) { kit_set_draw_target(c); return kit_clear_screen(); }, 0, true},
        {"box", [&](int, int) { return kit_draw_box(2, 2, 20, 20, red, 1); }, 0, true},
        {"circle", [&](int, int) { return kit_draw_circle(30, 30, 8, red, 0); }, 0, true},
        {"oval too large", [&](int, int) { return kit_draw_oval(30, 30, 1 << 20, 4, red, 1); }, -1, false},
        {"line", [&](int, int) { return kit_draw_line(0, 0, 60, 40, red); }, 0, true},
        {"thick line", [&](int, int) { return kit_draw_line(0, 40, 60, 0, red, 3); }, 0, true},
        {"pixel", [&](int, int) { return kit_draw_pixel(5, 5, red); }, 0, true},
        {"text", [&](int, int) { return kit_draw_text(0, 0, red, "%d", 42); }, 0, true},
        {"picture", [](int p, int) { return kit_draw_picture(4, 4, p, 1); }, 0, true},
        {"no picture", [](int, int) { return kit_draw_picture(4, 4, 12345, 1); }, -1, false},
        {"picture turned", [](int p, int) { return kit_draw_picture_rotated(30, 30, 8, 8, 1.5, 0.7, p, 1); }, 0, true},
        {"cross-fade", [](int p, int c) { return kit_blend_pictures(p, c, c, 128, 0); }, 0, true},
        {"cross-fade into a picture", [](int p, int) { return kit_blend_pictures(p, p, p, 128, 0); }, -1, false},
    };
    for (const Row& row : rows) {
        // Each row starts the kit twice, once with drawing on and once with it off.
        const Outcome on = run(true, row.op), off = run(false, row.op);
        EXPECT_EQ(on.result, row.result) << row.what;
        EXPECT_EQ(off.result, row.result) << row.what;
        EXPECT_EQ(on.painted, row.paints) << row.what;
        EXPECT_FALSE(off.painted) << row.what;
    }
}

TEST(HostDrawing, FlipsKeepAFrameOnlyWithDrawingOn) {
    for (bool drawing : {true, false}) {
        headless::enable(1000, {.drawing = drawing});
        kit_set_screen_mode(64, 64, 32, 60);
        ASSERT_EQ(kit_startup(), 0);
        EXPECT_EQ(kit_flip_screen(), 0);
        // Only with drawing on does a flip keep a frame. The flip still counts either way.
        EXPECT_EQ(headless::last_frame().empty(), !drawing);
        EXPECT_EQ(headless::flip_count(), 1);
        // One flip adds 16 ms to the start time of 1000.
        EXPECT_EQ(headless::clock_ms(), 1016u);  // time moves as ever
        kit_shutdown();
    }
}

}  // namespace
