// bench_frame: the cost of composing one typical play frame with the kit on one core, headless.
// The frame draws what the play display draws: the LCD base and two picture layers, three reels, the
// gimmick's two cross-fades and six turned copies, the board canvas through the mask, the board face
// with alpha over it, 29 balls, nine lamp ovals and forty short texts. Prints the median and the 99th
// percentile of 1000 frames in milliseconds. Run by hand; nothing asserts on it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_stats.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace {

int canvas(int w, int h, int alpha) {
    const int c = kit_make_canvas(w, h, alpha);
    if (c < 0) {
        std::fprintf(stderr, "bench_frame: canvas %dx%d failed\n", w, h);
        std::exit(1);
    }
    return c;
}

struct Scene {
    int board = 0, face = 0, lcd_base = 0, layer1 = 0, layer2 = 0, ball = 0;
    int reel[3] = {};
    int fade_a = 0, fade_b = 0, fade_c = 0, fade_d = 0, centre = 0, middle = 0;
};

Scene build_scene(const std::string& mask_file) {
    Scene s;
    // The mask: non-zero over the LCD opening, so the board leaves the LCD visible.
    kit_set_background_color(0, 0, 0);
    kit_clear_screen();
    kit_draw_box(192, 200, 832, 680, kit_get_color(0, 0, 255), 1);
    kit_save_screen(0, 0, 1024, 1024, mask_file.c_str(), 0, 80, 1, -1);
    kit_create_mask_screen();
    const int mask = kit_load_mask(mask_file.c_str());
    if (mask < 0 || kit_draw_mask(0, 0, mask, 2) != 0) {
        std::fprintf(stderr, "bench_frame: mask failed\n");
        std::exit(1);
    }
    kit_set_use_mask(0);

    s.board = canvas(1024, 1024, 0);
    kit_set_draw_target(s.board);
    kit_set_background_color(30, 90, 40);
    kit_clear_screen();
    for (int i = 0; i < 250; ++i)
        kit_draw_circle(40 + (i * 37) % 950, 40 + (i * 53) % 950, 4, kit_get_color(200, 200, 210), 1);

    s.face = canvas(1024, 1024, 1);
    kit_set_draw_target(s.face);
    kit_draw_box(0, 0, 1024, 60, kit_get_color(120, 0, 0), 1);
    kit_draw_box(0, 900, 1024, 1024, kit_get_color(60, 60, 60), 1);
    kit_draw_box(180, 190, 844, 200, kit_get_color(200, 180, 0), 1);

    s.lcd_base = canvas(640, 480, 0);
    kit_set_draw_target(s.lcd_base);
    kit_set_background_color(0, 0, 80);
    kit_clear_screen();
    s.layer1 = canvas(640, 480, 1);
    kit_set_draw_target(s.layer1);
    kit_draw_box(40, 40, 600, 200, kit_get_color(255, 255, 255), 1);
    s.layer2 = canvas(640, 480, 1);
    kit_set_draw_target(s.layer2);
    kit_draw_oval(320, 300, 200, 120, kit_get_color(255, 128, 0), 1);
    for (int i = 0; i < 3; ++i) {
        s.reel[i] = canvas(210, 480, 0);
        kit_set_draw_target(s.reel[i]);
        kit_draw_box(20, 40, 190, 440, kit_get_color(255, 40 * i, 0), 1);
    }
    s.ball = canvas(22, 22, 1);
    kit_set_draw_target(s.ball);
    kit_draw_circle(11, 11, 10, kit_get_color(220, 220, 230), 1);

    s.fade_a = canvas(222, 222, 1);
    s.fade_b = canvas(222, 222, 1);
    s.fade_c = canvas(304, 100, 1);
    s.fade_d = canvas(304, 100, 1);
    kit_set_draw_target(s.fade_a);
    kit_draw_circle(111, 111, 100, kit_get_color(255, 0, 0), 1);
    kit_set_draw_target(s.fade_b);
    kit_draw_box(20, 20, 200, 200, kit_get_color(0, 255, 0), 1);
    kit_set_draw_target(s.fade_c);
    kit_draw_box(0, 20, 304, 80, kit_get_color(0, 0, 255), 1);
    kit_set_draw_target(s.fade_d);
    kit_draw_box(0, 30, 304, 70, kit_get_color(255, 255, 0), 1);
    s.centre = canvas(222, 222, 1);
    s.middle = canvas(304, 100, 1);
    kit_set_draw_target(kit_back_buffer);
    return s;
}

void compose(const Scene& s, int frame) {
    // LCD content and reels.
    kit_draw_picture_part(192, 200, 0, 0, 640, 480, s.lcd_base, 0);
    kit_draw_picture(192, 200, s.layer1, 1);
    kit_draw_picture_part(192, 200, frame % 640, 0, 640, 480, s.layer2, 1);
    const int scroll = (frame * 20) % 480;
    for (int i = 0; i < 3; ++i) {
        const int x = 195 + 213 * i;
        kit_draw_picture_part(x, 200, 0, scroll, 210, 480, s.reel[i], 1);
        if (scroll > 0) kit_draw_picture_part(x, 680 - scroll, 0, 0, 210, scroll, s.reel[(i + 1) % 3], 1);
    }
    kit_draw_text(600, 220, kit_get_color(255, 255, 0), "ROUND %2d", frame % 16);
    // The gimmick: two cross-fades, the middle piece and its turned copies, the centre.
    kit_blend_pictures(s.fade_c, s.fade_d, s.middle, (frame * 8) % 256, 0);
    kit_blend_pictures(s.fade_a, s.fade_b, s.centre, (frame * 48) % 288, 0);
    kit_draw_picture(510, 392, s.middle, 1);
    const double a = 0.1 * (frame % 10);
    const double angles[6] = {3.1415, a, -a, 3.1415 - a, a + 3.1415, 1.0};
    for (double angle : angles) kit_draw_picture_rotated(510, 442, 0, 50, 1.0, angle, s.middle, 1);
    kit_draw_picture(395, 327, s.centre, 1);
    // The board through the mask, its face over it, the tray balls through the mask.
    kit_set_use_mask(1);
    kit_draw_picture(0, 0, s.board, 1);
    kit_set_use_mask(0);
    kit_draw_picture(0, 0, s.face, 1);
    kit_set_use_mask(1);
    for (int i = 0; i < 4; ++i) kit_draw_picture(60 + 24 * i, 960, s.ball, 1);
    kit_set_use_mask(0);
    // Lamps, balls in play, panels.
    for (int i = 0; i < 9; ++i) kit_draw_oval(300 + 30 * i, 760, 10, 6, kit_get_color(255, 30 * i, 0), 1);
    for (int i = 0; i < 25; ++i) kit_draw_picture((frame * 3 + i * 41) % 1000, (frame * 5 + i * 67) % 1000, s.ball, 1);
    for (int i = 0; i < 40; ++i)
        kit_draw_text(20 + (i % 4) * 250, 820 + (i / 4) * 20, kit_get_color(0, 255, 0), "%6d", frame * 7 + i);
}

}  // namespace

int main() {
    headless::enable(0);
    kit_set_screen_mode(1024, 1024, 32, 60);
    if (kit_startup() != 0) {
        std::fprintf(stderr, "bench_frame: the kit did not start\n");
        return 1;
    }
    kit_set_font_size(20);
    kit_set_font_thickness(3);
    const std::string mask_file =
        (std::filesystem::temp_directory_path() / ("bench_frame_mask_" + std::to_string(::time(nullptr)) + ".bmp"))
            .string();
    const Scene scene = build_scene(mask_file);
    std::filesystem::remove(mask_file);

    for (int f = 0; f < 30; ++f) compose(scene, f);
    constexpr int frames = 1000;
    std::vector<double> ms;
    ms.reserve(frames);
    for (int f = 0; f < frames; ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        compose(scene, f);
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    const bench::Figures fig = bench::figures(ms);
    std::printf("play frame composition, %d frames, 1024x1024: median %.3f ms, p99 %.3f ms, max %.3f ms\n", frames,
                fig.median, fig.p99, fig.max);
    kit_shutdown();
    return 0;
}
