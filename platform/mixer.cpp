// Placeholder until this file is written: every operation fails harmlessly.
#include "platform/kit.h"
#include "platform/internal.h"
#include "platform/backend.h"


namespace kit_internal {
void mixer_render(float* out, int frames) { for (int i = 0; i < 2 * frames; ++i) out[i] = 0; }
void mixer_beep() {}
}  // namespace kit_internal
