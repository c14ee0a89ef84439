// Placeholder until this file is written: every operation fails harmlessly.
#include "platform/kit.h"
#include "platform/internal.h"
#include "platform/backend.h"

int kit_set_sound_data_type(int) { return -1; }
int kit_load_sound(const char*, int, int) { return -1; }
int kit_set_sound_volume(int, int) { return -1; }
int kit_set_sound_pan(int, int) { return -1; }
int kit_play_sound(int, int, int) { return -1; }
int kit_stop_sound(int) { return -1; }
int kit_is_sound_playing(int) { return -1; }
int kit_delete_all_sounds(int) { return -1; }

namespace kit_internal {
void sound_shutdown() {}
}  // namespace kit_internal
