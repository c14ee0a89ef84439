// lcd.cpp: LCD artwork. Backgrounds wider than 640 sweep slowly, so their scenery runs the whole
// width; digits are tall and centred in their 480-pixel cell so that a scrolling reel shows one digit
// leaving below while the next comes in from above; the gimmick pieces keep one silhouette per role
// so that their cross-fades read as a change of colour, not of shape.
#include "lcd.h"

#include "art.h"

#include <cmath>
#include <string>

namespace ag {

namespace {

// Fills the whole surface, not just the band from y0 to y1: cairo pads a linear gradient by
// default, so rows above y0 take colour a and rows below y1 take colour b. The pattern can be
// destroyed right after it is set, because the context holds its own reference until the source
// changes.
void vgrad(cairo_t* cr, double y0, double y1, Rgb a, Rgb b) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// The five puffs are sub-paths of one path filled once, so where circles overlap the alpha is
// applied a single time and the cloud reads as one soft shape, not darker blobs. Offsets and radii
// are multiplied by s; for example s = 0.6 turns the 36-pixel puff into 21.6.
void cloud(cairo_t* cr, double x, double y, double s, double alpha) {
    set(cr, rgb(0xffffff), alpha);
    static const double puffs[5][3] = {{0, 0, 34}, {34, -14, 30}, {66, 0, 36}, {30, 10, 32}, {-30, 8, 24}};
    for (const auto& q : puffs) {
        // Without a new sub-path each arc would be joined to the end of the previous one by a
        // straight line, and the fill would take in that wedge.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + q[0] * s, y + q[1] * s, q[2] * s, 0, 2 * M_PI);
    }
    cairo_fill(cr);
}

// Builds a closed band from the bottom-left corner (0, 480) along the crest and back down at x =
// w. The two sine weights add up to 1, so the crest stays within base ± amp; base 360 and amp 40
// keep it between rows 320 and 400. The bottom row 480 is fixed, so this suits only pictures 480
// high.
void hills(cairo_t* cr, int w, double base, double amp, double freq, Rgb c, double phase) {
    cairo_move_to(cr, 0, 480);
    // Samples every 8 pixels. For every width drawn here (1280, 1920) the last sample falls
    // exactly on w.
    for (int x = 0; x <= w; x += 8)
        cairo_line_to(cr, x,
                      base - amp * (0.6 * std::sin(x * freq + phase) + 0.4 * std::sin(x * freq * 2.3 + phase * 1.7)));
    cairo_line_to(cr, w, 480);
    cairo_close_path(cr);
    set(cr, c);
    cairo_fill(cr);
}

// Normal play: a bright day over rolling hills.
void bg_normal(Pic& p) {
    cairo_t* cr = p.cr;
    vgrad(cr, 0, 480, rgb(0x2a7fff), rgb(0xbfeaff));
    burst(cr, 260, 120, 700, 20, rgb(0xffffff), 0.18);
    sphere(cr, 260, 120, 60, rgb(0xffb000), rgb(0xfff8c0));
    // A fixed seed, so the same calls draw the same clouds and flowers each time. Clouds draw
    // their x over the full width p.w.
    Rand rd(11);
    for (int i = 0; i < 9; ++i) cloud(cr, rd.range(0, p.w), rd.range(60, 220), rd.range(0.6, 1.3), 0.85);
    // Hills go from the farthest to the nearest: each later band is lower, lighter in amplitude,
    // faster in frequency and painted over the ones before.
    hills(cr, p.w, 360, 40, 0.008, rgb(0x6fc060), 0.0);
    hills(cr, p.w, 410, 30, 0.012, rgb(0x3f9a48), 1.3);
    hills(cr, p.w, 450, 18, 0.02, rgb(0x2a7a38), 2.1);
    for (int i = 0; i < 24; ++i) {
        double x = rd.range(0, p.w), y = rd.range(420, 470);
        set(cr, i % 2 ? rgb(0xffe040) : rgb(0xff6080));
        star_path(cr, x, y, 6, 3, 5);
        cairo_fill(cr);
    }
}

// Announcement and rounds: hot colours and a loud "shoot right".
void bg_migiuchi(Pic& p) {
    cairo_t* cr = p.cr;
    vgrad(cr, 0, 480, rgb(0xff2a10), rgb(0x700010));
    burst(cr, p.w / 2.0, 240, 900, 24, rgb(0xffe060), 0.35);
    // Seven notched arrowheads pointing right, each with its tip 50 pixels right of x. The last
    // starts at 40 + 6 × 110 = 700 and ends at 750, inside the 800-wide picture.
    for (int i = 0; i < 7; ++i) {
        double x = 40 + i * 110;
        cairo_move_to(cr, x, 360);
        cairo_line_to(cr, x + 50, 400);
        cairo_line_to(cr, x, 440);
        cairo_line_to(cr, x + 22, 400);
        cairo_close_path(cr);
        set(cr, rgb(0xfff0a0), 0.85);
        cairo_fill(cr);
    }
    // Both lines are placed at p.w / 2, so they are centred on the full width of the picture.
    fancy_text(cr, "右打ち", "IPAGothic Bold 110", p.w / 2.0, 170, rgb(0xffffff), rgb(0xffd000), rgb(0x400000), 6);
    fancy_text(cr, "SHOOT RIGHT!", "DejaVu Sans Bold Italic 34", p.w / 2.0, 290, rgb(0xffffff), rgb(0xffa0a0),
               rgb(0x300000), 3);
}

// After the ST: calm blue asking for the left again.
void bg_hidari(Pic& p) {
    cairo_t* cr = p.cr;
    vgrad(cr, 0, 480, rgb(0x1040a0), rgb(0x60c0ff));
    Rand rd(5);
    for (int i = 0; i < 50; ++i) {
        set(cr, rgb(0xffffff), rd.range(0.2, 0.7));
        cairo_arc(cr, rd.range(0, p.w), rd.range(0, 480), rd.range(2, 7), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // Five arrowheads pointing left, the mirror of the right-pointing ones in bg_migiuchi. x runs
    // 560, 450, … 120, so the tips fall from 510 down to 70.
    for (int i = 0; i < 5; ++i) {
        double x = 560 - i * 110;
        cairo_move_to(cr, x, 380);
        cairo_line_to(cr, x - 50, 410);
        cairo_line_to(cr, x, 440);
        cairo_line_to(cr, x - 22, 410);
        cairo_close_path(cr);
        set(cr, rgb(0xffffff), 0.85);
        cairo_fill(cr);
    }
    // The centre 320 is fixed, which matches only because this background is exactly 640 wide.
    fancy_text(cr, "左打ちに", "IPAGothic Bold 60", 320, 150, rgb(0xffffff), rgb(0xa0e0ff), rgb(0x001040), 4);
    fancy_text(cr, "戻してください", "IPAGothic Bold 52", 320, 260, rgb(0xffffff), rgb(0xa0e0ff), rgb(0x001040), 4);
}

// The ST: deep violet, lightning and gold.
void bg_st(Pic& p) {
    cairo_t* cr = p.cr;
    vgrad(cr, 0, 480, rgb(0x200040), rgb(0x8010a0));
    // Four bursts 240 apart, at x = 120, 360, 600 and 840, spread evenly across the 960-pixel
    // width.
    for (int k = 0; k < 4; ++k) burst(cr, 120 + k * 240, 240, 400, 14, rgb(0xffd040), 0.18, k * 0.3);
    Rand rd(77);
    for (int b = 0; b < 6; ++b) {
        // Each bolt is a random walk from the top edge. y grows by at least 30 per step, so the
        // loop ends after at most 16 segments; x may drift past the picture edges.
        double x = rd.range(40, p.w - 40), y = 0;
        cairo_move_to(cr, x, y);
        while (y < 480) {
            x += rd.range(-40, 40);
            y += rd.range(30, 60);
            cairo_line_to(cr, x, y);
        }
        set(cr, rgb(0xe0d0ff), 0.7);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 3; ++i) {
        // The labels are placed at 160, 480 and 800, the centres of the three 320-wide thirds of
        // the picture.
        double x = 160 + i * 320;
        fancy_text(cr, "ST", "DejaVu Sans Bold Italic 120", x, 200, rgb(0xffffff), rgb(0xffb000), rgb(0x300040), 6);
        fancy_text(cr, "RUSH", "DejaVu Sans Bold 40", x, 310, rgb(0xffffff), rgb(0xff60ff), rgb(0x200030), 3);
    }
}

// Indexed by the digit's value. Digit 7 does not use its entry, because digit() gives it its own
// white-to-orange colours.
const Rgb digit_colours[10] = {rgb(0),        rgb(0xff4040), rgb(0x40a0ff), rgb(0x40e060), rgb(0xff9020),
                               rgb(0xc060ff), rgb(0x20d0d0), rgb(0xffd000), rgb(0xff60b0), rgb(0x80ff40)};

// Draws in layers: a vertically stretched halo, the extra burst and stars for 7 only, then the
// digit itself. Each transformed step sits inside its own save/restore, so the translate and scale
// never leak into the next layer.
void digit(Pic& p, int d) {
    cairo_t* cr = p.cr;
    const double cx = p.w / 2.0, cy = p.h / 2.0;
    const bool lucky = d == 7;
    // A soft halo keeps the digit readable over busy backgrounds.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Scaling y by 1.6 after moving to the cell centre turns the radius-100 circle into an ellipse
    // 200 wide and 320 tall, shaped to the tall digit. The gradient fades to zero alpha at the
    // rim.
    cairo_scale(cr, 1, 1.6);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 10, 0, 0, 100);
    Rgb h = lucky ? rgb(0xff3000) : rgb(0x000020);
    cairo_pattern_add_color_stop_rgba(g, 0, h.r, h.g, h.b, lucky ? 0.75 : 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, h.r, h.g, h.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 100, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    if (lucky) {
        burst(cr, cx, cy, 150, 16, rgb(0xfff080), 0.6);
        for (int i = 0; i < 4; ++i) {
            set(cr, rgb(0xfff8c0));
            // The stars alternate sides: i = 0 sits at x = 180 (p.w − 30 in the 210-wide cell), i
            // = 1 at x = 30. Their rows are 90, 190, 290 and 390.
            star_path(cr, i % 2 ? 30 : p.w - 30, 90 + i * 100, 14, 5, 4);
            cairo_fill(cr);
        }
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The digit is drawn at the origin of the translated space, so it sits on the cell centre, and
    // stretching y by 1.45 makes it taller than the font draws it.
    cairo_scale(cr, 1, 1.45);
    const Rgb top = lucky ? rgb(0xffffff) : digit_colours[d];
    const Rgb bottom =
        lucky ? rgb(0xffa000) : Rgb{digit_colours[d].r * 0.45, digit_colours[d].g * 0.45, digit_colours[d].b * 0.45};
    fancy_text(cr, std::to_string(d), "DejaVu Sans Condensed Bold 170", 0, 0, top, bottom,
               lucky ? rgb(0xb00000) : rgb(0x101018), lucky ? 7 : 5);
    cairo_restore(cr);
}

// --- gimmick pieces, each drawn at its rectangle within a 700 x 480 sheet ---

void bar_piece(cairo_t* cr, double x, double y) {
    const double w = 660, h = 38;
    // The path is inset 2 pixels at the sides and 4 at the top and bottom, so the 2-pixel outline
    // stays inside the 660 × 38 box. fill_preserve keeps the path so that stroke outlines the same
    // shape.
    rounded_rect(cr, x + 2, y + 4, w - 4, h - 8, 12);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.97, 0.75);
    cairo_pattern_add_color_stop_rgb(g, 0.45, 0.9, 0.6, 0.1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.2, 0.0);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, rgb(0x401000));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int i = 0; i < 11; ++i) {
        // Eleven gems 60 apart, centred from x + 30 to x + 630, alternating between two colours on
        // the bar's middle line.
        double gx = x + 30 + i * 60;
        sphere(cr, gx, y + h / 2, 9, i % 2 ? rgb(0xd01030) : rgb(0x1060e0), rgb(0xffffff));
    }
}

void medallion(cairo_t* cr, double x, double y, Rgb a, Rgb b, const std::string& sign, const std::string& font) {
    // The piece fills a 222 × 222 box. Called at (222, 121), its centre is (333, 232), and the
    // burst's radius of 111 reaches the box edges.
    const double cx = x + 111, cy = y + 111;
    burst(cr, cx, cy, 111, 18, rgb(0xffffff), 0.55);
    cairo_arc(cr, cx, cy, 92, 0, 2 * M_PI);
    // The inner circle of the gradient is offset up and to the left of the centre, so the
    // highlight shows near the top-left of the disc.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 30, cy - 35, 10, cx, cy, 92);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 0.3, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, cx, cy, 92, 0, 2 * M_PI);
    set(cr, rgb(0xffe070));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 80, 0, 2 * M_PI);
    set(cr, rgb(0xffffff), 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    fancy_text(cr, sign, font, cx, cy, rgb(0xffffff), rgb(0xffe080), rgb(0x200000), 4);
}

// A blade whose pivot is its left middle point; the gimmick turns copies of it into wings.
void blade(cairo_t* cr, double x, double y, Rgb a, Rgb b, Rgb edge) {
    // The shape starts and ends at the pivot (x + 6, my). The upper curve runs to the tip just
    // above the middle line at x + w − 2, and the lower curve comes back. At (330, 181) the pivot
    // is (336, 231) and the tip is (632, 225).
    const double w = 304, h = 100, my = y + h / 2;
    cairo_move_to(cr, x + 6, my);
    cairo_curve_to(cr, x + 80, y + 2, x + 220, y + 8, x + w - 2, my - 6);
    cairo_curve_to(cr, x + 240, my + 10, x + 120, y + h - 14, x + 6, my);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + w, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, b.r, b.g, b.b);
    cairo_pattern_add_color_stop_rgb(g, 1, 1, 1, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, edge);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Five vein lines start at x + 62 through x + 230 and are stroked together. Each ends 2 pixels
    // lower than the one before, so the outer veins slant less.
    for (int i = 1; i < 6; ++i) {
        double fx = x + 20 + i * 42;
        cairo_move_to(cr, fx, my - 2);
        cairo_line_to(cr, fx + 30, my - 22 + i * 2);
    }
    set(cr, rgb(0xffffff), 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A shutter half: its left edge meets its mirrored twin in the middle of the LCD.
void shutter(cairo_t* cr, double x, double y, Rgb a, Rgb b, Rgb trim) {
    const double w = 200, h = 400;
    // The panel is 190 × 380: it is inset 10 pixels at the top and bottom, and its right edge is
    // pulled in 10 pixels.
    cairo_rectangle(cr, x, y + 10, w - 10, h - 20);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + w, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Eight dark marks, 44 pixels apart, from y + 40 to y + 348. Each starts and ends at the
    // panel's right edge. All eight are filled in one go at 55% alpha.
    for (int i = 0; i < 8; ++i) {
        double sy = y + 40 + i * 44;
        cairo_move_to(cr, x + w - 10, sy);
        cairo_curve_to(cr, x + 140, sy + 10, x + 80, sy - 6, x + 30, sy + 20);
        cairo_curve_to(cr, x + 90, sy + 4, x + 140, sy + 22, x + w - 10, sy + 16);
        cairo_close_path(cr);
    }
    set(cr, rgb(0x101010), 0.55);
    cairo_fill(cr);
    // Half an emblem on the inner edge.
    cairo_arc(cr, x, y + h / 2, 70, -M_PI / 2, M_PI / 2);
    cairo_close_path(cr);
    set(cr, trim);
    cairo_fill(cr);
    cairo_arc(cr, x, y + h / 2, 48, -M_PI / 2, M_PI / 2);
    cairo_close_path(cr);
    set(cr, rgb(0xffffff), 0.85);
    cairo_fill(cr);
    // The star is centred on the edge itself, so half of it falls left of the panel; the twin's
    // star covers that same area.
    star_path(cr, x, y + h / 2, 40, 16, 5, 0);
    set(cr, trim);
    cairo_fill(cr);
    // The rectangle is rebuilt because the fills used up the earlier path. The 6-wide stroke is
    // centred on the edge, so 3 pixels lie outside the panel.
    cairo_rectangle(cr, x, y + 10, w - 10, h - 20);
    set(cr, trim);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

// Every sheet is 700 × 480. The draw callbacks are lambdas without captures, which convert to this
// plain function pointer.
void sheet(const char* name, void (*draw)(cairo_t*)) {
    Pic p = make_pic(700, 480);
    draw(p.cr);
    save_png(p, std::string("data/PIC_YAKU/") + name);
    free_pic(p);
}

void script_pic(const char* name, int w, int h, void (*draw)(Pic&)) {
    Pic p = make_pic(w, h);
    draw(p);
    save_png(p, std::string("data/lcd/") + name);
    free_pic(p);
}

// The glow's radius is 55% of the banner width; the 520-wide reach banner gets 286.
void banner_base(Pic& p, Rgb glow) { burst(p.cr, p.w / 2.0, p.h / 2.0, p.w * 0.55, 20, glow, 0.7); }

}  // namespace

void make_lcd_pictures() {
    // A single Pic variable is reused for several pictures. Each one is freed after saving, before
    // the next make_pic overwrites the variable.
    Pic p = make_pic(640, 480);
    set(p.cr, rgb(0x000000));
    cairo_paint(p.cr);
    save_png(p, "data/PIC_BASE/BLACK01.png");
    free_pic(p);

    // Every background is 480 high, which vgrad and hills assume. Only the width varies.
    const struct {
        const char* name;
        int w;
        void (*draw)(Pic&);
    } backs[] = {{"data/PIC_BASE/ekisyo001.png", 1280, bg_normal},
                 {"data/PIC_BASE/DIREC_MIGIUCHI01.png", 800, bg_migiuchi},
                 {"data/PIC_BASE/DIREC_HIDARI.png", 640, bg_hidari},
                 {"data/PIC_BASE/STMODE003.png", 960, bg_st}};
    for (const auto& b : backs) {
        p = make_pic(b.w, 480);
        b.draw(p);
        save_png(p, b.name);
        free_pic(p);
    }
    // Only digits 1 to 9 get a cell, each 210 × 480, named no1 to no9.
    for (int d = 1; d <= 9; ++d) {
        p = make_pic(210, 480);
        digit(p, d);
        save_png(p, "data/PIC_NUM/no" + std::to_string(d) + ".png");
        free_pic(p);
    }

    sheet("YOKO1010.png", [](cairo_t* cr) { bar_piece(cr, 0, 213); });
    sheet("YOKO1011.png",
          [](cairo_t* cr) { medallion(cr, 222, 121, rgb(0xff3020), rgb(0x600000), "虎", "IPAGothic Bold 72"); });
    sheet("YOKO1012.png",
          [](cairo_t* cr) { medallion(cr, 222, 121, rgb(0xffc020), rgb(0x704000), "★", "IPAGothic Bold 80"); });
    sheet("YOKO1013.png",
          [](cairo_t* cr) { medallion(cr, 222, 121, rgb(0x2080ff), rgb(0x001060), "激", "IPAGothic Bold 72"); });
    sheet("YOKO1014.png",
          [](cairo_t* cr) { medallion(cr, 222, 121, rgb(0xd0d8e8), rgb(0x404860), "ZT", "DejaVu Sans Bold 56"); });
    sheet("YOKO106.png", [](cairo_t* cr) { blade(cr, 330, 181, rgb(0x800010), rgb(0xff2040), rgb(0xffd0a0)); });
    sheet("YOKO108.png", [](cairo_t* cr) { blade(cr, 330, 181, rgb(0x805000), rgb(0xffd020), rgb(0xfff0c0)); });
    sheet("YOKO109.png", [](cairo_t* cr) { blade(cr, 330, 181, rgb(0x002080), rgb(0x30a0ff), rgb(0xc0e8ff)); });
    sheet("YOKO102.png", [](cairo_t* cr) { shutter(cr, 332, 32, rgb(0xa01010), rgb(0x501000), rgb(0xffc020)); });
    sheet("YOKO103.png", [](cairo_t* cr) { shutter(cr, 332, 32, rgb(0x304070), rgb(0x101830), rgb(0xa0c0ff)); });
    // Spare sheets of the set: no piece of them is cut, but they belong to the machine's artwork.
    sheet("YOKO104.png",
          [](cairo_t* cr) { medallion(cr, 222, 121, rgb(0x40e060), rgb(0x004010), "福", "IPAGothic Bold 72"); });
    sheet("YOKO105.png", [](cairo_t* cr) { blade(cr, 330, 181, rgb(0x400060), rgb(0xc040ff), rgb(0xf0d0ff)); });
    sheet("YOKO107.png", [](cairo_t* cr) { shutter(cr, 332, 32, rgb(0x106030), rgb(0x002010), rgb(0x80ffa0)); });

    script_pic("reach.png", 520, 180, [](Pic& p) {
        banner_base(p, rgb(0xff4000));
        fancy_text(p.cr, "REACH!", "DejaVu Sans Bold Italic 80", p.w / 2.0, p.h / 2.0, rgb(0xffffff), rgb(0xff2000),
                   rgb(0x200000), 6);
    });
    script_pic("chance.png", 560, 180, [](Pic& p) {
        banner_base(p, rgb(0x40c0ff));
        fancy_text(p.cr, "CHANCE!", "DejaVu Sans Bold Italic 76", p.w / 2.0, p.h / 2.0, rgb(0xffffff), rgb(0x20d060),
                   rgb(0x001830), 6);
    });
    script_pic("super_reach.png", 640, 480, [](Pic& p) {
        vgrad(p.cr, 0, 480, rgb(0x300000), rgb(0xb01000));
        burst(p.cr, 320, 240, 600, 30, rgb(0xffd040), 0.5);
        fancy_text(p.cr, "SUPER", "DejaVu Sans Bold Italic 70", 320, 150, rgb(0xffffff), rgb(0xffd000), rgb(0x200000),
                   6);
        fancy_text(p.cr, "REACH", "DejaVu Sans Bold Italic 110", 320, 290, rgb(0xffffff), rgb(0xff2000), rgb(0x200000),
                   8);
        fancy_text(p.cr, "激熱", "IPAGothic Bold 46", 320, 410, rgb(0xfff0a0), rgb(0xff8000), rgb(0x200000), 4);
    });
    // 1920 is three 640-wide screens. The title is repeated at 320 + 640 × i, the centre of each
    // screen.
    script_pic("sweep_wide.png", 1920, 480, [](Pic& p) {
        vgrad(p.cr, 0, 480, rgb(0xff7a30), rgb(0x401060));
        Rand rd(3);
        for (int i = 0; i < 80; ++i) {
            set(p.cr, rgb(0xffffff), rd.range(0.3, 0.9));
            star_path(p.cr, rd.range(0, 1920), rd.range(0, 260), rd.range(3, 7), 1.5, 4);
            cairo_fill(p.cr);
        }
        hills(p.cr, 1920, 400, 50, 0.006, rgb(0x201030), 0.4);
        for (int i = 0; i < 12; ++i) {
            // sin(i) takes i in radians, which shifts each sphere up or down by as much as 20
            // pixels. Its post runs from the bottom of the sphere down to row 400, the hills'
            // base: for i = 0, y = 300 and the post covers rows 322 to 400.
            double x = 80 + i * 160, y = 300 + 20 * std::sin(i);
            sphere(p.cr, x, y, 22, rgb(0xe02010), rgb(0xffd080));
            set(p.cr, rgb(0x201030));
            cairo_rectangle(p.cr, x - 2, y + 22, 4, 400 - y);
            cairo_fill(p.cr);
        }
        for (int i = 0; i < 3; ++i)
            fancy_text(p.cr, "ZENTORA RUSH", "DejaVu Sans Bold Italic 46", 320 + i * 640, 150, rgb(0xffffff),
                       rgb(0xffc000), rgb(0x300010), 5);
    });
    script_pic("win_banner.png", 600, 240, [](Pic& p) {
        banner_base(p, rgb(0xffe040));
        fancy_text(p.cr, "大当り", "IPAGothic Bold 110", p.w / 2.0, p.h / 2.0, rgb(0xfffff0), rgb(0xffb000),
                   rgb(0xa00000), 8);
    });
    script_pic("st_logo.png", 440, 260, [](Pic& p) {
        banner_base(p, rgb(0xc040ff));
        fancy_text(p.cr, "ST", "DejaVu Sans Bold Italic 120", p.w / 2.0, 110, rgb(0xffffff), rgb(0xffb000),
                   rgb(0x300040), 7);
        fancy_text(p.cr, "RUSH", "DejaVu Sans Bold 46", p.w / 2.0, 215, rgb(0xffffff), rgb(0xff60ff), rgb(0x200030), 4);
    });
    script_pic("round_start.png", 580, 150, [](Pic& p) {
        banner_base(p, rgb(0xff8020));
        fancy_text(p.cr, "ROUND START", "DejaVu Sans Bold Italic 46", p.w / 2.0, p.h / 2.0, rgb(0xffffff),
                   rgb(0xffa000), rgb(0x300000), 5);
    });
}

}  // namespace ag
