// tulip_attacker.h: the state of the electric tulip and the attacker, which decides which special
// nails are drawn and solid; the tulip's one-second timer and wing motion, and the pictures of both.
// Depends on the clock (platform/win32.h), get_rand (common/messages.h), the game flow's state
// (common/flow_records.h), the display mode (common/settings.h) and the picture handles (common/asset_handles.h).
#pragma once

#include <cstdint>

struct attacker_state_t {
    int32_t attacker_open;   // 1 while the attacker is open, else 0
    int32_t attacker_count;  // balls that entered the attacker in the current round
};
extern attacker_state_t attacker_state;

struct dentyu_state_t {
    int32_t dentyu_open;        // 1 while the wings move toward step 3, 0 while closed
    int32_t dentyu_step;        // wing step 0 (closed) .. 3 (fully open)
    int32_t dentyu_count;       // one-second ticks left in the open phase; 0 while closed
    uint32_t dentyu_time;       // clock ms of the last one-second tick
    uint32_t dentyu_step_time;  // clock ms of the last wing step
};
extern dentyu_state_t dentyu_state;

// The game start's values: the attacker closed and empty (written before the clock reading); the tulip
// closed with no ticks left, its one-second tick and its last wing step at the start's clock.
void attacker_start_values();
void tulip_start_values(uint32_t clock);

// Once per frame, after the background music step and before the keyboard step, in every display.
// In the play display: while shooting right outside the rounds, a tick each 1000 ms counts the open
// phase down, closing the tulip at 0 and reopening it for get_rand(2) + 1 ticks after one closed tick;
// otherwise the tulip is closed (open and count 0). The test views leave open and count alone. Then, in
// every display, the wings move one step toward open or closed at most once per 15 ms. Cannot fail.
void dentyu_update();

// Draws the tulip picture of the current wing step at (871,411); in the test views also the outlines of
// its gate and its pocket's area. Called in the drawing step of the play display and the editor view.
void draw_dentyu();

// Draws the attacker at (610,790) under the balls in play: "ATTACK001C.png" while it is open, else
// "ATTACK001A.png".
void draw_attacker_behind_balls();

// Draws the attacker's front piece at (610,790) over the balls in play while it is open; in the test views
// also the outline of the span of its plates. Called in the play display and in the editor view.
void draw_attacker();
