// physics.h: the ball physics and the pockets. One sub-step moves every live ball of ball_table: at
// most one contact (wall circle, open attacker's plate, nail, other ball), gravity without a contact,
// the motion, then the pocket and edge tests, which free the slot and add to the payout, the attacker
// count, the held balls, and draw the pocket lotteries.
// Depends on the board (nails, wall circles, gates), the tulip and attacker state, the lotteries, the
// launcher's payout total, the play counters, the sound assets and the kit's sound calls.
#pragma once

#include <cstdint>

// One physics sub-step for all 30 slots, in slot order; the frame loop calls it 8 times a frame (80 in
// fast mode), each followed by check_message. Changes ball_table, and on pocket entries
// haraidashi_total, attacker_count (with the entry sound) and mochidama (a tray ball off the board);
// the start pocket and the tulip pocket each call their lottery with -1. Cannot fail.
void ball_move();

// The contact tests of one live ball i (0..29), called by ball_move only, in this order; each of the
// last three does nothing once hit_f is 1. They change the ball's position and velocity, its
// ball_hit_kind/ball_hit_no and hit_f (hit_ball also the other ball's velocity and both bumped flags).
void hit_wall(int32_t i);
void hit_attacker(int32_t i);
void hit_nail(int32_t i);
void hit_ball(int32_t i);
