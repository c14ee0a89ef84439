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
    // The host's millisecond clock, what timeGetTime returns: steady, wrapping at 2^32.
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
    // Frames without any input after which a file dialog gives up as cancelled, for a host with nobody at
    // the keyboard; 0: a dialog waits as long as it takes.
    virtual int dialog_idle_frames() const { return 0; }
};

// The active host: headless when headless::enable() was called before kit_startup, else SDL.
Backend& backend();
Backend* make_sdl_backend();
Backend* make_headless_backend();

}  // namespace kit_internal
