// Placeholder until this file is written: every operation fails harmlessly.
#include "platform/kit.h"
#include "platform/internal.h"
#include "platform/backend.h"


namespace kit_internal {
Backend* make_headless_backend() { return nullptr; }
}  // namespace kit_internal

#include "platform/headless.h"
namespace headless {
void enable(uint32_t) {}
bool enabled() { return false; }
void push_event(const Event&) {}
bool load_input_file(const std::string&, std::string*) { return false; }
int key_code(const std::string&) { return -1; }
int flip_count() { return 0; }
void set_flip_hook(std::function<void(int)>) {}
const std::vector<uint32_t>& last_frame() { static std::vector<uint32_t> v; return v; }
bool save_last_frame_png(const std::string&) { return false; }
std::vector<std::string> console_lines() { return {}; }
uint32_t clock_ms() { return 0; }
void advance_clock(uint32_t) {}
}  // namespace headless
