// lcd_pictures.h: what the LCD shows under the reels: the two picture layers and the movie that
// performances show (written by the interpreter), and the background's sweep (this file's own).
// The LCD window is the 640x480 rectangle (192,200)-(832,680), right and bottom edges exclusive.
#pragma once

#include <cstdint>

struct pic_layer1_t {
    int32_t pic1_handle;  // kit handle of the layer's picture; 0 before the first DISPPIC1
    int32_t pic1_disp_f;  // 1 while the layer is shown
    int32_t pic1_mode;    // 0 still and centred; > 0 scroll period in ms; < 0 fatal (61)
    int32_t pic1_w;       // picture size in pixels, taken when the layer is shown
    int32_t pic1_h;
    int32_t pic1_x;      // scroll offset: picture column at the LCD's left edge, 0..max(w-640,0)
    int32_t pic1_dir;    // scroll step, +1 or -1
    uint32_t pic1_time;  // clock ms of the last scroll step
};
extern pic_layer1_t pic_layer1;

struct pic_layer2_t {
    int32_t pic2_handle;
    int32_t pic2_disp_f;
    int32_t pic2_mode;  // as pic1_mode; < 0 fatal (62)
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
    int32_t back_pic_last;  // background picture drawn last; -1 from the loading on (no handle has it)
    int32_t back_x;         // scroll offset, as pic1_x
    int32_t back_dir;       // scroll step, +1 or -1
    uint32_t back_time;     // clock ms of the last scroll step (every 50 ms)
};
extern ekisyo_back_t ekisyo_back;

// The game start's values: both picture layers and the movie hidden, layer 1 without a picture size,
// the layers' scroll steps and the background's sweep (from 0, rightwards) timed from the start's clock.
void lcd_layers_start_values(uint32_t clock);

// Paints the LCD window once a frame, first in the play display (the reels, round texts and gimmick
// are drawn over it): the movie centred at its own size or the black base; picture layer 1, then 2;
// and when neither the movie nor a layer was drawn, the background of the game-flow state, sweeping
// slowly, with the round song's credits box during the rounds. In the test views it also frames the
// LCD with two white outlines. A negative layer mode is fatal (61 for layer 1, 62 for layer 2).
void draw_ekisyo();

// A shown layer: mode 0 centred on (510,440) at its own size; a positive mode shows a window of the
// picture at most 640 wide from the LCD's top left and moves it one pixel per period at most, in a
// ping-pong over 0..max(w-640, 0). Only draw_ekisyo calls them.
void draw_pic1();
void draw_pic2();

// Draws the background picture at the LCD's top left from its scroll offset and steps the sweep every
// 50 ms; the sweep restarts from 0 only when the picture differs from the one drawn last.
void draw_ekisyo_back(int32_t picture);
