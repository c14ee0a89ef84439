// reels.cpp: the digit reels.
#include "lcd/reels.h"

num_reel_t num_reel;
