// Placeholder until this file is written: every operation fails harmlessly.
#include "platform/kit.h"
#include "platform/internal.h"
#include "platform/backend.h"

int kit_set_log_file(int) { return -1; }
int kit_set_screen_mode(int, int, int, int) { return -1; }
int ChangeWindowMode(int) { return -1; }
int kit_set_window_title(const char*) { return -1; }
int kit_set_renderer(int) { return -1; }
int kit_set_always_run(int) { return -1; }
int kit_startup() { return -1; }
int kit_shutdown() { return -1; }
int kit_process_messages() { return -1; }
int kit_wait_ms(int) { return -1; }
int kit_wait_key() { return -1; }
int kit_set_use_zbuffer_3d(int) { return -1; }
int kit_set_write_zbuffer_3d(int) { return -1; }
int kit_set_back_culling(int) { return -1; }
int kit_delete_all_shaders() { return -1; }
uint32_t kit_get_color(int, int, int) { return 0; }
int kit_flip_screen() { return -1; }
int kit_console_print(const char*, ...) { return -1; }
int kit_console_clear() { return -1; }
int kit_get_key_states(char*) { return -1; }
int kit_get_mouse_pos(int*, int*) { return -1; }
int kit_get_mouse_buttons() { return -1; }
int kit_get_wheel_notches(int) { return -1; }
int kit_any_input(int) { return -1; }
int kit_set_cursor_visible(int) { return -1; }

namespace kit_internal {
KitState kit;
Backend& backend() { static Backend* b = nullptr; return *b; }
}  // namespace kit_internal
