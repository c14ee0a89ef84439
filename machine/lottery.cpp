// The reserve queues.
#include "machine/lottery.h"

horyu_queue_t horyu_queue;
dentyu_queue_t dentyu_queue;
