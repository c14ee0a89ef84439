// reels.h: the three digit reels in the LCD window (left at x 195, middle 408, right 621; 210x480
// each); digits are always 1..9. The reels move only while a reel command of the interpreter waits;
// the game flow shows, hides and stops them by their num_disp_f and num_kaiten_f flags.
// Depends on the interpreter's rule number (script_state), the start-pocket count before the last pop
// (horyu_queue.horyu_num2), fast mode, the digit pictures pic_no[1..9], get_rand and the clock.
#pragma once

#include <cstdint>

namespace reel {
// The reels' modes, the values of num_mode, common to the three reels. There are no modes 2 and 3.
enum mode : int32_t {
    at_rest = 0,  // after a spin, and at the game start
    spin = 1,     // all three spin; they stop left, right, middle
    roll_away = 4,
    rolled_away = 5,
    shrink = 6,  // num_scroll holds the size, down to 0
    shrunk = 7,
    grow = 8,  // num_scroll holds the size, up to 100
    grown = 9,
    left_right_spin = 10,  // only the left and the right reel spin; the middle stays as it is
    left_right_stopped = 11,
};

// The reels by their index in num_reel's arrays.
constexpr int right = 0, middle = 1, left = 2;

// num_scroll in the scroll modes: a digit comes in at 480 (the outgoing one still fills the window) and
// stands aligned at 0; in the zoom modes the size in percent.
constexpr int32_t scroll_in = 480;
constexpr int32_t size_none = 0, size_full = 100;
}  // namespace reel

// Every array holds one entry a reel: [0] the right reel, [1] the middle, [2] the left.
struct num_reel_t {
    int32_t num_mode;         // a reel::mode
    int32_t num_mokuhyo[3];   // target digit
    int32_t num_now[3];       // current digit: enters from the top, fills the window at scroll 0
    int32_t num_old[3];       // outgoing digit: leaves at the bottom while scrolling
    int32_t num_scroll[3];    // scroll modes: pixels 480..0; shrink and grow: size in percent 0..100
    int32_t num_disp_f[3];    // 1 when drawn
    int32_t num_kaiten_f[3];  // 1 while spinning
    int32_t num_loop[3];      // aligned positions still to pass before the reel may stop
    uint32_t num_time;        // clock ms of the last zoom step
};
extern num_reel_t num_reel;

// The game start's values: 7-7-7 at rest and shown, every reel with one pass to go, the zoom timed from
// the start's clock. num_mode keeps the process start's 0 (at rest).
void reels_start_values(uint32_t clock);

// Sets the three targets by the rule in script_state.script_value: 1 three equal digits other than 7,
// 2 three sevens, 3 left and right equal (not 7) and a different middle, anything else a miss (left and
// right differ). Draws right, middle, left in that order for a miss; no draw for rule 2. Called when
// NUM_ON, NUM_ON2, NUM_ON3, NUM_TURN_ON or NUM_TURN_ON2 starts.
void set_num_mokuhyo();

// One scroll step of reel i: 240 px in fast mode, 40 when the start-pocket queue was full when the
// result was taken (horyu_num2 >= 4), else 20. Past the top the next digit (9 then 1) comes in at 480.
void num_roll(int i);

// At an aligned position (scroll 0) one pass is used up (not below 0); the reel stops there when it
// shows its target and no pass is left. Does nothing off alignment.
void num_stop_check(int i);

// One step of the reels by num_mode (spin, roll away, shrink, grow, left and right spin); the other
// modes do nothing. Called once a frame by the interpreter's waiting reel states, which read
// num_mode afterwards to see whether the motion has ended.
void num_update();

// One zoom step of all three sizes, at most every 12 ms: 5 percent (50 in fast mode), towards 0 or 100.
void num_shrink();
void num_grow();

// Draws the shown reels left, middle, right, with transparency: the target digit stretched about the
// reel's centre in the zoom modes, otherwise the current digit scrolling in above the outgoing one.
// Called in row 2 of the play display.
void draw_num();
