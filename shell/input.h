// input.h: the mouse and keyboard. mouse_update turns this frame's pointer, buttons and wheel into the
// handle's strength, automatic play's switch, lends and the performance button; key_update turns the
// key states of the previous flip into the history table's switch, the performance button and the
// return to the play display, and hands on to the test keys in a developer build.
#pragma once

#include <cstdint>

struct input_state_t {
    int32_t mouse_x, mouse_y;        // pointer, screen pixels
    int32_t mouse_button;            // bits of this frame: 1 left, 2 right
    int32_t mouse_wheel;             // notches since the previous frame, away from the user > 0
    int32_t mouse_left_f, mouse_left_old;
    int32_t mouse_right_f, mouse_right_old;
    char key_buf[256];               // 1 while the DirectInput key is down; filled after each flip
    int32_t key_lock;                // 1: no key acts until every input has been released
    int32_t button_f;                // the performance button was pressed
};
extern input_state_t input_state;

// Called once a frame at the end of the frame loop's pass, after the key states and the ESC test.
// Reads the pointer, the buttons and the wheel (emptying its count). A left press on the handle's upper
// part (rows 888..930) adds 1 to hassha_power, on its lower part (931..972) takes 1; the wheel turns it
// while the pointer is over the handle; a right press there toggles auto_mode. The strength is then
// kept to 0..99 and, if it was above 0, the instruction overlay (setsumei_step) goes. A left press on
// the lend button lends 500 yen / 125 balls while fewer than 90000 balls are held; one in the LCD sets
// button_f. Presses are edges: a held button acts once. Cannot fail.
void mouse_update();

// Called once a frame after the game-flow step, the music and the tulip timer, before drawing. While
// key_lock is 1 it only waits for a frame with nothing down (kit_any_input), which unlocks and does
// nothing else. Otherwise F1 returns to the play display (disp_mode, disp_page 0), Enter toggles
// rireki_disp_f, Space sets button_f, each locking the keyboard; then, in a developer build
// (test_mode not 0), the test keys. Cannot fail.
void key_update();
