// The game flow's records.
#include "common/flow_records.h"

// All three records have static storage, so every field is zero at process start, before any of
// the start-value functions below runs.
direc_state_t direc_state;
play_counters_t play_counters;
rireki_table_t rireki_table;

void game_flow_start_values() {
    direc_state.direc_mode = direc::idle;
    direc_state.direc_step = 0;
    direc_state.atari_result = 0;
    direc_state.st_result = 0;
    direc_state.migiuchi_flag = 0;
    direc_state.round_max = 0;
    direc_state.round_num = 0;
    direc_state.stmode_count = 0;
}

void play_counters_start_values() { play_counters = {}; }

void history_start_values() {
    for (int i = 0; i < rireki_rows; ++i) {
        // A renchan of -1 marks the row empty; the row's other columns are zeroed alongside it.
        rireki_table.rireki_renchan[i] = -1;
        rireki_table.rireki_hatsuatari[i] = 0;
        rireki_table.rireki_toshigaku[i] = 0;
        rireki_table.rireki_mochidama[i] = 0;
    }
}
