// The mouse and keyboard state.
#include "shell/input.h"

input_state_t input_state;
