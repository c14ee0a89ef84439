// The nail editor: adding and deleting nails at the pointer, and the grid they snap to.
#include "testmode/nail_editor.h"

#include <cstdlib>

#include "common/input_state.h"
#include "common/settings.h"
#include "machine/board.h"
#include "platform/kit.h"

namespace {

// The editor leaves the last slot to stage files, which may fill all 250.
constexpr int editor_slots = nail_slots - 1;
constexpr int delete_reach = 20;
constexpr int grid_origin = 10;
constexpr int grid_end = 1024;  // dots lie below it
constexpr int centre_line_x = 510;

int32_t snapped(int32_t v) {
    switch (game_settings.grid_mode) {
    case 1: return (v + 2) / 5 * 5;
    case 2: return (v + 5) / 10 * 10;
    default: return v;
    }
}

// |a - b| without overflow for any stored nail position.
int64_t distance(int32_t a, int32_t b) { return std::llabs(static_cast<int64_t>(a) - b); }

}  // namespace

void nail_add(int32_t kind) {
    int slot = 0;
    while (slot < nail_slots && nail_table.nail_kind[slot] != 0) ++slot;
    if (slot >= editor_slots) return;
    nail_table.nail_kind[slot] = kind;
    nail_table.nail_x[slot] = static_cast<float>(snapped(input_state.mouse_x));
    nail_table.nail_y[slot] = static_cast<float>(snapped(input_state.mouse_y));
}

void nail_delete() {
    int best = -1;
    int64_t bx = delete_reach, by = delete_reach;
    for (int i = 0; i < nail_slots; ++i) {
        if (nail_table.nail_kind[i] == 0) continue;
        const int64_t dx = distance(input_state.mouse_x, board_pixel(nail_table.nail_x[i]));
        const int64_t dy = distance(input_state.mouse_y, board_pixel(nail_table.nail_y[i]));
        if (dx <= bx && dy <= by) {
            best = i;
            bx = dx;
            by = dy;
        }
    }
    if (best >= 0) nail_table.nail_kind[best] = 0;
}

void draw_grid() {
    int step = 0;
    if (game_settings.grid_mode == 1) step = 5;
    else if (game_settings.grid_mode == 2) step = 10;
    else return;
    const uint32_t grey = kit_get_color(128, 128, 128);
    for (int y = grid_origin; y < grid_end; y += step)
        for (int x = grid_origin; x < grid_end; x += step) kit_draw_pixel(x, y, grey);
    kit_draw_line(centre_line_x, 0, centre_line_x, 1023, kit_get_color(64, 64, 64), 1);
}
