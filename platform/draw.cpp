// Placeholder until this file is written: every operation fails harmlessly.
#include "platform/kit.h"
#include "platform/internal.h"
#include "platform/backend.h"

int kit_set_background_color(int, int, int) { return -1; }
int kit_clear_screen() { return -1; }
int kit_set_draw_target(int) { return -1; }
int kit_save_screen(int, int, int, int, const char*, int, int, int, int) { return -1; }
int kit_draw_picture(int, int, int, int) { return -1; }
int kit_draw_picture_part(int, int, int, int, int, int, int, int, int) { return -1; }
int kit_draw_picture_stretched(int, int, int, int, int, int) { return -1; }
int kit_draw_picture_mirrored(int, int, int, int) { return -1; }
int kit_draw_picture_rotated(int, int, int, int, double, double, int, int, int) { return -1; }
int kit_blend_pictures(int, int, int, int, int) { return -1; }
int kit_draw_box(int, int, int, int, uint32_t, int) { return -1; }
int kit_draw_circle(int, int, int, uint32_t, int, int) { return -1; }
int kit_draw_oval(int, int, int, int, uint32_t, int, int) { return -1; }
int kit_draw_line(int, int, int, int, uint32_t, int) { return -1; }
int kit_draw_pixel(int, int, uint32_t) { return -1; }

namespace kit_internal {
cairo_t* target_context() { return nullptr; }
void target_touched() {}
cairo_surface_t* picture_source(Picture&, bool) { return nullptr; }
}  // namespace kit_internal
