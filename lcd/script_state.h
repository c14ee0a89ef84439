// script_state.h: the performance interpreter's state record. The game flow writes the script type and
// starts a performance; the interpreter advances it one step a frame; the script tables are read for
// the type and the block and slot held here.
#pragma once

#include <cstdint>

struct script_state_t {
    int32_t script_type_num;  // script type 0..6: miss, medium win, big win, ST miss, ST start,
                              // ST medium win, ST big win; also the script loader's input
    int32_t script_shinkou;   // interpreter state: 0 idle, 1 choose a block, 2 fetch, 5..55, 100 end
    int32_t script_blocknum;  // block being performed, 0..99
    int32_t script_line;      // slot of the current command in that block, 0..100
    int32_t script_value;     // number of the running WAIT, WAITBUTTON (ms) or reel command (rule 0..3)
    uint32_t script_time;     // clock (ms) at the start of the running WAIT or WAITBUTTON
    int32_t script_sound;     // kit handle of the script sound; 0 before the first one
    int32_t script_sound_f;   // 1 from the first sound command of a performance to its end
};
extern script_state_t script_state;

// The game start's values: the interpreter idle and the music free to play. script_type_num is left to
// the script loading that follows, which leaves it at 6.
void interpreter_start_values();
