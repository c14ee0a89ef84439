// messages.h: the fatal error screen, the one-line message screen, the message check and the system's
// random numbers.
#pragma once

#include <cstdint>

// Black screen with "ERROR: %d" and "push any key", a key wait, the release sequence, the kit's
// shutdown and exit(code). Callable any time after the kit has started.
[[noreturn]] void error_exit(int32_t code);

// Draws text alone, centred, on a black screen and presents it; does not wait. Error 90 when the
// window was closed.
void disp_message(const char* text);

// One pass of the window's message handling; error 90 when the window was closed.
void check_message();

// An integer from 0 to n from one value of the system's generator; 0 for n <= 0.
int32_t get_rand(int32_t n);

namespace sys {
// The system's generator: state = state * 214013 + 2531011 (mod 2^32), result bits 16..30 (0..32767).
// The state is 1 at process start and never seeded.
int32_t rand();
uint32_t rand_state();
void set_rand_state(uint32_t state);  // for tests and the replay harness only
}  // namespace sys

// The release sequence of every end of a run: shaders, masks, sounds.
void release_sequence();
