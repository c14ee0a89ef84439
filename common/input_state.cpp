// The input record: zero at process start.
#include "common/input_state.h"

input_state_t input_state;

void input_start_values() { input_state.button_f = 0; }
