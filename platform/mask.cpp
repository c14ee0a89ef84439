// mask.cpp: the mask screen and mask pictures. The mask screen holds one value per screen pixel;
// while masking is on, drawing to the back buffer reaches only pixels whose value is 0. A mask
// picture takes its values from the blue component of a picture file. The A8 surface that drawing
// goes through is rebuilt by draw.cpp when mask_allow_dirty is set here.
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/paths.h"

#include <algorithm>

using namespace kit_internal;

int kit_create_mask_screen() {
    if (kit.screen_w <= 0 || kit.screen_h <= 0) return -1;
    kit.mask_values.assign(static_cast<size_t>(kit.screen_w) * static_cast<size_t>(kit.screen_h), 0);
    kit.mask_screen = true;
    kit.use_mask = true;
    kit.mask_allow_dirty = true;
    return 0;
}

int kit_load_mask(const char* path) {
    if (!path || !*path) return -1;
    auto store = decode_picture_file(kit_paths::resolve(path));
    if (!store) return -1;
    cairo_surface_t* s = store->surface;
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    Mask m;
    m.w = w;
    m.h = h;
    m.values.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x], a = p >> 24;
            uint32_t blue = p & 0xff;
            // Stored premultiplied: the file's own blue is wanted.
            if (a != 0 && a != 255) blue = std::min<uint32_t>(255, (blue * 255 + a / 2) / a);
            m.values[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(blue);
        }
    }
    const int handle = handle_new(Kind::mask);
    if (handle < 0) return -1;
    handle_get(handle, Kind::mask)->mask = std::move(m);
    return handle;
}

int kit_draw_mask(int x, int y, int mask, int mode) {
    Slot* s = handle_get(mask, Kind::mask);
    // Only copying (mode 2) is used; the other modes are not made.
    if (!s || !kit.mask_screen || mode != 2) return -1;
    const Mask& m = s->mask;
    const int W = kit.screen_w, H = kit.screen_h;
    const int64_t x1 = std::max<int64_t>(x, 0), x2 = std::min<int64_t>(int64_t{x} + m.w, W);
    const int64_t y1 = std::max<int64_t>(y, 0), y2 = std::min<int64_t>(int64_t{y} + m.h, H);
    for (int64_t ty = y1; ty < y2; ++ty) {
        const uint8_t* in = m.values.data() + static_cast<size_t>(ty - y) * m.w + (x1 - x);
        std::copy(in, in + (x2 - x1), kit.mask_values.data() + static_cast<size_t>(ty) * W + x1);
    }
    kit.mask_allow_dirty = true;
    return 0;
}

int kit_set_use_mask(int on) {
    kit.use_mask = on != 0;
    return 0;
}

int kit_delete_all_masks() {
    handle_free_all(Kind::mask);
    kit.mask_values.clear();
    kit.mask_screen = false;
    kit.use_mask = false;
    if (kit.mask_allow) cairo_surface_destroy(kit.mask_allow);
    kit.mask_allow = nullptr;
    kit.mask_allow_dirty = true;
    return 0;
}
