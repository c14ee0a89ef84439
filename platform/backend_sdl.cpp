// Placeholder until this file is written: every operation fails harmlessly.
#include "platform/kit.h"
#include "platform/internal.h"
#include "platform/backend.h"


namespace kit_internal {
Backend* make_sdl_backend() { return nullptr; }
}  // namespace kit_internal
