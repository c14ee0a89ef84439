// flow_records.h: the game flow's records: its state, the play counters and the history of win chains.
// The states' steps are shell/game_flow.cpp's; the machine, the LCD and the panels read these records.
#pragma once

#include <cstdint>

// The game-flow states, the values of direc_mode. There are no states 5 and 9.
namespace direc {
enum mode : int32_t {
    idle = 0,
    miss = 1,
    medium_win = 2,  // also the win end of every win taken from the start pocket or the ST end drain
    big_win = 3,
    rounds = 4,
    st_start = 6,
    st = 7,
    st_miss = 8,
    announcement = 10,
    st_over = 11,
    st_medium_win = 12,  // also the win end of every win taken in the ST
    st_big_win = 13,
};
}  // namespace direc

struct direc_state_t {
    int32_t direc_mode;     // 0 idle, 1 miss, 2 medium win and win end, 3 big win, 4 rounds, 6 ST start,
                            // 7 ST, 8 ST miss, 10 announcement, 11 ST over, 12 ST medium win, 13 ST big win
    int32_t direc_step;     // sub-step within the state: 0 in idle, else 1, 2, 3, 4 or 20
    uint32_t direc_time;    // clock ms at which the current wait began
    int32_t atari_result;   // result code from the start-pocket queue being performed, 0..3
    int32_t st_result;      // result code from the tulip queue, 0..3
    int32_t migiuchi_flag;  // 1 from the ST start until the ST is over
    int32_t round_max;      // 6 medium, 12 big; 1 from the rounds' start in test level 2
    int32_t round_num;      // 1..round_max, advanced as each round ends: round_max + 1 after the last one
    int32_t stmode_count;   // ST spins left, 100 at its start
};
extern direc_state_t direc_state;

// The game start's values, written before its clock reading: idle at step 0, no result being performed,
// not shooting right, no rounds and no ST spins. direc_time needs none: every wait sets it first.
void game_flow_start_values();

struct play_counters_t {
    int32_t mochidama;          // held balls
    int32_t toshigaku;          // yen invested
    int32_t kaiten;             // spins since the last win
    int32_t hatsuatari_kaiten;  // spins to the chain's first win
    int32_t chusen_total;       // entries taken from the reserve queues in all
    int32_t ooatari_count;      // big wins
    int32_t tyuatari_count;     // medium wins
    int32_t renchan;            // wins of the current chain
};
extern play_counters_t play_counters;

// The game start's values, written before its clock reading: every counter 0.
void play_counters_start_values();

constexpr int rireki_rows = 160;

struct rireki_table_t {                      // row 0 the newest chain
    int32_t rireki_renchan[rireki_rows];     // wins of the chain; -1 an empty row
    int32_t rireki_hatsuatari[rireki_rows];  // spins to its first win
    int32_t rireki_toshigaku[rireki_rows];   // yen invested at its latest win
    int32_t rireki_mochidama[rireki_rows];   // held balls at its latest win
};
extern rireki_table_t rireki_table;

// The game start's values: every row empty (rireki_renchan -1), its other columns 0.
void history_start_values();
