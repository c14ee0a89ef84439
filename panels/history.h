// history.h: the full-screen history table that the Enter key opens and closes: play totals and all
// rows of the win-chain history, newest first, in four columns of 40. Reads play_counters,
// rireki_table (common/flow_records.h) and panel_state.rireki_disp_f (panels/panel_state.h).
#pragma once

// Called once a frame as the very last drawing of the play display (and by test mode's editor view).
// Draws nothing while panel_state.rireki_disp_f is 0; changes no record; nothing fails.
void draw_data();
