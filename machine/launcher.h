// launcher.h: the launcher's and the payout's state. Only the records live here so far; the launcher
// and the payout that own them come with them.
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
