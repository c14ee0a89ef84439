// Placeholder until this file is written: every operation fails harmlessly.
#include "platform/kit.h"
#include "platform/internal.h"
#include "platform/backend.h"


namespace kit_internal {
int handle_new(Kind) { return -1; }
Slot* handle_get(int, Kind) { return nullptr; }
Slot* handle_get_any(int) { return nullptr; }
void handle_free(int) {}
void handle_free_all(Kind) {}
void handle_free_everything() {}
std::mutex& handle_mutex() { static std::mutex m; return m; }
}  // namespace kit_internal
