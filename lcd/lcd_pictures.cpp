// lcd_pictures.cpp: the LCD's picture layers, movie, background and the credits box.
#include "lcd/lcd_pictures.h"

#include <algorithm>

#include "common/asset_handles.h"
#include "common/bgm_state.h"
#include "common/flow_records.h"
#include "common/messages.h"
#include "common/settings.h"
#include "platform/kit.h"
#include "platform/win32.h"

pic_layer1_t pic_layer1;
pic_layer2_t pic_layer2;
movie_layer_t movie_layer;
ekisyo_back_t ekisyo_back;

void lcd_layers_start_values(uint32_t clock) {
    pic_layer1.pic1_disp_f = 0;
    pic_layer1.pic1_mode = 0;
    pic_layer1.pic1_w = 0;
    pic_layer1.pic1_h = 0;
    pic_layer1.pic1_x = 0;
    pic_layer1.pic1_dir = 0;
    pic_layer1.pic1_time = clock;
    pic_layer2.pic2_disp_f = 0;
    pic_layer2.pic2_mode = 0;
    pic_layer2.pic2_x = 0;
    pic_layer2.pic2_time = clock;
    movie_layer.movie_disp_f = 0;
    ekisyo_back.back_x = 0;
    ekisyo_back.back_dir = 1;
    ekisyo_back.back_time = clock;
}

namespace {

constexpr int lcd_x = 192, lcd_y = 200, lcd_w = 640, lcd_h = 480;

// One step of a sweep, once its period has passed: a ping-pong over 0..max(w-640, 0) that overshoots
// and is taken back, so it holds each end for two periods. The elapsed time is read signed, so a
// step time ahead of the clock waits instead of stepping at once.
void sweep_step(int32_t& x, int32_t& dir, uint32_t& time, int32_t w, int32_t period) {
    const uint32_t now = timeGetTime();
    if (static_cast<int32_t>(now - time) < period) return;
    time = now;
    x += dir;
    const int32_t limit = std::max(w - lcd_w, 0);
    if (x > limit) {
        x -= 1;
        dir = -1;
    }
    if (x < 0) {
        x += 1;
        dir = 1;
    }
}

// One picture layer; both layers share it with their own fields and error number.
void draw_layer(int32_t handle, int32_t mode, int32_t w, int32_t h, int32_t& x, int32_t& dir, uint32_t& time,
                int32_t error) {
    if (mode == 0) {
        kit_draw_picture(510 - w / 2, 440 - h / 2, handle, 1);
        return;
    }
    if (mode < 0) error_exit(error);
    kit_draw_picture_part(lcd_x, lcd_y, x, 0, std::min(w, lcd_w), h, handle, 1, 0);
    sweep_step(x, dir, time, w, mode);
}

// The round songs' credits, by bgm_list slot: title, singer and composer lines.
struct Credits {
    int32_t slot;
    const char* lines[3];
};
constexpr const char* composer_a = "作曲：トウマ・キリ";
constexpr Credits credits[] = {
    {3, {"「枯れない花」", "歌：ミレイ・アサギ", composer_a}},
    {4, {"「Feels happiness」", "歌：ルカ・ノーヴァ", composer_a}},
    {7, {"「Vibgyor」", "歌：セイラ・リンド", "作曲：ユノ・ヴァレ"}},
};

void draw_credits() {
    kit_draw_box(590, 345, 790, 425, kit_get_color(0, 0, 0), 1);
    const uint32_t white = kit_get_color(255, 255, 255);
    for (const Credits& c : credits) {
        if (c.slot != bgm_state.bgm_now) continue;
        for (int i = 0; i < 3; ++i) kit_draw_text(600, 355 + 20 * i, white, "%s", c.lines[i]);
    }
}

}  // namespace

void draw_pic1() {
    pic_layer1_t& p = pic_layer1;
    draw_layer(p.pic1_handle, p.pic1_mode, p.pic1_w, p.pic1_h, p.pic1_x, p.pic1_dir, p.pic1_time, 61);
}

void draw_pic2() {
    pic_layer2_t& p = pic_layer2;
    draw_layer(p.pic2_handle, p.pic2_mode, p.pic2_w, p.pic2_h, p.pic2_x, p.pic2_dir, p.pic2_time, 62);
}

void draw_ekisyo_back(int32_t picture) {
    ekisyo_back_t& b = ekisyo_back;
    if (picture != b.back_pic_last) {
        b.back_x = 0;
        b.back_dir = 1;
        b.back_pic_last = picture;
    }
    int w = 0, h = 0;
    kit_get_picture_size(picture, &w, &h);
    kit_draw_picture_part(lcd_x, lcd_y, b.back_x, 0, std::min(w, lcd_w), h, picture, 0, 0);
    sweep_step(b.back_x, b.back_dir, b.back_time, w, 50);
}

void draw_ekisyo() {
    if (game_settings.disp_mode != 0) {
        const uint32_t white = kit_get_color(255, 255, 255);
        kit_draw_box(191, 199, 833, 681, white, 0);
        kit_draw_box(190, 198, 834, 682, white, 0);
    }
    bool covered = false;
    const movie_layer_t& m = movie_layer;
    if (m.movie_disp_f == 1) {
        kit_draw_picture(lcd_x - (m.movie_w - lcd_w) / 2, lcd_y - (m.movie_h - lcd_h) / 2, m.movie_handle, 0);
        covered = true;
    } else {
        kit_draw_picture(lcd_x, lcd_y, asset_pic.pic_black, 0);
    }
    if (pic_layer1.pic1_disp_f == 1) {
        draw_pic1();
        covered = true;
    }
    if (pic_layer2.pic2_disp_f == 1) {
        draw_pic2();
        covered = true;
    }
    if (covered) return;

    int32_t picture;
    switch (direc_state.direc_mode) {
    case direc::st_start: return;  // the black base alone
    case direc::rounds:
    case direc::announcement: picture = asset_pic.pic_direc_migiuchi; break;
    case direc::st_over: picture = asset_pic.pic_direc_hidari; break;
    default: picture = direc_state.migiuchi_flag == 1 ? asset_pic.pic_stmode : asset_pic.pic_ekisyo; break;
    }
    draw_ekisyo_back(picture);
    if (direc_state.direc_mode == direc::rounds) draw_credits();
}
