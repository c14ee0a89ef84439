// gimmick.cpp: the gimmick animation.
#include "lcd/gimmick.h"

#include "common/asset_handles.h"
#include "common/messages.h"
#include "common/settings.h"
#include "platform/kit.h"
#include "platform/win32.h"

yaku_anime_t yaku_anime;

void gimmick_start_values(uint32_t clock) {
    yaku_anime.yaku_state = 0;
    yaku_anime.yaku_x = 510;
    yaku_anime.yaku_y = 90;
    yaku_anime.yaku_time = clock;
}

namespace {

constexpr float wing_open = 1.036695f;  // radians: the wings' fully open angle
constexpr float half_turn = 3.1415f;    // the wings' half turn (not quite pi)

// The middle piece's cycle YOKO108 -> YOKO106 -> YOKO109 -> YOKO108, 32 frames a fade.
void fade_middle() {
    yaku_anime_t& g = yaku_anime;
    const asset_yaku_t& a = asset_yaku;
    g.yaku_blend2 += 8;
    if (g.yaku_blend2 <= 255) {
        kit_blend_pictures(a.yaku_p108, a.yaku_p106, a.yaku_screen2, g.yaku_blend2, 0);
    } else if (g.yaku_blend2 <= 511) {
        kit_blend_pictures(a.yaku_p106, a.yaku_p109, a.yaku_screen2, g.yaku_blend2 - 256, 0);
    } else if (g.yaku_blend2 <= 767) {
        kit_blend_pictures(a.yaku_p109, a.yaku_p108, a.yaku_screen2, g.yaku_blend2 - 512, 0);
    } else {
        g.yaku_blend2 = 0;
        kit_blend_pictures(a.yaku_p108, a.yaku_p106, a.yaku_screen2, 0, 0);
    }
}

// The centre: a swing between YOKO1014 and YOKO1012 in stages 1 and 2, then the cycle
// YOKO1012 -> YOKO1013 -> YOKO1011 -> YOKO1012 in stage 3, carrying on from the swing's counter.
void fade_centre(int stage) {
    yaku_anime_t& g = yaku_anime;
    const asset_yaku_t& a = asset_yaku;
    if (stage != 3) {
        g.yaku_blend1 += g.yaku_blend1_add;
        // The counter overshoots by one step; the blend clamps the ratio, so the ends hold a frame.
        if (g.yaku_blend1 > 255 || g.yaku_blend1 < 0) g.yaku_blend1_add = -g.yaku_blend1_add;
        kit_blend_pictures(a.yaku_p1014, a.yaku_p1012, a.yaku_screen1, g.yaku_blend1, 0);
        return;
    }
    g.yaku_blend1 += 8;
    if (g.yaku_blend1 <= 255) {
        kit_blend_pictures(a.yaku_p1012, a.yaku_p1013, a.yaku_screen1, g.yaku_blend1, 0);
    } else if (g.yaku_blend1 <= 511) {
        kit_blend_pictures(a.yaku_p1013, a.yaku_p1011, a.yaku_screen1, g.yaku_blend1 - 256, 0);
    } else if (g.yaku_blend1 <= 767) {
        kit_blend_pictures(a.yaku_p1011, a.yaku_p1012, a.yaku_screen1, g.yaku_blend1 - 512, 0);
    } else {
        g.yaku_blend1 = 0;
        kit_blend_pictures(a.yaku_p1012, a.yaku_p1013, a.yaku_screen1, 0, 0);
    }
}

// The middle piece turned about its left middle point (0,50), placed on the gimmick's centre.
void draw_middle_turned(int x, int y, float angle) {
    kit_draw_picture_rotated(x, y, 0, 50, 1.0, static_cast<double>(angle), asset_yaku.yaku_screen2, 1, 0);
}

// A bounce: out by 2 pixels a frame for the first 100 ms, back for the next 100 ms; true once 200 ms
// have passed (the caller then starts the next step).
bool bounce(int32_t& value, uint32_t elapsed, int32_t out) {
    if (elapsed < 100) {
        value += out;
    } else if (elapsed < 200) {
        value -= out;
    } else {
        return true;
    }
    return false;
}

}  // namespace

void draw_yaku(int stage) {
    const yaku_anime_t& g = yaku_anime;
    const asset_yaku_t& a = asset_yaku;
    const int x = g.yaku_x, y = g.yaku_y;
    kit_draw_picture(x - 330, y - 19, a.yaku_p1010, 1);
    if (stage >= 2) {
        const int side = stage == 2 ? a.yaku_p103 : a.yaku_p102;
        asset_yaku.yaku_screen3 = side;  // the record of which piece is up; drawing reads the sheet
        kit_draw_picture(g.yaku_side_x, y - 200, side, 1);
        kit_draw_picture_mirrored(820 - g.yaku_side_x, y - 200, side, 1);
    }
    fade_middle();
    kit_draw_picture(x, y - 50, a.yaku_screen2, 1);
    kit_draw_picture_rotated(x, y, 0, 50, 1.0, 3.1415, a.yaku_screen2, 1, 0);
    if (stage == 3) {
        draw_middle_turned(x, y, g.yaku_angle);
        draw_middle_turned(x, y, -g.yaku_angle);
        draw_middle_turned(x, y, half_turn - g.yaku_angle);
        draw_middle_turned(x, y, g.yaku_angle + half_turn);
    }
    fade_centre(stage);
    kit_draw_picture(x - 115, y - 115, a.yaku_screen1, 1);
}

void yaku_update() {
    yaku_anime_t& g = yaku_anime;
    const uint32_t now = timeGetTime();
    const uint32_t elapsed = now - g.yaku_time;
    const bool hold_cut = game_settings.fast_mode == 1;
    switch (g.yaku_state) {
    case 0:
        g.yaku_y = 90;
        g.yaku_side_x = 880;
        g.yaku_angle = 0.0f;
        g.yaku_speed_y = 32;
        g.yaku_speed_x = 32;
        g.yaku_angle_add = 0.1f;
        g.yaku_blend1 = 0;
        g.yaku_blend1_add = 48;
        g.yaku_blend2 = 0;
        break;
    case 1:  // the drop: drawn before the step, so the twelfth frame shows y 442
        draw_yaku(1);
        if (g.yaku_y >= 440) {
            g.yaku_time = now;
            g.yaku_state = 2;
        } else {
            g.yaku_y += g.yaku_speed_y;
        }
        break;
    case 2:  // the bar bounces up and back
        if (bounce(g.yaku_y, elapsed, -2)) {
            g.yaku_time = now;
            g.yaku_state = 3;
        }
        draw_yaku(1);
        break;
    case 3:
        if (elapsed > 1500 || hold_cut) g.yaku_state = 4;
        draw_yaku(1);
        break;
    case 4:  // the sides close in
        g.yaku_side_x -= g.yaku_speed_x;
        if (g.yaku_side_x <= 510) {
            g.yaku_side_x = 510;
            g.yaku_time = now;
            g.yaku_state = 5;
        }
        draw_yaku(2);
        break;
    case 5:  // the sides bounce apart and back
        if (bounce(g.yaku_side_x, elapsed, 2)) {
            g.yaku_time = now;
            g.yaku_state = 6;
        }
        draw_yaku(2);
        break;
    case 6:
        if (elapsed > 4500 || hold_cut) g.yaku_state = 7;
        draw_yaku(2);
        break;
    case 7:  // the wings open
        g.yaku_angle += g.yaku_angle_add;
        if (g.yaku_angle >= wing_open) {
            g.yaku_angle = wing_open;
            g.yaku_time = now;
            g.yaku_state = 8;
        }
        draw_yaku(3);
        break;
    case 8:
        if (elapsed > 6000 || hold_cut) g.yaku_state = 9;
        draw_yaku(3);
        break;
    case 9:  // the withdrawal is slower than the approach
        g.yaku_speed_y = 4;
        g.yaku_speed_x = 16;
        g.yaku_angle_add = 0.02f;
        g.yaku_state = 10;
        draw_yaku(3);
        break;
    case 10: {
        // Each movement is judged on its value before this frame's step, so each may overshoot by
        // part of a step for one frame before it is pinned.
        int resting = 0;
        if (g.yaku_y > 90) {
            g.yaku_y -= g.yaku_speed_y;
        } else {
            g.yaku_y = 90;
            ++resting;
        }
        if (g.yaku_side_x < 880) {
            g.yaku_side_x += g.yaku_speed_x;
        } else {
            g.yaku_side_x = 880;
            ++resting;
        }
        if (g.yaku_angle > 0.0f) {
            g.yaku_angle -= g.yaku_angle_add;
        } else {
            g.yaku_angle = 0.0f;
            ++resting;
        }
        if (resting == 3) g.yaku_state = 0;
        draw_yaku(3);
        break;
    }
    default: error_exit(63);
    }
}
