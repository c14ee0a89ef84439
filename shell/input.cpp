// The mouse and keyboard.
#include "shell/input.h"

#include "machine/board_geometry.h"
#include "machine/launcher.h"
#include "panels/panel_state.h"
#include "platform/keycodes.h"
#include "platform/kit.h"
#include "common/flow_records.h"
#include "common/settings.h"
#include "testmode/keys.h"

namespace {

// Screen areas, every bound included.
bool inside(const board::Rect& r) {
    // Both edges count: a point on x1, x2, y1 or y2 is inside.
    const int x = input_state.mouse_x, y = input_state.mouse_y;
    return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}
constexpr board::Rect handle = board::handle_area;
bool on_handle() { return inside(handle); }
// The handle is split at handle_upper_y. That row belongs to the upper part and the lower part
// starts one row below, so a click changes the strength only once.
bool on_handle_upper() { return inside({handle.x1, handle.y1, handle.x2, board::handle_upper_y}); }
bool on_handle_lower() { return inside({handle.x1, board::handle_upper_y + 1, handle.x2, handle.y2}); }
bool on_lend_button() { return inside(board::lend_button); }
bool on_lcd() { return inside(board::lcd_window); }

bool key_down(int code) { return input_state.key_buf[code] == 1; }

}  // namespace

void mouse_update() {
    input_state_t& in = input_state;
    kit_get_mouse_pos(&in.mouse_x, &in.mouse_y);
    in.mouse_button = kit_get_mouse_buttons();
    in.mouse_wheel = kit_get_wheel_notches(1);
    in.mouse_left_f = (in.mouse_button & 1) != 0 ? 1 : 0;
    in.mouse_right_f = (in.mouse_button & 2) != 0 ? 1 : 0;
    // A press is a frame in which the button is down and was up in the frame before. The old flags
    // are stored at the end, so holding a button acts only once.
    const bool left_press = in.mouse_left_f == 1 && in.mouse_left_old == 0;
    const bool right_press = in.mouse_right_f == 1 && in.mouse_right_old == 0;

    int32_t& power = hassha_state.hassha_power;
    if (left_press && on_handle_upper()) power += 1;
    if (left_press && on_handle_lower()) power -= 1;
    // The wheel works whenever the pointer is over the handle, whether a button is held or not.
    if (on_handle()) power += in.mouse_wheel;
    // A right press on the handle toggles automatic play between 0 and 1.
    if (right_press && on_handle()) game_settings.auto_mode = 1 - game_settings.auto_mode;
    // Every frame, so the overlay also goes when automatic play set the strength.
    if (power > 0) panel_state.setsumei_step = 0;
    // Clamped after every change of the frame: 99 plus 3 wheel notches gives 102, which is kept as
    // 99.
    if (power > 99) power = 99;
    if (power < 0) power = 0;

    // Automatic play lends without the 90000 limit; the button does not.
    if (left_press && play_counters.mochidama < 90000 && on_lend_button()) {
        play_counters.toshigaku += 500;
        haraidashi_state.haraidashi_total += 125;
        if (panel_state.setsumei_step == 2) panel_state.setsumei_step = 1;
    }
    // button_f is set only here and by Space.
    if (left_press && on_lcd()) in.button_f = 1;

    in.mouse_left_old = in.mouse_left_f;
    in.mouse_right_old = in.mouse_right_f;
}

void key_update() {
    input_state_t& in = input_state;
    if (in.key_lock == 1) {
        // A handled key acts once: the lock holds until a frame with nothing at all down.
        if (kit_any_input(7) == 0) in.key_lock = 0;
        return;
    }
    if (key_down(kit_key::f1)) {
        in.key_lock = 1;
        game_settings.disp_mode = 0;
        game_settings.disp_page = 0;
    }
    if (key_down(kit_key::enter)) {
        in.key_lock = 1;
        panel_state.rireki_disp_f = 1 - panel_state.rireki_disp_f;
    }
    if (key_down(kit_key::space)) {
        in.key_lock = 1;
        in.button_f = 1;
    }
    // Test keys are read only in a test mode, and never while the lock holds.
    if (game_settings.test_mode == 0) return;
    test_key_update();
}
