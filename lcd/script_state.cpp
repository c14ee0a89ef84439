// script_state.cpp: storage of the interpreter's state record; zero at program start.
#include "lcd/script_state.h"

script_state_t script_state;

void interpreter_start_values() {
    script_state.script_shinkou = 0;
    script_state.script_sound_f = 0;
}
