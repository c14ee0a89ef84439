// internal.h: the kit's own state, shared by the files of platform/ and by the kit's tests. Nothing
// outside platform/ and tests/platform includes it.
#pragma once

#include <cairo.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kit_internal {

struct Movie;     // movie.cpp
struct Sound;     // sound.cpp
struct FontFace;  // text.cpp

// The pixels that drawing a store with transparency puts down, as runs per row: those not transparent
// (with alpha) or not pure black (without). A run is solid when all its pixels are opaque.
struct CoverRun {
    int x1, x2;
    bool solid;
};
struct Coverage {
    uint64_t version = ~uint64_t{0};  // the store's version it was made for
    std::vector<CoverRun> runs;
    std::vector<uint32_t> row_first;  // row y's runs are runs[row_first[y] .. row_first[y + 1])
};

// Pixels shared by a sheet and the sub-pictures made from it.
struct PixelStore {
    cairo_surface_t* surface = nullptr;  // CAIRO_FORMAT_ARGB32; alpha 255 everywhere when !has_alpha
    bool has_alpha = false;
    uint64_t version = 0;              // bumped by every drawing into the surface (touch())
    cairo_surface_t* keyed = nullptr;  // !has_alpha only: a copy with black made transparent, made on demand
    uint64_t keyed_version = ~uint64_t{0};
    // Made when the store is drawn with transparency a second time unchanged: a picture, not a canvas
    // drawn afresh every frame.
    Coverage cover;
    uint64_t drawn_version = ~uint64_t{0};
    ~PixelStore();
};

struct Picture {
    std::shared_ptr<PixelStore> store;  // null while loading, or when the load failed
    int x = 0, y = 0, w = 0, h = 0;     // the picture's rectangle within store
    bool canvas = false;
    std::shared_ptr<Movie> movie;  // set for a movie picture; its frame is written into store
};

struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> values;  // one per pixel, row-major
};

struct Font {
    int size = 16;
    int thickness = 6;
    int type = 0;  // 0 plain (not antialiased); other values antialiased
    std::shared_ptr<FontFace> face;
};

enum class Kind : uint8_t { free, picture, sound, mask, font };

// 0 ready, 1 loading, 2 failed. Written by the loader thread with release, read with acquire.
enum LoadState : int { load_ready = 0, load_loading = 1, load_failed = 2 };

struct Slot {
    Kind kind = Kind::free;
    std::atomic<int> load_state{load_ready};
    Picture pic;
    std::shared_ptr<Sound> sound;
    Mask mask;
    Font font;
};

// Handles are indexes + 1 into a table of stable slots; a deleted slot is not reused, so a stale handle
// stays harmless.
int handle_new(Kind kind);
Slot* handle_get(int handle, Kind kind);  // nullptr when the handle is not of that kind
Slot* handle_get_any(int handle);
void handle_free(int handle);
void handle_free_all(Kind kind);
void handle_free_everything();
std::mutex& handle_mutex();  // guards table growth; slots themselves never move

// ---- Shared kit state (main thread only unless noted) ----

struct KitState {
    // start-up settings
    int screen_w = 640, screen_h = 480, depth = 32, rate_hz = 60;
    bool windowed = false;
    std::string title = "";
    bool started = false;

    // drawing
    cairo_surface_t* back = nullptr;  // the back buffer, ARGB32, screen_w x screen_h
    int draw_target = -2;             // -2 back buffer, or a canvas handle
    uint32_t background = 0;          // 0x00RRGGBB for kit_clear_screen

    // the mask screen: mask_values[y * screen_w + x]; allow is A8, 255 where the value is 0
    bool mask_screen = false;
    bool use_mask = false;
    std::vector<uint8_t> mask_values;
    cairo_surface_t* mask_allow = nullptr;
    bool mask_allow_dirty = true;

    // default font
    Font default_font;

    // console
    std::vector<std::string> console_lines;  // at most 64; the last may be unfinished
    bool console_visible = false;

    // input, written by the backend's pump()
    uint8_t keys[256] = {};        // DirectInput codes
    int mouse_x = 0, mouse_y = 0;  // screen pixels
    int mouse_buttons = 0;         // 1 left, 2 right, 4 middle
    int wheel_accum = 0;           // in 1/120 notch units since the last clear
    bool closed = false;
    bool cursor_visible = true;

    // loading
    bool async_load = false;
    int sound_data_type = 0;
};
extern KitState kit;

// ---- Drawing helpers (draw.cpp) ----

// A headless run that takes no pictures (headless::set_rendering(false)) draws nothing into the back
// buffer; the drawing operations stop there after checking their arguments.
bool back_buffer_unrendered();

// Called by kit_startup once the settings are final: makes the back buffer (opaque black), the mask
// state and the default font. draw_shutdown releases them.
bool draw_startup();
void draw_shutdown();

// A cairo context for the current draw target, with NEAREST filtering and no antialiasing, or nullptr.
cairo_t* target_context();
// Must follow every drawing into the current target: marks canvases changed.
void target_touched();
// The A8 surface (screen size, 255 where drawing may reach) that drawing to the current target must
// go through, or nullptr when masking does not apply. Rebuilds it after the mask screen changed.
cairo_surface_t* active_mask();
// The surface to draw for a picture with or without transparency; nullptr while it is not drawable.
// Refreshes a movie's frame first.
cairo_surface_t* picture_source(Picture& pic, bool trans);
// Decodes a picture file synchronously into a new PixelStore, or nullptr (picture.cpp). Thread-safe.
std::shared_ptr<PixelStore> decode_picture_file(const std::string& disk_path);

// While set, every picture and shape is drawn through cairo alone, bypassing the direct paths below,
// which must write the same pixels; the tests compare the two. Off by default.
extern bool draw_through_cairo;

// ---- Pixel loops of the direct paths (blit.cpp) ----
// Premultiplied ARGB32, composed exactly as pixman composes with 8-bit channels.

enum class Compose : uint8_t {
    copy,        // the source pixel as it is
    over_black,  // the source over opaque black: its colour, alpha 255
    over,        // the source over the target
    keyed,       // a picture without alpha drawn with transparency: pure black left out
};
// n pixels into dst from src, src stepping by step pixels (1, or -1 for mirrored drawing).
void compose_span(uint32_t* dst, const uint32_t* src, ptrdiff_t step, int n, Compose how);
void fill_span(uint32_t* dst, int n, uint32_t pixel);
// Makes st.cover for the store's present pixels.
void make_coverage(PixelStore& st);
// s over d: d * (255 - sa) / 255 rounded, plus s, saturated, per channel.
inline uint32_t over_pixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 255) return s;
    if (s == 0) return d;
    const uint32_t ia = 255 - a;
    auto mul = [ia](uint32_t x) {  // two channels in the 0x00ff00ff lanes
        const uint32_t t = x * ia + 0x00800080u;
        return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    };
    auto add = [](uint32_t x, uint32_t y) {
        uint32_t t = x + y;
        t |= 0x01000100u - ((t >> 8) & 0x00ff00ffu);
        return t & 0x00ff00ffu;
    };
    return add(mul(d & 0x00ff00ffu), s & 0x00ff00ffu) | (add(mul((d >> 8) & 0x00ff00ffu), (s >> 8) & 0x00ff00ffu) << 8);
}
// The cross-fade of n pixels: (a * (255 - ratio) + b * ratio) / 255 rounded, per channel, | opaque.
void blend_span(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t ratio, uint32_t opaque);

// A stretch [x1, x2) of row y, relative to the place it is drawn at.
struct PixelSpan {
    int y, x1, x2;
};
// Sets the pixels of spans moved by (ox, oy) to pixel on target (an ARGB32 image surface), cut to the
// target and, when masked, to the mask screen's allowed pixels (active_mask() made them current).
void fill_spans(cairo_surface_t* target, bool masked, const std::vector<PixelSpan>& spans, int ox, int oy,
                uint32_t pixel);

// ---- Text (text.cpp) ----

// Draws UTF-8 text in font with its top-left at (x, y) on cr. Returns the width in pixels.
int draw_text_on(cairo_t* cr, int x, int y, uint32_t color, const Font& font, const char* text);
// Draws the console over the back buffer (called by kit_flip_screen while it is visible).
void draw_console(cairo_surface_t* back);

// ---- Movies (movie.cpp) ----

bool is_movie_file(const std::string& disk_path);
std::shared_ptr<Movie> open_movie(const std::string& disk_path, Picture& pic);  // fills pic.store
void movie_refresh(Picture& pic);  // writes the frame for the current time into pic.store
int movie_play(Picture& pic);
void movie_stop(Picture& pic);
void movies_frame_done();  // kit_flip_screen, before presenting: movies may decode on

// ---- Sound (sound.cpp, mixer.cpp) ----

constexpr int mixer_rate = 48000;
// Mixes frames stereo float frames into out (the audio thread, or the headless clock).
void mixer_render(float* out, int frames);
// A short beep through the mixer.
void mixer_beep();
void sound_shutdown();

// ---- Background loading (async_load.cpp) ----

// Runs job on the loader thread; jobs run one at a time in order.
void loader_submit(void (*job)(void*), void* arg);
void loader_shutdown();
// Returns once every job submitted so far has run (the headless host's deterministic flips).
void loader_wait_idle();

}  // namespace kit_internal
