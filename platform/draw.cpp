// draw.cpp: the back buffer, draw targets and every drawing operation but text. All drawing goes
// through cairo image surfaces with no antialiasing and nearest-pixel sampling, turned and scaled
// pictures included (as a pixel-art kit draws them; bilinear turning cost three times as much), so
// results are pixel-exact and the same in a window and headless. While masking is on, drawing to the back buffer goes through the mask screen's A8
// "allow" surface. Depends on cairo only; the BMP writer is our own.
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kit_internal {

bool back_buffer_unrendered() { return kit.draw_target == kit_back_buffer && !headless::rendering(); }

namespace {

// One cairo context per target, kept across calls: creating one per draw costs more than the draw.
cairo_t* back_cr = nullptr;
cairo_t* canvas_cr = nullptr;
cairo_surface_t* canvas_cr_surface = nullptr;

cairo_t* new_context(cairo_surface_t* s) {
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    return cr;
}

void drop_canvas_context() {
    if (canvas_cr) cairo_destroy(canvas_cr);
    canvas_cr = nullptr;
    canvas_cr_surface = nullptr;
}

Picture* target_canvas() {
    if (kit.draw_target == kit_back_buffer) return nullptr;
    Slot* s = handle_get(kit.draw_target, Kind::picture);
    if (!s || !s->pic.canvas || !s->pic.store) return nullptr;
    return &s->pic;
}

struct Box {
    int x1, y1, x2, y2;  // [x1,x2) x [y1,y2)
    bool empty() const { return x2 <= x1 || y2 <= y1; }
};

Box intersect(Box a, Box b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

int clamp_int(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30));
}

Box target_bounds(cairo_t* cr) {
    cairo_surface_t* s = cairo_get_target(cr);
    return {0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
}

void set_color(cairo_t* cr, uint32_t color) {
    cairo_set_source_rgb(cr, ((color >> 16) & 0xff) / 255.0, ((color >> 8) & 0xff) / 255.0,
                         (color & 0xff) / 255.0);
}

// Paints the current source inside the current clip, through the mask when masking applies.
void paint_masked(cairo_t* cr, cairo_surface_t* mask) {
    if (mask)
        cairo_mask_surface(cr, mask, 0, 0);
    else
        cairo_paint(cr);
}

// ---- shapes as lists of pixel rectangles ----

std::vector<Box> shape_boxes;  // reused between calls

// Fills shape_boxes in colour on the current target. Rectangles outside the target are cut off.
int fill_boxes(uint32_t color) {
    cairo_t* cr = target_context();
    if (!cr) return -1;
    const Box bounds = target_bounds(cr);
    if (back_buffer_unrendered()) return 0;
    cairo_surface_t* mask = active_mask();
    cairo_save(cr);
    cairo_new_path(cr);
    bool any = false;
    for (const Box& b0 : shape_boxes) {
        const Box b = intersect(b0, bounds);
        if (b.empty()) continue;
        cairo_rectangle(cr, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
        any = true;
    }
    if (any) {
        set_color(cr, color);
        if (mask) {
            cairo_clip(cr);
            cairo_mask_surface(cr, mask, 0, 0);
        } else {
            cairo_fill(cr);
        }
        target_touched();
    }
    cairo_new_path(cr);
    cairo_restore(cr);
    return 0;
}

// Half-width of an ellipse row: the largest dx >= 0 with (dx/rx)^2 + (dy/ry)^2 <= 1, or -1 outside.
int64_t row_half(int64_t rx, int64_t ry, int64_t dy) {
    if (rx < 0 || ry < 0 || dy < -ry || dy > ry) return -1;
    if (ry == 0 || rx == 0) return rx == 0 ? 0 : rx;
    const int64_t rhs = rx * rx * (ry * ry - dy * dy);  // dx^2 * ry^2 <= rhs
    int64_t dx = static_cast<int64_t>(std::sqrt(static_cast<double>(rhs) / static_cast<double>(ry * ry)));
    while (dx > 0 && dx * dx * ry * ry > rhs) --dx;
    while ((dx + 1) * (dx + 1) * ry * ry <= rhs) ++dx;
    return dx;
}

constexpr int max_radius = 1 << 15;
constexpr int64_t max_line_steps = int64_t{1} << 22;

// The pixels (cx+dx, cy+dy) with (dx/rx)^2 + (dy/ry)^2 <= 1. Filled: all of them. Outlined: those of
// them that are not inside the ellipse thickness - 1 pixels smaller, where inside means that all four
// neighbours belong to it too; with thickness 1 this is the 4-connected border of the disc.
int draw_ellipse(int cx, int cy, int rx, int ry, uint32_t color, bool fill, int thickness) {
    if (rx < 0 || ry < 0 || rx > max_radius || ry > max_radius) return -1;
    cairo_t* cr = target_context();
    if (!cr) return -1;
    if (back_buffer_unrendered()) return 0;
    const Box bounds = target_bounds(cr);
    shape_boxes.clear();
    const int t = std::max(thickness, 1);
    const int64_t irx = rx - (t - 1), iry = ry - (t - 1);
    auto inner_core = [&](int64_t dy) {  // the largest |dx| of the inner disc's inside on row dy
        if (irx < 0 || iry < 0) return int64_t{-1};
        return std::min({row_half(irx, iry, dy) - 1, row_half(irx, iry, dy - 1), row_half(irx, iry, dy + 1)});
    };
    const int64_t dy_lo = std::max<int64_t>(-ry, int64_t{bounds.y1} - cy);
    const int64_t dy_hi = std::min<int64_t>(ry, int64_t{bounds.y2} - 1 - cy);
    for (int64_t dy = dy_lo; dy <= dy_hi; ++dy) {
        const int64_t w = row_half(rx, ry, dy);
        if (w < 0) continue;
        const int y = static_cast<int>(cy + dy);
        const int64_t m = fill ? -1 : inner_core(dy);
        if (m < 0) {
            shape_boxes.push_back({clamp_int(cx - w), y, clamp_int(cx + w + 1), y + 1});
        } else if (m < w) {
            shape_boxes.push_back({clamp_int(cx - w), y, clamp_int(cx - m), y + 1});
            shape_boxes.push_back({clamp_int(cx + m + 1), y, clamp_int(cx + w + 1), y + 1});
        }
    }
    return fill_boxes(color);
}

// ---- pictures ----

// Draws pic with the given pattern matrix (target pixels to the store's pixels) inside box (target
// pixels). Axis-aligned draws sample only inside the picture's rectangle, so they use the shared
// store directly; turned ones need their own view of the rectangle for the edges.
int draw_picture_with(Picture& pic, bool trans, const cairo_matrix_t& m, Box box, bool turned) {
    cairo_t* cr = target_context();
    if (!cr) return -1;
    cairo_surface_t* src = picture_source(pic, trans);
    if (!src) return -1;
    box = intersect(box, target_bounds(cr));
    if (box.empty() || back_buffer_unrendered()) return 0;
    cairo_surface_t* mask = active_mask();
    cairo_surface_t* view = nullptr;
    cairo_matrix_t pm = m;
    if (turned && (pic.x != 0 || pic.y != 0 || pic.w != cairo_image_surface_get_width(src) ||
                   pic.h != cairo_image_surface_get_height(src))) {
        view = cairo_surface_create_for_rectangle(src, pic.x, pic.y, pic.w, pic.h);
        src = view;
        cairo_matrix_t back;
        cairo_matrix_init_translate(&back, -pic.x, -pic.y);
        cairo_matrix_multiply(&pm, &m, &back);
    }
    cairo_save(cr);
    cairo_rectangle(cr, box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1);
    cairo_clip(cr);
    if (!trans && pic.store->has_alpha && !turned) {
        // Opaque drawing of a picture with alpha: its colours over black.
        cairo_set_source_rgb(cr, 0, 0, 0);
        paint_masked(cr, mask);
    }
    const bool opaque_copy = !trans && !pic.store->has_alpha && !turned && !mask;
    cairo_set_operator(cr, opaque_copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(src);
    cairo_pattern_set_matrix(pat, &pm);
    cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_NONE);
    cairo_set_source(cr, pat);
    paint_masked(cr, mask);
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
    if (view) cairo_surface_destroy(view);
    target_touched();
    return 0;
}

// Ready picture for drawing: 0 with *pic set, 1 while it is still loading (draws nothing), -1 for no
// picture or a failed load.
int drawable(int handle, Picture** pic) {
    Slot* s = handle_get(handle, Kind::picture);
    if (!s) return -1;
    const int st = s->load_state.load(std::memory_order_acquire);
    if (st == load_loading) return 1;
    if (st == load_failed || !s->pic.store) return -1;
    *pic = &s->pic;
    return 0;
}

// The part (sx, sy, w, h) of pic with its top-left at (x, y), optionally mirrored within the part.
int draw_part(int x, int y, int sx, int sy, int w, int h, Picture& pic, bool trans, bool mirror) {
    if (w <= 0 || h <= 0) return 0;
    // Where the picture itself lies on the target, so that rows and columns outside it stay untouched.
    const int64_t py1 = int64_t{y} - sy;
    int64_t px1;
    cairo_matrix_t m;
    if (!mirror) {
        px1 = int64_t{x} - sx;
        cairo_matrix_init_translate(&m, static_cast<double>(pic.x) - px1, static_cast<double>(pic.y) - py1);
    } else {
        // Target column x + i shows the picture's column sx + w - 1 - i.
        px1 = int64_t{x} + sx + w - pic.w;
        cairo_matrix_init(&m, -1, 0, 0, 1, static_cast<double>(int64_t{x} + w + sx + pic.x),
                          static_cast<double>(pic.y) - py1);
    }
    Box part{clamp_int(x), clamp_int(y), clamp_int(int64_t{x} + w), clamp_int(int64_t{y} + h)};
    Box body{clamp_int(px1), clamp_int(py1), clamp_int(px1 + pic.w), clamp_int(py1 + pic.h)};
    return draw_picture_with(pic, trans, m, intersect(part, body), false);
}

// Writes a 24-bit bottom-up BMP of the rectangle; false on a write failure.
bool write_bmp(const std::string& path, cairo_surface_t* s, Box r) {
    const int w = r.x2 - r.x1, h = r.y2 - r.y1;
    const uint32_t row = static_cast<uint32_t>((w * 3 + 3) & ~3);
    const uint32_t image = row * static_cast<uint32_t>(h);
    uint8_t hdr[54] = {};
    auto put32 = [&](int off, uint32_t v) {
        for (int i = 0; i < 4; ++i) hdr[off + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    hdr[0] = 'B';
    hdr[1] = 'M';
    put32(2, 54 + image);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    hdr[26] = 1;
    hdr[28] = 24;
    put32(34, image);
    put32(38, 2835);
    put32(42, 2835);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(hdr, 1, sizeof hdr, f) == sizeof hdr;
    cairo_surface_flush(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<uint8_t> line(row, 0);
    for (int y = r.y2 - 1; ok && y >= r.y1; --y) {
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = px[r.x1 + x];
            line[3 * x] = static_cast<uint8_t>(p);
            line[3 * x + 1] = static_cast<uint8_t>(p >> 8);
            line[3 * x + 2] = static_cast<uint8_t>(p >> 16);
        }
        ok = std::fwrite(line.data(), 1, row, f) == row;
    }
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

void rebuild_mask_allow() {
    const int w = kit.screen_w, h = kit.screen_h;
    if (kit.mask_allow && (cairo_image_surface_get_width(kit.mask_allow) != w ||
                           cairo_image_surface_get_height(kit.mask_allow) != h)) {
        cairo_surface_destroy(kit.mask_allow);
        kit.mask_allow = nullptr;
    }
    if (!kit.mask_allow) kit.mask_allow = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_surface_flush(kit.mask_allow);
    uint8_t* data = cairo_image_surface_get_data(kit.mask_allow);
    const int stride = cairo_image_surface_get_stride(kit.mask_allow);
    const bool sized = kit.mask_values.size() == static_cast<size_t>(w) * static_cast<size_t>(h);
    for (int y = 0; y < h; ++y) {
        uint8_t* out = data + static_cast<size_t>(y) * stride;
        const uint8_t* in = sized ? kit.mask_values.data() + static_cast<size_t>(y) * w : nullptr;
        for (int x = 0; x < w; ++x) out[x] = (!in || in[x] == 0) ? 255 : 0;
    }
    cairo_surface_mark_dirty(kit.mask_allow);
    kit.mask_allow_dirty = false;
}

}  // namespace

bool draw_startup() {
    draw_shutdown();
    if (kit.screen_w <= 0 || kit.screen_h <= 0) return false;
    kit.back = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kit.screen_w, kit.screen_h);
    if (cairo_surface_status(kit.back) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(kit.back);
        kit.back = nullptr;
        return false;
    }
    back_cr = new_context(kit.back);
    cairo_set_source_rgb(back_cr, 0, 0, 0);
    cairo_set_operator(back_cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(back_cr);
    cairo_set_operator(back_cr, CAIRO_OPERATOR_OVER);
    kit.draw_target = kit_back_buffer;
    kit.background = 0;
    kit.mask_screen = false;
    kit.use_mask = false;
    kit.mask_values.clear();
    kit.mask_allow_dirty = true;
    kit.default_font = Font{};
    kit.default_font.size = 16;
    kit.default_font.thickness = 6;
    return true;
}

void draw_shutdown() {
    drop_canvas_context();
    if (back_cr) cairo_destroy(back_cr);
    back_cr = nullptr;
    if (kit.back) cairo_surface_destroy(kit.back);
    kit.back = nullptr;
    if (kit.mask_allow) cairo_surface_destroy(kit.mask_allow);
    kit.mask_allow = nullptr;
    kit.mask_values.clear();
    kit.mask_screen = false;
    kit.use_mask = false;
    kit.mask_allow_dirty = true;
    kit.draw_target = kit_back_buffer;
    kit.default_font = Font{};
}

cairo_t* target_context() {
    if (kit.draw_target == kit_back_buffer) return back_cr;
    Picture* c = target_canvas();
    if (!c) {
        drop_canvas_context();
        return nullptr;
    }
    if (canvas_cr_surface != c->store->surface) {
        drop_canvas_context();
        canvas_cr = new_context(c->store->surface);
        canvas_cr_surface = c->store->surface;
    }
    return canvas_cr;
}

void target_touched() {
    if (Picture* c = target_canvas()) ++c->store->version;
}

cairo_surface_t* active_mask() {
    if (!kit.use_mask || !kit.mask_screen || kit.draw_target != kit_back_buffer || !kit.back) return nullptr;
    if (kit.mask_allow_dirty || !kit.mask_allow) rebuild_mask_allow();
    return kit.mask_allow;
}

cairo_surface_t* picture_source(Picture& pic, bool trans) {
    if (pic.movie) movie_refresh(pic);
    PixelStore* st = pic.store.get();
    if (!st || !st->surface) return nullptr;
    if (!trans || st->has_alpha) return st->surface;
    if (st->keyed && st->keyed_version == st->version) return st->keyed;
    const int w = cairo_image_surface_get_width(st->surface), h = cairo_image_surface_get_height(st->surface);
    if (!st->keyed) {
        st->keyed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(st->keyed) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(st->keyed);
            st->keyed = nullptr;
            return nullptr;
        }
    }
    cairo_surface_flush(st->surface);
    cairo_surface_flush(st->keyed);
    const uint8_t* in = cairo_image_surface_get_data(st->surface);
    uint8_t* out = cairo_image_surface_get_data(st->keyed);
    const int si = cairo_image_surface_get_stride(st->surface), so = cairo_image_surface_get_stride(st->keyed);
    for (int y = 0; y < h; ++y) {
        const uint32_t* a = reinterpret_cast<const uint32_t*>(in + static_cast<size_t>(y) * si);
        uint32_t* b = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * so);
        for (int x = 0; x < w; ++x) b[x] = (a[x] & 0xffffffu) ? (a[x] | 0xff000000u) : 0u;
    }
    cairo_surface_mark_dirty(st->keyed);
    st->keyed_version = st->version;
    return st->keyed;
}

}  // namespace kit_internal

using namespace kit_internal;

int kit_set_background_color(int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    kit.background = (c(r) << 16) | (c(g) << 8) | c(b);
    return 0;
}

int kit_clear_screen() {
    cairo_t* cr = target_context();
    if (!cr) return -1;
    if (back_buffer_unrendered()) return 0;
    cairo_save(cr);
    cairo_reset_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    set_color(cr, kit.background);
    cairo_paint(cr);
    cairo_restore(cr);
    target_touched();
    return 0;
}

int kit_set_draw_target(int handle) {
    if (handle == kit_back_buffer) {
        if (!kit.back) return -1;
        kit.draw_target = kit_back_buffer;
        return 0;
    }
    Slot* s = handle_get(handle, Kind::picture);
    if (!s || !s->pic.canvas || !s->pic.store) return -1;
    kit.draw_target = handle;
    return 0;
}

int kit_save_screen(int x1, int y1, int x2, int y2, const char* path, int type, int, int, int) {
    if (!kit.back || !path || !*path || type != 0) return -1;
    const Box r = intersect({x1, y1, x2, y2}, {0, 0, kit.screen_w, kit.screen_h});
    if (r.empty()) return -1;
    return write_bmp(kit_paths::resolve(path), kit.back, r) ? 0 : -1;
}

int kit_draw_picture(int x, int y, int handle, int trans) {
    Picture* pic = nullptr;
    const int st = drawable(handle, &pic);
    if (st != 0) return st > 0 ? 0 : -1;
    return draw_part(x, y, 0, 0, pic->w, pic->h, *pic, trans != 0, false);
}

int kit_draw_picture_part(int x, int y, int sx, int sy, int w, int h, int handle, int trans, int mirror) {
    Picture* pic = nullptr;
    const int st = drawable(handle, &pic);
    if (st != 0) return st > 0 ? 0 : -1;
    return draw_part(x, y, sx, sy, w, h, *pic, trans != 0, mirror != 0);
}

int kit_draw_picture_stretched(int x1, int y1, int x2, int y2, int handle, int trans) {
    Picture* pic = nullptr;
    const int st = drawable(handle, &pic);
    if (st != 0) return st > 0 ? 0 : -1;
    if (x2 <= x1 || y2 <= y1) return 0;
    const double sx = static_cast<double>(pic->w) / (static_cast<double>(x2) - x1);
    const double sy = static_cast<double>(pic->h) / (static_cast<double>(y2) - y1);
    cairo_matrix_t m;
    cairo_matrix_init(&m, sx, 0, 0, sy, pic->x - x1 * sx, pic->y - y1 * sy);
    return draw_picture_with(*pic, trans != 0, m, {x1, y1, x2, y2}, false);
}

int kit_draw_picture_mirrored(int x, int y, int handle, int trans) {
    Picture* pic = nullptr;
    const int st = drawable(handle, &pic);
    if (st != 0) return st > 0 ? 0 : -1;
    return draw_part(x, y, 0, 0, pic->w, pic->h, *pic, trans != 0, true);
}

int kit_draw_picture_rotated(int x, int y, int cx, int cy, double scale, double angle, int handle, int trans,
                             int mirror) {
    Picture* pic = nullptr;
    const int st = drawable(handle, &pic);
    if (st != 0) return st > 0 ? 0 : -1;
    if (!std::isfinite(scale) || !std::isfinite(angle) || scale <= 0.0 || scale > 1024.0) return -1;
    if (angle == 0.0 && scale == 1.0) {
        if (!mirror) return draw_part(x - cx, y - cy, 0, 0, pic->w, pic->h, *pic, trans != 0, false);
        return draw_part(x - cx, y - cy, 0, 0, pic->w, pic->h, *pic, trans != 0, true);
    }
    // Picture pixels to target pixels: mirror (within the picture), move the pivot to the origin,
    // scale, turn (clockwise on screen for a positive angle, y pointing down), move to (x, y).
    cairo_matrix_t fwd;
    cairo_matrix_init_translate(&fwd, x, y);
    cairo_matrix_rotate(&fwd, angle);
    cairo_matrix_scale(&fwd, scale, scale);
    cairo_matrix_translate(&fwd, -cx, -cy);
    if (mirror) {
        cairo_matrix_translate(&fwd, pic->w, 0);
        cairo_matrix_scale(&fwd, -1, 1);
    }
    double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
    for (int i = 0; i < 4; ++i) {
        double px = (i & 1) ? pic->w : 0, py = (i & 2) ? pic->h : 0;
        cairo_matrix_transform_point(&fwd, &px, &py);
        minx = std::min(minx, px);
        maxx = std::max(maxx, px);
        miny = std::min(miny, py);
        maxy = std::max(maxy, py);
    }
    auto to_int = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    const Box box{to_int(std::floor(minx)), to_int(std::floor(miny)), to_int(std::ceil(maxx)), to_int(std::ceil(maxy))};
    cairo_matrix_t inv = fwd;
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return -1;
    // In store coordinates: the sub-picture's offset is added by draw_picture_with's view.
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, pic->x, pic->y);
    cairo_matrix_t pm;
    cairo_matrix_multiply(&pm, &inv, &m);
    return draw_picture_with(*pic, trans != 0, pm, box, true);
}

int kit_blend_pictures(int src1, int src2, int dest, int ratio, int /*blend_type*/) {
    Picture *a = nullptr, *b = nullptr, *d = nullptr;
    if (drawable(src1, &a) != 0 || drawable(src2, &b) != 0 || drawable(dest, &d) != 0) return -1;
    if (!d->canvas) return -1;
    cairo_surface_t* sa = picture_source(*a, false);
    cairo_surface_t* sb = picture_source(*b, false);
    cairo_surface_t* sd = d->store->surface;
    if (!sa || !sb) return -1;
    const uint32_t r = static_cast<uint32_t>(std::clamp(ratio, 0, 255));
    const uint32_t q = 255 - r;
    // A canvas without alpha stays opaque: what fades to transparent shows over black there.
    const uint32_t opaque = d->store->has_alpha ? 0u : 0xff000000u;
    const int w = std::min({a->w, b->w, d->w}), h = std::min({a->h, b->h, d->h});
    cairo_surface_flush(sa);
    cairo_surface_flush(sb);
    cairo_surface_flush(sd);
    const uint8_t* da = cairo_image_surface_get_data(sa);
    const uint8_t* db = cairo_image_surface_get_data(sb);
    uint8_t* dd = cairo_image_surface_get_data(sd);
    const int ta = cairo_image_surface_get_stride(sa), tb = cairo_image_surface_get_stride(sb),
              td = cairo_image_surface_get_stride(sd);
    // Pixels outside the smaller of the pictures fade against transparent.
    for (int y = 0; y < d->h; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(dd + static_cast<size_t>(d->y + y) * td) + d->x;
        if (y >= h) {
            std::fill(out, out + d->w, opaque);
            continue;
        }
        const uint32_t* pa = reinterpret_cast<const uint32_t*>(da + static_cast<size_t>(a->y + y) * ta) + a->x;
        const uint32_t* pb = reinterpret_cast<const uint32_t*>(db + static_cast<size_t>(b->y + y) * tb) + b->x;
        for (int x = 0; x < w; ++x) {
            const uint32_t u = pa[x], v = pb[x];
            // Red and blue in one word, alpha and green in the other; each sum stays below 2^16.
            uint32_t rb = (u & 0x00ff00ffu) * q + (v & 0x00ff00ffu) * r + 0x00800080u;
            uint32_t ag = ((u >> 8) & 0x00ff00ffu) * q + ((v >> 8) & 0x00ff00ffu) * r + 0x00800080u;
            rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
            ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
            out[x] = rb | ag | opaque;
        }
        std::fill(out + w, out + d->w, opaque);
    }
    cairo_surface_mark_dirty(sd);
    ++d->store->version;
    return 0;
}

int kit_draw_box(int x1, int y1, int x2, int y2, uint32_t color, int fill) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    shape_boxes.clear();
    if (x2 > x1 && y2 > y1) {
        if (fill || x2 - x1 <= 2 || y2 - y1 <= 2) {
            shape_boxes.push_back({x1, y1, x2, y2});
        } else {
            shape_boxes.push_back({x1, y1, x2, y1 + 1});
            shape_boxes.push_back({x1, y2 - 1, x2, y2});
            shape_boxes.push_back({x1, y1 + 1, x1 + 1, y2 - 1});
            shape_boxes.push_back({x2 - 1, y1 + 1, x2, y2 - 1});
        }
    }
    return fill_boxes(color);
}

int kit_draw_circle(int x, int y, int r, uint32_t color, int fill, int thickness) {
    return draw_ellipse(x, y, r, r, color, fill != 0, thickness);
}

int kit_draw_oval(int x, int y, int rx, int ry, uint32_t color, int fill, int thickness) {
    return draw_ellipse(x, y, rx, ry, color, fill != 0, thickness);
}

int kit_draw_line(int x1, int y1, int x2, int y2, uint32_t color, int thickness) {
    cairo_t* cr = target_context();
    if (!cr) return -1;
    shape_boxes.clear();
    if (thickness > 1) {
        // Thick lines are rare (none in the game); cairo strokes them, through the mask when on.
        if (back_buffer_unrendered()) return 0;
        cairo_surface_t* mask = active_mask();
        cairo_save(cr);
        cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
        cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
        cairo_set_line_width(cr, thickness);
        set_color(cr, color);
        if (mask) {
            cairo_push_group(cr);
            set_color(cr, color);
            cairo_stroke(cr);
            cairo_pop_group_to_source(cr);
            cairo_mask_surface(cr, mask, 0, 0);
        } else {
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        target_touched();
        return 0;
    }
    // One pixel thick: Bresenham from (x1, y1) up to, not including, (x2, y2), as runs of pixels
    // along the major axis.
    const int64_t dx = std::abs(int64_t{x2} - x1), dy = std::abs(int64_t{y2} - y1);
    const bool xmajor = dx >= dy;
    const int64_t major = xmajor ? dx : dy, minor = xmajor ? dy : dx;
    if (major > max_line_steps) return -1;
    const int step_major = xmajor ? (x1 < x2 ? 1 : -1) : (y1 < y2 ? 1 : -1);
    const int step_minor = xmajor ? (y1 < y2 ? 1 : -1) : (x1 < x2 ? 1 : -1);
    int64_t a = xmajor ? x1 : y1, b = xmajor ? y1 : x1;  // position along and across the major axis
    int64_t run_start = a, err = major / 2;
    for (int64_t i = 0; i < major; ++i) {
        const int64_t run_end = a;
        a += step_major;
        err -= minor;
        const bool turn = err < 0;
        if (turn || i + 1 == major) {
            const int64_t lo = std::min(run_start, run_end), hi = std::max(run_start, run_end) + 1;
            if (xmajor)
                shape_boxes.push_back({clamp_int(lo), clamp_int(b), clamp_int(hi), clamp_int(b + 1)});
            else
                shape_boxes.push_back({clamp_int(b), clamp_int(lo), clamp_int(b + 1), clamp_int(hi)});
            run_start = a;
        }
        if (turn) {
            err += major;
            b += step_minor;
        }
    }
    return fill_boxes(color);
}

int kit_draw_pixel(int x, int y, uint32_t color) {
    shape_boxes.clear();
    shape_boxes.push_back({x, y, x + 1, y + 1});
    return fill_boxes(color);
}
