// kit_core.cpp: the kit's life (settings, start-up, shutdown), the frame flip, the waits, the text
// console and the input queries. It owns the shared KitState and picks the host backend; drawing, text,
// sound and loading live in their own files and are started and stopped from here.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/kit.h"

namespace kit_internal {

KitState kit;

Backend& backend() {
    // One instance of each host for the whole process: the tests start and stop the kit many times.
    static Backend* headless_host = make_headless_backend();
    static Backend* sdl_host = nullptr;
    if (headless::enabled()) return *headless_host;
    if (!sdl_host) sdl_host = make_sdl_backend();
    return *sdl_host;
}

}  // namespace kit_internal

using kit_internal::backend;
using kit_internal::kit;

namespace {

// The frame shown while the console holds text: the back buffer with the console drawn over it, so that
// the back buffer itself keeps the game's frame (kit_save_screen saves it without the console).
cairo_surface_t* console_frame = nullptr;

void free_console_frame() {
    if (console_frame) cairo_surface_destroy(console_frame);
    console_frame = nullptr;
}

cairo_surface_t* composite_console(cairo_surface_t* back) {
    int w = cairo_image_surface_get_width(back), h = cairo_image_surface_get_height(back);
    if (!console_frame || cairo_image_surface_get_width(console_frame) != w ||
        cairo_image_surface_get_height(console_frame) != h) {
        free_console_frame();
        console_frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(console_frame) != CAIRO_STATUS_SUCCESS) {
            free_console_frame();
            return back;
        }
    }
    cairo_surface_flush(back);
    cairo_t* cr = cairo_create(console_frame);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, back, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(console_frame);
    kit_internal::draw_console(console_frame);
    cairo_surface_flush(console_frame);
    return console_frame;
}

size_t console_capacity() { return static_cast<size_t>(std::max(1, kit.screen_h / 16)); }

void console_append(const char* text) {
    auto& lines = kit.console_lines;
    if (lines.empty()) lines.emplace_back();
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            lines.emplace_back();
        } else if (*p == '\t') {
            lines.back().append(4, ' ');
        } else if (*p != '\r') {
            lines.back().push_back(*p);
        }
        if (lines.size() > console_capacity()) lines.erase(lines.begin());
    }
}

// Resets what belongs to one run of the kit, keeping the settings made before kit_startup.
void reset_run_state() {
    kit.draw_target = kit_back_buffer;
    kit.background = 0;
    kit.console_lines.clear();
    kit.console_visible = false;
    std::memset(kit.keys, 0, sizeof kit.keys);
    kit.mouse_x = kit.mouse_y = 0;
    kit.mouse_buttons = 0;
    kit.wheel_accum = 0;
    kit.closed = false;
    kit.async_load = false;
    kit.sound_data_type = 0;
}

bool is_lock_key(int code) { return code == 0x3A || code == 0x70 || code == 0x94; }  // Caps, Kana, Kanji

}  // namespace

// ---- Settings ------------------------------------------------------------------------------------

int kit_set_log_file(int) { return 0; }

int kit_set_screen_mode(int w, int h, int depth, int rate_hz) {
    if (kit.started || w <= 0 || h <= 0 || w > 8192 || h > 8192) return -1;
    if (depth != 16 && depth != 32) return -1;
    kit.screen_w = w;
    kit.screen_h = h;
    kit.depth = depth;
    kit.rate_hz = rate_hz > 0 ? rate_hz : 60;
    return 0;
}

int ChangeWindowMode(int windowed) {
    if (kit.started) return -1;
    kit.windowed = windowed != 0;
    return 0;
}

int kit_set_window_title(const char* title) {
    if (kit.started || !title) return -1;
    kit.title = title;
    return 0;
}

int kit_set_renderer(int) { return 0; }
int kit_set_always_run(int) { return 0; }

// ---- Life ----------------------------------------------------------------------------------------

int kit_startup() {
    if (kit.started) return 0;
    reset_run_state();
    if (!backend().start()) return -1;
    if (!kit_internal::draw_startup()) {
        backend().stop();
        return -1;
    }
    kit.started = true;
    backend().set_cursor_visible(kit.cursor_visible);
    return 0;
}

int kit_shutdown() {
    if (!kit.started) return 0;
    kit_internal::loader_shutdown();
    kit_internal::sound_shutdown();
    kit_internal::handle_free_everything();
    kit_internal::draw_shutdown();
    free_console_frame();
    backend().stop();
    // Back to the settings of a fresh process; the console's last lines stay readable for the harness.
    std::vector<std::string> last_lines = std::move(kit.console_lines);
    kit = kit_internal::KitState{};
    kit.console_lines = std::move(last_lines);
    return 0;
}

int kit_process_messages() {
    if (kit.started) backend().pump();
    return kit.closed ? 1 : 0;
}

int kit_wait_ms(int ms) {
    if (!kit.started) return -1;
    if (ms > 0) {
        backend().sleep_ms(static_cast<uint32_t>(ms));
    } else {
        backend().pump();
    }
    return 0;
}

int kit_wait_key() {
    if (!kit.started || kit.closed) return 0;
    return backend().wait_key();
}

// ---- 3D settings ---------------------------------------------------------------------------------

int kit_set_use_zbuffer_3d(int) { return 0; }
int kit_set_write_zbuffer_3d(int) { return 0; }
int kit_set_back_culling(int) { return 0; }
int kit_delete_all_shaders() { return 0; }

// ---- Colours and the flip ------------------------------------------------------------------------

uint32_t kit_get_color(int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

int kit_flip_screen() {
    if (!kit.started) return -1;
    cairo_surface_t* frame = kit.back;
    if (frame && kit.console_visible && !kit.console_lines.empty()) frame = composite_console(frame);
    kit_internal::movies_frame_done();
    backend().present(frame);
    backend().pump();
    return kit.closed ? -1 : 0;
}

// ---- The console ---------------------------------------------------------------------------------

int kit_console_print(const char* fmt, ...) {
    if (!fmt) return -1;
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(ap2);
        return -1;
    }
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), fmt, ap2);
    va_end(ap2);
    text.resize(static_cast<size_t>(n));
    console_append(text.c_str());
    kit.console_visible = true;
    return 0;
}

int kit_console_clear() {
    kit.console_lines.clear();
    kit.console_visible = false;
    return 0;
}

// ---- Input ---------------------------------------------------------------------------------------

int kit_get_key_states(char* keys256) {
    if (!keys256) return -1;
    for (int i = 0; i < 256; ++i) keys256[i] = kit.keys[i] ? 1 : 0;
    return 0;
}

int kit_get_mouse_pos(int* x, int* y) {
    if (x) *x = kit.mouse_x;
    if (y) *y = kit.mouse_y;
    return 0;
}

int kit_get_mouse_buttons() { return kit.mouse_buttons; }

int kit_get_wheel_notches(int clear) {
    int notches = kit.wheel_accum / 120;  // toward zero: a part notch either way stays in the count
    if (clear) kit.wheel_accum -= notches * 120;
    return notches;
}

int kit_any_input(int kinds) {
    if (kinds & 1) {
        for (int i = 1; i < 256; ++i)
            if (kit.keys[i] && !is_lock_key(i)) return 1;
    }
    if ((kinds & 4) && kit.mouse_buttons) return 4;
    return 0;
}

int kit_set_cursor_visible(int on) {
    kit.cursor_visible = on != 0;
    if (kit.started) backend().set_cursor_visible(kit.cursor_visible);
    return 0;
}
