// Placeholder until this file is written: every operation fails harmlessly.
#include "platform/kit.h"
#include "platform/internal.h"
#include "platform/backend.h"

int kit_set_font_size(int) { return -1; }
int kit_set_font_thickness(int) { return -1; }
int CreateFontToHandle(const char*, int, int, int, int, int, int, int) { return -1; }
int kit_draw_text(int, int, uint32_t, const char*, ...) { return -1; }
int kit_draw_text_font(int, int, uint32_t, int, const char*, ...) { return -1; }

namespace kit_internal {
int draw_text_on(cairo_t*, int, int, uint32_t, const Font&, const char*) { return 0; }
void draw_console(cairo_surface_t*) {}
}  // namespace kit_internal
