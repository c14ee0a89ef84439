// The editor and check views, their test drawings, the editor's texts and the screen picture.
#include "testmode/views.h"

#include <cstring>

#include "common/asset_handles.h"
#include "common/flow_records.h"
#include "common/input_state.h"
#include "common/messages.h"
#include "common/settings.h"
#include "lcd/gimmick.h"
#include "lcd/lcd_pictures.h"
#include "lcd/reels.h"
#include "lcd/script_state.h"
#include "machine/ball_table.h"
#include "machine/board.h"
#include "machine/board_geometry.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "panels/counters.h"
#include "panels/history.h"
#include "panels/round_texts.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "testmode/nail_editor.h"

// GetSaveFileNameA returns 0 on a cancelled or failed dialog, and screen_save treats any 0 from
// this dialog as a cancel.
stage_dialog_fn screen_save_dialog = GetSaveFileNameA;

namespace {

// Each message blocks the frame loop for this long.
constexpr int message_ms = 2000;
// One filter pair and the empty text that ends the list; the literal adds the last zero.
constexpr char bmp_filter[] = "bmpファイル (*.bmp)\0*.bmp\0";
// The picture covers the screen but its last row and column.
constexpr int shot_size = 1023;

uint32_t rgb(int r, int g, int b) { return kit_get_color(r, g, b); }

// Where the launcher puts a new ball.
void draw_launch_point() {
    // A filled blue circle of a ball's radius.
    kit_draw_circle(board::launch_point.x, board::launch_point.y, board::ball_r, rgb(0, 0, 255), 1, 1);
}

// An outline with white outlines one pixel outside and one inside it.
void framed_box(int x1, int y1, int x2, int y2, uint32_t colour) {
    // For (10, 10)-(20, 20) the outer white box is (9, 9)-(21, 21) and the inner one (11, 11)-(19,
    // 19), framing the coloured outline on both sides.
    const uint32_t white = rgb(255, 255, 255);
    kit_draw_box(x1, y1, x2, y2, colour, 0);
    kit_draw_box(x1 - 1, y1 - 1, x2 + 1, y2 + 1, white, 0);
    kit_draw_box(x1 + 1, y1 + 1, x2 - 1, y2 - 1, white, 0);
}

// The lend panel's area, left out of the silhouette and outlined in the check view.
constexpr board::Rect lend_panel = {53, 916, 183, 955};

// Page 1 of the check view, and the second half of page 2.
void draw_check_details() {
    // Nothing here clears the screen, so on page 2 these outlines lie over the silhouette drawn
    // just before.
    draw_wall_check();
    draw_handle();
    draw_kashidama();
    draw_counter();
    draw_launch_point();
    draw_debug();
}

// The stage save's title: a screen picture is asked for with the same words.
constexpr const char* save_title = "保存するステージファイルを選択してください";

}  // namespace

void draw_editor_view() {
    // Page 1 skips the LCD, reel, round-text, gimmick, board-picture, tray and tulip layers, so
    // the moving parts, walls and nails show on black.
    const bool page0 = game_settings.disp_page == 0;
    kit_clear_screen();
    if (page0) {
        draw_ekisyo();
        draw_num();
        draw_round();
        yaku_update();
        draw_board_canvas_masked(asset_canvas.board_screen2);
        draw_board_face();
        draw_tray_balls_masked();
    }
    draw_handle();
    draw_horyu_lamp();
    draw_attacker_behind_balls();
    const board::Rect& heso = board::start_pocket;
    // The start pocket is shown as a white outline with a green fill one pixel inside it.
    kit_draw_box(heso.x1, heso.y1, heso.x2, heso.y2, rgb(255, 255, 255), 0);
    kit_draw_box(heso.x1 + 1, heso.y1 + 1, heso.x2 - 1, heso.y2 - 1, rgb(0, 128, 0), 1);
    draw_balls_in_play();
    if (page0) draw_dentyu();
    draw_start_pocket();
    draw_lower_frame();
    draw_attacker();
    draw_kashidama();
    draw_counter();
    draw_launch_point();
    // The grid, walls, nails and debug values come after the board's layers, so none of those
    // layers covers them.
    draw_grid();
    draw_wall_check();
    draw_nail();
    draw_debug();
    draw_data();
}

void draw_editor_texts() {
    const uint32_t white = rgb(255, 255, 255);
    // The line height follows the screen's width, in single precision.
    const int s = static_cast<int>(static_cast<float>(game_settings.screen_w) / 1024.0f * 20.0f);
    kit_draw_text(322, 240, white, "[K]通常釘、[J]見えない釘、[H]アタッカー釘");
    kit_draw_text(322, 240 + s, white, "[L]釘消去、[C]全ての釘を消去");
    kit_draw_text(322, 240 + 2 * s, white, "[F5]釘データロード、[F6]釘データセーブ");
    kit_draw_text(322, 240 + 3 * s, white, "表示中の釘:%d", nail_table.nail_disp_num);
    kit_draw_text(game_settings.screen_w - 8 * s, game_settings.screen_h - s, white, "MOUSE:%d,%d", input_state.mouse_x,
                  input_state.mouse_y);
}

void draw_check_view() {
    kit_clear_screen();
    // Any other page leaves only the cleared screen.
    switch (game_settings.disp_page) {
    case 0: draw_mask_base(); break;
    case 1: draw_check_details(); break;
    case 2:
        draw_mask_base();
        draw_check_details();
        break;
    default: break;
    }
}

void draw_wall_check() {
    const uint32_t red = rgb(255, 0, 0), white = rgb(255, 255, 255);
    for (int i = 0; i < wall_slots; ++i) {
        const int r = wall_table.wall_r[i];
        // A radius of 0 or less marks a free wall slot; the white circles at r - 1 and r + 1 frame
        // the red one.
        if (r <= 0) continue;
        const int x = wall_table.wall_x[i], y = wall_table.wall_y[i];
        kit_draw_circle(x, y, r, red, 0, 1);
        kit_draw_circle(x, y, r - 1, white, 0, 1);
        kit_draw_circle(x, y, r + 1, white, 0, 1);
    }
    for (int i = 0; i < gate_slots; ++i) {
        // A negative speed marks a gate slot not in use.
        if (gate_table.gate_speed[i] < 0.0f) continue;
        framed_box(gate_table.gate_x1[i], gate_table.gate_y1[i], gate_table.gate_x2[i], gate_table.gate_y2[i],
                   rgb(0, 0, 255));
    }
    const board::Rect& lcd = board::lcd_window;
    kit_draw_box(lcd.x1, lcd.y1, lcd.x2, lcd.y2, white, 0);
    kit_draw_box(lend_panel.x1, lend_panel.y1, lend_panel.x2, lend_panel.y2, red, 0);
}

void draw_mask_base() {
    const uint32_t black = rgb(0, 0, 0), white = rgb(255, 255, 255);
    const board::Circle& frame = board::walls[1];
    const board::Circle& corner = board::walls[3];
    const board::Rect& lcd = board::lcd_window;
    // The order matters: the black boxes above and below the LCD window cut the white frame
    // circle, the corner circle is painted white after them, and the lend panel is blacked last so
    // it stays black even inside a white circle.
    kit_draw_box(0, 0, 1023, 1023, black, 1);
    kit_draw_circle(frame.x, frame.y, frame.r, white, 1, 1);
    kit_draw_box(lcd.x1, 0, lcd.x2, lcd.y1, black, 1);
    kit_draw_box(lcd.x1, lcd.y2, lcd.x2, 1023, black, 1);
    kit_draw_circle(corner.x, corner.y, corner.r, white, 1, 1);
    kit_draw_box(lend_panel.x1, lend_panel.y1, lend_panel.x2, lend_panel.y2, black, 1);
}

void draw_debug() {
    if (game_settings.disp_mode == 0) return;
    const uint32_t red = rgb(255, 0, 0);
    const struct {
        const char* format;
        int32_t value;
    } lines[] = {
        {"script_sound_f:%d", script_state.script_sound_f},
        {"script_shinkou:%d", script_state.script_shinkou},
        {"horyu_num1:%d", horyu_queue.horyu_num1},
        {"horyu_num2:%d", horyu_queue.horyu_num2},
        {"dentyu_num1:%d", dentyu_queue.dentyu_num1},
        {"num_mokuhyo[2]:%d", num_reel.num_mokuhyo[2]},
        {"num_mokuhyo[1]:%d", num_reel.num_mokuhyo[1]},
        {"num_mokuhyo[0]:%d", num_reel.num_mokuhyo[0]},
        {"stmode_count:%d", direc_state.stmode_count},
        {"direc_mode:%d", direc_state.direc_mode},
        {"script_type_num:%d", script_state.script_type_num},
        {"script_blocknum:%d", script_state.script_blocknum},
    };
    int y = 0;
    for (const auto& line : lines) {
        kit_draw_text(10, y, red, line.format, line.value);
        y += 20;
    }
}

void screen_save() {
    // The name is emptied before the dialog opens; whatever name file_buffers.file_name holds
    // afterwards is the file the screen is saved to.
    file_buffers.file_name[0] = '\0';
    set_dialog_folder("\\user_stage");
    // OFN_OVERWRITEPROMPT asks before replacing a file, and OFN_NOCHANGEDIR keeps the process's
    // current folder from following the folder the user picks.
    OPENFILENAMEA ofn = file_dialog_record(bmp_filter, "bmp", save_title, OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR);
    if (screen_save_dialog(&ofn) == 0) {
        disp_message("Canceled");
        // After the wait it returns without saving anything.
        kit_wait_ms(message_ms);
        return;
    }
    // The saved rectangle runs from (0, 0) to (1023, 1023).
    kit_save_screen(0, 0, shot_size, shot_size, file_buffers.file_name, 0, 80, 1, -1);
    disp_message("DATA SAVE OK");
    kit_wait_ms(message_ms);
}
