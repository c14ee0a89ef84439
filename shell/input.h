// input.h: the mouse and keyboard. mouse_update turns this frame's pointer, buttons and wheel into the
// handle's strength, automatic play's switch, lends and the performance button; key_update turns the
// key states of the previous flip into the history table's switch, the performance button and the
// return to the play display, and hands on to the test keys in a developer build.
#pragma once

#include "common/input_state.h"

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
