// host_mapping.cpp: the window hosts' mappings of view, mouse and keyboard, from the one key table.
#include "platform/host_mapping.h"

#include <algorithm>
#include <cstdint>

#include "platform/keycodes.h"

namespace kit_internal {

ViewRect fit_view(int win_w, int win_h, int screen_w, int screen_h) {
    ViewRect r;
    if (win_w <= 0 || win_h <= 0 || screen_w <= 0 || screen_h <= 0) return r;
    // The screen's proportions, as large as fits: full width when the window is relatively wider...
    int64_t w = win_w, h = static_cast<int64_t>(win_w) * screen_h / screen_w;
    if (h > win_h) {
        h = win_h;
        w = static_cast<int64_t>(win_h) * screen_w / screen_h;
    }
    r.w = static_cast<int>(std::max<int64_t>(w, 1));
    r.h = static_cast<int>(std::max<int64_t>(h, 1));
    r.x = (win_w - r.w) / 2;
    r.y = (win_h - r.h) / 2;
    return r;
}

namespace {
// Floor division, so that points left of or above the view map below 0 rather than onto pixel 0.
int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

void window_to_screen(const ViewRect& view, int screen_w, int screen_h, int wx, int wy, int* sx, int* sy) {
    if (view.w <= 0 || view.h <= 0) {
        *sx = wx;
        *sy = wy;
        return;
    }
    *sx = static_cast<int>(floor_div(static_cast<int64_t>(wx - view.x) * screen_w, view.w));
    *sy = static_cast<int>(floor_div(static_cast<int64_t>(wy - view.y) * screen_h, view.h));
}

// A switch: a scancode listed twice in the table does not compile.
int scancode_to_dik(int scancode) {
    switch (scancode) {
#define KIT_KEY_CASE(id, dik, usb, sdl, name, alias) \
    case usb: return dik;
        KIT_KEYS(KIT_KEY_CASE)
#undef KIT_KEY_CASE
    default: return 0;
    }
}

namespace {
// Nor does a DirectInput code listed twice.
constexpr int dik_listed(int dik) {
    switch (dik) {
#define KIT_KEY_CASE(id, dik, usb, sdl, name, alias) \
    case dik: return 1;
        KIT_KEYS(KIT_KEY_CASE)
#undef KIT_KEY_CASE
    default: return 0;
    }
}
static_assert(dik_listed(kit_key::escape) == 1);
}  // namespace

}  // namespace kit_internal
