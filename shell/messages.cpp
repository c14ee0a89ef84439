// Placeholder until this file is written.
#include "shell/messages.h"

#include <cstdlib>

void error_exit(int32_t code) { std::exit(code); }
void disp_message(const char*) {}
void check_message() {}
int32_t get_rand(int32_t) { return 0; }
namespace sys {
int32_t rand() { return 0; }
uint32_t rand_state() { return 1; }
void set_rand_state(uint32_t) {}
}  // namespace sys
void release_sequence() {}
