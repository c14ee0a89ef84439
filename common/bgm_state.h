// bgm_state.h: the background music's record. shell/bgm.cpp plays the songs; the LCD's credits box reads
// bgm_now, the game flow steps bgm_round at each announcement.
#pragma once

#include <cstdint>

struct bgm_state_t {
    int32_t bgm_now;    // bgm_list slot playing now, -1 for none
    int32_t bgm_want;   // bgm_list slot wanted in this frame, -1 for none
    int32_t bgm_round;  // round song of the rounds 0..2; -1 until the first announcement steps it
};
extern bgm_state_t bgm_state;

// The game start's values: no song playing or wanted, and bgm_round -1, so that the first announcement
// steps it to round song 0.
void bgm_start_values();
