// art.cpp: drawing helpers, PNG/BMP writing and the contact sheet.
#include "art.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace ag {

// Paths are resolved against the working folder until main assigns the run's output folder.
std::string out_dir = ".";

namespace {
// Each entry holds its own cairo reference to a saved surface, so the pixels outlive free_pic and
// the contact sheet can still draw them.
std::vector<Written> g_written;
}

// Cairo creates image surfaces zero-filled, so an ARGB32 picture starts fully transparent; the
// context draws in pixel units with the origin at the top left.
Pic make_pic(int w, int h) {
    Pic p;
    p.w = w;
    p.h = h;
    p.s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    p.cr = cairo_create(p.s);
    return p;
}

// The context is destroyed before its surface, and both pointers are nulled so a second call does
// nothing; a surface recorded by a save keeps living through its extra reference.
void free_pic(Pic& p) {
    if (p.cr) cairo_destroy(p.cr);
    p.cr = nullptr;
    if (p.s) cairo_surface_destroy(p.s);
    p.s = nullptr;
}

// create_directories reports no error when the folders already exist; any real failure ends the
// program with status 1, so callers always get a usable path.
std::string prepare_path(const std::string& rel) {
    std::filesystem::path full = std::filesystem::path(out_dir) / rel;
    std::error_code ec;
    std::filesystem::create_directories(full.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot make %s: %s\n", full.parent_path().c_str(), ec.message().c_str());
        std::exit(1);
    }
    return full.string();
}

// The flush pushes pending drawing into the pixel data before cairo encodes it.
void save_png(Pic& p, const std::string& rel) {
    cairo_surface_flush(p.s);
    std::string path = prepare_path(rel);
    if (cairo_surface_write_to_png(p.s, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    // The picture is recorded only after a successful write, since a failed write has already
    // exited.
    g_written.push_back({rel, cairo_surface_reference(p.s)});
}

// Writes an uncompressed bottom-up BMP: a 14-byte file header plus a 40-byte info header, so the
// pixels start at byte 54.
void save_bmp(Pic& p, const std::string& rel) {
    cairo_surface_flush(p.s);
    std::string path = prepare_path(rel);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    // BMP rows are padded to a multiple of 4 bytes: for w = 1023, 3069 bytes round up to 3072; for
    // w = 1024, 3072 needs no padding.
    const int w = p.w, h = p.h, row = (w * 3 + 3) & ~3;
    // Example: a 1024 x 1024 picture gives 3072 * 1024 = 3145728 pixel bytes and a file size of
    // 3145782.
    const uint32_t data_size = uint32_t(row) * uint32_t(h), file_size = 54 + data_size;
    // Both helpers emit little-endian values, low byte first, as BMP requires.
    auto u16 = [&](uint32_t v) {
        std::fputc(v & 255, f);
        std::fputc((v >> 8) & 255, f);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    std::fputc('B', f);
    std::fputc('M', f);
    u32(file_size);
    u32(0);
    u32(54);
    // The info header gives its size 40, then width, a positive height (rows stored bottom-up), 1
    // plane, 24 bits, no compression, the image size, 2835 pixels per metre on both axes, and zero
    // palette counts.
    u32(40);
    u32(uint32_t(w));
    u32(uint32_t(h));
    u16(1);
    u16(24);
    u32(0);
    u32(data_size);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    // Cairo stores each ARGB32 pixel as a native 32-bit word with blue in the low byte, which
    // matches BMP's blue-green-red order; alpha is dropped.
    const unsigned char* px = cairo_image_surface_get_data(p.s);
    const int stride = cairo_image_surface_get_stride(p.s);
    std::vector<unsigned char> line(size_t(row), 0);
    // The rows run from the bottom up because the positive height in the header declares a
    // bottom-up file.
    for (int y = h - 1; y >= 0; --y) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(px + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            line[size_t(x) * 3 + 0] = src[x] & 255;
            line[size_t(x) * 3 + 1] = (src[x] >> 8) & 255;
            line[size_t(x) * 3 + 2] = (src[x] >> 16) & 255;
        }
        // The padding bytes stay zero because only the first w * 3 bytes of the zero-filled line
        // are ever overwritten.
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
    // BMPs are recorded too, so the mask appears on the contact sheet.
    g_written.push_back({rel, cairo_surface_reference(p.s)});
}

void set(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

namespace {
// Measures the logical box, not the ink box, so placement uses the font's full line height; the
// caller owns the returned layout and must unref it.
PangoLayout* layout_for(cairo_t* cr, const std::string& utf8, const std::string& font, double* w, double* h) {
    PangoLayout* lay = pango_cairo_create_layout(cr);
    PangoFontDescription* d = pango_font_description_from_string(font.c_str());
    pango_layout_set_font_description(lay, d);
    pango_font_description_free(d);
    pango_layout_set_text(lay, utf8.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(lay, &ink, &logical);
    *w = logical.width;
    *h = logical.height;
    return lay;
}
// Example: w = 100 at x = 500 puts the left edge at 450 for align 0, 500 for align -1 and 400 for
// align 1; y always centres the box vertically.
void place(double w, double h, double x, double y, int align, double* ox, double* oy) {
    *ox = align == 0 ? x - w / 2 : align < 0 ? x : x - w;
    *oy = y - h / 2;
}
}  // namespace

// pango_cairo_show_layout draws from the current point as the box's top left, using the current
// source colour.
double text(cairo_t* cr, const std::string& utf8, const std::string& font, double x, double y, int align) {
    double w, h, ox, oy;
    PangoLayout* lay = layout_for(cr, utf8, font, &w, &h);
    place(w, h, x, y, align, &ox, &oy);
    cairo_move_to(cr, ox, oy);
    pango_cairo_show_layout(cr, lay);
    g_object_unref(lay);
    return w;
}

// Only appends the glyph outlines to the current path; the caller strokes or fills them.
void text_path(cairo_t* cr, const std::string& utf8, const std::string& font, double x, double y, int align) {
    double w, h, ox, oy;
    PangoLayout* lay = layout_for(cr, utf8, font, &w, &h);
    place(w, h, x, y, align, &ox, &oy);
    cairo_move_to(cr, ox, oy);
    pango_cairo_layout_path(cr, lay);
    g_object_unref(lay);
}

// The first layout only supplies the height h for the gradient bounds, then is released.
void fancy_text(cairo_t* cr, const std::string& utf8, const std::string& font, double x, double y, Rgb top, Rgb bottom,
                Rgb outline, double outline_w) {
    double w, h;
    g_object_unref(layout_for(cr, utf8, font, &w, &h));
    cairo_save(cr);
    // Clears any path the caller left, so the shadow stroke covers only these glyphs.
    cairo_new_path(cr);
    // Shadow pass: the glyphs are offset down and right by a fraction of the outline width and
    // stroked at twice that width in translucent black.
    text_path(cr, utf8, font, x + outline_w * 0.4, y + outline_w * 0.6, 0);
    set(cr, rgb(0x000000), 0.45);
    cairo_set_line_width(cr, outline_w * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The outline is stroked at double width so half of it shows outside the glyphs;
    // stroke_preserve keeps the path so the body fill below uses the same glyphs.
    text_path(cr, utf8, font, x, y, 0);
    set(cr, outline);
    cairo_set_line_width(cr, outline_w * 2);
    cairo_stroke_preserve(cr);
    // The gradient spans the text box vertically: the top colour at 15%, then the top colour
    // halfway to white (top (1,0,0) gives (1,0.5,0.5)), then the bottom colour at 85%.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - h / 2, 0, y + h / 2);
    cairo_pattern_add_color_stop_rgb(g, 0.15, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, (top.r + 1) / 2, (top.g + 1) / 2, (top.b + 1) / 2);
    cairo_pattern_add_color_stop_rgb(g, 0.85, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void sphere(cairo_t* cr, double x, double y, double r, Rgb base, Rgb light) {
    // The inner gradient circle sits up and left of the centre, so the white highlight lands there
    // and the colour darkens to half the base at the rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.4, r * 0.05, x, y, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 0.25, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 0.8, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, base.r * 0.5, base.g * 0.5, base.b * 0.5);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Makes 2n vertices pi/n apart, alternating r_out on even i and r_in on odd i, starting straight
// up plus rot; n = 5 gives 10 vertices 36 degrees apart.
void star_path(cairo_t* cr, double x, double y, double r_out, double r_in, int n, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * n; ++i) {
        double a = rot - M_PI / 2 + i * M_PI / n, r = (i & 1) ? r_in : r_out;
        if (i == 0) cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
        else cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Each of the n wedges fills half of its 2*pi/n slot, so rays and gaps alternate; the radial
// gradient fades alpha to zero at radius r, and all wedges are filled in one pass.
void burst(cairo_t* cr, double x, double y, double r, int n, Rgb c, double alpha, double rot) {
    cairo_save(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    for (int i = 0; i < n; ++i) {
        double a0 = rot + 2 * M_PI * i / n, a1 = a0 + M_PI / n;
        cairo_move_to(cr, x, y);
        cairo_arc(cr, x, y, r, a0, a1);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    // Four quarter arcs run clockwise from the top-right corner; cairo joins them with straight
    // edges.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

const std::vector<Written>& written() { return g_written; }

// Example: 30 pictures in 8 columns give 4 rows, a sheet of 1600 x 872 (each row a 200-pixel tile
// plus an 18-pixel label strip).
void write_contact_sheet(const std::string& path) {
    const int tile = 200, label = 18, cols = 8;
    const int n = int(g_written.size()), rows = (n + cols - 1) / cols;
    Pic sheet = make_pic(cols * tile, rows * (tile + label));
    cairo_t* cr = sheet.cr;
    set(cr, rgb(0x303038));
    cairo_paint(cr);
    for (int i = 0; i < n; ++i) {
        const Written& wr = g_written[size_t(i)];
        int cx = (i % cols) * tile, cy = (i / cols) * (tile + label);
        int w = cairo_image_surface_get_width(wr.s), h = cairo_image_surface_get_height(wr.s);
        // The picture is fitted inside the tile with a 4-pixel margin per side and scaled up when
        // small: a 9 x 9 nail gets about 21.3.
        double sc = std::min(double(tile - 8) / w, double(tile - 8) / h);
        cairo_save(cr);
        // The 10-pixel checkerboard makes transparent regions visible behind each picture.
        for (int yy = 0; yy < tile; yy += 10)
            for (int xx = 0; xx < tile; xx += 10) {
                set(cr, ((xx + yy) / 10) & 1 ? rgb(0x505058) : rgb(0x45454c));
                cairo_rectangle(cr, cx + xx, cy + yy, 10, 10);
                cairo_fill(cr);
            }
        // The offset centres the scaled picture inside its tile.
        cairo_translate(cr, cx + (tile - w * sc) / 2, cy + (tile - h * sc) / 2);
        cairo_scale(cr, sc, sc);
        cairo_set_source_surface(cr, wr.s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        set(cr, rgb(0xffffff));
        // When the path has no '/', find_last_of gives npos and npos + 1 wraps to 0, so the whole
        // name is kept.
        std::string name = wr.rel.substr(wr.rel.find_last_of('/') + 1);
        text(cr, name + " " + std::to_string(w) + "x" + std::to_string(h), "DejaVu Sans 8", cx + tile / 2.0,
             cy + tile + label / 2.0, 0);
    }
    cairo_surface_flush(sheet.s);
    // Unlike save_png, a failed write is only reported and the program goes on.
    if (cairo_surface_write_to_png(sheet.s, path.c_str()) != CAIRO_STATUS_SUCCESS)
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    // The sheet is written directly and not through save_png, so it is never added to the written
    // list.
    free_pic(sheet);
}

}  // namespace ag
