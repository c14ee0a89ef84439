// backend.h: the host the kit runs on: a real SDL2 window, or the headless host of the tests and the
// replay harness. The kit core talks only to this interface.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace kit_internal {

struct Backend {
    virtual ~Backend() = default;
    // Opens the window (or nothing, headless) for kit.screen_w x kit.screen_h, kit.windowed, kit.title;
    // starts the audio device pulling mixer_render. false when the host cannot start.
    virtual bool start() = 0;
    virtual void stop() = 0;
    // Handles pending events: updates kit.keys, kit.mouse_*, kit.wheel_accum, kit.closed.
    virtual void pump() = 0;
    // Shows the frame and waits for the next 60 Hz tick (vsync where the display runs at 60 Hz).
    virtual void present(cairo_surface_t* frame) = 0;
    virtual uint32_t now_ms() = 0;
    // Waits ms milliseconds, handling events meanwhile.
    virtual void sleep_ms(uint32_t ms) = 0;
    virtual void set_cursor_visible(bool on) = 0;
    // kit_wait_key: waits until every input is released, then for a key or mouse button press, handling
    // events meanwhile. The pressed key's DirectInput code, 0 for a button; 0 at once once kit.closed.
    virtual int wait_key() = 0;
    // Blocks the audio thread while the kit changes what the mixer reads (no-op headless).
    virtual void audio_lock() = 0;
    virtual void audio_unlock() = 0;
};

// Where the screen lands in a window or display of win_w x win_h pixels: the largest centred rectangle
// of the screen's proportions (letterboxed). Empty (w or h 0) for an empty window.
struct ViewRect { int x = 0, y = 0, w = 0, h = 0; };
ViewRect fit_view(int win_w, int win_h, int screen_w, int screen_h);
// A window pixel to the screen pixel shown there through view; points on the bars fall outside the screen.
void window_to_screen(const ViewRect& view, int screen_w, int screen_h, int wx, int wy, int* sx, int* sy);
// The DirectInput code for an SDL scancode (its USB usage number), or 0 for a key the game has no code for.
int scancode_to_dik(int scancode);

// The active host: headless when headless::enable() was called before kit_startup, else SDL.
Backend& backend();
Backend* make_sdl_backend();
Backend* make_headless_backend();

}  // namespace kit_internal
