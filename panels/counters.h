// counters.h: the lend panel (yen invested, held balls, the lend button) and the counter panel (spins,
// wins, chain, lottery ratio and the five newest win chains). Both only read play_counters and
// rireki_table (common/flow_records.h) and draw on the current draw target.
#pragma once

// Called once a frame after the board, the balls and the attacker (and by test mode's displays).
// Draws the lend button at (110,840), the invested yen and the held balls; changes no record. Numbers too
// wide for their fixed black boxes spill past them; nothing fails.
void draw_kashidama();

// Called right after draw_kashidama. Draws the counter panel at (835,10)-(1020,130) with grey ghost
// digits in the places "%4d" leaves blank, the ratio, the win counts and the short history box below it;
// changes no record. Uses game_settings.font_big, which start-up must have made.
void draw_counter();
