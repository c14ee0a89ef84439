// Where picture pixels land: part drawing and its clipping, stretched, mirrored and rotated drawing,
// and the cross-fade of two pictures into a canvas.
#include <cmath>
#include <vector>

#include "tests/platform/test_draw_support.h"

namespace {

using draw_test::KitFixture;
using draw_test::picture_pixel;
using draw_test::screen_pixel;

constexpr uint32_t bg = 0x0000ff;

// Colour of the test picture's pixel (x, y): unique, never black and never the background.
uint32_t tile(int x, int y) { return 0x800000u | uint32_t(x * 16 + 8) << 8 | uint32_t(y * 16 + 8) << 16 | 0x11; }

class Geometry : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        pic_ = kit_make_canvas(8, 6, 0);
        ASSERT_GT(pic_, 0);
        kit_set_draw_target(pic_);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) kit_draw_pixel(x, y, tile(x, y));
        kit_set_draw_target(kit_back_buffer);
    }
    // The screen holds, at every pixel, want(x, y), or the background where that gives -1.
    void expect_screen(const std::function<int64_t(int, int)>& want) {
        int bad = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int64_t w = want(x, y);
                const uint32_t expect = w < 0 ? bg : static_cast<uint32_t>(w);
                if (screen_pixel(x, y) != expect && ++bad <= 5)
                    ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << screen_pixel(x, y)
                                  << ", want " << expect;
            }
        EXPECT_EQ(bad, 0);
    }
    std::vector<uint32_t> snapshot() {
        std::vector<uint32_t> v;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) v.push_back(screen_pixel(x, y));
        return v;
    }
    int pic_ = 0;
};

TEST_F(Geometry, PartIsClippedToItsRectangleAndToThePicture) {
    struct Row {
        int x, y, sx, sy, w, h;
    } rows[] = {
        {10, 10, 2, 3, 4, 2},    // inside the picture
        {10, 10, 6, 0, 5, 3},    // reaches past the right edge: only columns 6 and 7
        {10, 10, -2, -1, 4, 4},  // starts before the picture's top-left
        {10, 10, 0, 0, 0, 4},    // width 0: nothing
        {10, 10, 0, 0, 3, -1},   // negative height: nothing
        {-3, 60, 0, 0, 8, 6},    // off the screen's left and bottom edges
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "at " << r.x << "," << r.y << " from " << r.sx << "," << r.sy << " " << r.w
                                        << "x" << r.h);
        fill_screen(bg);
        EXPECT_EQ(kit_draw_picture_part(r.x, r.y, r.sx, r.sy, r.w, r.h, pic_, 1), 0);
        expect_screen([&](int x, int y) -> int64_t {
            const int i = x - r.x, j = y - r.y;
            if (i < 0 || j < 0 || i >= r.w || j >= r.h) return -1;
            const int px = r.sx + i, py = r.sy + j;
            if (px < 0 || py < 0 || px >= 8 || py >= 6) return -1;
            return tile(px, py);
        });
    }
}

TEST_F(Geometry, MirroredLeftToRight) {
    fill_screen(bg);
    EXPECT_EQ(kit_draw_picture_mirrored(20, 5, pic_, 1), 0);
    expect_screen([&](int x, int y) -> int64_t {
        const int i = x - 20, j = y - 5;
        if (i < 0 || j < 0 || i >= 8 || j >= 6) return -1;
        return tile(7 - i, j);
    });
    // A mirrored part turns only its own rectangle around.
    fill_screen(bg);
    EXPECT_EQ(kit_draw_picture_part(20, 5, 1, 2, 3, 2, pic_, 1, 1), 0);
    expect_screen([&](int x, int y) -> int64_t {
        const int i = x - 20, j = y - 5;
        if (i < 0 || j < 0 || i >= 3 || j >= 2) return -1;
        return tile(1 + 2 - i, 2 + j);
    });
}

TEST_F(Geometry, StretchedToTheRectangle) {
    struct Row {
        int x1, y1, x2, y2;
    } rows[] = {{10, 10, 26, 22}, {10, 10, 14, 13}, {0, 0, 8, 6}, {10, 10, 10, 20}, {10, 10, 20, 9}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x1 << "," << r.y1 << "-" << r.x2 << "," << r.y2);
        fill_screen(bg);
        EXPECT_EQ(kit_draw_picture_stretched(r.x1, r.y1, r.x2, r.y2, pic_, 1), 0);
        // Nearest sampling at the pixel's centre; a centre that falls on the line between two source
        // pixels may take either.
        auto candidates = [](int d, int size, int span) {
            const double f = (d + 0.5) * size / span;
            const int i = static_cast<int>(std::floor(f));
            return std::pair<int, int>{f == i && i > 0 ? i - 1 : i, std::min(i, size - 1)};
        };
        int bad = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t got = screen_pixel(x, y);
                bool ok;
                if (x < r.x1 || x >= r.x2 || y < r.y1 || y >= r.y2) {
                    ok = got == bg;
                } else {
                    auto [ax, bx] = candidates(x - r.x1, 8, r.x2 - r.x1);
                    auto [ay, by] = candidates(y - r.y1, 6, r.y2 - r.y1);
                    ok = got == tile(ax, ay) || got == tile(ax, by) || got == tile(bx, ay) || got == tile(bx, by);
                }
                if (!ok && ++bad <= 5) ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << got;
            }
        EXPECT_EQ(bad, 0);
    }
}

TEST_F(Geometry, RotationByZeroIsAPlainDrawAtThePivotsOffset) {
    const int alpha = kit_make_canvas(8, 6, 1);
    kit_set_draw_target(alpha);
    kit_draw_box(1, 1, 5, 4, 0xffffff, 1);
    kit_set_draw_target(kit_back_buffer);
    struct Row {
        int handle, x, y, cx, cy;
    } rows[] = {{pic_, 30, 30, 3, 2}, {pic_, 2, 2, 5, 5}, {alpha, 30, 30, 0, 0}, {pic_, 30, 30, -4, 7}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "pivot " << r.cx << "," << r.cy << " at " << r.x << "," << r.y);
        fill_screen(bg);
        ASSERT_EQ(kit_draw_picture(r.x - r.cx, r.y - r.cy, r.handle, 1), 0);
        const auto plain = snapshot();
        fill_screen(bg);
        ASSERT_EQ(kit_draw_picture_rotated(r.x, r.y, r.cx, r.cy, 1.0, 0.0, r.handle, 1), 0);
        EXPECT_EQ(snapshot(), plain);
    }
}

TEST_F(Geometry, QuarterTurnIsClockwiseAboutThePivot) {
    fill_screen(bg);
    ASSERT_EQ(kit_draw_picture_rotated(30, 20, 0, 0, 1.0, M_PI / 2, pic_, 1), 0);
    // Clockwise on screen, y down: the picture's x axis points down, its y axis to the left.
    expect_screen([&](int x, int y) -> int64_t {
        const int i = y - 20, j = 29 - x;
        if (i < 0 || j < 0 || i >= 8 || j >= 6) return -1;
        return tile(i, j);
    });
    fill_screen(bg);
    ASSERT_EQ(kit_draw_picture_rotated(30, 20, 4, 3, 1.0, M_PI, pic_, 1), 0);
    // A half turn about (4, 3): the pixel (i, j) lands at (33 - i, 22 - j).
    expect_screen([&](int x, int y) -> int64_t {
        const int i = 33 - x, j = 22 - y;
        if (i < 0 || j < 0 || i >= 8 || j >= 6) return -1;
        return tile(i, j);
    });
}

TEST_F(Geometry, ScaledAboutThePivot) {
    fill_screen(bg);
    ASSERT_EQ(kit_draw_picture_rotated(10, 10, 0, 0, 2.0, 0.0, pic_, 1), 0);
    // 16 x 12 pixels from (10, 10), each source pixel a 2 x 2 block.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (x >= 10 && x < 26 && y >= 10 && y < 22) {
                EXPECT_NE(screen_pixel(x, y), bg) << x << "," << y;
                continue;
            }
            EXPECT_EQ(screen_pixel(x, y), bg) << x << "," << y;
        }
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 8; ++i) {
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(screen_pixel(10 + 2 * i + k % 2, 10 + 2 * j + k / 2), tile(i, j)) << i << "," << j;
        }
}

// The gimmick's turned copies: a wide picture with alpha turned about its left middle point by the
// wings' angle, the half turn (3.1415, not pi) and their single-precision sums. Every screen pixel shows
// the picture's pixel under its centre mapped back through the turn, or the ground where that centre
// falls outside the picture; a centre within a hair of a pixel edge may take the pixel on either side.
TEST_F(Geometry, TurnedAtTheGimmicksAnglesShowsThePixelUnderEachCentre) {
    constexpr int w = 24, h = 8, cx = 0, cy = 4, at_x = 32, at_y = 30;
    const int wing = kit_make_canvas(w, h, 1);
    kit_set_draw_target(wing);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) kit_draw_pixel(x, y, tile(x % 12, y) ^ (x >= 12 ? 0x003300u : 0u));
    kit_set_draw_target(kit_back_buffer);
    const float open = 1.036695f, half = 3.1415f;
    const double angles[] = {open, -open, half, static_cast<float>(half - open), static_cast<float>(open + half)};
    for (double a : angles) {
        SCOPED_TRACE(testing::Message() << "angle " << a);
        fill_screen(bg);
        ASSERT_EQ(kit_draw_picture_rotated(at_x, at_y, cx, cy, 1.0, a, wing, 1, 0), 0);
        int bad = 0, inside = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const double dx = x + 0.5 - at_x, dy = y + 0.5 - at_y;
                const double u = std::cos(a) * dx + std::sin(a) * dy + cx;
                const double v = -std::sin(a) * dx + std::cos(a) * dy + cy;
                auto options = [](double t) {
                    const double f = std::floor(t), eps = 1.0 / 256;
                    std::vector<int> o{static_cast<int>(f)};
                    if (t - f < eps) o.push_back(static_cast<int>(f) - 1);
                    if (f + 1 - t < eps) o.push_back(static_cast<int>(f) + 1);
                    return o;
                };
                bool ok = false;
                for (int i : options(u))
                    for (int j : options(v)) {
                        const bool in = i >= 0 && j >= 0 && i < w && j < h;
                        const uint32_t want = in ? (tile(i % 12, j) ^ (i >= 12 ? 0x003300u : 0u)) : bg;
                        ok = ok || screen_pixel(x, y) == want;
                    }
                if (screen_pixel(x, y) != bg) ++inside;
                if (!ok && ++bad <= 5)
                    ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << screen_pixel(x, y)
                                  << ", its centre maps to " << u << "," << v;
            }
        EXPECT_EQ(bad, 0);
        EXPECT_NEAR(inside, w * h, w + h) << "the turned picture covers about its own area";
    }
}

TEST_F(Geometry, RotatedSubPictureShowsOnlyItsRectangle) {
    const int sub = kit_make_sub_picture(2, 1, 3, 2, pic_);
    fill_screen(bg);
    ASSERT_EQ(kit_draw_picture_rotated(30, 30, 0, 0, 1.0, M_PI, sub, 1), 0);
    // A half turn about the top-left: the sub's pixel (i, j) lands at (29 - i, 29 - j).
    expect_screen([&](int x, int y) -> int64_t {
        const int i = 29 - x, j = 29 - y;
        if (i < 0 || j < 0 || i >= 3 || j >= 2) return -1;
        return tile(2 + i, 1 + j);
    });
}

// Cross-fade of an opaque picture a and a picture b (opaque or transparent) into a canvas.
TEST_F(Geometry, CrossFadeMixesLinearlyWithTheRatioClamped) {
    const int a = kit_make_canvas(4, 4, 1), b = kit_make_canvas(4, 4, 1), clear = kit_make_canvas(4, 4, 1);
    const int dest = kit_make_canvas(4, 4, 1);
    kit_set_draw_target(a);
    kit_draw_box(0, 0, 4, 4, 0xc86400, 1);
    kit_set_draw_target(b);
    kit_draw_box(0, 0, 4, 4, 0x0032fa, 1);
    kit_set_draw_target(kit_back_buffer);
    struct Row {
        int ratio, effective;
    } rows[] = {{0, 0}, {128, 128}, {255, 255}, {-48, 0}, {288, 255}, {64, 64}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "ratio " << r.ratio);
        ASSERT_EQ(kit_blend_pictures(a, b, dest, r.ratio, 0), 0);
        const uint32_t got = picture_pixel(dest, 2, 3);
        const int t = r.effective;
        auto mix = [t](int u, int v) { return (u * (255 - t) + v * t) / 255.0; };
        EXPECT_EQ(got >> 24, 255u);
        EXPECT_NEAR((got >> 16) & 0xff, mix(0xc8, 0x00), 0.51);
        EXPECT_NEAR((got >> 8) & 0xff, mix(0x64, 0x32), 0.51);
        EXPECT_NEAR(got & 0xff, mix(0x00, 0xfa), 0.51);
    }
    // Against a transparent picture the alpha fades too.
    ASSERT_EQ(kit_blend_pictures(a, clear, dest, 128, 0), 0);
    EXPECT_NEAR(picture_pixel(dest, 0, 0) >> 24, 127, 1);
    fill_screen(0);
    kit_draw_picture(0, 0, dest, 1);
    EXPECT_NEAR((screen_pixel(0, 0) >> 16) & 0xff, 100, 1);
    // A canvas without alpha stays opaque: the faded part shows over black.
    const int opaque = kit_make_canvas(4, 4, 0);
    ASSERT_EQ(kit_blend_pictures(a, clear, opaque, 128, 0), 0);
    EXPECT_EQ(picture_pixel(opaque, 0, 0) >> 24, 255u);
    EXPECT_NEAR((picture_pixel(opaque, 0, 0) >> 16) & 0xff, 100, 1);
    // The destination must be a canvas, and every handle a picture.
    EXPECT_EQ(kit_blend_pictures(a, b, kit_make_sub_picture(0, 0, 2, 2, dest), 0, 0), -1);
    EXPECT_EQ(kit_blend_pictures(a, -1, dest, 0, 0), -1);
}

TEST_F(Geometry, CrossFadeReadsSubPicturesOfSheets) {
    const int sheet = kit_make_canvas(10, 4, 0);
    kit_set_draw_target(sheet);
    kit_draw_box(0, 0, 5, 4, 0xff0000, 1);
    kit_draw_box(5, 0, 10, 4, 0x00ff00, 1);
    kit_set_draw_target(kit_back_buffer);
    const int left = kit_make_sub_picture(0, 0, 5, 4, sheet), right = kit_make_sub_picture(5, 0, 5, 4, sheet);
    const int dest = kit_make_canvas(5, 4, 1);
    ASSERT_EQ(kit_blend_pictures(left, right, dest, 255, 0), 0);
    EXPECT_EQ(picture_pixel(dest, 0, 0), 0xff00ff00u);
    EXPECT_EQ(picture_pixel(dest, 4, 3), 0xff00ff00u);
    ASSERT_EQ(kit_blend_pictures(left, right, dest, 0, 0), 0);
    EXPECT_EQ(picture_pixel(dest, 4, 3), 0xffff0000u);
}

}  // namespace
