// round_texts.cpp: the round and ST texts, the instruction overlay and the handle panel.
#include "panels/round_texts.h"

#include "lcd/lcd_pictures.h"
#include "machine/board_geometry.h"
#include "machine/launcher.h"
#include "panels/panel_state.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "common/flow_records.h"
#include "common/settings.h"

namespace {

// True only when neither picture layer nor the movie layer is shown. The ST count and the
// shoot-right sign draw only then.
bool lcd_shows_nothing() {
    return pic_layer1.pic1_disp_f == 0 && pic_layer2.pic2_disp_f == 0 && movie_layer.movie_disp_f == 0;
}

}  // namespace

void draw_round() {
    const uint32_t black = kit_get_color(0, 0, 0);
    const uint32_t yellow = kit_get_color(255, 255, 0);
    const int32_t mode = direc_state.direc_mode;
    const bool clear = lcd_shows_nothing();

    // The round text ignores the LCD layers. Each text is drawn in black 2 px right and down, then
    // in yellow, which gives a shadow.
    if (mode == direc::rounds) {
        kit_draw_text_font(284, 232, black, game_settings.font_big, "Round %d/%d", direc_state.round_num,
                           direc_state.round_max);
        kit_draw_text_font(282, 230, yellow, game_settings.font_big, "Round %d/%d", direc_state.round_num,
                           direc_state.round_max);
    }
    if ((mode == direc::st || mode == direc::st_miss) && clear) {
        kit_draw_text_font(284, 232, black, game_settings.font_big, "残り %d", direc_state.stmode_count);
        kit_draw_text_font(282, 230, yellow, game_settings.font_big, "残り %d", direc_state.stmode_count);
    }
    if ((mode == direc::rounds || mode == direc::st || mode == direc::st_miss) && clear) {
        const uint32_t now = timeGetTime();
        // Unsigned subtraction keeps the test right across the clock's wrap: last 4294967000 and
        // now 200 give 496, so not yet.
        if (now - panel_state.round_blink_time >= 500u) {
            panel_state.round_blink_time = now;
            panel_state.round_blink += 1;
            // The phase alternates 0 and 1, so the sign is lit 500 ms and dark 500 ms. The time
            // only advances while this branch runs, so after the LCD clears the first check may
            // flip at once.
            if (panel_state.round_blink > 1) panel_state.round_blink = 0;
        }
        // The start sets the phase to 0, so the sign first lights 500 ms after the start's clock.
        if (panel_state.round_blink == 1) {
            kit_draw_text(644, 212, black, "右打ち→");
            kit_draw_text(642, 210, yellow, "右打ち→");
        }
    }
}

void draw_setsumei() {
    const int32_t step = panel_state.setsumei_step;
    // Any other value, 0 included, draws nothing, not even the box.
    if (step != 1 && step != 2) return;
    const uint32_t white = kit_get_color(255, 255, 255);
    kit_draw_box(332, 300, 732, 600, kit_get_color(0, 0, 0), 1);
    // The lend instruction is one line and returns before the strength lines.
    if (step == 2) {
        kit_draw_text(342, 320, white, "左下の「貸玉」ボタンを押してください");
        return;
    }
    kit_draw_text(342, 320, white, "右下の「ハンドル」をマウスでクリックし");
    kit_draw_text(342, 340, white, "打つ強さを選んでください。");
    kit_draw_text(342, 380, white, "上側をクリックすると強くなり");
    kit_draw_text(342, 400, white, "下側をクリックすると弱くなります。");
    kit_draw_text(342, 440, white, "スクロールボタンも使えます。");
}

void draw_handle() {
    const uint32_t black = kit_get_color(0, 0, 0);
    const uint32_t red = kit_get_color(255, 0, 0);
    // The handle's outline and a 4 px bar at handle_upper_y are drawn only when disp_mode is not
    // 0.
    if (game_settings.disp_mode != 0) {
        constexpr board::Circle h = board::handle;
        kit_draw_circle(h.x, h.y, h.r, red, 0, 1);
        kit_draw_box(board::handle_area.x1, board::handle_upper_y - 2, board::handle_area.x2, board::handle_upper_y + 2,
                     kit_get_color(80, 80, 80), 1);
    }
    // Only auto_mode exactly 1 counts as automatic.
    const bool automatic = game_settings.auto_mode == 1;
    if (automatic) {
        kit_draw_text(911, 906, black, "Auto");
        kit_draw_text(911, 926, black, "Mode");
        kit_draw_text(910, 905, red, "Auto");
        kit_draw_text(910, 925, red, "Mode");
    }
    // The black box blanks the strength's area. "%2d" pads one digit to two places.
    kit_draw_box(945, 815, 975, 840, black, 1);
    kit_draw_text(950, 820, automatic ? red : kit_get_color(255, 255, 255), "%2d", hassha_state.hassha_power);
}
