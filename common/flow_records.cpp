// The game flow's records.
#include "common/flow_records.h"

direc_state_t direc_state;
play_counters_t play_counters;
rireki_table_t rireki_table;
