// The kit's own scene: a WinMain that exercises the window, drawing, text and input until ESC.
#include "platform/kit.h"

#include <cstdint>
#include <cstdlib>

extern int32_t build_fullscreen_f;

int WinMain() {
    kit_set_log_file(0);
    kit_set_screen_mode(1024, 1024, 16, 60);
    if (!build_fullscreen_f) ChangeWindowMode(1);
    kit_set_window_title("ZENTORA-MAX Ver 1.1");
    if (kit_startup() == -1) std::exit(3);
    kit_set_draw_target(kit_back_buffer);
    char keys[256];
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
        if (keys[0x01]) std::exit(0);
    }
}
