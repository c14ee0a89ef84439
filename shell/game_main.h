// game_main.h: the game: its start (every record to its start value, the board canvases, the scripts)
// and the frame loop.
#pragma once

#include <cstdint>

// The game start: clears, walls and gates, the default stage file, the canvases, the start values of
// the launcher, payout, attacker, game flow and counters, the clock for every timer, the random drop,
// the start values of every other record (each from its owner's *_start_values) and the seven script
// files (exit 100 after all seven when any is faulty). Called by game_main; exposed for tests.
void game_start();

// Automatic play: picks a strength of 40 to 50 after each launch (0 while the start-pocket queue is full,
// 99 while shooting right or in the rounds) and lends 125 balls every 2000 ms while none are held.
void auto_play();

// The play display, in its fixed order, onto the back buffer; masking on only for the board canvas and
// the tray balls. Error 65 when the lower frame cannot be drawn.
void draw_play_display();

// One pass of the frame loop. false once ESC was read after the flip.
bool frame_pass();

// Runs the game start and the frame loop. Returns only after ESC; every other end leaves the process.
void game_main();
