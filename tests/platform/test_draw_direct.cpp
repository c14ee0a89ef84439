// The direct drawing paths against cairo: every picture drawing (straight, part, mirrored, turned, with
// and without transparency, sub-pictures, into canvases, through the mask) and every shape must leave
// exactly the pixels cairo leaves. Random pictures, targets and arguments from a fixed seed; each case
// is drawn twice from the same pixels, once with the kit drawing through cairo alone. Pictures are drawn
// again unchanged and after a change, as what they cover is kept between drawings.
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "tests/platform/test_draw_support.h"

namespace {

using draw_test::KitFixture;
using kit_internal::draw_through_cairo;

constexpr int side = 128;

cairo_surface_t* surface_of(int handle) {
    if (handle == kit_back_buffer) return kit_internal::kit.back;
    return kit_internal::handle_get(handle, kit_internal::Kind::picture)->pic.store->surface;
}

std::vector<uint32_t> pixels(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<uint32_t> v(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&v[static_cast<size_t>(y) * w], cairo_image_surface_get_data(s) + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(w) * 4);
    return v;
}

void set_pixels(cairo_surface_t* s, const std::vector<uint32_t>& v) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        std::memcpy(cairo_image_surface_get_data(s) + static_cast<size_t>(y) * stride, &v[static_cast<size_t>(y) * w],
                    static_cast<size_t>(w) * 4);
    cairo_surface_mark_dirty(s);
}

class Direct : public KitFixture {
protected:
    int screen_size() const override { return side; }
    void TearDown() override {
        draw_through_cairo = false;
        KitFixture::TearDown();
    }

    // Premultiplied pixels as pictures hold them: with alpha a mix of transparent, opaque and partly
    // covered ones; without, opaque ones, some pure black.
    uint32_t random_pixel(bool alpha) {
        const uint32_t c = rng_() & 0xffffffu;
        if (!alpha) return 0xff000000u | (rng_() % 4 == 0 ? 0u : c);
        switch (rng_() % 4) {
        case 0: return 0;
        case 1: return 0xff000000u | c;
        default: {
            const uint32_t a = 1 + rng_() % 254;
            auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
            return a << 24 | mul(c >> 16) << 16 | mul((c >> 8) & 0xff) << 8 | mul(c & 0xff);
        }
        }
    }
    // A canvas of w x h filled with random pixels (a picture with alpha, or one without).
    int random_picture(int w, int h, bool alpha) {
        const int pic = kit_make_canvas(w, h, alpha ? 1 : 0);
        EXPECT_GT(pic, 0);
        std::vector<uint32_t> v(static_cast<size_t>(w) * h);
        // Runs of one kind, as drawn pictures have, between single pixels.
        for (size_t i = 0; i < v.size();) {
            const uint32_t p = random_pixel(alpha);
            const size_t n = rng_() % 3 == 0 ? 1 + rng_() % 12 : 1;
            for (size_t k = 0; k < n && i < v.size(); ++k) v[i++] = p;
        }
        set_pixels(surface_of(pic), v);
        ++kit_internal::handle_get(pic, kit_internal::Kind::picture)->pic.store->version;
        return pic;
    }
    void random_target(int target) {
        cairo_surface_t* s = surface_of(target);
        std::vector<uint32_t> v(static_cast<size_t>(cairo_image_surface_get_width(s)) *
                                cairo_image_surface_get_height(s));
        const bool alpha = target != kit_back_buffer &&
                           kit_internal::handle_get(target, kit_internal::Kind::picture)->pic.store->has_alpha;
        for (uint32_t& p : v) p = random_pixel(alpha) | (alpha ? 0u : 0xff000000u);
        set_pixels(s, v);
    }
    // A mask screen of random rectangles of non-zero values; masking on or off.
    void random_mask(bool on) {
        kit_create_mask_screen();
        auto& m = kit_internal::kit.mask_values;
        for (int r = 0; r < 12; ++r) {
            const int x1 = rng_() % side, y1 = rng_() % side;
            const int x2 = std::min(side, x1 + 1 + static_cast<int>(rng_() % 60)),
                      y2 = std::min(side, y1 + 1 + static_cast<int>(rng_() % 60));
            const uint8_t value = static_cast<uint8_t>(1 + rng_() % 255);
            for (int y = y1; y < y2; ++y)
                for (int x = x1; x < x2; ++x) m[static_cast<size_t>(y) * side + x] = value;
        }
        kit_internal::kit.mask_allow_dirty = true;
        kit_set_use_mask(on ? 1 : 0);
    }
    int coord(int span) { return static_cast<int>(rng_() % static_cast<uint32_t>(span)) - span / 4; }

    // Runs draw twice from the target's present pixels, through cairo and directly; they must agree.
    void expect_same(int target, const std::function<int()>& draw, const char* what, int round) {
        kit_set_draw_target(target);
        cairo_surface_t* s = surface_of(target);
        const std::vector<uint32_t> before = pixels(s);
        draw_through_cairo = true;
        const int want_result = draw();
        const std::vector<uint32_t> want = pixels(s);
        set_pixels(s, before);
        draw_through_cairo = false;
        const int got_result = draw();
        const std::vector<uint32_t> got = pixels(s);
        const size_t w = static_cast<size_t>(cairo_image_surface_get_width(s));
        kit_set_draw_target(kit_back_buffer);
        EXPECT_EQ(got_result, want_result) << what << " in round " << round;
        int bad = 0;
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i] && ++bad <= 3)
                ADD_FAILURE() << what << " in round " << round << ": pixel (" << i % w << "," << i / w << ") is "
                              << std::hex << got[i] << ", cairo draws " << want[i];
        if (bad) ++failed_rounds_;
    }

    std::mt19937 rng_{20240611};
    int failed_rounds_ = 0;
};

TEST_F(Direct, PicturesMatchCairo) {
    for (int round = 0; round < 400 && failed_rounds_ < 5; ++round) {
        const bool alpha = rng_() % 2 == 0;
        const int w = 1 + static_cast<int>(rng_() % 70), h = 1 + static_cast<int>(rng_() % 50);
        const int sheet = random_picture(w + 6, h + 4, alpha);
        int pic = sheet;
        if (rng_() % 3 == 0)
            pic = kit_make_sub_picture(static_cast<int>(rng_() % 6), static_cast<int>(rng_() % 4), w, h, sheet);
        // Into the back buffer (with the mask on or off) or into a canvas with or without alpha.
        int target = kit_back_buffer;
        random_mask(rng_() % 2 == 0);
        if (rng_() % 4 == 0)
            target = kit_make_canvas(100 + static_cast<int>(rng_() % 28), 90, static_cast<int>(rng_() % 2));
        random_target(target);
        const int trans = static_cast<int>(rng_() % 2), mirror = static_cast<int>(rng_() % 2);
        const int x = coord(side + 40), y = coord(side + 40);
        SCOPED_TRACE(testing::Message() << "picture " << w << "x" << h << (alpha ? " with" : " without")
                                        << " alpha, trans " << trans << ", at " << x << "," << y);
        expect_same(
            target, [&] { return kit_draw_picture(x, y, pic, trans); }, "picture", round);
        expect_same(
            target, [&] { return kit_draw_picture_mirrored(x, y, pic, trans); }, "mirrored", round);
        const int sx = coord(w + 8), sy = coord(h + 8), pw = coord(w + 10), ph = coord(h + 10);
        expect_same(
            target, [&] { return kit_draw_picture_part(x, y, sx, sy, pw, ph, pic, trans, mirror); }, "part", round);
        // Drawn again unchanged (what a picture with transparency covers is known by now), then again
        // after its sheet has been drawn into, black and transparent boxes included.
        expect_same(
            target, [&] { return kit_draw_picture(x, y, pic, trans); }, "picture again", round);
        kit_set_draw_target(sheet);
        for (int b = 0; b < 3; ++b) {
            const int bx = coord(w + 10), by = coord(h + 10);
            kit_draw_box(bx, by, bx + coord(w), by + coord(h), rng_() % 2 ? 0u : rng_(), 1);
        }
        if (alpha && rng_() % 2) kit_clear_screen();
        kit_set_draw_target(kit_back_buffer);
        expect_same(
            target, [&] { return kit_draw_picture_mirrored(x, y, pic, trans); }, "changed", round);
        expect_same(
            target, [&] { return kit_draw_picture(x, y, pic, trans); }, "changed, again", round);
        // Turned about a random pivot: the gimmick's angles, quarter turns, and any angle and scale.
        const float open = 1.036695f, half = 3.1415f;
        const double special[] = {
            open, -open,     half, static_cast<float>(half - open), static_cast<float>(open + half), M_PI / 2,
            M_PI, -M_PI / 2, 0.0};
        for (int turn = 0; turn < 3; ++turn) {
            const double angle =
                turn == 0 ? special[rng_() % 9] : (static_cast<double>(rng_() % 200000) / 10000.0 - 10.0);
            const double scale = turn == 2 ? 0.3 + static_cast<double>(rng_() % 300) / 100.0 : 1.0;
            const int cx = coord(w + 10), cy = coord(h + 10);
            SCOPED_TRACE(testing::Message()
                         << "turned by " << angle << " scaled " << scale << " about " << cx << "," << cy);
            expect_same(
                target, [&] { return kit_draw_picture_rotated(x, y, cx, cy, scale, angle, pic, trans, mirror); },
                "turned", round);
        }
        kit_delete_handle(pic);
        kit_delete_handle(sheet);
        if (target != kit_back_buffer) kit_delete_handle(target);
    }
}

class DirectFullScreen : public Direct {
protected:
    int screen_size() const override { return 1024; }
};

TEST_F(DirectFullScreen, TheGimmicksTurnedCopiesMatchCairo) {
    // The middle piece's size about its left middle point on the full screen, across the wings' run.
    const int middle = random_picture(304, 100, true);
    random_target(kit_back_buffer);
    for (float angle = 0.1f; angle <= 1.0f; angle += 0.1f) {
        for (double a : {static_cast<double>(angle), -static_cast<double>(angle), static_cast<double>(3.1415f - angle),
                         static_cast<double>(angle + 3.1415f), 3.1415})
            expect_same(
                kit_back_buffer, [&] { return kit_draw_picture_rotated(510, 442, 0, 50, 1.0, a, middle, 1, 0); },
                "wing", static_cast<int>(angle * 10));
    }
}

// Where a turned picture's region and fixed-point matrix are decided by a hair: many pictures
// turned by any angle on a larger screen, so that the region's edges and centre vary widely.
class DirectTurned : public Direct {
protected:
    int screen_size() const override { return 320; }
};

TEST_F(DirectTurned, PicturesAtAnyAngleMatchCairo) {
    random_target(kit_back_buffer);
    for (int round = 0; round < 4000 && failed_rounds_ < 5; ++round) {
        const bool alpha = rng_() % 2 == 0;
        const int w = 1 + static_cast<int>(rng_() % 120), h = 1 + static_cast<int>(rng_() % 90);
        const int pic = random_picture(w, h, alpha);
        const int x = coord(360), y = coord(360), cx = coord(w + 10), cy = coord(h + 10);
        const double angle = static_cast<double>(rng_() % 2000000) / 100000.0 - 10.0;
        const double scale = rng_() % 3 == 0 ? 0.3 + static_cast<double>(rng_() % 400) / 100.0 : 1.0;
        const int trans = static_cast<int>(rng_() % 2), mirror = static_cast<int>(rng_() % 2);
        SCOPED_TRACE(testing::Message() << w << "x" << h << " turned by " << angle << " scaled " << scale << " about "
                                        << cx << "," << cy << " to " << x << "," << y);
        expect_same(
            kit_back_buffer, [&] { return kit_draw_picture_rotated(x, y, cx, cy, scale, angle, pic, trans, mirror); },
            "turned", round);
        kit_delete_handle(pic);
    }
}

TEST_F(Direct, ShapesMatchCairo) {
    for (int round = 0; round < 300 && failed_rounds_ < 5; ++round) {
        int target = kit_back_buffer;
        random_mask(rng_() % 2 == 0);
        if (rng_() % 4 == 0) target = kit_make_canvas(100, 90, static_cast<int>(rng_() % 2));
        random_target(target);
        const uint32_t color = rng_();  // the top byte is not part of the colour
        const int x1 = coord(side + 40), y1 = coord(side + 40), x2 = coord(side + 40), y2 = coord(side + 40);
        const int r = static_cast<int>(rng_() % 60), rx = static_cast<int>(rng_() % 60),
                  ry = static_cast<int>(rng_() % 60);
        const int fill = static_cast<int>(rng_() % 2), thickness = 1 + static_cast<int>(rng_() % 4);
        expect_same(
            target, [&] { return kit_draw_box(x1, y1, x2, y2, color, fill); }, "box", round);
        expect_same(
            target, [&] { return kit_draw_circle(x1, y1, r, color, fill, thickness); }, "circle", round);
        expect_same(
            target, [&] { return kit_draw_oval(x2, y2, rx, ry, color, fill, thickness); }, "oval", round);
        expect_same(
            target, [&] { return kit_draw_line(x1, y1, x2, y2, color, 1); }, "line", round);
        expect_same(
            target, [&] { return kit_draw_pixel(x1, y2, color); }, "pixel", round);
        // A grid of dots over the whole target and beyond its edges, as the editor draws one.
        const int step = 2 + static_cast<int>(rng_() % 9);
        expect_same(
            target,
            [&] {
                int result = 0;
                for (int y = y1 % step - step; y < side + step; y += step)
                    for (int x = x2 % step - step; x < side + step; x += step) result |= kit_draw_pixel(x, y, color);
                return result;
            },
            "grid of pixels", round);
        if (target != kit_back_buffer) kit_delete_handle(target);
    }
}

}  // namespace

// Texts are drawn from the pixels their first drawing covered: every text of every size, weight and
// colour, at any place, on any background and through the mask must come out as cairo draws it, the
// first time and again.
class DirectText : public Direct {
protected:
    int screen_size() const override { return 200; }
};

TEST_F(DirectText, TextsMatchCairo) {
    const char* texts[] = {"A",
                           "Hello, World!",
                           "  %3d.",
                           " 123",
                           "----",
                           "------",
                           "gjpqy|_^~",
                           "W  W  W",
                           "大当たり総数:1234",
                           "黄：連チャン数",
                           "左下の「貸玉」ボタンを押してください",
                           "右打ち→",
                           "ｱｲｳｴｵ ﾊﾝｶｸ",
                           "残り 99",
                           "\x83\x65\x83\x58\x83\x67",  // CP932
                           " ",
                           "抽選総数（ヘソ＋電チュー）:0"};
    std::vector<int> fonts;
    for (int i = 0; i < 10; ++i)
        fonts.push_back(CreateFontToHandle(nullptr, 6 + static_cast<int>(rng_() % 40), static_cast<int>(rng_() % 10),
                                           i == 9 ? 1 : -1, -1, -1, 0, -1));
    for (int round = 0; round < 600 && failed_rounds_ < 5; ++round) {
        int target = kit_back_buffer;
        random_mask(rng_() % 2 == 0);
        if (rng_() % 5 == 0)
            target = kit_make_canvas(60 + static_cast<int>(rng_() % 150), 90, static_cast<int>(rng_() % 2));
        random_target(target);
        const char* text = texts[rng_() % std::size(texts)];
        const uint32_t color = rng_();
        const int x = coord(260), y = coord(260);
        const int font = rng_() % 4 == 0 ? -1 : fonts[rng_() % fonts.size()];
        if (font < 0) {
            kit_set_font_size(6 + static_cast<int>(rng_() % 30));
            kit_set_font_thickness(static_cast<int>(rng_() % 10));
        }
        SCOPED_TRACE(testing::Message() << "\"" << text << "\" in font " << font << " at " << x << "," << y);
        auto draw = [&] {
            return font < 0 ? kit_draw_text(x, y, color, "%s", text)
                            : kit_draw_text_font(x, y, color, font, "%s", text);
        };
        expect_same(target, draw, "text", round);
        expect_same(target, draw, "text again", round);
        const int far = rng_() % 2 ? 1 : -1;
        expect_same(
            target, [&] { return kit_draw_text(far * (400 + x), y, color, "%s", text); }, "text off the screen", round);
        if (target != kit_back_buffer) kit_delete_handle(target);
    }
}

TEST_F(DirectText, TheConsoleMatchesCairo) {
    auto& lines = kit_internal::kit.console_lines;
    for (int round = 0; round < 20 && failed_rounds_ < 5; ++round) {
        random_target(kit_back_buffer);
        lines.clear();
        for (int i = 0; i < 14; ++i)
            lines.push_back(i % 3 == 0 ? "読み込み中 " + std::to_string(rng_()) : "line " + std::to_string(i * round));
        expect_same(
            kit_back_buffer,
            [] {
                kit_internal::draw_console(kit_internal::kit.back);
                return 0;
            },
            "console", round);
    }
    lines.clear();
}
