// Placeholder until this file is written: every operation fails harmlessly.
#include "platform/kit.h"
#include "platform/internal.h"
#include "platform/backend.h"

int kit_set_async_load(int) { return -1; }
int kit_is_loading(int) { return -1; }

namespace kit_internal {
void loader_submit(void (*job)(void*), void* arg) { job(arg); }
void loader_shutdown() {}
}  // namespace kit_internal
