// Shapes and the screen: the box edge rule, discs and outlines of circles and ovals, lines and
// pixels, clearing, draw targets and the BMP screen save.
#include <cstdio>
#include <fstream>
#include <vector>

#include "tests/platform/test_draw_support.h"

namespace {

using draw_test::KitFixture;
using draw_test::picture_pixel;
using draw_test::screen_pixel;

// Each shape is drawn in ink on a black screen, so a pixel is either ink or 0.
constexpr uint32_t ink = 0x20c040;

// The pixel tests treat x 63 as the last column and x 64 as off the target.
class Shapes : public KitFixture {
protected:
    // Every pixel of the screen is ink where want(x, y) holds and black elsewhere.
    void expect_screen(const std::function<bool(int, int)>& want) {
        // Every mismatch is counted, but only the first five are reported, which keeps the output
        // short on a badly wrong shape.
        int bad = 0;
        for (int y = 0; y < kit_internal::kit.screen_h; ++y)
            for (int x = 0; x < kit_internal::kit.screen_w; ++x) {
                // want false means black, so each test clears the screen with fill_screen(0)
                // first.
                const uint32_t expect = want(x, y) ? ink : 0;
                if (screen_pixel(x, y) != expect && ++bad <= 5)
                    ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << screen_pixel(x, y)
                                  << ", want " << expect;
            }
        EXPECT_EQ(bad, 0);
    }
};

// The right and bottom coordinates are exclusive: 3,4 to 12,9 covers x 3 to 11 and y 4 to 8. A
// width of 0 (5,5 to 5,9) draws nothing, reversed corners give the same box, and parts off the
// screen are cut away. The call returns 0 in every case.
TEST_F(Shapes, BoxCoversRightAndBottomExclusiveArea) {
    struct Row {
        int x1, y1, x2, y2, fill;
    } rows[] = {
        {3, 4, 12, 9, 1}, {3, 4, 12, 9, 0}, {5, 5, 6, 9, 1},  {5, 5, 6, 9, 0},    {5, 5, 7, 7, 0},
        {5, 5, 5, 9, 1},  {5, 5, 5, 9, 0},  {12, 9, 3, 4, 1}, {-5, -5, 3, 70, 0}, {60, 60, 90, 90, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x1 << "," << r.y1 << "-" << r.x2 << "," << r.y2 << " fill " << r.fill);
        fill_screen(0);
        EXPECT_EQ(kit_draw_box(r.x1, r.y1, r.x2, r.y2, ink, r.fill), 0);
        // min and max put swapped corners in order, matching the box the kit draws for 12,9 to
        // 3,4.
        const int x1 = std::min(r.x1, r.x2), x2 = std::max(r.x1, r.x2);
        const int y1 = std::min(r.y1, r.y2), y2 = std::max(r.y1, r.y2);
        expect_screen([&](int x, int y) {
            const bool in = x >= x1 && x < x2 && y >= y1 && y < y2;
            // The outline is the first and last row and column inside the box. In a box 1 pixel
            // wide, every pixel is edge, so outline and fill match.
            const bool edge = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
            return in && (r.fill || edge);
        });
    }
}

// Discs: the pixels whose offset from the centre lies within the radius; outlines: the disc's pixels
// with a 4-neighbour outside it.
TEST_F(Shapes, CircleAndOvalDiscsAndOutlines) {
    struct Row {
        int cx, cy, rx, ry;
        bool circle;
    } rows[] = {
        {30, 30, 0, 0, true},   {30, 30, 1, 1, true},   {30, 30, 3, 3, true},  {30, 30, 10, 10, true},
        {30, 30, 12, 5, false}, {30, 30, 4, 14, false}, {30, 30, 7, 0, false}, {2, 60, 9, 9, true},
    };
    for (const Row& r : rows) {
        // The ellipse rule dx²/rx² + dy²/ry² ≤ 1 is multiplied through by rx²·ry² to stay in
        // integers, and int64_t avoids overflow. For rx 12, ry 5, the point dx 12, dy 0 gives
        // 144·25 = 3600 ≤ 3600, so it is inside.
        auto in_disc = [&](int x, int y) {
            const int64_t dx = x - r.cx, dy = y - r.cy;
            // With a zero radius the product rule would accept a whole row or column, for example
            // every dy when rx is 0, so the segment is limited to |offset| ≤ the other radius.
            if (r.rx == 0 || r.ry == 0)
                return (r.rx == 0 ? dx == 0 && std::abs(dy) <= r.ry : dy == 0 && std::abs(dx) <= r.rx);
            return dx * dx * r.ry * r.ry + dy * dy * r.rx * r.rx <= int64_t{r.rx} * r.rx * r.ry * r.ry;
        };
        for (int fill : {1, 0}) {
            SCOPED_TRACE(testing::Message()
                         << "centre " << r.cx << "," << r.cy << " radii " << r.rx << "," << r.ry << " fill " << fill);
            fill_screen(0);
            // The final 1 is the value ThickOutlineIsARing raises to 3 to get a 3-pixel ring.
            const int res = r.circle ? kit_draw_circle(r.cx, r.cy, r.rx, ink, fill, 1)
                                     : kit_draw_oval(r.cx, r.cy, r.rx, r.ry, ink, fill, 1);
            EXPECT_EQ(res, 0);
            expect_screen([&](int x, int y) {
                if (!in_disc(x, y)) return false;
                if (fill) return true;
                // Outline pixels are disc pixels that have at least one 4-neighbour outside the
                // disc.
                return !in_disc(x - 1, y) || !in_disc(x + 1, y) || !in_disc(x, y - 1) || !in_disc(x, y + 1);
            });
        }
    }
}

TEST_F(Shapes, CircleAnchors) {
    fill_screen(0);
    kit_draw_circle(30, 30, 10, ink, 1, 1);
    EXPECT_EQ(screen_pixel(40, 30), ink);
    EXPECT_EQ(screen_pixel(41, 30), 0u);
    EXPECT_EQ(screen_pixel(20, 30), ink);
    // dy of 11 is outside radius 10, so the top of the disc is row 20.
    EXPECT_EQ(screen_pixel(30, 19), 0u);
    EXPECT_EQ(screen_pixel(37, 37), ink);  // 49 + 49 <= 100
    EXPECT_EQ(screen_pixel(38, 37), 0u);   // 64 + 49 > 100
    fill_screen(0);
    kit_draw_circle(30, 30, 10, ink, 0, 1);
    EXPECT_EQ(screen_pixel(30, 30), 0u);  // an outline leaves the inside alone
    EXPECT_EQ(screen_pixel(40, 30), ink);
    // (39,30) has all four neighbours inside the disc, so it is not outline.
    EXPECT_EQ(screen_pixel(39, 30), 0u);
    // A negative radius draws nothing and returns -1.
    EXPECT_EQ(kit_draw_circle(30, 30, -1, ink, 1, 1), -1);
}

TEST_F(Shapes, ThickOutlineIsARing) {
    fill_screen(0);
    // With width 3 the ring covers x 38, 39 and 40 on the centre row, and 37 stays black.
    kit_draw_circle(30, 30, 10, ink, 0, 3);
    EXPECT_EQ(screen_pixel(40, 30), ink);
    EXPECT_EQ(screen_pixel(38, 30), ink);
    EXPECT_EQ(screen_pixel(37, 30), 0u);
    EXPECT_EQ(screen_pixel(30, 30), 0u);
}

TEST_F(Shapes, LinesRunUpToTheirEndPoint) {
    struct Row {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> want;
    } rows[] = {
        {2, 5, 7, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
        {7, 5, 2, 5, {{7, 5}, {6, 5}, {5, 5}, {4, 5}, {3, 5}}},
        {4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}}},
        {1, 1, 5, 5, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {3, 3, 3, 3, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x1 << "," << r.y1 << " to " << r.x2 << "," << r.y2);
        fill_screen(0);
        EXPECT_EQ(kit_draw_line(r.x1, r.y1, r.x2, r.y2, ink, 1), 0);
        expect_screen([&](int x, int y) {
            for (auto [wx, wy] : r.want)
                if (wx == x && wy == y) return true;
            return false;
        });
    }
}

TEST_F(Shapes, PixelsOffTheTargetAreIgnored) {
    fill_screen(0);
    // 63,63 is drawn; 64,0 and -1,5 are off the target and silently skipped, yet still return 0.
    EXPECT_EQ(kit_draw_pixel(63, 63, ink), 0);
    EXPECT_EQ(kit_draw_pixel(64, 0, ink), 0);
    EXPECT_EQ(kit_draw_pixel(-1, 5, ink), 0);
    // A line reaching far past both edges is cut to the screen and fills only row 10.
    EXPECT_EQ(kit_draw_line(-1000000, 10, 1000000, 10, ink, 1), 0);
    expect_screen([](int x, int y) { return (x == 63 && y == 63) || y == 10; });
}

TEST_F(Shapes, DrawTargetAndClear) {
    // The canvas is 8 by 8.
    const int canvas = kit_make_canvas(8, 8, 1);
    fill_screen(0x0000ff);
    ASSERT_EQ(kit_set_draw_target(canvas), 0);
    kit_draw_box(0, 0, 2, 2, ink, 1);
    // 300, -4, 128 clamps to 255, 0, 128. The clear then fills the whole canvas with it, wiping
    // the box drawn just before.
    kit_set_background_color(300, -4, 128);  // clamped
    EXPECT_EQ(kit_clear_screen(), 0);
    kit_draw_pixel(7, 7, ink);
    ASSERT_EQ(kit_set_draw_target(kit_back_buffer), 0);
    EXPECT_EQ(screen_pixel(0, 0), 0x0000ffu);  // the back buffer was not touched
    // Canvas pixels carry an alpha of 0xff in the top byte, so the background reads 0xffff0080,
    // unlike the screen's 0x0000ff.
    EXPECT_EQ(picture_pixel(canvas, 0, 0), 0xffff0080u);
    EXPECT_EQ(picture_pixel(canvas, 7, 7), 0xff000000u | ink);
    // A picture that is not a canvas is no draw target.
    const int sub = kit_make_sub_picture(0, 0, 4, 4, canvas);
    EXPECT_EQ(kit_set_draw_target(sub), -1);
}

// Reads a BMP's header and the pixel at (x, y) counted from the top.
struct Bmp {
    int32_t width = 0, height = 0;
    uint16_t bits = 0;
    uint32_t size = 0, offset = 0;
    std::vector<uint8_t> bytes;
    bool read(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
        // 54 bytes is the 14-byte file header plus the 40-byte info header. Anything shorter, or
        // without "BM", is not read.
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
        auto u32 = [&](int o) {
            return uint32_t(bytes[o]) | uint32_t(bytes[o + 1]) << 8 | uint32_t(bytes[o + 2]) << 16 |
                   uint32_t(bytes[o + 3]) << 24;
        };
        size = u32(2);
        offset = u32(10);
        width = static_cast<int32_t>(u32(18));
        height = static_cast<int32_t>(u32(22));
        bits = static_cast<uint16_t>(bytes[28] | bytes[29] << 8);
        return true;
    }
    uint32_t pixel(int x, int y) const {
        // Rows are width·3 bytes rounded up to a multiple of 4. For width 1023, 3069 becomes 3072.
        const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
        // Rows are stored bottom-up, so row y from the top is stored row height − 1 − y.
        const size_t at = offset + row * static_cast<size_t>(height - 1 - y) + 3 * static_cast<size_t>(x);
        // Each pixel is stored blue, green, red and is rebuilt here as 0xRRGGBB.
        return uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 1]) << 8 | bytes[at];
    }
};

class ScreenSave : public KitFixture {
protected:
    // These tests use a full 1024-pixel screen instead of the fixture's small default.
    int screen_size() const override { return 1024; }
};

TEST_F(ScreenSave, WritesTheRectangleWithoutItsRightAndBottomEdges) {
    fill_screen(0x101010);
    kit_draw_pixel(0, 0, 0xff0000);
    kit_draw_pixel(1022, 1022, 0x00ff00);
    kit_draw_pixel(1023, 1023, 0x0000ff);
    kit_draw_pixel(5, 1022, 0x123456);
    const std::string file = path("screen.bmp");
    // The corner 1023,1023 is exclusive, so the file is 1023 by 1023 and the blue pixel at
    // 1023,1023 is left out.
    ASSERT_EQ(kit_save_screen(0, 0, 1023, 1023, file.c_str(), 0, 80, 1, -1), 0);
    Bmp bmp;
    ASSERT_TRUE(bmp.read(file));
    EXPECT_EQ(bmp.width, 1023);
    EXPECT_EQ(bmp.height, 1023);
    EXPECT_EQ(bmp.bits, 24);
    // 54 + 3072 · 1023, with rows padded as in Bmp::pixel.
    EXPECT_EQ(bmp.size, 54u + 3072u * 1023u);  // rows padded to 4 bytes
    EXPECT_EQ(bmp.bytes.size(), bmp.size);
    EXPECT_EQ(bmp.pixel(0, 0), 0xff0000u);
    EXPECT_EQ(bmp.pixel(1022, 1022), 0x00ff00u);
    EXPECT_EQ(bmp.pixel(5, 1022), 0x123456u);
    EXPECT_EQ(bmp.pixel(100, 100), 0x101010u);
}

// A check view's screen picture is taken after its frame was flipped: the back buffer still holds
// the frame presented last.
TEST_F(ScreenSave, AfterAFlipSavesTheFramePresentedLast) {
    fill_screen(0x203040);
    kit_draw_box(100, 200, 400, 260, 0xffee00, 1);
    kit_draw_circle(700, 700, 50, 0x00ff80, 1);
    ASSERT_EQ(kit_flip_screen(), 0);
    // last_frame is the picture presented by this flip. The save that follows must match it in
    // every saved pixel.
    const std::vector<uint32_t> shown = headless::last_frame();
    const std::string file = path("shown.bmp");
    ASSERT_EQ(kit_save_screen(0, 0, 1023, 1023, file.c_str(), 0, 80, 1, -1), 0);
    Bmp bmp;
    ASSERT_TRUE(bmp.read(file));
    int bad = 0;
    for (int y = 0; y < 1023; ++y)
        for (int x = 0; x < 1023; ++x)
            if (bmp.pixel(x, y) != shown[static_cast<size_t>(y) * 1024 + x] && ++bad <= 5)
                ADD_FAILURE() << "pixel (" << x << "," << y << ") saved " << std::hex << bmp.pixel(x, y) << ", shown "
                              << shown[static_cast<size_t>(y) * 1024 + x];
    EXPECT_EQ(bad, 0);
    // This pixel lies inside the yellow box, a spot check that the comparison saw real content.
    EXPECT_EQ(bmp.pixel(150, 230), 0xffee00u);
}

TEST_F(ScreenSave, BadRequestsFail) {
    // Each of these fails with -1: a missing folder, a zero-width rectangle (x 10 to 10), format
    // 2, or a null path.
    EXPECT_EQ(kit_save_screen(0, 0, 10, 10, path("no/such/folder/x.bmp").c_str(), 0, 80, 1, -1), -1);
    EXPECT_EQ(kit_save_screen(10, 10, 10, 20, path("empty.bmp").c_str(), 0, 80, 1, -1), -1);
    EXPECT_EQ(kit_save_screen(0, 0, 10, 10, path("x.png").c_str(), 2, 80, 1, -1), -1);
    EXPECT_EQ(kit_save_screen(0, 0, 10, 10, nullptr, 0, 80, 1, -1), -1);
    // A rectangle reaching past the screen is cut to it.
    ASSERT_EQ(kit_save_screen(1000, 1000, 2000, 2000, path("corner.bmp").c_str(), 0, 80, 1, -1), 0);
    Bmp bmp;
    ASSERT_TRUE(bmp.read(path("corner.bmp")));
    // Cut to the screen edge, 1024 − 1000 = 24 pixels each way.
    EXPECT_EQ(bmp.width, 24);
    EXPECT_EQ(bmp.height, 24);
}

}  // namespace
