// round_texts.h: the round and ST texts with the blinking shoot-right sign on the LCD, the beginner's
// instruction overlay and the handle panel (launch strength and the automatic-play label). They read
// direc_state, hassha_state, game_settings and panel_state; only draw_round writes, to the sign's phase.
#pragma once

#include <cstdint>

// Called once a frame right after the LCD content and the reels, before the gimmick and the board canvas.
// In the rounds writes "Round n/max"; in the ST (direc_mode 7 or 8) with no picture layer or movie shown
// on the LCD (lcd/lcd_pictures.h) the ST
// spins left; in both, with nothing shown, blinks the shoot-right sign, advancing panel_state.round_blink
// and round_blink_time every 500 ms of the clock. Uses game_settings.font_big. Nothing fails.
void draw_round();

// Called once a frame after the lend and counter panels. Draws the lend instruction while
// panel_state.setsumei_step is 2, the strength instruction while it is 1, nothing otherwise.
void draw_setsumei();

// Called once a frame after the tray balls (and by test mode's displays, which also get the handle's
// outline). Draws the launch strength above the handle, red with an "Auto Mode" label in automatic play.
void draw_handle();
