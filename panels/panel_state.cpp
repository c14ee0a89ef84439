// The panels' shared record.
#include "panels/panel_state.h"

// The panels' shared record, and the values the game start gives it.
panel_state_t panel_state;

void panels_start_values(uint32_t clock) {
    panel_state.rireki_disp_f = 0;
    panel_state.round_blink = 0;
    panel_state.round_blink_time = clock;
}
