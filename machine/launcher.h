// launcher.h: the launcher, which fires held balls onto the board with the handle's strength, and the
// payout, which emits the balls owed into the tray; both fill the lowest free ball slot below 29.
#pragma once

#include <cstdint>

struct hassha_state_t {
    int32_t hassha_power;          // launch strength 0..99; 0 stops the launcher
    int32_t hassha_f;              // 1: automatic play is to pick a new strength
    uint32_t hassha_time;          // clock ms of the last launch
    uint32_t auto_kashidama_time;  // clock ms of automatic play's last lend (or of the last frame with balls held)
};
extern hassha_state_t hassha_state;

struct haraidashi_state_t {
    int32_t haraidashi_total;  // balls owed since play start; never decreases
    int32_t haraidashi_count;  // payout balls emitted since play start
    uint32_t haraidashi_time;  // clock ms of the last payout ball
    float haraidashi_x;        // x of the next payout ball, pixels
};
extern haraidashi_state_t haraidashi_state;

// The game start's values, written before its clock reading: hassha_f 1, so that automatic play draws
// a strength in the first frame in which it is on (the strength itself is cleared earlier, with the
// ball slots); nothing owed, none paid, the first payout ball at x 118.
void launcher_start_values();
void payout_start_values();

// The game start's one clock reading: the launch a second back, so that the launcher's spacing does not
// hold back a launch in the first frame; the last automatic lend and the last payout ball at the clock.
void launcher_start_timers(uint32_t clock);
void payout_start_timer(uint32_t clock);

// Called once a frame by the frame loop, before ball_payout. Fires one held ball (mochidama - 1) into
// the lowest free slot below 29 when balls are held, the strength is above 0 and 1000 ms (100 in fast
// mode) have passed since the last launch; sets hassha_f and hassha_time and draws one rand value.
// Without a free slot nothing changes and the launch waits for one. Cannot fail.
void ball_launch();

// Called once a frame by the frame loop, after ball_launch. Emits one owed ball into the tray (the
// lowest free slot below 29) when fewer balls were emitted than owed and 100 ms (20 in fast mode) have
// passed since the last one; moves haraidashi_x on and draws one rand value. Without a free slot
// nothing changes. Cannot fail.
void ball_payout();
