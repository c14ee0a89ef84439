// script_run.h: the performance interpreter. One performance is one block of the current script type's
// table, chosen by the blocks' weights and run command by command, one state of script_shinkou a call,
// so that no frame ever waits inside a performance: every load runs in the kit's background and is
// polled once a call.
// Depends on the script tables (lcd/script_parser.h), the reels, the picture layers, the movie and the
// gimmick's yaku_state, the input's button_f, fast mode and the kit's pictures and sounds.
#pragma once

#include <cstdint>

// The three songs PLAY_RAND chooses from, by get_rand(2).
extern const char* const play_rand_files[3];

// One step of the interpreter. The game flow starts a performance by setting script_type_num (0..6)
// and script_shinkou = 1 and then calls this once a frame; the performance has ended when script_shinkou
// is 0 after a call. The end of a block hides both picture layers and the movie and clears
// script_sound_f; it stops and deletes nothing. Handles of a slot are deleted only by the next load
// into the slot (or STOP_MOVIE), so a stale handle may be stopped, deleted or polled again harmlessly.
// A WAITYAKU that finds the gimmick at rest at its first look completes at once, as nothing can start
// the gimmick but YAKU_ON and the test key, which set yaku_state at once.
// Fatal errors (error_exit): 40 a block of weight 0 met in the choice, 41 an unknown command code, 42 to
// 56 a background-loading switch, load or start that failed, 57 a state that is none, 78 a script type
// outside 0..6.
void script_run();
