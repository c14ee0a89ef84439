// The game start and the frame loop: the order in which every part of the machine runs and draws.
#include "shell/game_main.h"

#include "common/bgm_state.h"
#include "common/input_state.h"
#include "lcd/gimmick.h"
#include "lcd/lcd_pictures.h"
#include "lcd/reels.h"
#include "lcd/script_parser.h"
#include "lcd/script_state.h"
#include "machine/ball_table.h"
#include "machine/physics.h"
#include "machine/board.h"
#include "machine/board_geometry.h"
#include "machine/launcher.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "platform/keycodes.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "panels/counters.h"
#include "panels/history.h"
#include "panels/panel_state.h"
#include "panels/round_texts.h"
#include "shell/assets.h"
#include "shell/bgm.h"
#include "shell/game_flow.h"
#include "common/flow_records.h"
#include "shell/input.h"
#include "common/messages.h"
#include "common/settings.h"
#include "testmode/views.h"

namespace {

// Both canvases get the background picture, but only the first gets the nails. The draw target
// goes back to the kit's back buffer at the end, so the later drawing lands on the screen again.
void bake_board_canvases() {
    asset_canvas.board_screen = kit_make_canvas(1024, 1024, 0);
    kit_set_draw_target(asset_canvas.board_screen);
    kit_draw_picture(0, 0, asset_pic.pic_back, 1);
    draw_nail();
    asset_canvas.board_screen2 = kit_make_canvas(1024, 1024, 0);
    kit_set_draw_target(asset_canvas.board_screen2);
    kit_draw_picture(0, 0, asset_pic.pic_back, 1);
    kit_set_draw_target(kit_back_buffer);
}

}  // namespace

// Each draw covers the ones before it, so moving a call changes what is drawn over what.
// yaku_update runs among the draws, just before the board canvas.
void draw_play_display() {
    draw_ekisyo();
    draw_num();
    draw_round();
    yaku_update();
    draw_board_canvas_masked(asset_canvas.board_screen);
    draw_board_face();
    draw_tray_balls_masked();
    draw_handle();
    draw_horyu_lamp();
    draw_attacker_behind_balls();
    draw_balls_in_play();
    draw_dentyu();
    draw_start_pocket();
    draw_lower_frame();
    draw_attacker();
    draw_kashidama();
    draw_counter();
    draw_setsumei();
    draw_data();
}

void auto_play() {
    // The strength is kept unless hassha_f is set; then a new one is drawn once. For r from 0 to
    // 32767 the result is 40 plus the truncation of r / 32767 * 10.999: 0 gives 40, 16384 gives 45
    // and 32767 gives 50.
    int32_t strength = hassha_state.hassha_power;
    if (hassha_state.hassha_f == 1) {
        hassha_state.hassha_f = 0;
        const float r = static_cast<float>(sys::rand());
        strength = 40 + static_cast<int32_t>(r / 32767.0f * 10.999f);
    }
    // A full reserve queue (4 entries) stops shooting and sets hassha_f, so the first call after
    // the queue drops below 4 draws a fresh strength.
    if (horyu_queue.horyu_num1 >= 4) {
        strength = 0;
        hassha_state.hassha_f = 1;
    }
    // These two checks come last, so they override both cases above.
    if (direc_state.migiuchi_flag == 1) strength = 99;
    if (direc_state.direc_mode == direc::rounds) strength = 99;
    hassha_state.hassha_power = strength;

    const uint32_t now = timeGetTime();
    // The timer moves along while balls are held, so a lending comes 2000 ms after mochidama has
    // dropped to 0. The unsigned difference stays right across the clock's wrap.
    if (play_counters.mochidama > 0) {
        hassha_state.auto_kashidama_time = now;
    } else if (now - hassha_state.auto_kashidama_time >= 2000) {
        play_counters.toshigaku += 500;
        haraidashi_state.haraidashi_total += 125;
        hassha_state.auto_kashidama_time = now;
    }
}

void game_start() {
    hassha_state.hassha_power = 0;
    for (int i = 0; i < ball_slots; ++i) {
        ball_table.ball_state[i] = 0;
        ball_table.ball_bumped[i] = 0;
    }
    game_settings.fast_mode = 0;
    panel_state.setsumei_step = 2;
    game_settings.disp_mode = 0;
    game_settings.disp_page = 0;
    game_settings.grid_mode = 0;
    board_init_walls();
    game_settings.stage_dialog_f = 0;
    stage_load();
    bake_board_canvases();

    launcher_start_values();
    payout_start_values();
    attacker_start_values();
    game_flow_start_values();
    play_counters_start_values();

    // One clock reading for every timer of the start.
    const uint32_t clock = timeGetTime();
    launcher_start_timers(clock);
    payout_start_timer(clock);
    // The generator is never seeded: this drop is all that varies its sequence from run to run.
    const uint32_t drops = clock % 100 + 1;
    // Example: clock 12345 gives 12345 % 100 + 1 = 46 calls; the count is always from 1 to 100.
    for (uint32_t i = 0; i < drops; ++i) sys::rand();

    // The game flow and the attacker have theirs from before the clock.
    reels_start_values(clock);
    history_start_values();
    reserve_queues_start_values();
    gimmick_start_values(clock);
    interpreter_start_values();
    lcd_layers_start_values(clock);
    tulip_start_values(clock);
    bgm_start_values();
    panels_start_values(clock);
    input_start_values();

    game_settings.load_error_f = 0;
    // script_type_num is set before each script_load, so types 0 to 6 are loaded in turn. A
    // failure only sets the flag, so all seven are tried before the one report.
    for (int32_t t = 0; t <= 6; ++t) {
        script_state.script_type_num = t;
        if (script_load() != 0) game_settings.load_error_f = 1;
    }
    if (game_settings.load_error_f == 1) load_error_report();
    kit_console_clear();
    kit_clear_screen();
    // A test mode overrides the display chosen above: the overlay off, display 1 and grid mode 2.
    if (game_settings.test_mode != 0) {
        panel_state.setsumei_step = 0;
        game_settings.disp_mode = 1;
        game_settings.disp_page = 0;
        game_settings.grid_mode = 2;
    }
}

bool frame_pass() {
    if (game_settings.auto_mode == 1) auto_play();
    ball_launch();
    ball_payout();
    // Fast mode runs ten times as many ball movement sub-steps, 80 instead of 8, with a message
    // check after each one.
    const int sub_steps = game_settings.fast_mode != 0 ? 80 : 8;
    for (int i = 0; i < sub_steps; ++i) {
        ball_move();
        check_message();
    }
    // The game flow runs after the balls have moved, and the music after the flow, so a mode
    // change reaches bgm_update in the same frame.
    game_flow_step();
    check_message();
    bgm_update();
    check_message();
    dentyu_update();
    key_update();
    kit_set_background_color(0, 0, 0);
    // A disp_mode outside 0 to 2 is error 16.
    switch (game_settings.disp_mode) {
    case 0: draw_play_display(); break;
    case 1: draw_editor_view(); break;
    case 2: draw_check_view(); break;
    default: error_exit(16);
    }
    if (game_settings.disp_mode == 1) draw_editor_texts();
    kit_flip_screen();
    // The keys are read after the flip. ESC ends the loop before the mouse is read, and key_update
    // in the next frame works on these states.
    kit_get_key_states(input_state.key_buf);
    if (input_state.key_buf[kit_key::escape] == 1) return false;
    mouse_update();
    check_message();
    return true;
}

void game_main() {
    game_start();
    // Returns only when frame_pass reports ESC.
    while (frame_pass()) {}
}
