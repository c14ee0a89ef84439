// lcd_pictures.h: what the LCD shows under the reels: the two picture layers and the movie that
// performances show (written by the interpreter), and the background's sweep (this file's own).
// The LCD window is the 640x480 rectangle (192,200)-(832,680), right and bottom edges exclusive.
#pragma once

#include <cstdint>

struct pic_layer1_t {
    int32_t pic1_handle;   // kit handle of the layer's picture; 0 before the first DISPPIC1
    int32_t pic1_disp_f;   // 1 while the layer is shown
    int32_t pic1_mode;     // 0 still and centred; > 0 scroll period in ms; < 0 fatal (61)
    int32_t pic1_w;        // picture size in pixels, taken when the layer is shown
    int32_t pic1_h;
    int32_t pic1_x;        // scroll offset: picture column at the LCD's left edge, 0..max(w-640,0)
    int32_t pic1_dir;      // scroll step, +1 or -1
    uint32_t pic1_time;    // clock ms of the last scroll step
};
extern pic_layer1_t pic_layer1;

struct pic_layer2_t {
    int32_t pic2_handle;
    int32_t pic2_disp_f;
    int32_t pic2_mode;     // as pic1_mode; < 0 fatal (62)
    int32_t pic2_w;
    int32_t pic2_h;
    int32_t pic2_x;
    int32_t pic2_dir;
    uint32_t pic2_time;
};
extern pic_layer2_t pic_layer2;

struct movie_layer_t {
    int32_t movie_handle;  // the movie's picture handle; 0 before the first PLAY_MOVIE
    int32_t movie_disp_f;  // 1 while the movie is shown
    int32_t movie_w;       // the movie picture's size in pixels
    int32_t movie_h;
};
extern movie_layer_t movie_layer;

struct ekisyo_back_t {
    int32_t back_pic_last; // background picture drawn last; -1 from the loading on (no handle has it)
    int32_t back_x;        // scroll offset, as pic1_x
    int32_t back_dir;      // scroll step, +1 or -1
    uint32_t back_time;    // clock ms of the last scroll step (every 50 ms)
};
extern ekisyo_back_t ekisyo_back;
