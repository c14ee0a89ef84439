// lottery.h: the two reserve queues of lottery results (0 none, 1 miss, 2 medium win, 3 big win).
// Only the records live here so far; the lotteries and lamps that own them come with them.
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
