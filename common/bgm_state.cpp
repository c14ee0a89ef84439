// The music record: zero at process start.
#include "common/bgm_state.h"

bgm_state_t bgm_state;

void bgm_start_values() {
    bgm_state.bgm_now = -1;
    bgm_state.bgm_want = -1;
    bgm_state.bgm_round = -1;
}
