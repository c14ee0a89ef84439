// art.h: the generator's drawing toolbox. Pictures are cairo ARGB32 surfaces; every written picture is
// also kept in a list so that the contact sheet can show the whole set. Text goes through pango so that
// Japanese and Latin lettering share one path.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ag {

// Output folder of the run (the program's folder); set once by main before anything is written.
extern std::string out_dir;

struct Pic {
    cairo_surface_t* s = nullptr;
    cairo_t* cr = nullptr;
    int w = 0, h = 0;
};

// A transparent picture of w x h with a context on it. Never fails for sane sizes.
Pic make_pic(int w, int h);
void free_pic(Pic& p);

// Writes p as PNG at out_dir/rel (folders made as needed) and records it for the contact sheet.
// Exits the generator with a message when the file cannot be written.
void save_png(Pic& p, const std::string& rel);
// Writes the blue-keyed mask as a 24-bit BMP at out_dir/rel.
void save_bmp(Pic& p, const std::string& rel);

// Creates the folders of out_dir/rel and returns the full path.
std::string prepare_path(const std::string& rel);

struct Rgb {
    double r, g, b;
};
inline Rgb rgb(int hex) { return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0}; }
void set(cairo_t* cr, Rgb c, double a = 1.0);

// Text with pango, font like "DejaVu Sans Bold 40". The text box's centre (align 0), left edge (-1)
// or right edge (1) lands at x; y is the box's vertical centre. Returns the box width.
double text(cairo_t* cr, const std::string& utf8, const std::string& font, double x, double y, int align = 0);
// The same glyphs as a path in the current context (for outlines and gradient fills).
void text_path(cairo_t* cr, const std::string& utf8, const std::string& font, double x, double y, int align = 0);
// Big display lettering: a dark outline, a gradient body from top to bottom and a thin highlight.
void fancy_text(cairo_t* cr, const std::string& utf8, const std::string& font, double x, double y, Rgb top, Rgb bottom,
                Rgb outline, double outline_w);

// A shiny sphere (ball bearing, lamp) at (x, y).
void sphere(cairo_t* cr, double x, double y, double r, Rgb base, Rgb light);
// A star with n points.
void star_path(cairo_t* cr, double x, double y, double r_out, double r_in, int n, double rot = 0);
// Rays from (x, y) of alternating alpha, for bursts behind lettering.
void burst(cairo_t* cr, double x, double y, double r, int n, Rgb c, double alpha, double rot = 0);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);

// A small deterministic generator for scattered detail.
struct Rand {
    uint32_t s;
    explicit Rand(uint32_t seed) : s(seed ? seed : 1) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double uni() { return (next() & 0xFFFFFF) / double(0x1000000); }
    double range(double a, double b) { return a + (b - a) * uni(); }
};

// Pictures written so far: name and a reference to the surface, for the contact sheet.
struct Written {
    std::string rel;
    cairo_surface_t* s;
};
const std::vector<Written>& written();
// Writes a sheet that shows every written picture scaled to a tile, with its name.
void write_contact_sheet(const std::string& path);

}  // namespace ag
