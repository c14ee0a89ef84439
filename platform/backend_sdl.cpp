// backend_sdl.cpp: the real host: an SDL2 window (or the whole display, letterboxed) showing the
// 1024x1024 screen through a streaming texture, SDL events turned into the kit's DirectInput key codes
// and screen-pixel mouse coordinates, 60 Hz pacing, and the audio device pulling the kit's mixer.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/backend.h"
#include "platform/host_mapping.h"
#include "platform/internal.h"
#include "platform/keycodes.h"
#include "platform/kit.h"

namespace kit_internal {

// The key table's scancodes are SDL's.
#define KIT_KEY_SDL_CHECK(id, dik, usb, sdl, name, alias) \
    static_assert(SDL_SCANCODE_##sdl == usb, "the usage number of SDL_SCANCODE_" #sdl);
KIT_KEYS(KIT_KEY_SDL_CHECK)
#undef KIT_KEY_SDL_CHECK

namespace {

void audio_callback(void*, Uint8* stream, int len) {
    mixer_render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

using steady = std::chrono::steady_clock;

class SdlBackend final : public Backend {
public:
    // A start that fails says why on stderr (the game's own console stays silent), so that whoever finds
    // exit code 3 knows which display was missing or what refused the window.
    bool start() override {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            start_failed("SDL_Init");
            return false;
        }
        // Without a display SDL falls back to a window nobody can see; that is no start unless asked for.
        if (invisible_driver(SDL_GetCurrentVideoDriver()) && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
            SDL_Quit();
            no_display_found();
            return false;
        }
        if (!open_window()) {
            close_video();
            return false;
        }
        open_audio();
        std::fill(std::begin(release_held_), std::end(release_held_), false);
        std::fill(std::begin(pressed_now_), std::end(pressed_now_), false);
        std::fill(std::begin(key_down_at_), std::end(key_down_at_), 0);
        std::fill(std::begin(button_down_at_), std::end(button_down_at_), 0);
        buttons_release_held_ = 0;
        presents_ = 0;
        pumps_since_present_ = 0;
        next_frame_ = steady::now();
        fast_frames_ = 0;
        started_ = true;
        return true;
    }

    void stop() override {
        if (!started_) return;
        if (audio_) SDL_CloseAudioDevice(audio_);
        audio_ = 0;
        close_video();
        started_ = false;
    }

    void pump() override { pump_events(false); }

    // A key or button must be seen down by a read of the input however quickly it was released: a tap
    // typed by a tool arrives as a press and a release together, possibly between two message checks of
    // one frame. The frame loop reads after the first pump that follows a present, the dialogs after the
    // second, so a release within about a frame of its press waits for the second pump after the next
    // present. Inside the kit's own waits, which present nothing, a release waits one pump only.
    bool may_release(uint64_t down_at, bool pressed_this_pump, bool waiting) const {
        if (pressed_this_pump) return false;
        if (waiting || presents_ >= down_at + 2) return true;
        return presents_ == down_at + 1 && pumps_since_present_ >= 2;
    }

    void pump_events(bool waiting) {
        if (!started_) return;
        ++pumps_since_present_;
        for (int i = 0; i < 256; ++i) {
            pressed_now_[i] = false;
            if (release_held_[i] && may_release(key_down_at_[i], false, waiting)) {
                kit.keys[i] = 0;
                release_held_[i] = false;
            }
        }
        for (int b = 0; b < 3; ++b) {
            const int bit = 1 << b;
            if ((buttons_release_held_ & bit) && may_release(button_down_at_[b], false, waiting)) {
                kit.mouse_buttons &= ~bit;
                buttons_release_held_ &= ~bit;
            }
        }
        int buttons_pressed_now = 0;

        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
            case SDL_QUIT: kit.closed = true; break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) kit.closed = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                int dik = scancode_to_dik(ev.key.keysym.scancode);
                if (dik <= 0) break;
                if (ev.type == SDL_KEYDOWN) {
                    if (ev.key.repeat) break;  // still the same press
                    kit.keys[dik] = 1;
                    pressed_now_[dik] = true;
                    release_held_[dik] = false;
                    key_down_at_[dik] = presents_;
                } else if (may_release(key_down_at_[dik], pressed_now_[dik], waiting)) {
                    kit.keys[dik] = 0;
                } else {
                    release_held_[dik] = true;
                }
                break;
            }
            case SDL_MOUSEMOTION: map_mouse(ev.motion.x, ev.motion.y); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int index = ev.button.button == SDL_BUTTON_LEFT     ? 0
                                  : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                                  : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : -1;
                map_mouse(ev.button.x, ev.button.y);
                if (index < 0) break;
                const int bit = 1 << index;
                if (ev.type == SDL_MOUSEBUTTONDOWN) {
                    kit.mouse_buttons |= bit;
                    buttons_pressed_now |= bit;
                    buttons_release_held_ &= ~bit;
                    button_down_at_[index] = presents_;
                } else if (may_release(button_down_at_[index], (buttons_pressed_now & bit) != 0, waiting)) {
                    kit.mouse_buttons &= ~bit;
                } else {
                    buttons_release_held_ |= bit;
                }
                break;
            }
            case SDL_MOUSEWHEEL: {
#if SDL_VERSION_ATLEAST(2, 0, 18)
                float y = ev.wheel.preciseY;
#else
                float y = static_cast<float>(ev.wheel.y);
#endif
                if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                kit.wheel_accum += static_cast<int>(y * 120.0f);
                break;
            }
            default: break;
            }
        }
    }

    void present(cairo_surface_t* frame) override {
        if (!started_) return;
        if (frame) {
            cairo_surface_flush(frame);
            int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
            if (!texture_ || w != tex_w_ || h != tex_h_) make_texture(w, h);
            if (texture_)
                SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(frame),
                                  cairo_image_surface_get_stride(frame));
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (texture_) {
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(renderer_, &ow, &oh);
            ViewRect v = fit_view(ow, oh, tex_w_, tex_h_);
            SDL_Rect dst{v.x, v.y, v.w, v.h};
            SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        }
        SDL_RenderPresent(renderer_);
        pace();
        ++presents_;
        pumps_since_present_ = 0;
    }

    uint32_t now_ms() override {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(steady::now().time_since_epoch());
        return static_cast<uint32_t>(static_cast<uint64_t>(ms.count()));
    }

    void sleep_ms(uint32_t ms) override {
        steady::time_point end = steady::now() + std::chrono::milliseconds(ms);
        for (;;) {
            pump_events(true);
            if (kit.closed) return;
            steady::time_point now = steady::now();
            if (now >= end) return;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
            SDL_Delay(static_cast<Uint32>(std::clamp<long long>(left, 1, 5)));
        }
    }

    void set_cursor_visible(bool on) override {
        if (started_) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
    }

    int wait_key() override {
        for (;;) {
            pump_events(true);
            if (kit.closed) return 0;
            if (kit_any_input(7) == 0) break;
            SDL_Delay(10);
        }
        for (;;) {
            pump_events(true);
            if (kit.closed) return 0;
            for (int i = 1; i < 256; ++i)
                if (kit.keys[i] && i != kit_key::capital && i != kit_key::kana && i != kit_key::kanji) return i;
            if (kit.mouse_buttons) return 0;
            SDL_Delay(10);
        }
    }

    void audio_lock() override {
        if (audio_) SDL_LockAudioDevice(audio_);
    }
    void audio_unlock() override {
        if (audio_) SDL_UnlockAudioDevice(audio_);
    }

private:
    bool open_window() {
        int sw = kit.screen_w, sh = kit.screen_h;
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
        int ww = sw, wh = sh;
        if (kit.windowed) {
            flags |= SDL_WINDOW_RESIZABLE;
            SDL_Rect usable;
            if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < sw || usable.h < sh)) {
                ViewRect v = fit_view(usable.w, usable.h, sw, sh);
                if (v.w > 0) {
                    ww = v.w;
                    wh = v.h;
                }
            }
        } else {
            // Made at the desktop's size too, so that the window covers the display even where no
            // window manager acts on the full-screen request.
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
            SDL_DisplayMode desktop;
            if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
                ww = desktop.w;
                wh = desktop.h;
            }
        }
        int pos = kit.windowed ? SDL_WINDOWPOS_CENTERED : 0;
        window_ = SDL_CreateWindow(kit.title.c_str(), pos, pos, ww, wh, flags);
        if (!window_) {
            start_failed("SDL_CreateWindow");
            return false;
        }

        // vsync paces only where the display really runs at 60 Hz; elsewhere our own clock does.
        SDL_DisplayMode mode;
        bool display_60 =
            SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate == 60;
        use_vsync_ = display_60;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        renderer_ = SDL_CreateRenderer(window_, -1, use_vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
        if (!renderer_) {
            use_vsync_ = false;
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            start_failed("SDL_CreateRenderer");
            return false;
        }
        make_texture(sw, sh);
        if (!texture_) start_failed("SDL_CreateTexture");
        return texture_ != nullptr;
    }

    static void start_failed(const char* call) { std::fprintf(stderr, "kit_startup: %s: %s\n", call, SDL_GetError()); }

    static bool invisible_driver(const char* name) {
        return name != nullptr && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
    }

    // SDL's fallback to an invisible driver hides why the real ones failed: each is asked once more on its
    // own, for SDL's reason, and the display variables that it read are named with them.
    static void no_display_found() {
        std::string reasons;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            const char* name = SDL_GetVideoDriver(i);
            if (invisible_driver(name)) continue;
            if (SDL_VideoInit(name) == 0) {
                SDL_VideoQuit();
                continue;
            }
            reasons += std::string(reasons.empty() ? "" : "; ") + SDL_GetError();
        }
        const char* x11 = SDL_getenv("DISPLAY");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        std::fprintf(stderr, "kit_startup: no display to open (DISPLAY %s%s%s, WAYLAND_DISPLAY %s%s%s): %s\n",
                     x11 ? "\"" : "", x11 ? x11 : "unset", x11 ? "\"" : "", wayland ? "\"" : "",
                     wayland ? wayland : "unset", wayland ? "\"" : "", reasons.c_str());
    }

    void make_texture(int w, int h) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        tex_w_ = w;
        tex_h_ = h;
    }

    void close_video() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_Quit();
    }

    bool try_open_audio() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{};
        want.freq = mixer_rate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = audio_callback;
        SDL_AudioSpec have{};
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(audio_, 0);
        return true;
    }

    // With no sound device the mixer still has to run in real time, so that sounds start, play for their
    // length and end: SDL's dummy driver pulls it silently.
    void open_audio() {
        if (try_open_audio()) return;
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        try_open_audio();
    }

    void map_mouse(int wx, int wy) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        ViewRect v = fit_view(ww, wh, kit.screen_w, kit.screen_h);
        window_to_screen(v, kit.screen_w, kit.screen_h, wx, wy, &kit.mouse_x, &kit.mouse_y);
    }

    // Never faster than 60 frames a second: a deadline clock, unless vsync is doing the waiting.
    void pace() {
        constexpr auto period = std::chrono::nanoseconds(1000000000 / 60);
        steady::time_point now = steady::now();
        if (use_vsync_) {
            // A driver that accepts vsync but does not wait: fall back to the clock.
            fast_frames_ = now - next_frame_ < std::chrono::milliseconds(12) ? fast_frames_ + 1 : 0;
            if (fast_frames_ < 30) {
                next_frame_ = now;
                return;
            }
            use_vsync_ = false;
        }
        next_frame_ += period;
        if (next_frame_ > now) {
            std::this_thread::sleep_until(next_frame_);
        } else if (now - next_frame_ > 4 * period) {
            next_frame_ = now;  // far behind (a long load): start afresh rather than rush to catch up
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int tex_w_ = 0, tex_h_ = 0;
    SDL_AudioDeviceID audio_ = 0;
    bool started_ = false;
    bool use_vsync_ = false;
    int fast_frames_ = 0;
    steady::time_point next_frame_;
    uint64_t presents_ = 0;  // frames presented since start()
    int pumps_since_present_ = 0;
    bool release_held_[256] = {};     // released, but not yet seen down by a read
    bool pressed_now_[256] = {};      // went down in the pump under way
    uint64_t key_down_at_[256] = {};  // presents_ when the key last went down
    int buttons_release_held_ = 0;
    uint64_t button_down_at_[3] = {};
};

}  // namespace

Backend* make_sdl_backend() { return new SdlBackend(); }

}  // namespace kit_internal
