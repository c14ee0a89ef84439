// lottery.h: the lotteries of the start pocket and the electric tulip, their two reserve queues of
// results (0 none, 1 miss, 2 medium win, 3 big win), the pop of the tulip queue and the lamps below the
// LCD that show the waiting results and the one being performed.
// Depends on the system's generator (common/messages.h), the result sounds (common/asset_handles.h), the game
// flow's state and counters (common/flow_records.h) and the kit's sound and drawing.
#pragma once

#include <cstdint>

struct horyu_queue_t {
    int32_t horyu_num1;     // start-pocket entries waiting, 0..4
    int32_t horyu_list[4];  // their result codes, [0] the oldest; 0 beyond horyu_num1
    int32_t horyu_num2;     // horyu_num1 just before the last pop
};
extern horyu_queue_t horyu_queue;

struct dentyu_queue_t {
    int32_t dentyu_num1;     // tulip entries waiting, 0..4
    int32_t dentyu_list[4];  // their result codes, [0] the oldest
};
extern dentyu_queue_t dentyu_queue;

// The game start's values: both queues empty. horyu_num2 keeps the 0 of the process start, so that the
// first spin rolls at the normal speed.
void reserve_queues_start_values();

// The start pocket's lottery. kind < 0: a ball entered, the result is drawn from one value of the
// generator; kind 0, 1, 2: a forced miss, medium or big win, no value drawn. The result is appended to
// horyu_queue and its se_horyu sound is played centred. On a full queue (4 entries) one value is drawn
// and dropped and nothing else happens, whatever the kind. A kind above 2 enters nothing and draws
// nothing. Called by the physics when a ball enters the start pocket and by the test keys.
void heso_chusen(int32_t kind);

// The same lottery on dentyu_queue, for a ball in the electric tulip and the test keys while shooting
// right.
void dentyu_chusen(int32_t kind);

// Takes the oldest tulip entry into direc_state.st_result, moves the rest down and counts one spin
// (chusen_total and kaiten + 1). Does nothing on an empty queue. Called once per ST spin by the game flow.
void dentyu_horyu_pop();

// Draws the result lamp at (510,700) (st_result while migiuchi_flag is 1, else atari_result) and the
// four start-pocket lamps to its left and the four tulip lamps to its right, on the current draw target.
// A value outside 0..3 ends the run through error_exit: 58 result lamp, 59 start-pocket list, 60 tulip
// list. Called in the drawing step of the play display and of the editor view.
void draw_horyu_lamp();
