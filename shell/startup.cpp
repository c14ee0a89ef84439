// The start-up order, the title and the end after ESC.
#include "shell/startup.h"

#include <cstdlib>

#include "platform/kit.h"
#include "platform/win32.h"
#include "shell/assets.h"
#include "shell/game_main.h"
#include "shell/input.h"
#include "common/messages.h"
#include "common/settings.h"

namespace {

// The maker's line under the title.
constexpr const char* maker_line = "Koru Machine Works  2026";

void show_title() {
    for (int i = 0; i < 256; ++i) {
        uint32_t colour = kit_get_color(i, 255 - i, 255);
        kit_draw_text_font(350, 400, colour, game_settings.font_big, "ZENTORA-MAX Ver 1.1");
        kit_draw_text_font(300, 450, colour, game_settings.font_big, "%s", maker_line);
        kit_flip_screen();
        kit_wait_ms(10);
    }
}

// Shown instead of the title in a developer build; it blocks for 1.5 s.
void show_test_notice() {
    kit_draw_text_font(450, 450, kit_get_color(255, 0, 0), game_settings.font_big, "TEST MODE");
    kit_flip_screen();
    kit_wait_ms(1500);
}

}  // namespace

void dx_setup() {
    game_settings.screen_w = 1024;
    game_settings.screen_h = 1024;
    kit_set_log_file(0);
    // A 1024x1024 screen at 16 bits a pixel and 60 Hz; the mode, window and renderer settings all
    // come before kit_startup, and a -1 from it ends the process with code 3.
    kit_set_screen_mode(game_settings.screen_w, game_settings.screen_h, 16, 60);
    if (game_settings.fullscreen_f == 0) ChangeWindowMode(1);
    kit_set_window_title("ZENTORA-MAX Ver 1.1");
    kit_set_renderer(2);
    if (kit_startup() == -1) std::exit(3);
    kit_set_draw_target(kit_back_buffer);
    kit_set_use_zbuffer_3d(1);
    kit_set_write_zbuffer_3d(1);
    kit_set_back_culling(0);
    kit_console_clear();
    kit_set_background_color(0, 0, 0);
    kit_clear_screen();
}

void start_up() {
    // The build values are copied first because dx_setup reads fullscreen_f.
    game_settings.test_mode = build_test_mode;
    game_settings.fullscreen_f = build_fullscreen_f;
    game_settings.auto_mode = 0;
    game_settings.color_white = static_cast<int32_t>(kit_get_color(255, 255, 255));

    // GetCurrentDirectoryA returns 0 when it fails, which ends the process with code 1.
    if (GetCurrentDirectoryA(260, file_buffers.current_dir) == 0) std::exit(1);

    dx_setup();
    if (kit_set_always_run(1) == -1) error_exit(1);

    // With the 1024-pixel width the scale is 1.0, giving a base font of 20 and a big font of 32.
    const float scale = static_cast<float>(game_settings.screen_w) / 1024.0f;
    kit_set_font_size(static_cast<int>(scale * 20.0f));
    kit_set_font_thickness(3);
    game_settings.font_big = CreateFontToHandle(nullptr, static_cast<int>(scale * 32.0f), -1, -1, -1, -1, 0, -1);

    kit_set_background_color(0, 0, 0);
    kit_clear_screen();
    kit_console_clear();
    if (kit_set_cursor_visible(1) == -1) error_exit(2);

    kit_get_mouse_pos(&input_state.mouse_x, &input_state.mouse_y);
    input_state.mouse_wheel = kit_get_wheel_notches(1);
    input_state.mouse_left_f = input_state.mouse_left_old = 0;
    input_state.mouse_right_f = input_state.mouse_right_old = 0;
    // The keyboard starts locked, so a key still down at start does nothing until a frame with
    // nothing down.
    input_state.key_lock = 1;
    check_message();

    load_assets();
    check_message();
}

int WinMain() {
    start_up();
    if (game_settings.test_mode == 0) show_title();
    else show_test_notice();

    game_main();

    release_sequence();
    std::exit(0);
}
