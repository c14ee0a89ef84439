// script_state.cpp: storage of the interpreter's state record; zero at program start.
#include "lcd/script_state.h"

script_state_t script_state;
