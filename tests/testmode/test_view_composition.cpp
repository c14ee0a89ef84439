// The test views composed: each page of the editor and check views in a busy moment compared, pixel for
// pixel, with the frame that the page's drawings give when the test calls them itself in their order,
// from the same records at the same clock reading; the editor's texts are the test's own.
#include <gtest/gtest.h>

#include "common/asset_handles.h"
#include "common/settings.h"
#include "lcd/gimmick.h"
#include "lcd/lcd_pictures.h"
#include "lcd/reels.h"
#include "machine/board.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "panels/counters.h"
#include "panels/history.h"
#include "panels/panel_state.h"
#include "panels/round_texts.h"
#include "platform/kit.h"
#include "testmode/nail_editor.h"
#include "testmode/views.h"
#include "tests/support/board_scene.h"

namespace {

class ViewComposition : public scene::Composition {
protected:
    void SetUp() override {
        scene::Composition::SetUp();
        game_settings.test_mode = 1;
        game_settings.grid_mode = 2;
    }
};

uint32_t rgb(int r, int g, int b) { return kit_get_color(r, g, b); }

// Where the launcher puts a new ball: a blue disc of the ball's size.
void draw_launch_disc() { kit_draw_circle(160, 165, 11, rgb(0, 0, 255), 1, 1); }

// The editor view's drawings for the page in their order, then its texts.
void draw_editor_rows() {
    const bool page0 = game_settings.disp_page == 0;
    kit_clear_screen();
    if (page0) scene::draw_lcd_and_board(asset_canvas.board_screen2);
    draw_handle();
    draw_horyu_lamp();
    kit_draw_picture(610, 790, attacker_state.attacker_open != 0 ? asset_pic.pic_attack_c : asset_pic.pic_attack_a, 1);
    kit_draw_box(480, 870, 540, 945, rgb(255, 255, 255), 0);
    kit_draw_box(481, 871, 539, 944, rgb(0, 128, 0), 1);
    scene::draw_ball_pictures(1);
    if (page0) draw_dentyu();
    kit_draw_picture(464, 869, asset_pic.pic_heso, 1);
    kit_draw_picture(401, 1001, asset_pic.pic_wakushita, 1);
    draw_attacker();
    draw_kashidama();
    draw_counter();
    draw_launch_disc();
    draw_grid();
    draw_wall_check();
    draw_nail();
    draw_debug();
    draw_data();
    const uint32_t white = rgb(255, 255, 255);
    kit_draw_text(322, 240, white, "[K]通常釘、[J]見えない釘、[H]アタッカー釘");
    kit_draw_text(322, 260, white, "[L]釘消去、[C]全ての釘を消去");
    kit_draw_text(322, 280, white, "[F5]釘データロード、[F6]釘データセーブ");
    kit_draw_text(322, 300, white, "表示中の釘:%d", 4);  // the scene's four nails of the kinds shown
    kit_draw_text(864, 1004, white, "MOUSE:%d,%d", 127, 128);
}

void draw_editor_page() {
    draw_editor_view();
    draw_editor_texts();
}

// The check view's drawings for the page in their order.
void draw_check_rows() {
    const int32_t page = game_settings.disp_page;
    kit_clear_screen();
    if (page != 1) draw_mask_base();
    if (page == 0) return;
    draw_wall_check();
    draw_handle();
    draw_kashidama();
    draw_counter();
    draw_launch_disc();
    draw_debug();
}

TEST_F(ViewComposition, EachEditorPageIsItsDrawingsInOrderWithItsTexts) {
    struct Case {
        const char* what;
        int32_t page, history;
    };
    const Case cases[] = {
        {"page 0", 0, 0},
        {"page 0 with the history table", 0, 1},
        {"page 1", 1, 0},
        {"page 1 with the history table", 1, 1},
    };
    game_settings.disp_mode = 1;
    for (const Case& c : cases) {
        game_settings.disp_page = c.page;
        panel_state.rireki_disp_f = c.history;
        compare(c.what, draw_editor_page, draw_editor_rows);
    }
}

TEST_F(ViewComposition, EachCheckPageIsItsDrawingsInOrder) {
    game_settings.disp_mode = 2;
    panel_state.rireki_disp_f = 1;  // the history table belongs to the editor view alone
    for (int32_t page : {0, 1, 2}) {
        game_settings.disp_page = page;
        compare("page " + std::to_string(page), draw_check_view, draw_check_rows);
    }
}

}  // namespace
