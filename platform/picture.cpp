// Placeholder until this file is written: every operation fails harmlessly.
#include "platform/kit.h"
#include "platform/internal.h"
#include "platform/backend.h"

int kit_load_picture(const char*, int) { return -1; }
int kit_make_sub_picture(int, int, int, int, int) { return -1; }
int kit_make_canvas(int, int, int) { return -1; }
int kit_get_picture_size(int, int*, int*) { return -1; }
int kit_delete_handle(int) { return -1; }

namespace kit_internal {
PixelStore::~PixelStore() {}
std::shared_ptr<PixelStore> decode_picture_file(const std::string&) { return nullptr; }
}  // namespace kit_internal
