// input_state.h: the mouse and keyboard record. shell/input.cpp fills it from the kit once a frame; the
// performance interpreter clears and reads button_f.
#pragma once

#include <cstdint>

struct input_state_t {
    int32_t mouse_x, mouse_y;  // pointer, screen pixels
    int32_t mouse_button;      // bits of this frame: 1 left, 2 right
    int32_t mouse_wheel;       // notches since the previous frame, away from the user > 0
    int32_t mouse_left_f, mouse_left_old;
    int32_t mouse_right_f, mouse_right_old;
    char key_buf[256];  // 1 while the DirectInput key is down; filled after each flip
    int32_t key_lock;   // 1: no key acts until every input has been released
    int32_t button_f;   // the performance button was pressed
};
extern input_state_t input_state;

// The game start's values: the performance button not pressed. The mouse and key fields keep what the
// start-up left in them.
void input_start_values();
