// The input record: zero at process start.
#include "common/input_state.h"

input_state_t input_state;
