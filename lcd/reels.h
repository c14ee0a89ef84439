// reels.h: the three digit reels in the LCD window (left at x 195, middle 408, right 621; 210x480
// each). Index 0 is the right reel, 1 the middle, 2 the left; digits are always 1..9. The reels move
// only while a reel command of the interpreter waits; the game flow shows, hides and stops them by
// their num_disp_f and num_kaiten_f flags.
#pragma once

#include <cstdint>

struct num_reel_t {
    int32_t num_mode;         // 0 at rest, 1 spin, 4 roll away, 5 rolled away, 6 shrink, 7 shrunk, 8 grow,
                              // 9 grown, 10 left and right spin, 11 left and right stopped
    int32_t num_mokuhyo[3];   // target digit
    int32_t num_now[3];       // current digit: enters from the top, fills the window at scroll 0
    int32_t num_old[3];       // outgoing digit: leaves at the bottom while scrolling
    int32_t num_scroll[3];    // scroll modes: pixels 480..0; zoom modes 6 and 8: size in percent 0..100
    int32_t num_disp_f[3];    // 1 when drawn
    int32_t num_kaiten_f[3];  // 1 while spinning
    int32_t num_loop[3];      // aligned positions still to pass before the reel may stop
    uint32_t num_time;        // clock ms of the last zoom step
};
extern num_reel_t num_reel;
