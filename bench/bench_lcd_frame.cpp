// bench_lcd_frame: the cost of composing the heaviest LCD frame with the kit, headless: a 640x480 movie
// playing under two picture layers, six reel part draws, the gimmick in its third stage (two cross-fades
// into 222x222 and 304x100 canvases, then its ten draws), the full-screen board canvas through the mask
// and the board face over it. Frames are paced at 60 a second in real time, as the flip paces the game,
// so that work the kit does between frames happens there. Prints the median and the 99th percentile of
// 1000 frames in milliseconds, and apart the frames in which a new movie picture is due and those in
// which none is: in wall time, and in the frame loop's own CPU time, which leaves out the time other
// threads and processes took the core meanwhile. Run it on one core (taskset -c N); nothing asserts
// on it.
//
//     bench_lcd_frame [MOVIE.ogv]     (default: the built program's data/movie/win_big.ogv)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

#include "bench/bench_stats.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/win32.h"

namespace {

using bench::Figures;
using bench::figures;
using bench::thread_cpu_ms;

constexpr int movie_fps = 30;      // the shipped movies' rate
constexpr int replay_every = 300;  // flips; the shipped movie lasts 180 pictures (360 flips)

int made(int handle, const char* what) {
    if (handle < 0) {
        std::fprintf(stderr, "bench_lcd_frame: %s failed\n", what);
        std::exit(1);
    }
    return handle;
}

int canvas(int w, int h, int alpha) { return made(kit_make_canvas(w, h, alpha), "a canvas"); }

struct Scene {
    int movie = 0, layer1 = 0, layer2 = 0, strip = 0, board = 0, face = 0;
    int bar = 0, side = 0, mid_a = 0, mid_b = 0, cen_a = 0, cen_b = 0, screen1 = 0, screen2 = 0;
};

// A sheet with alpha, painted with a few shapes, and a piece cut from it.
int piece(int sheet_w, int sheet_h, int x, int y, int w, int h, uint32_t color) {
    const int sheet = canvas(sheet_w, sheet_h, 1);
    kit_set_draw_target(sheet);
    kit_draw_box(x + w / 8, y + h / 8, x + w - w / 8, y + h - h / 8, color, 1);
    kit_draw_oval(x + w / 2, y + h / 2, w / 3, h / 3, kit_get_color(255, 255, 255), 1);
    return made(kit_make_sub_picture(x, y, w, h, sheet), "a piece");
}

Scene build_scene(const std::string& movie_path, const std::string& mask_file) {
    Scene s;
    // The mask: non-zero over the LCD opening, so the board leaves the LCD visible.
    kit_set_background_color(0, 0, 0);
    kit_clear_screen();
    kit_draw_box(192, 200, 832, 680, kit_get_color(0, 0, 255), 1);
    kit_save_screen(0, 0, 1024, 1024, mask_file.c_str(), 0, 80, 1, -1);
    kit_create_mask_screen();
    const int mask = made(kit_load_mask(mask_file.c_str()), "the mask");
    if (kit_draw_mask(0, 0, mask, 2) != 0) made(-1, "the mask screen");
    kit_set_use_mask(0);

    kit_set_async_load(1);  // as the performance scripts load a movie
    s.movie = made(kit_load_picture(movie_path.c_str()), movie_path.c_str());
    while (kit_is_loading(s.movie) == 1) kit_wait_ms(1);
    kit_set_async_load(0);
    int w = 0, h = 0;
    if (kit_get_picture_size(s.movie, &w, &h) != 0 || w != 640 || h != 480) made(-1, "a 640x480 movie");

    s.layer1 = canvas(640, 480, 1);
    kit_set_draw_target(s.layer1);
    kit_draw_box(40, 40, 600, 200, kit_get_color(255, 255, 255), 1);
    s.layer2 = canvas(640, 480, 1);
    kit_set_draw_target(s.layer2);
    kit_draw_oval(320, 300, 200, 120, kit_get_color(255, 128, 0), 1);
    // The reels' strip: nine digits of 210 x 160 with alpha.
    s.strip = canvas(210, 1440, 1);
    kit_set_draw_target(s.strip);
    for (int d = 0; d < 9; ++d) kit_draw_box(30, 160 * d + 20, 180, 160 * d + 140, kit_get_color(255, 28 * d, 0), 1);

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

    // The gimmick's pieces, cut from sheets as the game cuts them, and its two canvases.
    s.bar = piece(660, 480, 0, 213, 660, 38, kit_get_color(200, 200, 0));
    s.side = piece(640, 480, 332, 32, 200, 400, kit_get_color(0, 160, 255));
    s.mid_a = piece(640, 480, 330, 181, 304, 100, kit_get_color(0, 0, 255));
    s.mid_b = piece(640, 480, 330, 181, 304, 100, kit_get_color(255, 255, 0));
    s.cen_a = piece(640, 480, 222, 121, 222, 222, kit_get_color(255, 0, 0));
    s.cen_b = piece(640, 480, 222, 121, 222, 222, kit_get_color(0, 255, 0));
    s.screen1 = canvas(222, 222, 1);
    s.screen2 = canvas(304, 100, 1);
    kit_set_draw_target(kit_back_buffer);
    return s;
}

// The frame after the movie's own draw.
void compose_rest(const Scene& s, int frame) {
    // LCD content over the movie: the two layers.
    kit_draw_picture(192, 200, s.layer1, 1);
    kit_draw_picture_part(192, 200, frame % 640, 0, 640, 480, s.layer2, 1);
    // Three reels scrolling: each shows the end of one stretch of the strip and the start of the next.
    const int scroll = (frame * 24) % 960;
    for (int i = 0; i < 3; ++i) {
        const int x = 195 + 213 * i;
        kit_draw_picture_part(x, 200, 0, scroll, 210, 480, s.strip, 1);
        kit_draw_picture_part(x, 680 - scroll % 480, 0, 960 - scroll % 480, 210, scroll % 480, s.strip, 1);
    }
    // The gimmick in its third stage, wings open.
    const int x = 510, y = 442, side_x = 510;
    const float angle = 1.036695f;
    kit_draw_picture(x - 330, y - 19, s.bar, 1);
    kit_draw_picture(side_x, y - 200, s.side, 1);
    kit_draw_picture_mirrored(820 - side_x, y - 200, s.side, 1);
    kit_blend_pictures(s.mid_a, s.mid_b, s.screen2, (frame * 8) % 256, 0);
    kit_draw_picture(x, y - 50, s.screen2, 1);
    const double turns[5] = {3.1415, angle, -angle, static_cast<float>(3.1415f - angle),
                             static_cast<float>(angle + 3.1415f)};
    for (double a : turns) kit_draw_picture_rotated(x, y, 0, 50, 1.0, a, s.screen2, 1, 0);
    kit_blend_pictures(s.cen_a, s.cen_b, s.screen1, (frame * 8) % 256, 0);
    kit_draw_picture(x - 115, y - 115, s.screen1, 1);
    // The board through the mask, its face over it.
    kit_set_use_mask(1);
    kit_draw_picture(0, 0, s.board, 1);
    kit_set_use_mask(0);
    kit_draw_picture(0, 0, s.face, 1);
}

// One measure of every frame, kept apart by whether a new movie picture was due.
struct Series {
    std::vector<double> every, with, without;
    void add(bool new_picture, double ms) {
        every.push_back(ms);
        (new_picture ? with : without).push_back(ms);
    }
    void report(const char* what) const {
        const Figures a = figures(every), w = figures(with), n = figures(without);
        std::printf("%s: median %.3f ms, p99 %.3f ms, max %.3f ms\n", what, a.median, a.p99, a.max);
        std::printf("  %zu frames with a new movie picture: median %.3f ms, p99 %.3f ms, max %.3f ms\n", with.size(),
                    w.median, w.p99, w.max);
        std::printf("  %zu frames without:                  median %.3f ms, p99 %.3f ms, max %.3f ms\n", without.size(),
                    n.median, n.p99, n.max);
        std::printf("  a new movie picture costs: %+.3f ms at the median, %+.3f ms at p99\n", w.median - n.median,
                    w.p99 - n.p99);
    }
};

double ms_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string movie_path = argc > 1 ? argv[1] : ZENTORA_DIST_DIR "/data/movie/win_big.ogv";
    headless::enable(0);
    kit_set_screen_mode(1024, 1024, 32, 60);
    if (kit_startup() != 0) {
        std::fprintf(stderr, "bench_lcd_frame: the kit did not start\n");
        return 1;
    }
    const std::string mask_file =
        (std::filesystem::temp_directory_path() / ("bench_lcd_frame_mask_" + std::to_string(::time(nullptr)) + ".bmp"))
            .string();
    const Scene scene = build_scene(movie_path, mask_file);
    std::filesystem::remove(mask_file);

    constexpr int warm_up = 30, frames = 1000;
    Series wall, cpu, movie;
    const auto period = std::chrono::nanoseconds(1000000000 / 60);
    auto tick = std::chrono::steady_clock::now();
    uint32_t start = 0;
    int64_t last_due = -1;
    for (int f = 0; f < warm_up + frames; ++f) {
        if (f % replay_every == 0) {
            // Started between frames, as a script's step would start it.
            made(kit_play_movie(scene.movie, 1), "playing the movie");
            start = timeGetTime();
            last_due = -1;
        }
        const int64_t due = static_cast<int64_t>(timeGetTime() - start) * movie_fps / 1000;
        const bool new_picture = due != last_due;
        last_due = due;
        const double c0 = thread_cpu_ms();
        const auto t0 = std::chrono::steady_clock::now();
        kit_draw_picture(192, 200, scene.movie, 0);  // the LCD's base, opaque
        const auto t1 = std::chrono::steady_clock::now();
        compose_rest(scene, f);
        const auto t2 = std::chrono::steady_clock::now();
        const double c2 = thread_cpu_ms();
        kit_flip_screen();
        if (f >= warm_up) {
            wall.add(new_picture, ms_between(t0, t2));
            cpu.add(new_picture, c2 - c0);
            movie.add(new_picture, ms_between(t0, t1));
        }
        tick += period;
        std::this_thread::sleep_until(tick);
        if (std::chrono::steady_clock::now() > tick + period) tick = std::chrono::steady_clock::now();
    }
    std::printf("heaviest LCD frame, %d frames at 60 a second\n", frames);
    wall.report("wall time");
    cpu.report("frame loop's CPU time");
    movie.report("the movie's draw alone, wall time");
    kit_shutdown();
    return 0;
}
