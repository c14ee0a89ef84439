// lcd_pictures.cpp: the LCD's picture layers, movie and background.
#include "lcd/lcd_pictures.h"

pic_layer1_t pic_layer1;
pic_layer2_t pic_layer2;
movie_layer_t movie_layer;
ekisyo_back_t ekisyo_back;
