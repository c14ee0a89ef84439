// The panels' shared record.
#include "panels/panel_state.h"

panel_state_t panel_state;
