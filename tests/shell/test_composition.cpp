// The play display composed: a busy frame compared, pixel for pixel, with the frame that its drawings
// give when the test calls them itself in their order, from the same records at the same clock reading.
#include <gtest/gtest.h>

#include "common/asset_handles.h"
#include "lcd/gimmick.h"
#include "lcd/lcd_pictures.h"
#include "lcd/reels.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "panels/counters.h"
#include "panels/history.h"
#include "panels/panel_state.h"
#include "panels/round_texts.h"
#include "platform/kit.h"
#include "shell/game_main.h"
#include "tests/support/board_scene.h"

namespace {

using PlayComposition = scene::Composition;

// The play display's drawings in their order; the pictures that it places itself at their places, with
// the masking of the board canvas and the tray balls.
void draw_rows() {
    scene::draw_lcd_and_board(asset_canvas.board_screen);
    draw_handle();
    draw_horyu_lamp();
    kit_draw_picture(610, 790, attacker_state.attacker_open != 0 ? asset_pic.pic_attack_c : asset_pic.pic_attack_a, 1);
    scene::draw_ball_pictures(1);
    draw_dentyu();
    kit_draw_picture(464, 869, asset_pic.pic_heso, 1);
    kit_draw_picture(401, 1001, asset_pic.pic_wakushita, 1);
    draw_attacker();
    draw_kashidama();
    draw_counter();
    draw_setsumei();
    draw_data();
}

TEST_F(PlayComposition, TheFrameIsItsDrawingsInOrder) {
    struct Case {
        const char* what;
        int32_t history, attacker_open;
    };
    const Case cases[] = {
        {"history hidden, attacker open", 0, 1},
        {"history hidden, attacker closed", 0, 0},
        {"history shown over everything", 1, 1},
    };
    for (const Case& c : cases) {
        panel_state.rireki_disp_f = c.history;
        attacker_state.attacker_open = c.attacker_open;
        // The play display does not clear the screen: both frames start from the same leftovers.
        compare(c.what, draw_play_display, draw_rows);
    }
}

}  // namespace
