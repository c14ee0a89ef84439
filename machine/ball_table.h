// ball_table.h: the 30 ball slots that the physics moves, the launcher and the payout fill and the
// stage reader empties. The physics that moves them (ball_move and its contact tests) is declared in
// machine/physics.h.
#pragma once

#include <cstdint>

constexpr int ball_slots = 30;

struct ball_table_t {
    int32_t ball_state[ball_slots];     // 0 free, 1 launched ball in play, 2 payout ball in the tray
    float ball_x[ball_slots];           // centre, screen pixels
    float ball_y[ball_slots];           // centre, screen pixels, y downwards
    float ball_vx[ball_slots];          // pixels per sub-step
    float ball_vy[ball_slots];          // pixels per sub-step, positive downwards
    int32_t ball_hit_kind[ball_slots];  // last sub-step's contact: 0 none, 1 wall, 2 nail, 3 ball, 4 plate
    int32_t ball_hit_no[ball_slots];    // that contact's slot or plate number 1..3; 0 with kind 0
    int32_t ball_bumped[ball_slots];    // 1 once in a ball-to-ball contact in the current sub-step
    int32_t hit_f;                      // a contact was handled for the ball being treated
};
extern ball_table_t ball_table;
