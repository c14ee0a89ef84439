// Placeholder until this file is written: every operation fails harmlessly.
#include "platform/kit.h"
#include "platform/internal.h"
#include "platform/backend.h"

int kit_create_mask_screen() { return -1; }
int kit_load_mask(const char*) { return -1; }
int kit_draw_mask(int, int, int, int) { return -1; }
int kit_set_use_mask(int) { return -1; }
int kit_delete_all_masks() { return -1; }
