// The kit's own scene: a WinMain that exercises the window, drawing, text, the console and input until
// ESC (exit 0) or a closed window (exit 90). The programs and the harness run it until the game's own
// start-up replaces it.
#include <cstdint>
#include <cstdlib>

#include "platform/keycodes.h"
#include "platform/kit.h"
#include "platform/win32.h"

extern int32_t build_fullscreen_f;
extern int32_t build_test_mode;

int WinMain() {
    kit_set_log_file(0);
    kit_set_screen_mode(1024, 1024, 16, 60);
    if (!build_fullscreen_f) ChangeWindowMode(1);
    kit_set_window_title("ZENTORA-MAX Ver 1.1");
    if (kit_startup() == -1) std::exit(3);
    kit_set_draw_target(kit_back_buffer);
    kit_console_print("kit scene: test mode %d, clock %u\n", static_cast<int>(build_test_mode),
                      static_cast<unsigned>(timeGetTime()));
    char keys[256] = {};
    bool space_was_down = false;
    for (int frame = 0;; ++frame) {
        if (kit_process_messages() != 0) std::exit(90);
        kit_set_background_color(0, 0, 0);
        kit_clear_screen();
        kit_draw_box(100, 100, 924, 924, kit_get_color(0, 64, 128), 1);
        kit_draw_circle(512, 512, 100 + frame % 100, kit_get_color(255, 255, 0), 0);
        kit_draw_text(120, 120, kit_get_color(255, 255, 255), "ZENTORA-MAX Ver 1.1  frame %d", frame);
        int mx = 0, my = 0;
        kit_get_mouse_pos(&mx, &my);
        kit_draw_circle(mx, my, 11, kit_get_color(200, 200, 200), 1);
        kit_flip_screen();
        kit_get_key_states(keys);
        if (keys[kit_key::escape]) std::exit(0);
        // Space writes a console line, F1 clears the console: the console is seen over the frame.
        if (keys[kit_key::space] && !space_was_down) kit_console_print("space at frame %d\n", frame);
        space_was_down = keys[kit_key::space] != 0;
        if (keys[kit_key::f1]) kit_console_clear();
    }
}
