// Fonts and text: the fixed pitch (half-width characters half the size wide, full-width ones the
// size), placement by the top-left corner, plain (not antialiased) drawing, printf formatting with no
// length limit, CP932 text, font handles.
#include <string>
#include <vector>

#include "tests/platform/test_draw_support.h"

namespace {

using draw_test::KitFixture;
using draw_test::screen_pixel;
using kit_internal::Font;

class Text : public KitFixture {
protected:
    // The checks that scan the screen and the snapshot size both assume a 256 by 256 screen.
    int screen_size() const override { return 256; }
    // Thickness 6 and type 0 are the same values that a font handle created with all defaults
    // gets.
    Font font(int size, int thickness = 6, int type = 0) {
        Font f;
        f.size = size;
        f.thickness = thickness;
        f.type = type;
        return f;
    }
    // draw_text_on returns the width of the drawn text in pixels. The text is drawn at y 100 only
    // so that the width can be read.
    int width(const Font& f, const char* text) {
        return kit_internal::draw_text_on(kit_internal::target_context(), 0, 100, 0xffffff, f, text);
    }
    // The snapshot records the whole screen row by row, so two drawings can be compared pixel for
    // pixel.
    std::vector<uint32_t> snapshot() {
        std::vector<uint32_t> v;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) v.push_back(screen_pixel(x, y));
        return v;
    }
};

TEST_F(Text, FixedPitchWidths) {
    struct Row {
        int size;
        const char* text;
        int want;
    } rows[] = {
        {20, "A", 10},    {20, "0123456789", 100}, {20, " ", 10},    {20, "i", 10},    {32, "A", 16},
        {32, "1234", 64}, {20, "あ", 20},          {32, "あ", 32},   {20, "貸玉", 40}, {20, "投入額：", 80},
        {32, "ＭＭ", 64}, {16, "Ab", 16},          {20, "x1あ", 40}, {20, "", 0},
    };
    // Half-width characters are size/2 wide and full-width ones are size wide. For example, "x1あ"
    // at 20 gives 10 + 10 + 20 = 40, and the empty text gives 0.
    for (const Row& r : rows) EXPECT_EQ(width(font(r.size), r.text), r.want) << r.size << " \"" << r.text << "\"";
}

// Each character sits in its own cell: a text equals its characters drawn one cell apart.
TEST_F(Text, CharactersLandInFixedCells) {
    struct Row {
        int size;
        std::vector<std::pair<const char*, int>> chars;  // character and its cell width
    } rows[] = {{20, {{"W", 10}, {"8", 10}, {"あ", 20}, {"g", 10}}}, {32, {{"玉", 32}, {"M", 16}, {"|", 16}}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.size);
        std::string whole;
        for (auto& c : r.chars) whole += c.first;
        fill_screen(0);
        kit_internal::draw_text_on(kit_internal::target_context(), 7, 30, 0xffffff, font(r.size), whole.c_str());
        const auto together = snapshot();
        fill_screen(0);
        // The odd start at x 7 keeps the cells from lining up with a round offset. Each character
        // moves x by its own cell width.
        int x = 7;
        for (auto& c : r.chars) {
            kit_internal::draw_text_on(kit_internal::target_context(), x, 30, 0xffffff, font(r.size), c.first);
            x += c.second;
        }
        EXPECT_EQ(snapshot(), together);
    }
}

TEST_F(Text, PlacedByTopLeftAndDrawnWithoutAntialiasing) {
    for (int size : {16, 20, 32}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(kit_set_font_size(size), 0);
        fill_screen(0);
        // The text holds three half-width and two full-width characters, so at size 20 it is 3 ×
        // 10 + 2 × 20 = 70 px wide.
        ASSERT_EQ(kit_draw_text(40, 50, 0x20c040, "%s", "Hg漢あ|"), 0);
        int lit = 0, top = 256, bottom = -1, left = 256, right = -1;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const uint32_t p = screen_pixel(x, y);
                if (!p) continue;
                // Any lit pixel other than the exact colour would be a blended edge.
                EXPECT_EQ(p, 0x20c040u) << "a blended pixel at " << x << "," << y;
                ++lit;
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        EXPECT_GT(lit, 0);
        // The ink stays in the text's box, x 40 + width and y 50 + size, and fills most of its height.
        EXPECT_GE(left, 40);
        EXPECT_LT(right, 40 + size / 2 * 3 + size * 2);
        EXPECT_GE(top, 50);
        EXPECT_LT(bottom, 50 + size);
        // The ink must start within the top quarter of the line and reach past three quarters of
        // it, so it is not squashed or shifted.
        EXPECT_LE(top, 50 + size / 4);
        EXPECT_GE(bottom, 50 + size * 3 / 4);
    }
}

TEST_F(Text, DefaultFontFollowsSizeAndThickness) {
    // The default size is 16, so two half-width characters give 8 + 8.
    EXPECT_EQ(width(kit_internal::kit.default_font, "AB"), 16);  // 16 before any call
    ASSERT_EQ(kit_set_font_size(20), 0);
    ASSERT_EQ(kit_set_font_thickness(3), 0);
    EXPECT_EQ(width(kit_internal::kit.default_font, "AB"), 20);
    // A size of 0 and a thickness of 10 are refused with -1 and leave the font unchanged.
    EXPECT_EQ(kit_set_font_size(0), -1);
    EXPECT_EQ(kit_set_font_thickness(10), -1);
    EXPECT_EQ(kit_internal::kit.default_font.size, 20);
    // A bold (thickness 7 and more) font keeps the pitch and inks more.
    auto ink = [&](int thickness) {
        fill_screen(0);
        kit_internal::draw_text_on(kit_internal::target_context(), 0, 0, 0xffffff, font(32, thickness), "IIII");
        int n = 0;
        // The 80 by 40 area covers "IIII" at size 32, which is 64 px wide and 32 px high.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) n += screen_pixel(x, y) != 0;
        return n;
    };
    EXPECT_GT(ink(9), ink(3));
    EXPECT_EQ(width(font(32, 9), "IIII"), 64);
}

TEST_F(Text, FormatsPrintfStyleWithoutALengthLimit) {
    fill_screen(0);
    ASSERT_EQ(kit_draw_text(0, 0, 0xffffff, "%6d|%-3s|%c", 42, "ab", 'Z'), 0);
    const auto formatted = snapshot();
    fill_screen(0);
    kit_draw_text(0, 0, 0xffffff, "    42|ab |Z");
    EXPECT_EQ(snapshot(), formatted);

    // 3000 characters; only the last two reach the screen, at x 0.
    const std::string many(2998, 'x');
    fill_screen(0);
    // With the default size 16, each half-width character is 8 px wide. 2998 of them starting at
    // -23984 end exactly at x 0, so "#W" lands at x 0 only if nothing of the 3000-character text
    // was cut off.
    ASSERT_EQ(kit_draw_text(-8 * 2998, 40, 0xffffff, "%s%s", many.c_str(), "#W"), 0);
    const auto tail = snapshot();
    fill_screen(0);
    kit_draw_text(0, 40, 0xffffff, "#W");
    EXPECT_EQ(snapshot(), tail);
}

TEST_F(Text, Cp932TextIsShownAsItsCharacters) {
    fill_screen(0);
    ASSERT_EQ(kit_draw_text(0, 0, 0xffffff, "\x93\x8a\x93\xfc\x8a\x7a"), 0);  // 投入額 in CP932
    const auto cp932 = snapshot();
    fill_screen(0);
    kit_draw_text(0, 0, 0xffffff, "投入額");
    EXPECT_EQ(snapshot(), cp932);
    // The screen must not be blank, so the equality above is not a match of two empty screens.
    EXPECT_NE(snapshot(), std::vector<uint32_t>(256 * 256, 0u));
}

TEST_F(Text, FontHandles) {
    // In these calls -1 stands for the default, so only the size is set.
    const int big = CreateFontToHandle(nullptr, 32, -1, -1, -1, -1, 0, -1);
    const int other = CreateFontToHandle(nullptr, -1, -1, -1, -1, -1, 0, -1);  // every value the default
    ASSERT_GT(big, 0);
    ASSERT_GT(other, 0);
    EXPECT_NE(big, other);
    const auto& slot = kit_internal::handle_get(big, kit_internal::Kind::font)->font;
    EXPECT_EQ(slot.size, 32);
    EXPECT_EQ(slot.thickness, 6);
    EXPECT_EQ(slot.type, 0);
    // At size 32, each half-width character is 16 px wide: 7 × 16 = 112.
    EXPECT_EQ(width(slot, "ZENTORA"), 7 * 16);
    // A size of -1 gives the default size of 16.
    EXPECT_EQ(kit_internal::handle_get(other, kit_internal::Kind::font)->font.size, 16);
    fill_screen(0);
    EXPECT_EQ(kit_draw_text_font(0, 0, 0xffffff, big, "%s %d", "ERROR:", 13), 0);
    const auto by_handle = snapshot();
    fill_screen(0);
    kit_internal::draw_text_on(kit_internal::target_context(), 0, 0, 0xffffff, slot, "ERROR: 13");
    EXPECT_EQ(snapshot(), by_handle);
    // 0, -1 and a handle that was never issued all make drawing fail with -1.
    for (int bad : {0, -1, 12345}) EXPECT_EQ(kit_draw_text_font(0, 0, 0xffffff, bad, "x"), -1) << bad;
}

}  // namespace
