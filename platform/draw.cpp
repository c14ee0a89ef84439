// draw.cpp: the back buffer, draw targets and every drawing operation but text. All drawing follows
// cairo image surfaces with no antialiasing and nearest-pixel sampling, turned and scaled pictures
// included (as a pixel-art kit draws them; bilinear turning cost three times as much), so results are
// pixel-exact and the same in a window and headless. While masking is on, drawing to the back buffer
// reaches only the mask screen's allowed pixels. The frequent operations (pictures drawn straight,
// mirrored or turned, boxes and shapes) write their pixels directly, the same bits cairo writes: a
// cairo call costs more than the small pictures it draws, and cairo samples a turned picture over its
// whole bounding box. The rest goes through cairo. Depends on cairo only; the BMP writer is our own.
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/paths.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kit_internal {

bool draw_through_cairo = false;
bool back_buffer_unrendered() { return kit.draw_target == kit_back_buffer && !headless::rendering(); }

namespace {

struct Pixels {
    uint32_t* data = nullptr;
    ptrdiff_t stride = 0;  // in pixels
    int w = 0, h = 0;
    uint32_t* row(int64_t y) const { return data + y * stride; }
};

// The pixels of an image surface, after cairo finished its own drawing into it.
Pixels pixels_of(cairo_surface_t* s) {
    cairo_surface_flush(s);
    return {reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)), cairo_image_surface_get_stride(s) / 4,
            cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
}

// One cairo context per target, kept across calls: creating one per draw costs more than the draw.
cairo_t* back_cr = nullptr;
cairo_t* canvas_cr = nullptr;
cairo_surface_t* canvas_cr_surface = nullptr;
// The contexts' pixels: an image surface keeps them in place, and a context keeps its surface.
Pixels back_px, canvas_px;

cairo_t* new_context(cairo_surface_t* s) {
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    return cr;
}

void drop_canvas_context() {
    if (canvas_cr) cairo_destroy(canvas_cr);
    canvas_cr = nullptr;
    canvas_cr_surface = nullptr;
    canvas_px = {};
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

int clamp_int(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30)); }

Box target_bounds(cairo_t* cr) {
    cairo_surface_t* s = cairo_get_target(cr);
    return {0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
}

void set_color(cairo_t* cr, uint32_t color) {
    cairo_set_source_rgb(cr, ((color >> 16) & 0xff) / 255.0, ((color >> 8) & 0xff) / 255.0, (color & 0xff) / 255.0);
}

// Paints the current source inside the current clip, through the mask when masking applies.
void paint_masked(cairo_t* cr, cairo_surface_t* mask) {
    if (mask) cairo_mask_surface(cr, mask, 0, 0);
    else cairo_paint(cr);
}

// ---- direct pixel access ----

// The mask screen's allowed pixels as runs [x1,x2) per row, rebuilt with the allow surface.
struct Run {
    int x1, x2;
};
std::vector<Run> mask_runs;
std::vector<size_t> mask_row_first;  // row y's runs are mask_runs[mask_row_first[y] .. mask_row_first[y + 1])

// Calls fn(a, b) for each stretch [a,b) of [x1,x2) on row y that drawing may reach.
template <class F>
void for_reachable(bool masked, int y, int x1, int x2, F&& fn) {
    if (!masked) {
        fn(x1, x2);
        return;
    }
    for (size_t i = mask_row_first[y], e = mask_row_first[y + 1]; i < e; ++i) {
        const int a = std::max(x1, mask_runs[i].x1), b = std::min(x2, mask_runs[i].x2);
        if (a < b) fn(a, b);
        if (mask_runs[i].x2 >= x2) break;
    }
}

// Calls fn(a, b, solid) for each stretch [a,b) of [x1,x2) on a target row that a picture covers, in
// increasing order: target column X shows the store's column X + dx of store row srow, or dx - X.
template <class F>
void for_covered(const Coverage& cov, int64_t srow, bool mirror, int64_t dx, int x1, int x2, F&& fn) {
    const CoverRun* first = cov.runs.data() + cov.row_first[srow];
    const CoverRun* last = cov.runs.data() + cov.row_first[srow + 1];
    // The store columns [c1, c2) that the target stretch shows.
    const int64_t c1 = mirror ? dx - x2 + 1 : x1 + dx, c2 = mirror ? dx - x1 + 1 : x2 + dx;
    const CoverRun* lo = std::partition_point(first, last, [c1](const CoverRun& r) { return r.x2 <= c1; });
    const CoverRun* hi = std::partition_point(lo, last, [c2](const CoverRun& r) { return r.x1 < c2; });
    if (!mirror) {
        for (const CoverRun* r = lo; r != hi; ++r)
            fn(static_cast<int>(std::max<int64_t>(r->x1, c1) - dx), static_cast<int>(std::min<int64_t>(r->x2, c2) - dx),
               r->solid);
    } else {
        for (const CoverRun* r = hi; r != lo;) {
            --r;
            fn(static_cast<int>(dx - std::min<int64_t>(r->x2, c2) + 1),
               static_cast<int>(dx - std::max<int64_t>(r->x1, c1) + 1), r->solid);
        }
    }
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
    if (!draw_through_cairo) {
        // An opaque colour: every covered pixel becomes it, however often the rectangles overlap.
        cairo_surface_t* target = cairo_get_target(cr);
        const Pixels dst = pixels_of(target);
        const uint32_t pixel = 0xff000000u | (color & 0x00ffffffu);
        bool any = false;
        for (const Box& b0 : shape_boxes) {
            const Box b = intersect(b0, bounds);
            if (b.empty()) continue;
            any = true;
            for (int y = b.y1; y < b.y2; ++y) {
                uint32_t* row = dst.row(y);
                for_reachable(mask != nullptr, y, b.x1, b.x2, [&](int a, int e) { fill_span(row + a, e - a, pixel); });
            }
        }
        if (any) {
            cairo_surface_mark_dirty(target);
            target_touched();
        }
        return 0;
    }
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

constexpr int declined = -2;  // a direct path leaves the drawing to cairo

// How a picture's pixels are put on the target by the straight (untransformed) drawings: with
// transparency over the target (pure black left out without alpha); without, an alpha picture's
// colours over black, and a picture without alpha copied, over the target through the mask.
Compose straight_compose(const PixelStore& st, bool trans, bool masked) {
    if (trans) return st.has_alpha ? Compose::over : Compose::keyed;
    if (st.has_alpha) return Compose::over_black;
    return masked ? Compose::over : Compose::copy;
}

// A picture drawn straight or mirrored into box (which lies inside the picture's place): target pixel
// (X, Y) shows the store's pixel (X + dx, Y + dy), or (dx - X, Y + dy) when mirrored.
int draw_straight_direct(Picture& pic, bool trans, bool mirror, int64_t dx, int64_t dy, Box box) {
    cairo_t* cr = target_context();
    if (!cr) return -1;
    if (pic.movie) movie_refresh(pic);
    PixelStore* st = pic.store.get();
    if (!st || !st->surface) return -1;
    cairo_surface_t* target = cairo_get_target(cr);
    if (target == st->surface) return declined;  // a canvas drawn onto itself
    box = intersect(box, target_bounds(cr));
    if (box.empty() || back_buffer_unrendered()) return 0;
    const bool masked = active_mask() != nullptr;
    const Compose how = straight_compose(*st, trans, masked);
    const Pixels src = pixels_of(st->surface), dst = pixels_of(target);
    // With transparency only what the picture covers is visited, once it is known to stay unchanged.
    const Coverage* cover = nullptr;
    if (trans) {
        if (st->cover.version != st->version) {
            if (st->drawn_version == st->version) make_coverage(*st);
            else st->drawn_version = st->version;
        }
        if (st->cover.version == st->version) cover = &st->cover;
    }
    for (int y = box.y1; y < box.y2; ++y) {
        const uint32_t* srow = src.row(y + dy);
        uint32_t* drow = dst.row(y);
        auto put = [&](int a, int b, Compose h) {
            if (mirror) compose_span(drow + a, srow + (dx - a), -1, b - a, h);
            else compose_span(drow + a, srow + (a + dx), 1, b - a, h);
        };
        for_reachable(masked, y, box.x1, box.x2, [&](int a, int b) {
            if (!cover) return put(a, b, how);
            // Covered pixels of a picture without alpha are not black: opaque, put as they are.
            for_covered(*cover, y + dy, mirror, dx, a, b, [&](int p, int q, bool solid) {
                put(p, q, !st->has_alpha ? Compose::over_black : solid ? Compose::copy : Compose::over);
            });
        });
    }
    cairo_surface_mark_dirty(target);
    target_touched();
    return 0;
}

// ---- turned pictures without cairo ----
//
// cairo hands pixman a 16.16 fixed-point matrix (target to picture pixels) and a target region, and
// pixman samples the picture at each target pixel's centre through that matrix, stepping it pixel by
// pixel. Reproducing cairo's derivation of both (the region from the picture's extents, the integer
// offset it splits off, its correction of the matrix at the region's centre) gives the same samples,
// so only the pixels that land inside the picture need to be visited.

int32_t fixed_16_16(double d) {
    // Round to nearest, ties to even, by the double's own rounding, as cairo converts.
    const double t = d + 103079215104.0;  // 1.5 * 2^36
    uint64_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

int round_half_up(double d) { return static_cast<int>(std::floor(d + 0.5)); }

// The bounding box of the rectangle (x1,y1)-(x2,y2) transformed by m, corner by corner.
void transform_box(const cairo_matrix_t& m, double& x1, double& y1, double& x2, double& y2) {
    double qx[4] = {x1, x2, x1, x2}, qy[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) cairo_matrix_transform_point(&m, &qx[i], &qy[i]);
    x1 = x2 = qx[0];
    y1 = y2 = qy[0];
    for (int i = 1; i < 4; ++i) {
        x1 = std::min(x1, qx[i]);
        x2 = std::max(x2, qx[i]);
        y1 = std::min(y1, qy[i]);
        y2 = std::max(y2, qy[i]);
    }
}

struct Fixed {
    int64_t m[2][3];  // 16.16; the third row is (0, 0, 1)
};

// The matrix applied to the pixel centre (k + 1/2, l + 1/2), 16.16, as pixman rounds it.
void fixed_point(const Fixed& f, int64_t k, int64_t l, int64_t& u, int64_t& v) {
    for (int i = 0; i < 2; ++i) {
        const int64_t whole = f.m[i][0] * k + f.m[i][1] * l + f.m[i][2];
        const int64_t part = (f.m[i][0] * 32768 + f.m[i][1] * 32768 + 0x8000) >> 16;
        (i == 0 ? u : v) = whole + part;
    }
}

// The same for an arbitrary 16.16 point (the centre of the correction).
void fixed_point_any(const Fixed& f, int64_t x, int64_t y, int64_t& u, int64_t& v) {
    for (int i = 0; i < 2; ++i) {
        const int64_t whole = f.m[i][0] * (x >> 16) + f.m[i][1] * (y >> 16) + f.m[i][2];
        const int64_t part = (f.m[i][0] * (x & 0xffff) + f.m[i][1] * (y & 0xffff) + 0x8000) >> 16;
        (i == 0 ? u : v) = whole + part;
    }
}

// Whether m keeps lengths (a turn by a multiple of a quarter, within cairo's tolerance): then the
// fixed-point matrix needs no correction.
bool unity_scale(const cairo_matrix_t& m) {
    const double det = m.xx * m.yy - m.yx * m.xy;
    const double eps = 1.0 / 256;
    if (std::fabs(det * det - 1.0) < eps) {
        if (std::fabs(m.xy) < eps && std::fabs(m.yx) < eps) return true;
        if (std::fabs(m.xx) < eps && std::fabs(m.yy) < eps) return true;
    }
    return false;
}

// The fixed-point matrix for m (already offset), agreeing with m at the point (xc, yc).
Fixed to_fixed(const cairo_matrix_t& m, double xc, double yc) {
    Fixed f{{{fixed_16_16(m.xx), fixed_16_16(m.xy), fixed_16_16(m.x0)},
             {fixed_16_16(m.yx), fixed_16_16(m.yy), fixed_16_16(m.y0)}}};
    if (unity_scale(m)) return f;
    cairo_matrix_t inv = m;
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return f;
    for (int i = 0; i < 5; ++i) {
        int64_t u, v;
        fixed_point_any(f, fixed_16_16(xc), fixed_16_16(yc), u, v);
        if (u != static_cast<int32_t>(u) || v != static_cast<int32_t>(v)) break;  // beyond 16.16: no correction
        double x = static_cast<double>(u) / 65536.0;
        double y = static_cast<double>(v) / 65536.0;
        cairo_matrix_transform_point(&inv, &x, &y);
        x -= xc;
        y -= yc;
        cairo_matrix_transform_distance(&m, &x, &y);
        const int32_t ex = fixed_16_16(x), ey = fixed_16_16(y);
        f.m[0][2] = static_cast<int32_t>(f.m[0][2] - ex);
        f.m[1][2] = static_cast<int32_t>(f.m[1][2] - ey);
        if (ex == 0 && ey == 0) break;
    }
    return f;
}

// Splits an integer offset (ix, iy) off m's translation, keeping the fixed-point values small: m then
// maps target pixel (X + ix, Y + iy).
cairo_matrix_t split_offset(const cairo_matrix_t& pm, int& ix, int& iy) {
    cairo_matrix_t m = pm;
    ix = iy = 0;
    if (m.x0 == 0.0 && m.y0 == 0.0) return m;
    double tx = m.x0, ty = m.y0, norm = std::max(std::fabs(tx), std::fabs(ty));
    for (int i = -1; i < 2; i += 2)
        for (int j = -1; j < 2; j += 2) {
            double den = (m.xx + i) * (m.yy + j) - m.xy * m.yx;
            if (std::fabs(den) < DBL_EPSILON) continue;
            double x = m.xy * m.y0 - (m.yy + j) * m.x0;
            double y = m.yx * m.x0 - (m.xx + i) * m.y0;
            den = 1 / den;
            x *= den;
            y *= den;
            const double n = std::max(std::fabs(x), std::fabs(y));
            if (norm > n) {
                norm = n;
                tx = x;
                ty = y;
            }
        }
    tx = std::floor(tx);
    ty = std::floor(ty);
    ix = static_cast<int>(-tx);
    iy = static_cast<int>(-ty);
    cairo_matrix_translate(&m, tx, ty);
    return m;
}

int64_t floor_div(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The k with lo <= a + b * k <= hi, as [k1, k2] (empty when k1 > k2).
void solve_range(int64_t a, int64_t b, int64_t lo, int64_t hi, int64_t& k1, int64_t& k2) {
    if (b == 0) {
        if (a < lo || a > hi) k1 = 1, k2 = 0;
        else k1 = INT64_MIN / 4, k2 = INT64_MAX / 4;
        return;
    }
    if (b < 0) {
        a = -a;
        b = -b;
        std::swap(lo, hi);
        lo = -lo;
        hi = -hi;
    }
    k1 = -floor_div(a - lo, b);  // ceil((lo - a) / b)
    k2 = floor_div(hi - a, b);
}

// pic (the whole of its store) turned: pm maps target pixels to the store's, clip is the target
// rectangle it may reach. Declines what it does not reproduce: masking, a canvas onto itself,
// coordinates beyond the fixed-point range.
int draw_turned_direct(Picture& pic, bool trans, const cairo_matrix_t& pm, Box clip) {
    cairo_t* cr = target_context();
    if (!cr) return -1;
    if (active_mask()) return declined;
    if (pic.movie) movie_refresh(pic);
    PixelStore* st = pic.store.get();
    if (!st || !st->surface) return -1;
    cairo_surface_t* target = cairo_get_target(cr);
    const Pixels src = pixels_of(st->surface);
    if (target == st->surface || pic.x != 0 || pic.y != 0 || pic.w != src.w || pic.h != src.h) return declined;
    if (pm.xy == 0.0 && pm.yx == 0.0) return declined;
    for (double v : {pm.xx, pm.xy, pm.yx, pm.yy, pm.x0, pm.y0})
        if (!(std::fabs(v) < 16384.0)) return declined;
    clip = intersect(clip, target_bounds(cr));
    if (clip.empty() || back_buffer_unrendered()) return 0;
    // The region: the clip within the picture's extents, these widened by 1/250 pixel and rounded.
    cairo_matrix_t fwd = pm;
    if (cairo_matrix_invert(&fwd) != CAIRO_STATUS_SUCCESS) return declined;
    double x1 = -0.004, y1 = -0.004, x2 = src.w + 0.004, y2 = src.h + 0.004;
    transform_box(fwd, x1, y1, x2, y2);
    const Box region = intersect(clip, {round_half_up(x1), round_half_up(y1), round_half_up(x2), round_half_up(y2)});
    if (region.empty()) return 0;
    // A region whose samples all fall in one picture pixel is painted with that pixel.
    double a1 = region.x1 + 0.5, b1 = region.y1 + 0.5;
    double a2 = a1 + (region.x2 - region.x1 - 1), b2 = b1 + (region.y2 - region.y1 - 1);
    transform_box(pm, a1, b1, a2, b2);
    const double sx1 = std::floor(a1 - 0.004), sy1 = std::floor(b1 - 0.004);
    const bool one_pixel = std::floor(a2 + 0.004) + 1.0 - sx1 == 1.0 && std::floor(b2 + 0.004) + 1.0 - sy1 == 1.0;
    int ix = 0, iy = 0;
    const cairo_matrix_t m = split_offset(pm, ix, iy);
    if (!(std::fabs(m.x0) < 16384.0 && std::fabs(m.y0) < 16384.0)) return declined;
    const Fixed f = to_fixed(m, region.x1 + (region.x2 - region.x1) / 2., region.y1 + (region.y2 - region.y1) / 2.);
    // The samples, linear over the region, must stay well inside 16.16 as pixman steps them.
    for (int corner = 0; corner < 4; ++corner) {
        int64_t u, v;
        fixed_point(f, int64_t{(corner & 1) ? region.x2 : region.x1} + ix,
                    int64_t{(corner & 2) ? region.y2 : region.y1} + iy, u, v);
        if (std::max(std::abs(u), std::abs(v)) >= (int64_t{1} << 30)) return declined;
    }
    const Compose how = trans && !st->has_alpha ? Compose::keyed : Compose::over;
    const Pixels dst = pixels_of(target);
    if (one_pixel) {
        if (sx1 < 0 || sy1 < 0 || sx1 >= src.w || sy1 >= src.h) return 0;
        const uint32_t s = src.row(static_cast<int64_t>(sy1))[static_cast<int64_t>(sx1)];
        if (how == Compose::keyed ? (s & 0x00ffffffu) == 0 : (s >> 24) == 0) return 0;
        for (int y = region.y1; y < region.y2; ++y)
            compose_span(dst.row(y) + region.x1, &s, 0, region.x2 - region.x1, how);
    } else {
        // Each row's samples are gathered first, so that their loads overlap, then composed.
        static std::vector<uint32_t> samples;
        samples.resize(static_cast<size_t>(region.x2 - region.x1));
        // A sample u (16.16) picks pixel (u - 1) >> 16: inside for 1 <= u <= 65536 * size.
        const int64_t umax = int64_t{src.w} << 16, vmax = int64_t{src.h} << 16;
        for (int y = region.y1; y < region.y2; ++y) {
            int64_t u0, v0;
            fixed_point(f, 0, int64_t{y} + iy, u0, v0);
            int64_t ka, kb, la, lb;
            solve_range(u0, f.m[0][0], 1, umax, ka, kb);
            solve_range(v0, f.m[1][0], 1, vmax, la, lb);
            const int64_t k1 = std::max({ka, la, int64_t{region.x1} + ix});
            const int64_t k2 = std::min({kb, lb, int64_t{region.x2} - 1 + ix});
            if (k1 > k2) continue;
            int64_t u = u0 + f.m[0][0] * k1, v = v0 + f.m[1][0] * k1;
            const int n = static_cast<int>(k2 - k1 + 1);
            for (int i = 0; i < n; ++i) {
                samples[i] = src.row((v - 1) >> 16)[(u - 1) >> 16];
                u += f.m[0][0];
                v += f.m[1][0];
            }
            compose_span(dst.row(y) + (k1 - ix), samples.data(), 1, n, how);
        }
    }
    cairo_surface_mark_dirty(target);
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
    if (!draw_through_cairo) {
        // Target column X shows the store's column X + dx, or dx - X when mirrored; row Y its row Y + dy.
        const int64_t dx = mirror ? int64_t{x} + w + sx + pic.x - 1 : pic.x - px1;
        const int r = draw_straight_direct(pic, trans, mirror, dx, pic.y - py1, intersect(part, body));
        if (r != declined) return r;
    }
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
    if (kit.mask_allow &&
        (cairo_image_surface_get_width(kit.mask_allow) != w || cairo_image_surface_get_height(kit.mask_allow) != h)) {
        cairo_surface_destroy(kit.mask_allow);
        kit.mask_allow = nullptr;
    }
    if (!kit.mask_allow) kit.mask_allow = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_surface_flush(kit.mask_allow);
    uint8_t* data = cairo_image_surface_get_data(kit.mask_allow);
    const int stride = cairo_image_surface_get_stride(kit.mask_allow);
    const bool sized = kit.mask_values.size() == static_cast<size_t>(w) * static_cast<size_t>(h);
    mask_runs.clear();
    mask_row_first.assign(static_cast<size_t>(h) + 1, 0);
    for (int y = 0; y < h; ++y) {
        uint8_t* out = data + static_cast<size_t>(y) * stride;
        const uint8_t* in = sized ? kit.mask_values.data() + static_cast<size_t>(y) * w : nullptr;
        for (int x = 0; x < w; ++x) out[x] = (!in || in[x] == 0) ? 255 : 0;
        mask_row_first[y] = mask_runs.size();
        for (int x = 0; x < w;) {
            if (!out[x]) {
                ++x;
                continue;
            }
            const int x1 = x;
            while (x < w && out[x]) ++x;
            mask_runs.push_back({x1, x});
        }
    }
    mask_row_first[h] = mask_runs.size();
    cairo_surface_mark_dirty(kit.mask_allow);
    kit.mask_allow_dirty = false;
}

}  // namespace

void fill_spans(cairo_surface_t* target, bool masked, const std::vector<PixelSpan>& spans, int ox, int oy,
                uint32_t pixel) {
    const Pixels dst = pixels_of(target);
    for (const PixelSpan& s : spans) {
        const int64_t y = int64_t{s.y} + oy;
        if (y < 0 || y >= dst.h) continue;
        const int x1 = static_cast<int>(std::max<int64_t>(int64_t{s.x1} + ox, 0));
        const int x2 = static_cast<int>(std::min<int64_t>(int64_t{s.x2} + ox, dst.w));
        if (x1 >= x2) continue;
        uint32_t* row = dst.row(y);
        for_reachable(masked, static_cast<int>(y), x1, x2, [&](int a, int b) { fill_span(row + a, b - a, pixel); });
    }
    cairo_surface_mark_dirty(target);
}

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
    back_px = pixels_of(kit.back);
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
    back_px = {};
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
        canvas_px = pixels_of(canvas_cr_surface);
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
    if (!draw_through_cairo) {
        const int r = draw_turned_direct(*pic, trans != 0, pm, box);
        if (r != declined) return r;
    }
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
    const bool in_place = d->store == a->store || d->store == b->store;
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
        if (in_place) {
            // dest shares pixels with a source: pixel by pixel, each read before it is written.
            for (int x = 0; x < w; ++x) blend_span(out + x, pa + x, pb + x, 1, r, opaque);
        } else {
            blend_span(out, pa, pb, w, r, opaque);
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
            if (xmajor) shape_boxes.push_back({clamp_int(lo), clamp_int(b), clamp_int(hi), clamp_int(b + 1)});
            else shape_boxes.push_back({clamp_int(b), clamp_int(lo), clamp_int(b + 1), clamp_int(hi)});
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
    if (draw_through_cairo) {
        shape_boxes.clear();
        shape_boxes.push_back({x, y, x + 1, y + 1});
        return fill_boxes(color);
    }
    // A grid of dots draws tens of thousands of these a frame: the pixel is written straight away.
    cairo_t* cr = target_context();
    if (!cr) return -1;
    if (back_buffer_unrendered()) return 0;
    const bool back = kit.draw_target == kit_back_buffer;
    cairo_surface_t* target = back ? kit.back : canvas_cr_surface;
    const Pixels& dst = back ? back_px : canvas_px;
    if (x < 0 || y < 0 || x >= dst.w || y >= dst.h) return 0;
    cairo_surface_flush(target);
    for_reachable(active_mask() != nullptr, y, x, x + 1,
                  [&](int, int) { dst.row(y)[x] = 0xff000000u | (color & 0x00ffffffu); });
    cairo_surface_mark_dirty(target);
    target_touched();
    return 0;
}
