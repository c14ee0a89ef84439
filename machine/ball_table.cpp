// The ball slots: all free at process start.
#include "machine/ball_table.h"

ball_table_t ball_table;
