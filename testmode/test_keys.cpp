// The developer build's extra keys.
#include "testmode/test_keys.h"

// Empty for now: the test mode's keys come with the test mode itself.
void test_key_update() {}
