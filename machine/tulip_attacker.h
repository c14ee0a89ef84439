// tulip_attacker.h: the state of the electric tulip and the attacker, which decides which special
// nails are drawn and solid. Only the records live here so far; their timers and pictures come later.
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
