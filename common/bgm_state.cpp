// The music record: zero at process start.
#include "common/bgm_state.h"

bgm_state_t bgm_state;
