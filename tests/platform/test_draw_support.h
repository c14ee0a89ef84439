// test_draw_support.h: what the drawing tests share: a kit started headless on a small screen, pixel
// readers for the back buffer and for pictures, and picture files written into a temporary folder.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "tests/support/headless_kit.h"
#include "tests/support/scratch_dir.h"

namespace draw_test {

// 0x00RRGGBB of a back-buffer pixel.
inline uint32_t screen_pixel(int x, int y) {
    cairo_surface_t* s = kit_internal::kit.back;
    cairo_surface_flush(s);
    const uint8_t* row = cairo_image_surface_get_data(s) + static_cast<size_t>(y) * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xffffffu;
}

// 0xAARRGGBB (premultiplied, as stored) of pixel (x, y) of a picture handle.
inline uint32_t picture_pixel(int handle, int x, int y) {
    kit_internal::Slot* s = kit_internal::handle_get(handle, kit_internal::Kind::picture);
    if (!s || !s->pic.store) return 0xdeadbeefu;
    cairo_surface_t* surf = s->pic.store->surface;
    cairo_surface_flush(surf);
    const uint8_t* row =
        cairo_image_surface_get_data(surf) + static_cast<size_t>(s->pic.y + y) * cairo_image_surface_get_stride(surf);
    return reinterpret_cast<const uint32_t*>(row)[s->pic.x + x];
}

// A kit on the headless host with a small back buffer, and a folder for picture files.
class KitFixture : public support::BareKit {
protected:
    virtual int screen_size() const { return 64; }
    Screen screen() const override { return {screen_size(), screen_size()}; }
    void fill_screen(uint32_t color) {
        kit_set_draw_target(kit_back_buffer);
        kit_set_background_color((color >> 16) & 0xff, (color >> 8) & 0xff, color & 0xff);
        ASSERT_EQ(kit_clear_screen(), 0);
    }
    std::string path(const std::string& name) const { return dir_ / name; }

    // Writes a PNG whose pixel (x, y) is argb(x, y) (0xAARRGGBB, not premultiplied). Without alpha the
    // file has no alpha channel at all and the alpha byte is ignored.
    std::string write_png(const std::string& name, int w, int h, bool alpha,
                          const std::function<uint32_t(int, int)>& argb) const {
        cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
        uint8_t* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = argb(x, y);
                const uint32_t a = alpha ? p >> 24 : 255;
                auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
                p = (a << 24) | (mul((p >> 16) & 0xff) << 16) | (mul((p >> 8) & 0xff) << 8) | mul(p & 0xff);
                reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride)[x] = p;
            }
        cairo_surface_mark_dirty(s);
        const std::string p = path(name);
        EXPECT_EQ(cairo_surface_write_to_png(s, p.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
        return p;
    }

    support::ScratchDir dir_{"zentora_draw"};
};

}  // namespace draw_test
