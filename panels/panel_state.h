// panel_state.h: the panels' shared record: the instruction overlay's stage, the history table's shown
// flag and the shoot-right sign's blink phase. The game start sets it, the input writes the first two,
// the panels read it and step the blink.
#pragma once

#include <cstdint>

struct panel_state_t {
    int32_t setsumei_step;      // instruction overlay: 2 lend instruction, 1 strength instruction, 0 none
    int32_t rireki_disp_f;      // history table: 1 shown, 0 hidden
    int32_t round_blink;        // shoot-right sign: 1 shown, 0 hidden
    uint32_t round_blink_time;  // clock ms of the sign's last phase change
};
extern panel_state_t panel_state;

// The game start's values, but for setsumei_step, which the start sets with its first clears: the
// history table hidden and the shoot-right sign dark, its phase timed from the start's clock.
void panels_start_values(uint32_t clock);
