// settings.h: the settings record and the path buffers, filled at start-up and read everywhere.
#pragma once

#include <cstdint>

struct game_settings_t {
    int32_t test_mode;       // developer test level: 0 off, 1 test, 2 quick test; fixed per build
    int32_t fullscreen_f;    // 1 full-screen build, 0 windowed build
    int32_t fast_mode;       // fast-forward, 0 or 1
    int32_t auto_mode;       // automatic play, 0 or 1
    int32_t disp_mode;       // 0 play display, 1 editor view, 2 check view
    int32_t disp_page;       // page of the editor or check view
    int32_t grid_mode;       // editor snap grid: 0 off, 1 5 px, 2 10 px
    int32_t stage_dialog_f;  // 1: the stage reader asks for its file by a dialog
    int32_t load_error_f;    // 1 once a start-up or script file failed
    int32_t screen_w;        // pixels, 1024
    int32_t screen_h;        // pixels, 1024
    int32_t sound_volume;    // 0..255, 178
    int32_t font_big;        // font handle: size 32
    int32_t color_white;     // colour value of (255,255,255)
};
extern game_settings_t game_settings;

struct file_buffers_t {
    char current_dir[264];  // the start folder, read with a bound of 260
    char file_dir[264];     // starting folder of a file dialog
    char file_name[264];    // the stage, screen picture or script file in hand
};
extern file_buffers_t file_buffers;
