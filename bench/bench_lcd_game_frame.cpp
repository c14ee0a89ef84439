// bench_lcd_game_frame: the cost of the heaviest LCD frame of the game's own code on the shipped
// assets, headless: the movie playing, both picture layers (one sweeping), the three reels spinning, the
// round text and the gimmick in its third stage, then the rest of the play display; beside the same
// frame with the LCD painting nothing and the gimmick at rest (the frame as it was before the LCD was
// drawn). Frames are flipped and paced at 60 a second in real time, as in the game, so that the movie's
// worker decodes between frames. Prints median and p99 of 1000 frames in milliseconds, in wall time and
// in the frame loop's own CPU time, and the LCD's parts timed alone. It works in the build's program
// folder. Pin it to one core: taskset -c N bench_lcd_game_frame [--frames N] [--only K] [PATH.png]; PATH
// also receives the heaviest frame as a picture. --only K runs just the K-th measurement (from 1), for
// counting one of them under callgrind.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

#include "bench/bench_stats.h"
#include "common/asset_handles.h"
#include "common/flow_records.h"
#include "common/settings.h"
#include "lcd/gimmick.h"
#include "lcd/lcd_pictures.h"
#include "lcd/reels.h"
#include "machine/ball_table.h"
#include "machine/lottery.h"
#include "panels/counters.h"
#include "panels/panel_state.h"
#include "panels/round_texts.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "shell/assets.h"
#include "shell/game_main.h"
#include "shell/startup.h"

int32_t build_fullscreen_f = 0;
int32_t build_test_mode = 0;

namespace {

using bench::Figures;
using bench::figures;
using bench::thread_cpu_ms;

int frames = 1000;
int only = 0;      // 0: every measurement
int measured = 0;  // measurements asked for so far
int movie = -1;
int frame_no = 0;

// The reels spinning, as draw_num draws them: the incoming digit from its row scroll, the outgoing
// one's first rows below it.
void spin_reels() {
    num_reel.num_mode = reel::spin;
    for (int i = 0; i < 3; ++i) {
        num_reel.num_disp_f[i] = 1;
        num_reel.num_scroll[i] = (frame_no * 48 + 160 * i) % 480;
        num_reel.num_now[i] = 1 + (frame_no / 10 + i) % 9;
        num_reel.num_old[i] = 1 + (frame_no / 10 + i + 8) % 9;
    }
}

// The heaviest LCD: movie, both layers, rounds text, the gimmick holding its wings open.
void heavy_lcd_records() {
    static bool once = false;
    if (!once) {
        once = true;
        movie = kit_load_picture("data\\movie\\win_big.ogv");
        const int wide = kit_load_picture("data\\lcd\\sweep_wide.png");
        const int reach = kit_load_picture("data\\lcd\\reach.png");
        if (movie < 0 || wide < 0 || reach < 0) {
            std::fprintf(stderr, "bench_lcd_game_frame: the LCD pictures did not load\n");
            std::exit(1);
        }
        pic_layer1 = {wide, 1, 3, 0, 0, 0, 1, timeGetTime()};
        kit_get_picture_size(wide, &pic_layer1.pic1_w, &pic_layer1.pic1_h);
        pic_layer2 = {reach, 1, 0, 0, 0, 0, 1, timeGetTime()};
        kit_get_picture_size(reach, &pic_layer2.pic2_w, &pic_layer2.pic2_h);
        movie_layer = {movie, 1, 0, 0};
        kit_get_picture_size(movie, &movie_layer.movie_w, &movie_layer.movie_h);
        kit_play_movie(movie, 1);
    }
    pic_layer1.pic1_disp_f = pic_layer2.pic2_disp_f = movie_layer.movie_disp_f = 1;
    movie_layer.movie_handle = movie;
    direc_state.direc_mode = direc::rounds;
    direc_state.round_num = 3;
    direc_state.round_max = 12;
    // The third stage's hold, kept from running out.
    yaku_anime_t& g = yaku_anime;
    g.yaku_state = 8;
    g.yaku_y = 442;
    g.yaku_side_x = 510;
    g.yaku_angle = 1.036695f;
    g.yaku_time = timeGetTime();
    spin_reels();
}

void no_lcd_records() {
    pic_layer1.pic1_disp_f = pic_layer2.pic2_disp_f = movie_layer.movie_disp_f = 0;
    direc_state.direc_mode = direc::st_start;  // nothing but the base, which is switched off
    yaku_anime.yaku_state = 0;
}

// 25 balls in play over the board and 4 in the tray.
void place_balls() {
    for (int i = 0; i < 29; ++i) {
        ball_table.ball_state[i] = i < 25 ? 1 : 2;
        ball_table.ball_x[i] = static_cast<float>(60 + (i * 137 + frame_no * 3) % 900);
        ball_table.ball_y[i] = i < 25 ? static_cast<float>(60 + (i * 89 + frame_no * 5) % 900) : 990.0f;
    }
}

struct Both {
    Figures wall, cpu;
};

// 1000 frames after 30 of warm-up: setup, the timed work, the flip (one 60 Hz step of the virtual
// clock; the movie's worker is told of it), then a wait for the next 60 Hz tick of the real clock.
Both measure(const std::function<void()>& setup, const std::function<void()>& work) {
    std::vector<double> wall, cpu;
    if (only != 0 && ++measured != only) return {};
    const auto period = std::chrono::nanoseconds(1000000000 / 60);
    auto tick = std::chrono::steady_clock::now();
    for (int f = 0; f < frames + 30; ++f) {
        setup();
        const double c0 = thread_cpu_ms();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = thread_cpu_ms();
        if (f >= 30) {
            wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            cpu.push_back(c1 - c0);
        }
        kit_flip_screen();
        ++frame_no;
        if (movie > 0 && frame_no % 300 == 0) kit_play_movie(movie, 1);  // 6 s movie: again before its end
        tick += period;
        std::this_thread::sleep_until(tick);
        if (std::chrono::steady_clock::now() > tick + period) tick = std::chrono::steady_clock::now();
    }
    return {figures(wall), figures(cpu)};
}

void print(const char* what, Both b) {
    if (only != 0 && measured != only) return;
    std::printf("  %-46s wall median %6.3f p99 %6.3f mean %6.3f | cpu median %6.3f p99 %6.3f ms\n", what, b.wall.median,
                b.wall.p99, b.wall.mean, b.cpu.median, b.cpu.p99);
}

}  // namespace

int main(int argc, char** argv) {
    const char* png = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--frames" || a == "--only") && i + 1 < argc)
            (a == "--frames" ? frames : only) = std::max(1, std::atoi(argv[++i]));
        else png = argv[i];
    }
    std::filesystem::current_path(ZENTORA_DIST_DIR);
    headless::enable(0);
    GetCurrentDirectoryA(260, file_buffers.current_dir);
    dx_setup();
    kit_set_font_size(20);
    kit_set_font_thickness(3);
    game_settings.font_big = CreateFontToHandle(nullptr, 32, -1, -1, -1, -1, 0, -1);
    game_settings.color_white = static_cast<int32_t>(kit_get_color(255, 255, 255));
    load_assets();
    game_start();
    panel_state.setsumei_step = 0;

    const asset_pic_t lcd_pictures = asset_pic;
    auto lcd_off = [&] {
        no_lcd_records();
        asset_pic.pic_black = -1;
        place_balls();
    };
    auto lcd_on = [&] {
        asset_pic = lcd_pictures;
        heavy_lcd_records();
        place_balls();
    };
    auto whole_frame = [] { draw_play_display(); };

    std::printf("play display, %d frames at 60 a second, 1024x1024, headless (drawing only, flip not timed)\n", frames);
    print("frame without the LCD (today's frame)", measure(lcd_off, draw_play_display));
    print("heaviest LCD frame", measure(lcd_on, whole_frame));
    std::printf("the LCD's parts alone, in the heaviest frame's state:\n");
    print("draw_ekisyo (movie, layer 1 sweeping, layer 2)", measure(lcd_on, draw_ekisyo));
    print("  movie alone (the frame due, drawn)", measure(lcd_on, [] { kit_draw_picture(192, 200, movie, 0); }));
    print("reels (draw_num, six part drawings)", measure(lcd_on, draw_num));
    print("draw_round", measure(lcd_on, draw_round));
    print("yaku_update, stage 3", measure(lcd_on, yaku_update));
    const asset_yaku_t& y = asset_yaku;
    print("  its two cross-fades", measure(lcd_on, [&] {
              kit_blend_pictures(y.yaku_p108, y.yaku_p106, y.yaku_screen2, 100, 0);
              kit_blend_pictures(y.yaku_p1012, y.yaku_p1013, y.yaku_screen1, 100, 0);
          }));
    print("  its five turned copies of the middle piece", measure(lcd_on, [&] {
              for (double a : {3.1415, 1.036695, -1.036695, 3.1415 - 1.036695, 3.1415 + 1.036695})
                  kit_draw_picture_rotated(510, 442, 0, 50, 1.0, a, y.yaku_screen2, 1, 0);
          }));
    print("  its bar, side pieces, plain copy and centre", measure(lcd_on, [&] {
              kit_draw_picture(180, 423, y.yaku_p1010, 1);
              kit_draw_picture(510, 242, y.yaku_p102, 1);
              kit_draw_picture_mirrored(310, 242, y.yaku_p102, 1);
              kit_draw_picture(510, 392, y.yaku_screen2, 1);
              kit_draw_picture(395, 327, y.yaku_screen1, 1);
          }));
    std::printf("the rest of the play display:\n");
    print("board canvas through the mask", measure(lcd_on, [] {
              kit_set_use_mask(1);
              kit_draw_picture(0, 0, asset_canvas.board_screen, 1);
              kit_set_use_mask(0);
          }));
    print("board face (1024x1024 with alpha)", measure(lcd_on, [] { kit_draw_picture(0, 0, asset_pic.pic_base, 1); }));
    print("lamps (draw_horyu_lamp)", measure(lcd_on, draw_horyu_lamp));
    print("counters and lend panel (texts)", measure(lcd_on, [] {
              draw_kashidama();
              draw_counter();
          }));
    if (png) {
        lcd_on();
        whole_frame();
        kit_flip_screen();
        headless::save_last_frame_png(png);
    }
    kit_shutdown();
    return 0;
}
