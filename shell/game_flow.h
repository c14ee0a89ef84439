// game_flow.h: the game-flow state machine. It takes the lottery results out of the two reserve queues
// one at a time and carries each through its performance and, for a win, through the shoot-right
// announcement, the attacker rounds and the ST, keeping the play counters and the history of chains.
// Exactly one state's step runs a frame (the ST end drain may take several entries in its one step).
// Depends on the flow's records (common/flow_records.h), the reserve queues and the tulip queue's pop
// (machine/lottery.h), the attacker, the interpreter (lcd/script_run.h), the reels' flags, the music's
// bgm_round, the game sounds, fast mode and the test level.
#pragma once

#include <cstdint>

// One step of the current state by direc_mode; the dispatch of the frame loop. States 1, 3, 8 and 13
// are carried out here: 1 and 8 know steps 1 and 2 (else errors 22, 29), 3 and 13 only step 1 (25, 34).
// Any other mode than 0, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13 is error 20.
void game_flow_step();

// State 0, idle, every frame: shows the reels; takes the oldest start-pocket entry if there is one
// (a spin: chusen_total and kaiten + 1, horyu_num2 = the count before) and goes to 1/1, 2/1 or 3/1 by
// it. An entry other than 1, 2, 3 is error 21.
void direc_taiki();

// State 2, a win taken from the start pocket or the ST end drain: step 1 starts the medium win's
// performance with 6 rounds; step 2 runs the performance (also the big win's, from state 3) and at its
// end does the win end (history, counters) and goes to the announcement. Errors 23 (round_max neither 6
// nor 12), 24 (step).
void direc_atari();

// State 4, the attacker rounds: opens the attacker for each round until it has taken 10 balls, with a
// 1000 ms pause between rounds, then goes to the ST start. Error 26 for a step other than 1 to 4.
void direc_round();

// State 6, the ST start: sets migiuchi_flag, hides the reels and performs script type 4; at its end the
// ST gets 100 spins (5 in test level 2). Error 27 for a step other than 1 or 2.
void direc_st_start();

// State 7, the ST: one tulip entry a spin while spins are left, waiting (grey lamp) while the tulip
// queue is empty; when no spin is left the queue is drained in one step: misses are counted, the first
// win goes the ordinary win's way (states 2, 3), and an empty queue ends the ST. Error 28 for a step
// other than 1, 2, 20 or an entry other than 1, 2, 3.
void direc_stmode();

// State 10, the shoot-right announcement: hides the reels, plays its sound, waits 5000 ms (none in fast
// mode), steps bgm_round (0, 1, 2, 0, ...) and opens the rounds. Error 30 for a step other than 1 or 2.
void direc_migiuchi();

// State 11, the ST over: hides the reels, waits 2000 ms, plays the back-to-left sound, waits 5000 ms and
// shows the reels again for idle. Error 31 for a step other than 1, 2 or 3.
void direc_hidari();

// State 12, a win taken in the ST: as state 2 with script type 5 (and 6 from state 13). Errors 32
// (round_max), 33 (step).
void direc_st_atari();
