// board.cpp: the board artwork. The background carries the playfield inside the outer rail; the face
// carries everything in front of it: the cabinet outside the rail, the LCD frame around the opening
// (crown on top, stage with lamp sockets below), the corner plates that stand on the wall circles,
// the lend panel with the tray window and the handle. The face is clear wherever balls and nails
// must be seen and where the LCD shows through.
#include "board.h"

#include "art.h"
#include "geometry.h"
#include "stage.h"

#include <cmath>
#include <cstring>
#include <string>

namespace ag {

namespace {

// A new sub-path lets several circles share one path; dr widens (positive) or narrows (negative)
// the radius.
void circle_path(cairo_t* cr, const Circle& c, double dr = 0) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, c.r + dr, 0, 2 * M_PI);
}

// A metal band between radii r1 < r2 of a circle, lit from the top left.
void chrome_ring(cairo_t* cr, const Circle& c, double r1, double r2, Rgb tint) {
    // The outer circle runs clockwise and the inner one counter-clockwise, so under the default
    // winding rule only the band between r1 and r2 fills; the diagonal gradient's light and dark
    // stops give the metal look.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, c.x, c.y, r2, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, c.x, c.y, r1, 2 * M_PI, 0);
    cairo_pattern_t* g = cairo_pattern_create_linear(c.x - r2, c.y - r2, c.x + r2, c.y + r2);
    cairo_pattern_add_color_stop_rgb(g, 0.0, 0.95, 0.95, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 0.35, tint.r, tint.g, tint.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 0.8, tint.r * 0.6, tint.g * 0.6, tint.b * 0.6);
    cairo_pattern_add_color_stop_rgb(g, 1.0, 0.9, 0.9, 0.95);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// A glossy plate filling a wall circle, with a rim along its line.
void corner_plate(cairo_t* cr, const Circle& c, Rgb a, Rgb b) {
    cairo_save(cr);
    circle_path(cr, c);
    // The gradient's focus sits up and left of the centre, running from colour a there to colour b
    // at the rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(c.x - c.r * 0.3, c.y - c.r * 0.3, c.r * 0.1, c.x, c.y, c.r);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Stripes, the tiger of the machine's name, faint on the plate.
    circle_path(cr, c, -8);
    // The stripes are clipped to 8 pixels inside the rim, so they never reach the ring drawn
    // afterwards.
    cairo_clip(cr);
    // The seed comes from the circle's position, so each plate gets its own stripes, repeated on
    // every run.
    Rand rd(uint32_t(c.x * 7 + c.y * 13));
    for (int i = 0; i < 9; ++i) {
        double ang = rd.range(0, 2 * M_PI), rr = rd.range(0.2, 0.9) * c.r;
        double x = c.x + rr * std::cos(ang), y = c.y + rr * std::sin(ang);
        // Each stripe is a closed lens between (x-40, y-30) and (x+45, y+40), bowed by two curves;
        // it is centred at a random angle and at 20 to 90 percent of the radius.
        cairo_move_to(cr, x - 40, y - 30);
        cairo_curve_to(cr, x - 5, y - 10, x + 10, y + 5, x + 45, y + 40);
        cairo_curve_to(cr, x + 15, y + 10, x, y - 5, x - 40, y - 30);
        set(cr, rgb(0x000000), 0.28);
        cairo_fill(cr);
    }
    // The restore lifts the clip, so the ring can be drawn on the rim itself.
    cairo_restore(cr);
    // The ring lies just inside the circle's edge (c.r - 7 to c.r), so the plate keeps the wall
    // circle's exact size.
    chrome_ring(cr, c, c.r - 7, c.r, rgb(0x8890b0));
}

// Everything outside wall circle 0 stays the flat dark paint; every playfield layer below is
// clipped to that circle until the restore.
void draw_background(cairo_t* cr) {
    set(cr, rgb(0x140a18));
    cairo_paint(cr);
    cairo_save(cr);
    circle_path(cr, walls[0]);
    cairo_clip(cr);
    // The playfield: a night sky deepening towards the rail.
    cairo_pattern_t* g = cairo_pattern_create_radial(510, 440, 60, 510, 520, 560);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.36, 0.22, 0.62);
    cairo_pattern_add_color_stop_rgb(g, 0.55, 0.13, 0.12, 0.42);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.04, 0.06, 0.2);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // 28 faint rays spread from the same point as the sky gradient's centre.
    burst(cr, 510, 440, 620, 28, rgb(0x9fd8ff), 0.10, 0.05);
    // A golden glow around the LCD frame.
    g = cairo_pattern_create_radial(510, 440, 330, 510, 440, 430);
    // The glow ring fades from partly opaque at radius 330 to fully transparent at 430.
    cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.8, 0.3, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.8, 0.3, 0.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Tiger stripes sweeping across the lower left and right.
    for (int side = 0; side < 2; ++side) {
        cairo_save(cr);
        // The second pass mirrors about x = 510 (translate by 1020, then flip x), so the same
        // stripes appear on the right.
        if (side) {
            cairo_translate(cr, 1020, 0);
            cairo_scale(cr, -1, 1);
        }
        for (int i = 0; i < 6; ++i) {
            // Each stripe sits 46 pixels lower and 12 further right than the last: i = 5 starts at
            // (80, 790).
            double y0 = 560 + i * 46, x0 = 20 + i * 12;
            cairo_move_to(cr, x0, y0);
            cairo_curve_to(cr, x0 + 80, y0 - 30, x0 + 150, y0 + 10, x0 + 230, y0 - 25);
            cairo_curve_to(cr, x0 + 150, y0 + 28, x0 + 80, y0 + 4, x0, y0 + 22);
            cairo_close_path(cr);
        }
        // The gradient is set in the flipped coordinates too, so the mirrored stripes fade the
        // same way.
        g = cairo_pattern_create_linear(0, 560, 260, 800);
        cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.55, 0.1, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.3, 0.05, 0.15);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    }
    // Stars.
    Rand rd(20240607);
    // A fixed seed gives the same 140 stars on every run; every third star (i % 3 == 0) takes the
    // second colour.
    for (int i = 0; i < 140; ++i) {
        double x = rd.range(0, 1024), y = rd.range(0, 1024), r = rd.range(1.0, 3.2);
        set(cr, i % 3 ? rgb(0xffffff) : rgb(0xffe080), rd.range(0.25, 0.8));
        // Each star has 4 points with outer radius 1.8r and inner radius 0.5r, turned by up to 1
        // radian.
        star_path(cr, x, y, r * 1.8, r * 0.5, 4, rd.range(0, 1));
        cairo_fill(cr);
    }
    // Printed guide marks: a shoot-right arrow over the right channel.
    cairo_save(cr);
    set(cr, rgb(0xffe060), 0.75);
    text(cr, "右打ち", "IPAGothic Bold 17", 930, 300, 0);
    // The arrow's shaft spans x 902 to 948 between y 320 and 328, and its head widens to y 312 to
    // 336 with the tip at (962, 324).
    cairo_move_to(cr, 902, 320);
    cairo_line_to(cr, 948, 320);
    cairo_line_to(cr, 948, 312);
    cairo_line_to(cr, 962, 324);
    cairo_line_to(cr, 948, 336);
    cairo_line_to(cr, 948, 328);
    cairo_line_to(cr, 902, 328);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    // Out hole at the bottom, under the lower frame.
    cairo_save(cr);
    // The unit transform turns the circle into an ellipse 104 wide and about 47 tall; the path
    // survives the restore, but the gradient below is set in plain board coordinates.
    cairo_translate(cr, 510, 1004);
    cairo_scale(cr, 1, 0.45);
    cairo_arc(cr, 0, 0, 52, 0, 2 * M_PI);
    cairo_restore(cr);
    g = cairo_pattern_create_linear(0, 980, 0, 1024);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.02, 0.02, 0.04);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.1, 0.16);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Launch lane: the inner guide rail along the outer rail at the upper left.
    cairo_new_path(cr);
    // The angles are measured clockwise from +x in screen coordinates, so 130 to 228 degrees runs
    // up the left side; the reversed inner arc closes an annular strip from radius 486 to 509.
    cairo_arc(cr, 510, 510, 509, 130 * M_PI / 180, 228 * M_PI / 180);
    cairo_arc_negative(cr, 510, 510, 486, 228 * M_PI / 180, 130 * M_PI / 180);
    cairo_close_path(cr);
    set(cr, rgb(0x06081a), 0.75);
    cairo_fill(cr);
    cairo_new_path(cr);
    // The guide rail is the 7-pixel strip from radius 479 to 486; it stops 2 degrees short of the
    // lane's upper end.
    cairo_arc(cr, 510, 510, 486, 130 * M_PI / 180, 226 * M_PI / 180);
    cairo_arc_negative(cr, 510, 510, 479, 226 * M_PI / 180, 130 * M_PI / 180);
    cairo_close_path(cr);
    g = cairo_pattern_create_linear(0, 160, 60, 700);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.95, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.55, 0.58, 0.7);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.9, 0.95);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Ends the clip to wall circle 0 taken at the start.
    cairo_restore(cr);
    // The tray's inside, seen through the lend panel's window.
    const Box& t = tray_window;
    // The tray is drawn outside the playfield clip; it shows only through the window the face cuts
    // out.
    g = cairo_pattern_create_linear(0, t.y1, 0, t.y2);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.05, 0.04, 0.08);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.22, 0.2, 0.3);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, t.x1, t.y1, t.x2 - t.x1, t.y2 - t.y1);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A unit circle is scaled to an rx by ry ellipse; the restore comes before the stroke, so the
// 2-pixel rim is not stretched.
void lamp_socket(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set(cr, rgb(0x101018));
    cairo_fill_preserve(cr);
    set(cr, rgb(0xd8c060));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The face is painted opaque everywhere, then holes are cleared in it; the order matters, because
// anything painted after a clear covers that hole again.
void draw_face(cairo_t* cr) {
    // Cabinet around the outer rail.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 1024, 1024);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.04, 0.08);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.12, 0.02, 0.04);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.4, 0.05, 0.06);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Four rivets sit 18 pixels in from each corner of the picture.
    for (double cx : {18.0, 1006.0})
        for (double cy : {18.0, 1006.0}) sphere(cr, cx, cy, 7, rgb(0xc03020), rgb(0xffa080));
    cairo_save(cr);
    // The CLEAR operator makes wall circle 0 fully transparent, so the background's playfield
    // shows through.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    circle_path(cr, walls[0]);
    cairo_fill(cr);
    cairo_restore(cr);
    // The rail ring lies outside the cleared disc (r to r + 12), so it frames the playfield
    // without covering it.
    chrome_ring(cr, walls[0], walls[0].r, walls[0].r + 12, rgb(0x9aa0b8));

    // Corner plates on the wall circles that close the board's corners and right side.
    corner_plate(cr, walls[6], rgb(0x3050a0), rgb(0x0c1238));
    // The plates are painted after the clear, so they cover the playfield where the walls close
    // the corners and the right side.
    corner_plate(cr, walls[7], rgb(0x3a60b8), rgb(0x0e1640));
    corner_plate(cr, walls[2], rgb(0x34509c), rgb(0x0a1030));
    corner_plate(cr, walls[3], rgb(0x34509c), rgb(0x0a1030));

    // The LCD frame: the disc of wall circle 1 with the opening cut out.
    const Circle& f = walls[1];
    // The frame disc's gradient runs vertically across the whole circle, from its top edge to its
    // bottom edge.
    cairo_save(cr);
    circle_path(cr, f);
    g = cairo_pattern_create_linear(0, f.y - f.r, 0, f.y + f.r);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.7, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 0.3, 0.7, 0.1, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 0.7, 0.55, 0.06, 0.1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.6, 0.2);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The stage below the opening: a glass shelf the warp balls roll on.
    circle_path(cr, f, -10);
    // The clip keeps the stage 10 pixels inside the frame's rim, under the 11-pixel ring drawn
    // later.
    cairo_clip(cr);
    // The shelf is a 720 x 100 block at y 680; only the part inside the frame disc shows.
    cairo_rectangle(cr, 150, 680, 720, 100);
    g = cairo_pattern_create_linear(0, 680, 0, 775);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.12, 0.5, 0.85);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 0.05, 0.2, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.5, 0.85, 1.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // The opening itself.
    cairo_save(cr);
    // The LCD box is cleared only inside the frame disc (11 pixels in from the rim), so the LCD
    // shows through there.
    circle_path(cr, f, -11);
    cairo_clip(cr);
    cairo_rectangle(cr, lcd.x1, lcd.y1, lcd.x2 - lcd.x1, lcd.y2 - lcd.y1);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
    // A dark bevel just outside the opening's edge.
    cairo_save(cr);
    circle_path(cr, f, -11);
    cairo_clip(cr);
    // With the even-odd rule the two nested rectangles fill only the 6-pixel border around the
    // opening.
    cairo_rectangle(cr, lcd.x1 - 6, lcd.y1 - 6, lcd.x2 - lcd.x1 + 12, lcd.y2 - lcd.y1 + 12);
    cairo_rectangle(cr, lcd.x1, lcd.y1, lcd.x2 - lcd.x1, lcd.y2 - lcd.y1);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    set(cr, rgb(0x100608));
    cairo_fill(cr);
    cairo_restore(cr);
    // The 11-pixel rim ring covers the edges left by the 10- and 11-pixel clips above.
    chrome_ring(cr, f, f.r - 11, f.r, rgb(0xc8a050));
    // Lamp sockets on the stage, a little larger than the lamps the game lights in them.
    const board::Oval& rl = board::result_lamp;
    // The socket radii exceed the lamp radii by 4 for the result lamp and 3 for the queue lamps;
    // the preview draws the lamps at their unenlarged sizes.
    lamp_socket(cr, rl.x, rl.y, rl.rx + 4, rl.ry + 4);
    for (int i = 0; i < 4; ++i) {
        // The queue lamps of both pockets share one row at queue_lamp_y, four on each side.
        lamp_socket(cr, board::heso_lamp_x[i], board::queue_lamp_y, board::queue_lamp_rx + 3, board::queue_lamp_ry + 3);
        lamp_socket(cr, board::dentyu_lamp_x[i], board::queue_lamp_y, board::queue_lamp_rx + 3,
                    board::queue_lamp_ry + 3);
    }
    set(cr, rgb(0xffffff), 0.85);
    text(cr, "保留", "IPAGothic Bold 11", 415, 732, 0);
    text(cr, "電チュー保留", "IPAGothic Bold 11", 605, 732, 0);
    // Stage exit over gate 2, and the warp's mouth on the frame's left side at gate 1.
    cairo_save(cr);
    // The exit slot is filled inside the save; the 9 x 24 ellipse is then traced under the scale,
    // and the restore comes before it is filled and stroked, so the 2-pixel outline is not
    // stretched.
    rounded_rect(cr, 494, 752, 32, 14, 6);
    set(cr, rgb(0x040410));
    cairo_fill(cr);
    cairo_translate(cr, 188, 535);
    cairo_scale(cr, 9, 24);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set(cr, rgb(0x040410));
    cairo_fill_preserve(cr);
    set(cr, rgb(0xffd860));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Frame lamps along the upper arc, either side of the crown.
    for (int i = 0; i < 14; ++i) {
        // The 14 lamps are spread evenly over 232 to 308 degrees, about 5.85 degrees apart, 5.5
        // pixels inside the rim.
        double a = (232 + 76.0 * i / 13) * M_PI / 180;
        double x = f.x + (f.r - 5.5) * std::cos(a), y = f.y + (f.r - 5.5) * std::sin(a);
        // Any lamp within 6 pixels of the crown circle's horizontal span is skipped, so none sits
        // under the crown.
        if (std::fabs(x - walls[4].x) < walls[4].r + 6) continue;
        sphere(cr, x, y, 4, i % 2 ? rgb(0xff3050) : rgb(0x30c0ff), rgb(0xffffff));
    }

    // The crown over the frame on wall circle 4, with the machine's name; kept off the LCD.
    const Circle& k = walls[4];
    // The clip ends 2 pixels above the LCD's top, so neither the crown nor its lettering can spill
    // into the opening.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 1024, lcd.y1 - 2);
    cairo_clip(cr);
    circle_path(cr, k);
    g = cairo_pattern_create_radial(k.x - 20, k.y - 40, 10, k.x, k.y, k.r);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.95, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 0.85, 0.55, 0.1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.22, 0.02);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    chrome_ring(cr, k, k.r - 6, k.r, rgb(0xd0b060));
    burst(cr, k.x, k.y - 10, 80, 16, rgb(0xffffff), 0.25);
    fancy_text(cr, "ZENTORA", "DejaVu Sans Bold Italic 27", k.x, k.y - 20, rgb(0xffffff), rgb(0xff3020), rgb(0x300000),
               2.5);
    fancy_text(cr, "MAX", "DejaVu Sans Bold 22", k.x, k.y + 16, rgb(0xfff080), rgb(0xd08000), rgb(0x201000), 2);
    // The restore lifts the crown's clip; the label drawn next sits at y 190.
    cairo_restore(cr);
    cairo_save(cr);
    set(cr, rgb(0xffffff));
    text(cr, "Ver 1.1", "DejaVu Sans Bold 9", k.x, 190, 0);
    cairo_restore(cr);

    // Lend panel on the lower left plate: button bezel, label plates, and the tray window.
    sphere(cr, lend_x, lend_y, 20, rgb(0x606878), rgb(0xe0e8ff));
    set(cr, rgb(0xffffff), 0.9);
    text(cr, "持玉", "IPAGothic Bold 13", 70, 969, 0);
    const Box& t = tray_window;
    cairo_save(cr);
    // The bezel extends 7 pixels beyond the tray window on each side; clearing the window
    // afterwards leaves only the bezel ring.
    rounded_rect(cr, t.x1 - 7, t.y1 - 7, t.x2 - t.x1 + 14, t.y2 - t.y1 + 14, 8);
    g = cairo_pattern_create_linear(0, t.y1 - 7, 0, t.y2 + 7);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.95, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.4, 0.42, 0.5);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_rectangle(cr, t.x1, t.y1, t.x2 - t.x1, t.y2 - t.y1);
    // Clearing the window lets the tray interior from the background show through.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);

    // The handle on the lower right plate, with the strength window above it.
    cairo_save(cr);
    // The strength window sits above the handle, spanning 938 to 982 across and 808 to 847 down.
    rounded_rect(cr, 938, 808, 44, 39, 6);
    set(cr, rgb(0xc0c4d0));
    cairo_fill(cr);
    set(cr, rgb(0xffffff), 0.9);
    text(cr, "POWER", "DejaVu Sans Bold 8", 960, 800, 0);
    sphere(cr, handle_x, handle_y, handle_r, rgb(0x202028), rgb(0x8088a0));
    // The 24 ticks from radius 56 to 69 are gathered into one path and stroked once.
    for (int i = 0; i < 24; ++i) {
        double a = 2 * M_PI * i / 24;
        cairo_move_to(cr, handle_x + 56 * std::cos(a), handle_y + 56 * std::sin(a));
        cairo_line_to(cr, handle_x + 69 * std::cos(a), handle_y + 69 * std::sin(a));
    }
    set(cr, rgb(0x000000), 0.5);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The knob sphere is drawn over the ticks' inner ends, with an 80 x 10 bar across its centre.
    sphere(cr, handle_x, handle_y, 42, rgb(0x8a8f9e), rgb(0xffffff));
    set(cr, rgb(0xc01818));
    rounded_rect(cr, handle_x - 40, handle_y - 5, 80, 10, 4);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Writes every pixel as opaque white or black, with no antialiasing; write_board_preview draws the
// board canvas only where the mask is black.
void draw_mask(Pic& p) {
    unsigned char* px = cairo_image_surface_get_data(p.s);
    const int stride = cairo_image_surface_get_stride(p.s);
    auto put = [&](int x, int y, bool white) {
        // Direct pixel writes bypass cairo, hence the mark_dirty call at the end.
        reinterpret_cast<uint32_t*>(px + size_t(y) * size_t(stride))[x] = white ? 0xFFFFFFFFu : 0xFF000000u;
    };
    auto in_disc = [](int x, int y, double cx, double cy, double r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    const Circle& frame = walls[1];
    const Circle& lower_left = walls[3];
    const Box& t = tray_window;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            // The rules apply in order, each overriding the last: frame disc white; black strips
            // above and below the LCD inside its columns; lower-left plate white; tray window
            // black.
            bool w = in_disc(x, y, frame.x, frame.y, frame.r);
            // Within the LCD's columns, only rows above lcd.y1 or from lcd.y2 to 1022 turn black,
            // so the LCD area itself stays white.
            if (x >= lcd.x1 && x < lcd.x2 && (y < lcd.y1 || (y >= lcd.y2 && y < 1023))) w = false;
            if (in_disc(x, y, lower_left.x, lower_left.y, lower_left.r)) w = true;
            if (x >= t.x1 && x < t.x2 && y >= t.y1 && y < t.y2) w = false;
            put(x, y, w);
        }
    // Without mark_dirty, cairo could keep stale cached pixel data when the surface is written or
    // painted.
    cairo_surface_mark_dirty(p.s);
}

// A 9 x 9 picture with the sphere centred at 4.5; the radius 4.3 keeps the edge inside the
// picture.
void draw_nail_pic(cairo_t* cr) { sphere(cr, 4.5, 4.5, 4.3, rgb(0x8a7a50), rgb(0xf4ecd0)); }

void draw_ball_pic(cairo_t* cr) { sphere(cr, 11.5, 11.5, 11.3, rgb(0x70747c), rgb(0xe8ecf4)); }

// Start pocket: a cup on wall circle 5, open at the top where gate 3 lets balls in.
void draw_heso(cairo_t* cr) {
    // The cup is centred on wall circle 5, moved into picture coordinates by subtracting the
    // picture's board position heso_x, heso_y.
    const double cx = walls[5].x - heso_x, cy = walls[5].y - heso_y, r = walls[5].r;
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 12, cy - 14, 4, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.6, 0.6, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 0.85, 0.1, 0.15, 0.92);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.4, 0.02, 0.05, 0.95);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    chrome_ring(cr, {cx, cy, r}, r - 4, r, rgb(0xc0c0d0));
    // The mouth.
    cairo_save(cr);
    // The mouth is a 44 x 16 ellipse centred 9 pixels from the picture's top, over the cup's
    // centre.
    cairo_translate(cr, cx, 9);
    cairo_scale(cr, 22, 8);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set(cr, rgb(0x080410));
    cairo_fill_preserve(cr);
    set(cr, rgb(0xfff0a0));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    fancy_text(cr, "START", "DejaVu Sans Bold 14", cx, cy + 8, rgb(0xffffff), rgb(0xffd040), rgb(0x400000), 1.5);
    star_path(cr, cx, cy + 30, 7, 3, 5);
    set(cr, rgb(0xffe060));
    cairo_fill(cr);
}

// A trapezoid: full width along the bottom, with the top edge inset 14 pixels on each side.
void draw_lower_frame(cairo_t* cr) {
    cairo_move_to(cr, 0, frame_h);
    cairo_line_to(cr, 14, 0);
    cairo_line_to(cr, frame_w - 14, 0);
    cairo_line_to(cr, frame_w, frame_h);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, frame_h);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.95, 0.8);
    cairo_pattern_add_color_stop_rgb(g, 0.4, 0.8, 0.55, 0.15);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.35, 0.15, 0.02);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The plate is centred horizontally at y 5 to 19; the label is centred on its middle at y 12.
    rounded_rect(cr, frame_w / 2.0 - 34, 5, 68, 14, 5);
    set(cr, rgb(0x200808));
    cairo_fill(cr);
    set(cr, rgb(0xff6040));
    text(cr, "OUT", "DejaVu Sans Bold 9", frame_w / 2.0, 12, 0);
}

// The attacker: a box whose plates stand at local x 5 and 155 and whose floor is at local y 60.
// closed: the lid lies over the mouth; open: the mouth shows, the lid tilted forward;
// front: only the box's front lip, drawn over the balls inside.
enum class AttackerLook { closed, open, front };
// The body helper fills from top down to attacker_h, adding a 2-pixel rim inset by 1; the front
// look starts at 56 so only the lip is drawn, and the other looks start at 18.
void draw_attacker(cairo_t* cr, AttackerLook look) {
    const double w = attacker_w;
    auto body = [&](double top) {
        rounded_rect(cr, 0, top, w, attacker_h - top, 8);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, attacker_h);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.3, 0.25);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 0.6, 0.04, 0.08);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.3, 0.02, 0.04);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        rounded_rect(cr, 1, top + 1, w - 2, attacker_h - top - 2, 8);
        set(cr, rgb(0xffd070));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    };
    if (look == AttackerLook::front) {
        body(56);
        set(cr, rgb(0xffffff));
        text(cr, "ATTACKER", "DejaVu Sans Bold 10", w / 2, 68, 0);
        for (double x : {16.0, w - 16}) sphere(cr, x, 68, 5, rgb(0xff2040), rgb(0xffc0c0));
        return;
    }
    body(18);
    if (look == AttackerLook::closed) {
        // The closed lid is a band from y 22 to 38 across the box's top.
        rounded_rect(cr, 8, 22, w - 16, 16, 5);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 22, 0, 38);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 1.0, 1.0);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 0.75, 0.78, 0.85);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.48, 0.55);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    } else {
        // Open mouth between the plates with a glow, and the lid folded down in front.
        rounded_rect(cr, 10, 24, w - 20, 36, 4);
        // The open mouth spans y 24 to the floor at 60; the burst is centred on the floor, and the
        // folded lid is a trapezoid from y 60 to 70 that widens outward.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 24, 0, 60);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.02, 0.0, 0.04);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.3, 0.05);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        burst(cr, w / 2, 60, 70, 12, rgb(0xfff080), 0.35);
        cairo_move_to(cr, 8, 60);
        cairo_line_to(cr, w - 8, 60);
        cairo_line_to(cr, w - 2, 70);
        cairo_line_to(cr, 2, 70);
        cairo_close_path(cr);
        set(cr, rgb(0xc8ccd8));
        cairo_fill(cr);
    }
    set(cr, rgb(0xffffff));
    // The label and two lamps sit on the lip at y 68; the lamps differ between the open and closed
    // looks.
    text(cr, "ATTACKER", "DejaVu Sans Bold 10", w / 2, 68, 0);
    for (double x : {16.0, w - 16})
        sphere(cr, x, 68, 5, look == AttackerLook::open ? rgb(0xffe020) : rgb(0x803040), rgb(0xffffff));
}

// A petal from the hinge to the tip, in picture coordinates.
void petal(cairo_t* cr, Pt h, Pt t) {
    // (nx, ny) is the unit normal to the hinge-to-tip line, so the hinge and tip must differ or l
    // is zero.
    const double dx = t.x - h.x, dy = t.y - h.y, l = std::hypot(dx, dy);
    const double nx = -dy / l, ny = dx / l, wdt = 13;
    // The outline starts 6.5 pixels off the hinge, swells to 13 at 40 and 80 percent of the
    // length, meets 3 pixels past the tip, and returns the same way on the other side.
    cairo_move_to(cr, h.x + nx * wdt * 0.5, h.y + ny * wdt * 0.5);
    cairo_curve_to(cr, h.x + dx * 0.4 + nx * wdt, h.y + dy * 0.4 + ny * wdt, h.x + dx * 0.8 + nx * wdt,
                   h.y + dy * 0.8 + ny * wdt, t.x + dx / l * 3, t.y + dy / l * 3);
    cairo_curve_to(cr, h.x + dx * 0.8 - nx * wdt, h.y + dy * 0.8 - ny * wdt, h.x + dx * 0.4 - nx * wdt,
                   h.y + dy * 0.4 - ny * wdt, h.x - nx * wdt * 0.5, h.y - ny * wdt * 0.5);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(h.x, h.y, t.x, t.y);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.9, 0.1, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.6, 0.75);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, rgb(0xffe080));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The electric tulip: a pocket housing inside wall circle 7 and two petals on the wing lines.
void draw_tulip(cairo_t* cr, int step) {
    // tulip_wings gives the hinges and tips in board coordinates for this step; loc moves them
    // into picture coordinates by subtracting the picture's board position.
    const double ox = tulip_x, oy = tulip_y;
    const Wings w = tulip_wings(step);
    auto loc = [&](Pt p) { return Pt{p.x - ox, p.y - oy}; };
    // Housing over the pocket (936..1009 x 461..549): balls vanish into it.
    cairo_save(cr);
    // The housing covers 58 to 148 across and 40 to 148 down in picture coordinates.
    rounded_rect(cr, 58, 40, 90, 108, 16);
    cairo_pattern_t* g = cairo_pattern_create_linear(58, 40, 148, 148);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.2, 0.75, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.02, 0.25, 0.1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, rgb(0xffe080));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The mouth between the hinges, a dark slot along the wing line.
    Pt a = loc(w.hinge_a), b = loc(w.hinge_b);
    cairo_save(cr);
    // The slot is an ellipse centred at the hinges' midpoint shifted (5, 2), turned to lie along
    // the hinge line; it is 4 pixels shorter than half the hinge gap on each side and 8 pixels in
    // half-height.
    cairo_translate(cr, (a.x + b.x) / 2 + 5, (a.y + b.y) / 2 + 2);
    cairo_rotate(cr, std::atan2(b.y - a.y, b.x - a.x));
    cairo_scale(cr, std::hypot(b.x - a.x, b.y - a.y) / 2 - 4, 8);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set(cr, rgb(0x040810));
    cairo_fill_preserve(cr);
    set(cr, rgb(0xffe080));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    set(cr, rgb(0xffffff));
    text(cr, "電チュー", "IPAGothic Bold 11", 108, 132, 0);
    // The lamp takes its lit colour for every step except 0.
    sphere(cr, 118, 100, 8, step ? rgb(0xffd000) : rgb(0x605020), rgb(0xffffff));
    // Ends the save opened for the housing.
    cairo_restore(cr);
    // The petals are drawn after the housing so they lie over it, and the hinge knobs go on last.
    petal(cr, loc(w.hinge_a), loc(w.tip_a));
    petal(cr, loc(w.hinge_b), loc(w.tip_b));
    for (Pt h : {a, b}) sphere(cr, h.x, h.y, 4.5, rgb(0xa08020), rgb(0xfff0c0));
}

}  // namespace

// Each picture is made, drawn, saved and freed in turn; saving keeps a reference, so the contact
// sheet still sees every one.
void make_board_pictures() {
    Pic p = make_pic(1024, 1024);
    draw_background(p.cr);
    save_png(p, "data/PIC_BASE/back004.png");
    free_pic(p);

    p = make_pic(1024, 1024);
    draw_face(p.cr);
    save_png(p, "data/PIC_BASE/BASE008.png");
    free_pic(p);

    p = make_pic(1024, 1024);
    draw_mask(p);
    // Only the mask is saved as a BMP; every other picture is saved as a PNG.
    save_bmp(p, "data/PIC_BASE/MASK003c.bmp");
    free_pic(p);

    p = make_pic(9, 9);
    draw_nail_pic(p.cr);
    save_png(p, "data/PIC_BASE/NAIL001.png");
    free_pic(p);

    p = make_pic(23, 23);
    draw_ball_pic(p.cr);
    save_png(p, "data/PIC_BASE/ball001.png");
    free_pic(p);

    p = make_pic(heso_w, heso_h);
    draw_heso(p.cr);
    save_png(p, "data/PIC_BASE/HESO001.png");
    free_pic(p);

    p = make_pic(frame_w, frame_h);
    draw_lower_frame(p.cr);
    save_png(p, "data/PIC_BASE/WAKUSHITA.png");
    free_pic(p);

    const struct {
        const char* name;
        AttackerLook look;
    } att[] = {{"data/PIC_BASE/ATTACK001A.png", AttackerLook::closed},
               {"data/PIC_BASE/ATTACK001B.png", AttackerLook::front},
               {"data/PIC_BASE/ATTACK001C.png", AttackerLook::open}};
    for (const auto& a : att) {
        p = make_pic(attacker_w, attacker_h);
        draw_attacker(p.cr, a.look);
        save_png(p, a.name);
        free_pic(p);
    }
    const char* tulips[4] = {"data/PIC_BASE/DENTYU00.png", "data/PIC_BASE/DENTYU15.png", "data/PIC_BASE/DENTYU30.png",
                             "data/PIC_BASE/DENTYU45.png"};
    // Step s from 0 to 3 pairs with tulips[s].
    for (int s = 0; s < 4; ++s) {
        p = make_pic(tulip_w, tulip_h);
        draw_tulip(p.cr, s);
        save_png(p, tulips[s]);
        free_pic(p);
    }
}

namespace {
cairo_surface_t* load(const std::string& rel) {
    // Reads a PNG from the output folder, so the pictures it names must already have been written.
    return cairo_image_surface_create_from_png((out_dir + "/" + rel).c_str());
}
void blit(cairo_t* cr, cairo_surface_t* s, double x, double y) {
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint(cr);
}
}  // namespace

void write_board_preview(const char* path) {
    Pic screen = make_pic(1024, 1024);
    cairo_t* cr = screen.cr;
    // LCD: black base, the normal background's first 640 columns, reels 7-7-7.
    cairo_surface_t* black = load("data/PIC_BASE/BLACK01.png");
    cairo_surface_t* back = load("data/PIC_BASE/ekisyo001.png");
    cairo_surface_t* seven = load("data/PIC_NUM/no7.png");
    // The black base goes at the LCD's top left; the background and the three reels (left edges
    // 195, 408, 621, top at lcd.y1) are clipped to the LCD box.
    blit(cr, black, lcd.x1, lcd.y1);
    cairo_save(cr);
    cairo_rectangle(cr, lcd.x1, lcd.y1, lcd.x2 - lcd.x1, lcd.y2 - lcd.y1);
    cairo_clip(cr);
    blit(cr, back, lcd.x1, lcd.y1);
    for (int x : {195, 408, 621}) blit(cr, seven, x, lcd.y1);
    cairo_restore(cr);
    // Board canvas: background and the normal nails, drawn where the mask is black.
    Pic board = make_pic(1024, 1024);
    cairo_surface_t* bg = load("data/PIC_BASE/back004.png");
    cairo_surface_t* nail = load("data/PIC_BASE/NAIL001.png");
    blit(board.cr, bg, 0, 0);
    // Only kind 1 nails are drawn as pictures; the -4 offset centres the 9 x 9 nail on its point.
    const std::vector<Nail> nails = stage_nails();
    for (const Nail& n : nails)
        if (n.kind == 1) blit(board.cr, nail, n.x - 4, n.y - 4);
    // The flush makes the canvas's pixels current before it serves as a source.
    cairo_surface_flush(board.s);
    Pic mask = make_pic(1024, 1024);
    draw_mask(mask);
    // allow inverts the mask into alpha: a black mask pixel, whose low byte is 0, becomes opaque;
    // a white one becomes transparent.
    Pic allow = make_pic(1024, 1024);
    {
        unsigned char* m = cairo_image_surface_get_data(mask.s);
        unsigned char* a = cairo_image_surface_get_data(allow.s);
        int sm = cairo_image_surface_get_stride(mask.s), sa = cairo_image_surface_get_stride(allow.s);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x) {
                uint32_t v = reinterpret_cast<uint32_t*>(m + size_t(y) * size_t(sm))[x];
                reinterpret_cast<uint32_t*>(a + size_t(y) * size_t(sa))[x] = (v & 255) ? 0 : 0xFF000000u;
            }
        cairo_surface_mark_dirty(allow.s);
    }
    cairo_set_source_surface(cr, board.s, 0, 0);
    // The board canvas shows only where allow is opaque; the face is painted over it afterwards.
    cairo_mask_surface(cr, allow.s, 0, 0);
    cairo_surface_t* face = load("data/PIC_BASE/BASE008.png");
    blit(cr, face, 0, 0);
    // Grey lamps as at the game start.
    auto oval = [&](double x, double y, double rx, double ry) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        set(cr, rgb(0x808080));
        cairo_fill(cr);
    };
    // The lamp ovals use the game's own radii, smaller than the sockets on the face.
    oval(board::result_lamp.x, board::result_lamp.y, board::result_lamp.rx, board::result_lamp.ry);
    for (int i = 0; i < 4; ++i) {
        oval(board::heso_lamp_x[i], board::queue_lamp_y, board::queue_lamp_rx, board::queue_lamp_ry);
        oval(board::dentyu_lamp_x[i], board::queue_lamp_y, board::queue_lamp_rx, board::queue_lamp_ry);
    }
    cairo_surface_t* att = load("data/PIC_BASE/ATTACK001A.png");
    cairo_surface_t* ball = load("data/PIC_BASE/ball001.png");
    cairo_surface_t* tulip = load("data/PIC_BASE/DENTYU00.png");
    cairo_surface_t* heso = load("data/PIC_BASE/HESO001.png");
    cairo_surface_t* low = load("data/PIC_BASE/WAKUSHITA.png");
    blit(cr, att, attacker_x, attacker_y);
    // Six sample balls at fixed points; subtracting ball_r turns each centre into the picture's
    // top-left corner.
    for (auto [x, y] : {std::pair{160, 165}, {300, 420}, {120, 560}, {860, 470}, {510, 780}, {118, 930}})
        blit(cr, ball, x - ball_r, y - ball_r);
    blit(cr, tulip, tulip_x, tulip_y);
    blit(cr, heso, heso_x, heso_y);
    blit(cr, low, frame_x, frame_y);
    cairo_surface_flush(screen.s);
    // This first PNG has no overlays; the check marks below are drawn onto the same screen
    // afterwards.
    cairo_surface_write_to_png(screen.s, path);

    // The check picture: walls, gates and the special nails over the composed board.
    for (const Circle& c : walls) {
        // The line width set here stays in effect for the gate boxes, since nothing resets it.
        cairo_arc(cr, c.x, c.y, c.r, 0, 2 * M_PI);
        set(cr, rgb(0xff0000), 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    for (const Box& g : gates) {
        cairo_rectangle(cr, g.x1, g.y1, g.x2 - g.x1, g.y2 - g.y1);
        set(cr, rgb(0x4080ff));
        cairo_stroke(cr);
    }
    // Colours are indexed by nail kind; only kinds 2 to 7 get dots, and kind 1 is already drawn as
    // nail pictures.
    const Rgb kinds[8] = {rgb(0),        rgb(0xffffff), rgb(0xff0000), rgb(0x0000ff),
                          rgb(0x00ff00), rgb(0x80ff80), rgb(0xc0ffc0), rgb(0xffff00)};
    for (const Nail& n : nails)
        if (n.kind >= 2 && n.kind <= 7) {
            cairo_arc(cr, n.x, n.y, 3, 0, 2 * M_PI);
            set(cr, kinds[n.kind]);
            cairo_fill(cr);
        }
    std::string check = path;
    // "_check" goes in before the last four characters: "preview.png" becomes "preview_check.png".
    check.insert(check.size() - 4, "_check");
    cairo_surface_write_to_png(screen.s, check.c_str());
    // Releases the loaded surfaces; the preview pictures are written directly, so they never join
    // the contact sheet's list.
    for (cairo_surface_t* s : {black, back, seven, bg, nail, face, att, ball, tulip, heso, low})
        cairo_surface_destroy(s);
    free_pic(board);
    free_pic(mask);
    free_pic(allow);
    free_pic(screen);
}

}  // namespace ag
