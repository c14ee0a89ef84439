// e2e_probe: what the window tests need beyond xdotool and ImageMagick.
//
//   e2e_probe close WINDOW
//       Asks the window to close as a window manager's close button does: a WM_DELETE_WINDOW client
//       message (xdotool of this Debian release has no such command).
//   e2e_probe reels SHOT.bmp DIST
//       Reads the three digit reels from a screenshot of the unscaled window (a BMP, which ImageMagick's
//       import writes several times faster than a PNG) and prints
//       "left R middle R right R", each R being D@S (digit D in view at scroll S, 0 when it stands still in
//       full), D@S/O while a spinning reel also shows the outgoing digit O at its bottom, or - when the
//       column shows no digit picture. The expected pictures are DIST/data/PIC_NUM/no1..9.png, cut as the
//       reels draw them: rows S..479 of the current digit from the top of the column, rows 0..S-1 of the
//       outgoing one below it.
//   e2e_probe same A B "W H X Y"...
//       Exit status 0 when the pictures A and B (BMP or PNG) are equal, colour for colour, in every
//       rectangle, else 1; prints the count of differing pixels. ImageMagick takes a process per rectangle.
//   e2e_probe frames WINDOW COUNT SECONDS
//       Exit status 0 once the window has presented COUNT frames from now (each present draws into the
//       window, which the X server's DAMAGE extension reports; so does the window's first mapping), 1 when
//       SECONDS passed first; prints the count seen.
//   e2e_probe shown WINDOW SECONDS
//       Exit status 0 once the window is viewable and shows a pixel that is not black, 1 after SECONDS, 3
//       when the window no longer exists (SDL makes the window anew when it gives it a renderer).
//
// Only pixels that nothing else paints over are compared, and only where the digit picture is opaque
// (a half-transparent pixel depends on what lies under it): inside the LCD opening (the mask blocks the
// board canvas there), where the board face is transparent, and off the result lamp, which reaches up into
// the LCD. There the screenshot must equal the picture exactly, colour for colour: the window is the
// unscaled 1024x1024 screen and an opaque picture pixel is copied as it is. A part of a column with fewer
// than min_pixels such pixels is too small to tell digits apart and is not read.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <cairo.h>
#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "machine/board_geometry.h"

namespace {

// The reels' columns as lcd/reels.cpp draws them: left, middle, right.
constexpr int reel_x[3] = {195, 408, 621};
constexpr const char* reel_name[3] = {"left", "middle", "right"};
constexpr int reel_w = 210, reel_h = 480, reel_top = 200;
constexpr int screen = 1024;
constexpr int min_pixels = 1000;

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0xAARRGGBB; alpha 0xFF for pictures without alpha
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

bool load_png(const std::string& path, Picture* out) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "e2e_probe: cannot read %s\n", path.c_str());
        cairo_surface_destroy(s);
        return false;
    }
    cairo_surface_flush(s);
    out->w = cairo_image_surface_get_width(s);
    out->h = cairo_image_surface_get_height(s);
    const bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    out->px.resize(static_cast<size_t>(out->w) * out->h);
    for (int y = 0; y < out->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < out->w; ++x)
            out->px[static_cast<size_t>(y) * out->w + x] = opaque ? (row[x] | 0xFF000000u) : row[x];
    }
    cairo_surface_destroy(s);
    return true;
}

uint32_t read_le(const std::vector<unsigned char>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

// An uncompressed BMP of 24 or 32 bits a pixel, as import and the game's mask file are.
bool load_bmp(const std::string& path, Picture* out) {
    std::vector<unsigned char> b;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.insert(b.end(), buf, buf + n);
        std::fclose(f);
    }
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        std::fprintf(stderr, "e2e_probe: %s is no BMP\n", path.c_str());
        return false;
    }
    const uint32_t offset = read_le(b, 10, 4), compression = read_le(b, 30, 4);
    const int w = static_cast<int32_t>(read_le(b, 18, 4)), h_signed = static_cast<int32_t>(read_le(b, 22, 4));
    const int bpp = static_cast<int>(read_le(b, 28, 2));
    const int h = h_signed < 0 ? -h_signed : h_signed;
    const size_t stride = (static_cast<size_t>(w) * (bpp / 8) + 3) / 4 * 4;
    if (w <= 0 || h <= 0 || (bpp != 24 && bpp != 32) || (compression != 0 && compression != 3) ||
        offset + stride * h > b.size()) {
        std::fprintf(stderr, "e2e_probe: %s is a BMP this reader does not take\n", path.c_str());
        return false;
    }
    out->w = w;
    out->h = h;
    out->px.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = b.data() + offset + stride * (h_signed < 0 ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = row + static_cast<size_t>(x) * (bpp / 8);
            out->px[static_cast<size_t>(y) * w + x] =
                0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
        }
    }
    return true;
}

int close_window(const char* id_text) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(id_text, &end, 0);
    if (!end || *end) {
        std::fprintf(stderr, "e2e_probe: bad window id %s\n", id_text);
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "e2e_probe: cannot open the display\n");
        return 2;
    }
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = id;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(d, id, False, NoEventMask, &ev);
    XSync(d, False);
    XCloseDisplay(d);
    return sent ? 0 : 1;
}

double seconds_now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Counts the window's presented frames as the X server sees them: every present draws into the window,
// which the DAMAGE extension reports. Waits for COUNT of them from now, up to SECONDS.
int wait_frames(const char* id_text, const char* count_text, const char* seconds_text) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(id_text, &end, 0);
    const long count = std::strtol(count_text, nullptr, 10);
    const double seconds = std::strtod(seconds_text, nullptr);
    if (!end || *end || count <= 0 || seconds <= 0) {
        std::fprintf(stderr, "e2e_probe: frames WINDOW COUNT SECONDS, not %s %s %s\n", id_text, count_text,
                     seconds_text);
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "e2e_probe: cannot open the display\n");
        return 2;
    }
    int event_base = 0, error_base = 0;
    if (!XDamageQueryExtension(d, &event_base, &error_base)) {
        std::fprintf(stderr, "e2e_probe: the X server has no DAMAGE extension\n");
        XCloseDisplay(d);
        return 2;
    }
    const Damage damage = XDamageCreate(d, id, XDamageReportNonEmpty);
    XSync(d, False);
    long seen = 0;
    const double deadline = seconds_now() + seconds;
    while (seen < count) {
        while (seen < count && XPending(d) > 0) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type != event_base + XDamageNotify) continue;
            ++seen;
            XDamageSubtract(d, damage, None, None);
            XFlush(d);
        }
        if (seen >= count) break;
        const double left = deadline - seconds_now();
        if (left <= 0) break;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left * 1000) + 1);
    }
    XDamageDestroy(d, damage);
    XCloseDisplay(d);
    std::printf("%ld\n", seen);
    return seen >= count ? 0 : 1;
}

int x_error_code = 0;
int note_x_error(Display*, XErrorEvent* e) {
    x_error_code = e->error_code;
    return 0;
}

// The window's first frame: the window viewable and its picture no longer all black (the program's first
// frame is a line of white text on black). A plain image read, polled: a screenshot tool that grabs the
// server can stall a program that is still making its window.
int wait_shown(const char* id_text, const char* seconds_text) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(id_text, &end, 0);
    const double seconds = std::strtod(seconds_text, nullptr);
    if (!end || *end || seconds <= 0) {
        std::fprintf(stderr, "e2e_probe: shown WINDOW SECONDS, not %s %s\n", id_text, seconds_text);
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "e2e_probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(note_x_error);
    const double deadline = seconds_now() + seconds;
    bool shown = false;
    bool gone = false;
    while (!shown && !gone && seconds_now() < deadline) {
        x_error_code = 0;
        XWindowAttributes a{};
        const Status got = XGetWindowAttributes(d, id, &a);
        gone = x_error_code == BadWindow;
        if (got && x_error_code == 0 && a.map_state == IsViewable) {
            if (XImage* image = XGetImage(d, id, 0, 0, a.width, a.height, AllPlanes, ZPixmap)) {
                for (int y = 0; y < image->height && !shown; ++y)
                    for (int x = 0; x < image->width && !shown; ++x) shown = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
                XDestroyImage(image);
            }
        }
        if (!shown && !gone) {
            timespec pause{0, 50 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
    }
    XCloseDisplay(d);
    return shown ? 0 : gone ? 3 : 1;
}

struct Region {
    std::vector<bool> on;  // screen pixels that nothing paints over the reels
    bool at(int x, int y) const { return on[static_cast<size_t>(y) * screen + x]; }
};

Region clear_region(const Picture& mask, const Picture& face) {
    Region r;
    r.on.assign(static_cast<size_t>(screen) * screen, false);
    const board::Oval lamp = board::result_lamp;
    for (int y = reel_top; y < reel_top + reel_h; ++y)
        for (int x = board::lcd_window.x1; x < board::lcd_window.x2; ++x) {
            const bool opening = (mask.at(x, y) & 0xFF) != 0;  // the blue value blocks the board canvas
            const bool face_clear = (face.at(x, y) >> 24) == 0;
            // The lamp with its rim, a pixel of margin around its bounding box.
            const bool on_lamp = x >= lamp.x - lamp.rx - 2 && x <= lamp.x + lamp.rx + 2 && y >= lamp.y - lamp.ry - 2 &&
                                 y <= lamp.y + lamp.ry + 2;
            r.on[static_cast<size_t>(y) * screen + x] = opening && face_clear && !on_lamp;
        }
    return r;
}

struct Part {
    int pixels = 0;  // pixels compared
    bool equal = true;
};

// Screen rows y0..y1-1 of column x0 against the digit picture's rows from src_row on.
Part compare(const Picture& shot, const Region& region, const Picture& digit, int x0, int y0, int y1, int src_row) {
    Part p;
    for (int y = y0; y < y1; ++y) {
        const int sy = src_row + (y - y0);
        for (int x = 0; x < reel_w; ++x) {
            const uint32_t want = digit.at(x, sy);
            if ((want >> 24) != 0xFF || !region.at(x0 + x, y)) continue;
            if ((shot.at(x0 + x, y) & 0xFFFFFF) != (want & 0xFFFFFF)) {
                p.equal = false;
                return p;
            }
            ++p.pixels;
        }
    }
    return p;
}

std::string read_reel(const Picture& shot, const Region& region, const Picture (&digits)[10], int x0) {
    for (int s = 0; s < reel_h; ++s) {
        int now = 0;
        for (int d = 1; d <= 9 && !now; ++d) {
            Part top = compare(shot, region, digits[d], x0, reel_top, reel_top + reel_h - s, s);
            if (top.equal && top.pixels >= min_pixels) now = d;
        }
        if (!now) continue;
        if (s == 0) return std::to_string(now) + "@0";
        int old = 0;
        bool any_equal = false;
        for (int o = 1; o <= 9; ++o) {
            Part bottom = compare(shot, region, digits[o], x0, reel_top + reel_h - s, reel_top + reel_h, 0);
            if (!bottom.equal) continue;
            any_equal = true;
            if (bottom.pixels >= min_pixels) {
                old = o;
                break;
            }
        }
        if (!any_equal) continue;
        std::string r = std::to_string(now) + "@" + std::to_string(s);
        if (old) r += "/" + std::to_string(old);
        return r;
    }
    return "-";
}

// A BMP or a PNG, by its first bytes.
bool load_picture(const std::string& path, Picture* out) {
    char magic[2] = {0, 0};
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        if (std::fread(magic, 1, 2, f) != 2) magic[0] = 0;
        std::fclose(f);
    }
    return magic[0] == 'B' && magic[1] == 'M' ? load_bmp(path, out) : load_png(path, out);
}

int compare_rects(int argc, char** argv) {
    Picture a, b;
    if (!load_picture(argv[2], &a) || !load_picture(argv[3], &b)) return 2;
    long differing = 0;
    for (int i = 4; i < argc; ++i) {
        int w = 0, h = 0, x = 0, y = 0;
        if (std::sscanf(argv[i], "%d %d %d %d", &w, &h, &x, &y) != 4 || w <= 0 || h <= 0 || x < 0 || y < 0 ||
            x + w > a.w || y + h > a.h || x + w > b.w || y + h > b.h) {
            std::fprintf(stderr, "e2e_probe: rectangle \"%s\" is not \"W H X Y\" inside both pictures\n", argv[i]);
            return 2;
        }
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) differing += ((a.at(xx, yy) ^ b.at(xx, yy)) & 0xFFFFFF) != 0;
    }
    std::printf("%ld\n", differing);
    return differing == 0 ? 0 : 1;
}

int read_reels(const char* shot_path, const std::string& dist) {
    Picture shot, mask, face, digits[10];
    if (!load_bmp(shot_path, &shot) || !load_bmp(dist + "/data/PIC_BASE/MASK003c.bmp", &mask) ||
        !load_png(dist + "/data/PIC_BASE/BASE008.png", &face))
        return 2;
    for (int d = 1; d <= 9; ++d)
        if (!load_png(dist + "/data/PIC_NUM/no" + std::to_string(d) + ".png", &digits[d])) return 2;
    for (const Picture* p : {&shot, &mask, &face})
        if (p->w != screen || p->h != screen) {
            std::fprintf(stderr, "e2e_probe: a picture of %dx%d, not %dx%d\n", p->w, p->h, screen, screen);
            return 2;
        }
    for (int d = 1; d <= 9; ++d)
        if (digits[d].w != reel_w || digits[d].h != reel_h) {
            std::fprintf(stderr, "e2e_probe: digit %d is %dx%d, not %dx%d\n", d, digits[d].w, digits[d].h, reel_w,
                         reel_h);
            return 2;
        }
    const Region region = clear_region(mask, face);
    for (int i = 0; i < 3; ++i)
        std::printf("%s%s %s", i ? " " : "", reel_name[i], read_reel(shot, region, digits, reel_x[i]).c_str());
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "close" && argc == 3) return close_window(argv[2]);
    if (cmd == "reels" && argc == 4) return read_reels(argv[2], argv[3]);
    if (cmd == "same" && argc >= 5) return compare_rects(argc, argv);
    if (cmd == "frames" && argc == 5) return wait_frames(argv[2], argv[3], argv[4]);
    if (cmd == "shown" && argc == 4) return wait_shown(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: e2e_probe close WINDOW | reels SHOT.bmp DIST | same A B \"W H X Y\"... | frames WINDOW COUNT "
                 "SECONDS | shown WINDOW SECONDS\n");
    return 2;
}
