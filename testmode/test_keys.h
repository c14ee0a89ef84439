// test_keys.h: the developer build's extra keys, read from the same key states as the play keys.
#pragma once

// Called by key_update once a frame after the play keys, only when test_mode is not 0 and the keyboard
// was not locked. Changes nothing yet; cannot fail.
void test_key_update();
