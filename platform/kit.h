// kit.h: the game kit, the layer through which the game draws, plays, reads input and paces its frames.
//
// Every operation returns an int: 0 (or a handle, or a count) on success, -1 on failure, unless its
// comment says otherwise. Handles are positive ints; 0 and -1 are never valid, and every operation given
// a handle that is not (or no longer) of the right kind fails harmlessly with -1.
// Depends on nothing; implemented in platform/ over SDL2, cairo, libsndfile and libtheora, or headless.
#pragma once

#include <cstdint>

// ---- Settings that take effect only when made before kit_startup ----------------------------------

int kit_set_log_file(int on);                                   // accepted, no effect: the kit writes no log
int kit_set_screen_mode(int w, int h, int depth, int rate_hz);  // depth 16 or 32 looks the same
int ChangeWindowMode(int windowed);                             // 1: a window; never called: full screen
int kit_set_window_title(const char* title);                    // UTF-8 caption
int kit_set_renderer(int type);                                 // accepted, no effect
int kit_set_always_run(int on);                                 // the kit always runs; 0

// ---- Life -------------------------------------------------------------------------------------------

// Opens the window (or the headless host), drawing, sound and input. 0, or -1 when any of them fails.
int kit_startup();
// Releases every handle and closes the window. Safe to call twice.
int kit_shutdown();
// Handles the window's pending messages. 0 normally; non-zero once the window has been closed.
int kit_process_messages();
// Waits ms milliseconds while handling messages; returns early (0) once the window is closed.
int kit_wait_ms(int ms);
// Waits until every input is released, then for a key or mouse button press. Returns at once once
// the window has been closed. The pressed key's DirectInput code, or 0.
int kit_wait_key();

// ---- 3D settings: accepted, no effect on this system's 2D drawing -----------------------------------

int kit_set_use_zbuffer_3d(int on);
int kit_set_write_zbuffer_3d(int on);
int kit_set_back_culling(int on);
int kit_delete_all_shaders();

// ---- Colours, targets and the screen -----------------------------------------------------------------

constexpr int kit_back_buffer = -2;

uint32_t kit_get_color(int r, int g, int b);  // 0x00RRGGBB; usable before start-up
int kit_set_background_color(int r, int g, int b);
int kit_clear_screen();               // fills the whole draw target with the background colour
int kit_set_draw_target(int handle);  // a canvas handle, or kit_back_buffer
// Presents the back buffer (with the text console over it while the console holds text) and paces the
// loop to 60 frames a second. 0, or -1 once the window is closed.
int kit_flip_screen();
// Writes the back buffer's rectangle [x1,x2) x [y1,y2) to path. type 0: BMP (the others are not made).
int kit_save_screen(int x1, int y1, int x2, int y2, const char* path, int type, int jpeg_quality, int jpeg_sample,
                    int png_level);

// ---- Pictures and canvases ----------------------------------------------------------------------------

// Loads a PNG, BMP, JPEG or TIFF picture, or opens an Ogg Theora movie as a picture. A handle, or -1.
// While background loading is on the handle is returned at once (see kit_is_loading).
int kit_load_picture(const char* path, int not_3d = 0);
// A picture for the rectangle (x, y, w, h) of src, sharing its pixels. -1 when src is no picture.
int kit_make_sub_picture(int x, int y, int w, int h, int src);
// A drawable picture of w x h, transparent black with alpha, opaque black without. A handle, or -1.
int kit_make_canvas(int w, int h, int alpha);
int kit_get_picture_size(int handle, int* w, int* h);
// Deletes a picture, canvas, movie, sound, mask or font handle. Harmless on 0, -1 or a deleted handle.
int kit_delete_handle(int handle);

// Drawing. trans 1 leaves out transparent pixels: those its alpha channel makes transparent, or pure
// black (0,0,0) in a picture without alpha. A still-loading picture draws nothing (0).
int kit_draw_picture(int x, int y, int handle, int trans);
// The picture placed so that its point (sx, sy) lies at (x, y), clipped to the w x h rectangle at (x, y)
// and to the picture. w or h <= 0 draws nothing.
int kit_draw_picture_part(int x, int y, int sx, int sy, int w, int h, int handle, int trans, int mirror = 0);
// The whole picture stretched to [x1,x2) x [y1,y2).
int kit_draw_picture_stretched(int x1, int y1, int x2, int y2, int handle, int trans);
// Mirrored left to right.
int kit_draw_picture_mirrored(int x, int y, int handle, int trans);
// Scaled and turned clockwise by angle (radians) about its own point (cx, cy), which lands at (x, y).
int kit_draw_picture_rotated(int x, int y, int cx, int cy, double scale, double angle, int handle, int trans,
                             int mirror = 0);
// Overwrites canvas dest with the cross-fade of src1 (ratio 0) and src2 (ratio 255); ratio is clamped.
int kit_blend_pictures(int src1, int src2, int dest, int ratio, int blend_type);

// Shapes. Boxes cover [x1,x2) x [y1,y2); fill 0 draws the one-pixel border of that area.
int kit_draw_box(int x1, int y1, int x2, int y2, uint32_t color, int fill);
int kit_draw_circle(int x, int y, int r, uint32_t color, int fill, int thickness = 1);
int kit_draw_oval(int x, int y, int rx, int ry, uint32_t color, int fill, int thickness = 1);
int kit_draw_line(int x1, int y1, int x2, int y2, uint32_t color, int thickness = 1);
int kit_draw_pixel(int x, int y, uint32_t color);

// ---- The mask screen: while masking is on, drawing to the back buffer reaches only pixels whose mask
// ---- value is 0 --------------------------------------------------------------------------------------

int kit_create_mask_screen();                         // all values 0; masking on
int kit_load_mask(const char* path);                  // values from the picture's blue component; handle or -1
int kit_draw_mask(int x, int y, int mask, int mode);  // mode 2: copy the mask's values in
int kit_set_use_mask(int on);
int kit_delete_all_masks();

// ---- Fonts and text (UTF-8; a fixed-pitch face: a single-byte character is half the size wide) --------

int kit_set_font_size(int size);            // the default font; 16 before the call
int kit_set_font_thickness(int thickness);  // 0..9; 6 before the call
// A font handle. face nullptr: the default face; -1 for size, thickness, type, charset and edge means
// the kit's default. Not antialiased by default.
int CreateFontToHandle(const char* face, int size, int thickness, int font_type, int char_set, int edge_size,
                       int italic, int handle);
int kit_draw_text(int x, int y, uint32_t color, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
int kit_draw_text_font(int x, int y, uint32_t color, int font, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));

// ---- The on-screen text console ----------------------------------------------------------------------

// Appends printf-style text; "\n" starts a line, a tab is four blanks. 64 lines 16 px apart, scrolling.
int kit_console_print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int kit_console_clear();  // emptied and hidden

// ---- Input -----------------------------------------------------------------------------------------------

int kit_get_key_states(char* keys256);  // 1 for each DirectInput key code that is down
int kit_get_mouse_pos(int* x, int* y);  // pixels of the screen, whatever the window size
int kit_get_mouse_buttons();            // bit 1 left, 2 right, 4 middle
int kit_get_wheel_notches(int clear);   // whole notches since the last clear, away from the user > 0
int kit_any_input(int kinds);           // non-zero while any key (1), pad (2) or mouse button (4) is down
int kit_set_cursor_visible(int on);

// ---- Sound --------------------------------------------------------------------------------------------------

int kit_set_sound_data_type(int type);  // 3: later loads stream from their files; default in memory
// WAV, MP3, Ogg Vorbis or Opus. buffers: how many plays of one in-memory sound overlap. A handle or -1.
int kit_load_sound(const char* path, int buffers, int unused = -1);
int kit_set_sound_volume(int volume, int handle);  // 0..255: 50 x log10(v/255) dB, 0 silent
int kit_set_sound_pan(int pan, int handle);        // -10000..10000, 0 centred
// type 1: once in the background; 3: looping. top 1: from the start. 0, or -1.
int kit_play_sound(int handle, int type, int top = 1);
int kit_stop_sound(int handle);
int kit_is_sound_playing(int handle);  // 1 while it plays, 0 when not, -1 for no sound
int kit_delete_all_sounds(int log_out);

// ---- Movies and background loading ---------------------------------------------------------------------------

int kit_play_movie(int handle, int type);  // type 1: once in the background, with its sound
int kit_set_async_load(int on);            // 1: loads return at once and finish on a loader thread
int kit_is_loading(int handle);            // 1 while loading, 0 when ready or failed, -1 for no handle
