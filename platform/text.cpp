// text.cpp: fonts and text. Every font is the fixed-pitch face IPAGothic through cairo and FreeType
// (fontconfig finds it), so a half-width character is half the size wide and a full-width one the
// size, which the panels' columns rely on. Text is placed by its top-left corner: the baseline goes
// at y + the font's ascent. Plain fonts are drawn without antialiasing; thickness 7 and more is bold.
// Depends on cairo (with its FreeType backend) and kit_paths for CP932 text.
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/paths.h"

#include <cairo.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace kit_internal {

// The pixels a text of a face covers as cairo draws it, relative to the text's top-left: every one of
// them takes the colour (a font without antialiasing covers a pixel wholly or not at all).
struct TextInk {
    int width = 0;
    bool direct = false;         // all-or-nothing coverage, found inside the scratch surface
    bool direct_masked = false;  // and inside the masked drawing's clip whatever the text's place
    std::vector<PixelSpan> spans;
};

struct FontFace {
    int size = 0;
    bool bold = false;
    bool smooth = false;
    cairo_scaled_font_t* scaled = nullptr;
    int ascent = 0;                                 // pixels from the top of the text box to the baseline
    std::unordered_map<std::string, TextInk> inks;  // by text (UTF-8), made on a text's first drawing
    ~FontFace() {
        if (scaled) cairo_scaled_font_destroy(scaled);
    }
};

namespace {

constexpr const char* face_name = "IPAGothic";
constexpr int default_size = 16, default_thickness = 6, max_size = 1024;
constexpr int console_size = 16;

std::shared_ptr<FontFace> make_face(int size, bool bold, bool smooth) {
    auto f = std::make_shared<FontFace>();
    f->size = size;
    f->bold = bold;
    f->smooth = smooth;
    cairo_font_face_t* face = cairo_toy_font_face_create(face_name, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t fm, ctm;
    cairo_matrix_init_scale(&fm, size, size);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_antialias(opt, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    // Whole-pixel advances keep the fixed pitch exact at every size.
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
    f->scaled = cairo_scaled_font_create(face, &fm, &ctm, opt);
    // The design ascent, not the hinted one (rounded up a pixel), puts the ink inside the size-high box.
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* design = cairo_scaled_font_create(face, &fm, &ctm, opt);
    cairo_font_extents_t ext;
    cairo_scaled_font_extents(design, &ext);
    f->ascent = static_cast<int>(std::lround(ext.ascent));
    cairo_scaled_font_destroy(design);
    cairo_font_options_destroy(opt);
    cairo_font_face_destroy(face);
    if (cairo_scaled_font_status(f->scaled) != CAIRO_STATUS_SUCCESS) return nullptr;
    return f;
}

int clamp_size(int size) { return size <= 0 ? default_size : std::min(size, max_size); }

// The face for a font's size, weight and smoothing; faces are made once and shared.
FontFace* face_for(const Font& font) {
    const int size = clamp_size(font.size);
    const bool bold = font.thickness >= 7, smooth = font.type > 0;
    if (font.face && font.face->size == size && font.face->bold == bold && font.face->smooth == smooth)
        return font.face.get();
    static std::map<std::tuple<int, bool, bool>, std::shared_ptr<FontFace>> cache;
    auto& slot = cache[{size, bold, smooth}];
    if (!slot) slot = make_face(size, bold, smooth);
    return slot.get();
}

bool valid_utf8(const char* s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        int n;
        uint32_t cp;
        if (*p < 0x80) {
            ++p;
            continue;
        } else if ((*p & 0xe0) == 0xc0) {
            n = 1;
            cp = *p & 0x1f;
        } else if ((*p & 0xf0) == 0xe0) {
            n = 2;
            cp = *p & 0x0f;
        } else if ((*p & 0xf8) == 0xf0) {
            n = 3;
            cp = *p & 0x07;
        } else {
            return false;
        }
        ++p;
        for (int i = 0; i < n; ++i, ++p) {
            if ((*p & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (*p & 0x3f);
        }
        static const uint32_t min_cp[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < min_cp[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    }
    return true;
}

std::vector<cairo_glyph_t> glyph_buffer(256);

// Bold is struck twice, a pixel apart: a synthetic emboldening would widen the advances and break
// the fixed pitch.
void show_glyphs(cairo_t* cr, cairo_glyph_t* glyphs, int count, bool bold) {
    cairo_show_glyphs(cr, glyphs, count);
    if (!bold) return;
    cairo_translate(cr, 1, 0);
    cairo_show_glyphs(cr, glyphs, count);
    cairo_translate(cr, -1, 0);
}

// Draws text on cr, through mask when given (or only measures it when paint is false); returns its width
// in pixels, or -1.
int render(cairo_t* cr, int x, int y, uint32_t color, const Font& font, const char* text, cairo_surface_t* mask,
           bool paint = true) {
    if (!cr || !text) return -1;
    FontFace* face = face_for(font);
    if (!face) return -1;
    std::string converted;
    if (!valid_utf8(text)) {
        converted = kit_paths::to_utf8(text);
        text = converted.c_str();
        if (!valid_utf8(text)) return -1;
    }
    if (!*text) return 0;
    cairo_glyph_t* glyphs = glyph_buffer.data();
    int count = static_cast<int>(glyph_buffer.size());
    if (cairo_scaled_font_text_to_glyphs(face->scaled, x, static_cast<double>(y) + face->ascent, text, -1, &glyphs,
                                         &count, nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
        return -1;
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(face->scaled, glyphs, count, &ext);
    const int width = static_cast<int>(std::lround(ext.x_advance));
    if (paint) {
        cairo_save(cr);
        cairo_set_scaled_font(cr, face->scaled);
        cairo_set_source_rgb(cr, ((color >> 16) & 0xff) / 255.0, ((color >> 8) & 0xff) / 255.0, (color & 0xff) / 255.0);
        if (mask) {
            // Clip the group to the text's own box so that it stays small.
            cairo_rectangle(cr, std::floor(x + ext.x_bearing) - 1, std::floor(y + face->ascent + ext.y_bearing) - 1,
                            std::ceil(ext.width) + 4, std::ceil(ext.height) + 3);
            cairo_clip(cr);
            cairo_push_group(cr);
            show_glyphs(cr, glyphs, count, face->bold);
            cairo_pop_group_to_source(cr);
            cairo_mask_surface(cr, mask, 0, 0);
        } else {
            show_glyphs(cr, glyphs, count, face->bold);
        }
        cairo_restore(cr);
    }
    if (glyphs != glyph_buffer.data()) {
        // cairo made a bigger buffer for a long text: keep its size for the next time.
        glyph_buffer.resize(static_cast<size_t>(count) * 2);
        cairo_glyph_free(glyphs);
    }
    return width;
}

// ---- texts drawn from what they cover ----
//
// A text is drawn by cairo once, white on a transparent scratch surface, and the pixels it covers are
// kept per face and text; later drawings set those pixels to the colour. This is exact where cairo's
// own result is all-or-nothing per pixel: an opaque colour through glyph masks of 0 or 255 (fonts
// without antialiasing) sets each covered pixel to the colour whatever the order of the glyphs and of
// the two strikes of bold, and the mask screen (0 or 255) lets a pixel through or not. Glyphs are
// placed at whole pixels (whole-pixel advances, a whole-pixel origin), so the covered pixels move with
// the text's place. Antialiased fonts, and a text whose ink is not wholly inside the scratch surface
// or near the masked drawing's clip, go through cairo every time.

constexpr size_t max_inks_per_face = 4096;  // a face's kept texts are dropped together past this
constexpr int direct_reach = 1 << 22;       // farther places go through cairo

const TextInk* ink_for(FontFace* face, const Font& font, const char* text) {
    static std::string key;
    key.assign(text);
    auto it = face->inks.find(key);
    if (it != face->inks.end()) return &it->second;
    if (face->inks.size() >= max_inks_per_face) face->inks.clear();
    TextInk ink;
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(face->scaled, 0, face->ascent, text, -1, &glyphs, &count, nullptr, nullptr,
                                         nullptr) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(face->scaled, glyphs, count, &ext);
    cairo_glyph_free(glyphs);
    ink.width = static_cast<int>(std::lround(ext.x_advance));
    // The masked drawing's clip (as render() makes it) for the text at (0, 0), a pixel in at the top
    // and left and two at the bottom and right: elsewhere its corner may fall a pixel apart and its
    // size too (rounding at another place), so ink inside this stays inside the clip.
    const int cx1 = static_cast<int>(std::floor(ext.x_bearing)) - 1 + 1;
    const int cy1 = static_cast<int>(std::floor(face->ascent + ext.y_bearing)) - 1 + 1;
    const int cx2 = cx1 - 1 + static_cast<int>(std::ceil(ext.width)) + 4 - 2;
    const int cy2 = cy1 - 1 + static_cast<int>(std::ceil(ext.height)) + 3 - 2;
    // The scratch surface: the clip and a margin of the font's size around it.
    const int margin = face->size + 8;
    const int ox = margin - cx1, oy = margin - cy1;
    const int sw = cx2 - cx1 + 2 * margin, sh = cy2 - cy1 + 2 * margin;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
    if (cairo_surface_status(scratch) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(scratch);
        return nullptr;
    }
    cairo_t* cr = cairo_create(scratch);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const int drawn = render(cr, ox, oy, 0xffffffu, font, text, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(scratch);
    ink.direct = drawn == ink.width && !face->smooth;
    ink.direct_masked = ink.direct;
    const uint8_t* data = cairo_image_surface_get_data(scratch);
    const int stride = cairo_image_surface_get_stride(scratch);
    for (int y = 0; y < sh && ink.direct; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < sw;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int x1 = x;
            while (x < sw && row[x] == 0xffffffffu) ++x;
            if (x == x1 || y == 0 || y == sh - 1 || x1 == 0 || x == sw) {
                ink.direct = false;  // partly covered, or possibly cut by the scratch surface
                break;
            }
            const int ty = y - oy, tx1 = x1 - ox, tx2 = x - ox;
            if (ty < cy1 || ty >= cy2 || tx1 < cx1 || tx2 > cx2) ink.direct_masked = false;
            ink.spans.push_back({ty, tx1, tx2});
        }
    }
    cairo_surface_destroy(scratch);
    if (!ink.direct) ink.spans.clear();
    return &face->inks.emplace(key, std::move(ink)).first->second;
}

// Draws text directly on target (through the mask screen when masked); returns its width, or declined.
constexpr int declined = -2;
int draw_direct(cairo_surface_t* target, bool masked, int x, int y, uint32_t color, const Font& font,
                const char* text) {
    if (!text || x < -direct_reach || x > direct_reach || y < -direct_reach || y > direct_reach) return declined;
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return declined;
    FontFace* face = face_for(font);
    if (!face || face->smooth) return declined;
    std::string converted;
    if (!valid_utf8(text)) {
        converted = kit_paths::to_utf8(text);
        text = converted.c_str();
        if (!valid_utf8(text)) return declined;
    }
    if (!*text) return 0;
    const TextInk* ink = ink_for(face, font, text);
    if (!ink || !ink->direct || (masked && !ink->direct_masked)) return declined;
    if (!ink->spans.empty()) fill_spans(target, masked, ink->spans, x, y, 0xff000000u | (color & 0x00ffffffu));
    return ink->width;
}

// Formats printf-style into a reused buffer; nullptr on a format error.
const char* format_text(const char* fmt, va_list ap) {
    static std::string buf(256, '\0');
    va_list copy;
    va_copy(copy, ap);
    const int n = std::vsnprintf(buf.data(), buf.size(), fmt, copy);
    va_end(copy);
    if (n < 0) return nullptr;
    if (static_cast<size_t>(n) >= buf.size()) {
        buf.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap);
    }
    return buf.c_str();
}

int draw_on_target(int x, int y, uint32_t color, const Font& font, const char* text) {
    if (!text) return -1;
    cairo_t* cr = target_context();
    if (!cr) return -1;
    const bool paint = !back_buffer_unrendered();
    cairo_surface_t* mask = paint ? active_mask() : nullptr;
    int w = declined;
    if (paint && !draw_through_cairo) w = draw_direct(cairo_get_target(cr), mask != nullptr, x, y, color, font, text);
    if (w == declined) w = render(cr, x, y, color, font, text, mask, paint);
    if (w < 0) return -1;
    if (w > 0 && paint) target_touched();
    return 0;
}

}  // namespace

int draw_text_on(cairo_t* cr, int x, int y, uint32_t color, const Font& font, const char* text) {
    return render(cr, x, y, color, font, text, nullptr);
}

void draw_console(cairo_surface_t* back) {
    if (!back || kit.console_lines.empty()) return;
    Font font;
    font.size = console_size;
    font.thickness = default_thickness;
    cairo_t* cr = nullptr;
    for (size_t i = 0; i < kit.console_lines.size(); ++i) {
        const int y = static_cast<int>(i) * console_size;
        const char* line = kit.console_lines[i].c_str();
        if (!draw_through_cairo && draw_direct(back, false, 0, y, 0xffffffu, font, line) != declined) continue;
        if (!cr) {
            cairo_t* c = cairo_create(back);
            cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
            cr = c;
        }
        render(cr, 0, y, 0xffffffu, font, line, nullptr);
    }
    if (cr) cairo_destroy(cr);
}

}  // namespace kit_internal

using namespace kit_internal;

int kit_set_font_size(int size) {
    if (size <= 0) return -1;
    kit.default_font.size = std::min(size, max_size);
    kit.default_font.face.reset();
    return 0;
}

int kit_set_font_thickness(int thickness) {
    if (thickness < 0 || thickness > 9) return -1;
    kit.default_font.thickness = thickness;
    kit.default_font.face.reset();
    return 0;
}

int CreateFontToHandle(const char* /*face*/, int size, int thickness, int font_type, int /*char_set*/,
                       int /*edge_size*/, int /*italic*/, int /*handle*/) {
    Font f;
    f.size = size < 0 ? default_size : clamp_size(size);
    f.thickness = thickness < 0 ? default_thickness : std::min(thickness, 9);
    f.type = font_type < 0 ? 0 : font_type;
    FontFace* face = face_for(f);
    if (!face) return -1;
    const int h = handle_new(Kind::font);
    if (h < 0) return -1;
    handle_get(h, Kind::font)->font = f;
    return h;
}

int kit_draw_text(int x, int y, uint32_t color, const char* fmt, ...) {
    if (!fmt) return -1;
    va_list ap;
    va_start(ap, fmt);
    const char* text = format_text(fmt, ap);
    va_end(ap);
    return draw_on_target(x, y, color, kit.default_font, text);
}

int kit_draw_text_font(int x, int y, uint32_t color, int font, const char* fmt, ...) {
    Slot* s = handle_get(font, Kind::font);
    if (!s || !fmt) return -1;
    va_list ap;
    va_start(ap, fmt);
    const char* text = format_text(fmt, ap);
    va_end(ap);
    return draw_on_target(x, y, color, s->font, text);
}
