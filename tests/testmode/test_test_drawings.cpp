// The test drawings read back from presented pixels on the headless host: the grid's dots and centre
// line, the wall circles and gates with their white frames, the board's silhouette, the twelve debug
// lines, and where the editor's texts stand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/flow_records.h"
#include "common/input_state.h"
#include "common/settings.h"
#include "lcd/reels.h"
#include "lcd/script_state.h"
#include "machine/board.h"
#include "machine/lottery.h"
#include "platform/kit.h"
#include "testmode/nail_editor.h"
#include "testmode/views.h"
#include "tests/support/headless_kit.h"
#include "pictures.h"

namespace {

// Colours as 24-bit RGB values, which match the frames only after drawn() has dropped each pixel's
// top byte.
constexpr uint32_t black = 0x000000, white = 0xFFFFFF, red = 0xFF0000, blue = 0x0000FF;
constexpr uint32_t grey = 0x808080, dark_grey = 0x404040;

// Each test sets the records that the drawing under test reads, draws on a freshly filled screen,
// and reads the presented 1024 by 1024 frame back.
class TestDrawings : public support::HeadlessKit {
protected:
    // Resets every record the drawings read, so values left by an earlier test can never show up
    // in a frame.
    void SetUp() override {
        support::HeadlessKit::SetUp();
        wall_table = {};
        gate_table = {};
        // A negative speed marks a gate slot as not in use (the wall and gate test draws nothing
        // for -0.5), so every gate starts out unused.
        for (int i = 0; i < gate_slots; ++i) gate_table.gate_speed[i] = -1.0f;
        input_state = {};
        nail_table = {};
        // Mode 1 is a view in which draw_debug draws its lines; the debug test switches to 0 to
        // see the play display.
        game_settings.disp_mode = 1;
    }
    // The frame that draw() makes on a screen filled with the colour first.
    static std::vector<uint32_t> drawn(void (*draw)(), int r = 0, int g = 0, int b = 0) {
        // Any pixel the drawing leaves alone keeps this fill colour, so a non-black fill such as
        // (1,2,3), which gives 0x010203, exposes a drawing that paints black.
        kit_set_background_color(r, g, b);
        kit_clear_screen();
        draw();
        std::vector<uint32_t> f = present();
        // Only the RGB part of each presented pixel is kept, so frames compare against the colour
        // constants.
        for (uint32_t& p : f) p &= 0xFFFFFF;
        return f;
    }
    // The frame is row-major, 1024 pixels wide; y is widened to size_t before the multiply.
    static uint32_t at(const std::vector<uint32_t>& f, int x, int y) { return f[static_cast<size_t>(y) * 1024 + x]; }
    static int count(const std::vector<uint32_t>& f, uint32_t colour) {
        int n = 0;
        for (uint32_t p : f) n += p == colour;
        return n;
    }
    // Rows [y1, y2) hold a pixel of the colour.
    static bool band_has(const std::vector<uint32_t>& f, int y1, int y2, uint32_t colour) {
        // The row range is half-open and returns false when y1 >= y2; the scan stops at the first
        // matching pixel.
        for (int y = y1; y < y2; ++y)
            for (int x = 0; x < 1024; ++x)
                if (at(f, x, y) == colour) return true;
        return false;
    }
};

TEST_F(TestDrawings, TheGridDotsLieOnTheSnapPositionsUnderTheCentreLine) {
    struct Case {
        int32_t grid;
        int step;
    };
    // Grid mode 1 puts a dot every 5 px and mode 2 every 10 px.
    for (Case c : {Case{1, 5}, Case{2, 10}}) {
        game_settings.grid_mode = c.grid;
        const std::vector<uint32_t> f = drawn(draw_grid);
        // The dots run from 10 to 1020 inclusive on each axis: for step 10 that is 1010/10 + 1 =
        // 102 dots per axis, and for step 5 it is 203.
        const int per_axis = (1020 - 10) / c.step + 1;
        // Column 510 (10 + 50*10, on the grid for both steps) is covered by the dark centre line,
        // which removes one column of per_axis dots from the grey count, e.g. 102*102 - 102 =
        // 10302.
        EXPECT_EQ(count(f, grey), per_axis * per_axis - per_axis) << "step " << c.step << ": the line covers a column";
        EXPECT_EQ(count(f, dark_grey), 1023) << "the line from row 0 up to, not including, row 1023";
        // Every pixel that is neither a dot nor the line must stay black.
        EXPECT_EQ(count(f, black), 1024 * 1024 - (per_axis * per_axis - per_axis) - 1023);
        for (int v = 10; v < 1024; v += c.step) {
            EXPECT_EQ(at(f, v, 10), v == 510 ? dark_grey : grey) << v;
            EXPECT_EQ(at(f, 1020, v), grey) << v;
        }
        // Halfway between two dots, x = 12 for step 5 and x = 15 for step 10, nothing is drawn.
        EXPECT_EQ(at(f, 10 + c.step / 2, 10), black);
        EXPECT_EQ(at(f, 5, 5), black) << "the grid begins at 10";
        // The centre line stops at row 1022, so the bottom pixel of its column stays black.
        EXPECT_EQ(at(f, 510, 1023), black);
    }
    game_settings.grid_mode = 0;
    // With grid mode 0, every pixel keeps the non-black fill.
    EXPECT_EQ(count(drawn(draw_grid, 1, 2, 3), 0x010203), 1024 * 1024) << "no grid, no line";
}

TEST_F(TestDrawings, WallsAndGatesInUseAreOutlinedWithWhiteFrames) {
    wall_table.wall_x[2] = 300;
    wall_table.wall_y[2] = 300;
    wall_table.wall_r[2] = 50;
    // The radius stays 0 from SetUp, so this wall has a centre but is not drawn.
    wall_table.wall_x[5] = 700;  // radius 0: not in use
    wall_table.wall_y[5] = 300;
    gate_table.gate_x1[3] = 600;
    gate_table.gate_y1[3] = 500;
    gate_table.gate_x2[3] = 700;
    gate_table.gate_y2[3] = 560;
    gate_table.gate_speed[3] = 0.0f;  // a limit of 0 is in use
    gate_table.gate_x1[4] = 300;
    gate_table.gate_y1[4] = 800;
    gate_table.gate_x2[4] = 400;
    gate_table.gate_y2[4] = 880;
    // Any negative limit, not only -1, leaves the gate undrawn.
    gate_table.gate_speed[4] = -0.5f;
    const std::vector<uint32_t> f = drawn(draw_wall_check);

    struct Pixel {
        const char* what;
        int x, y;
        uint32_t want;
    };
    // A wall is a red circle at its radius with white one pixel inside and outside it; a gate is a
    // blue box whose right and bottom edges are x2 - 1 and y2 - 1, with white one pixel outside
    // and inside; the LCD window frame and the lend box are drawn whatever the tables hold.
    const Pixel pixels[] = {
        {"wall top, radius 50", 300, 250, red},
        {"wall top, radius 49", 300, 251, white},
        {"wall top, radius 51", 300, 249, white},
        {"wall left", 250, 300, red},
        {"wall right", 350, 300, red},
        {"wall bottom", 300, 350, red},
        {"inside the wall", 300, 300, black},
        {"wall of radius 0", 700, 300, black},
        {"gate top", 650, 500, blue},
        {"gate left", 600, 530, blue},
        {"gate right: x2 - 1", 699, 530, blue},
        {"gate bottom: y2 - 1", 650, 559, blue},
        {"frame outside, left", 599, 530, white},
        {"frame outside, right", 700, 530, white},
        {"frame outside, top", 650, 499, white},
        {"frame outside, bottom", 650, 560, white},
        {"frame inside, left", 601, 530, white},
        {"frame inside, right", 698, 530, white},
        {"frame inside, top", 650, 501, white},
        {"frame inside, bottom", 650, 558, white},
        {"inside the gate", 650, 530, black},
        {"gate not in use", 300, 800, black},
        {"gate not in use, corner", 399, 879, black},
        {"LCD window top", 500, 200, white},
        {"LCD window left", 192, 400, white},
        {"LCD window right", 831, 400, white},
        {"LCD window bottom", 500, 679, white},
        {"beside the LCD window", 190, 400, black},
        {"lend box top", 100, 916, red},
        {"lend box right", 182, 930, red},
        {"lend box bottom", 100, 954, red},
        {"lend box left", 53, 930, red},
        {"inside the lend box", 100, 930, black},
    };
    for (const Pixel& p : pixels) EXPECT_EQ(at(f, p.x, p.y), p.want) << p.what << " at " << p.x << "," << p.y;
    // Gate 3 is 100 by 60, so its outline has two rows of 100 and two columns of 58 once the
    // corner rows are counted: 316 blue pixels, all from that single gate.
    EXPECT_EQ(count(f, blue), 2 * 100 + 2 * 58) << "one gate outlined";
}

TEST_F(TestDrawings, TheSilhouetteIsTheLcdFrameAndTheLowerLeftCornerLessTheirCutOuts) {
    // Drawn over red: the first black box leaves the last column and row, as every box does.
    const std::vector<uint32_t> f = drawn(draw_mask_base, 255, 0, 0);
    int wrong = 0;
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1024; ++x) {
            uint32_t want = testpics::silhouette(x, y);
            if ((x == 1023 || y == 1023) && want == black) want = red;
            // Every mismatch is counted, but only the first five are reported so a wholesale
            // failure stays readable.
            if (at(f, x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << at(f, x, y) << ", not " << want;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(at(f, 510, 440), white);
    EXPECT_EQ(at(f, 510, 150), black) << "above the LCD window";
    EXPECT_EQ(at(f, 185, 440), white) << "the frame's side beside the LCD window";
}

TEST_F(TestDrawings, EachDebugLineShowsItsOwnValueInRedAndNothingInThePlayDisplay) {
    struct Line {
        const char* name;
        int32_t* value;
    };
    const Line lines[] = {
        {"script_sound_f", &script_state.script_sound_f},
        {"script_shinkou", &script_state.script_shinkou},
        {"horyu_num1", &horyu_queue.horyu_num1},
        {"horyu_num2", &horyu_queue.horyu_num2},
        {"dentyu_num1", &dentyu_queue.dentyu_num1},
        {"num_mokuhyo[2]", &num_reel.num_mokuhyo[2]},
        {"num_mokuhyo[1]", &num_reel.num_mokuhyo[1]},
        {"num_mokuhyo[0]", &num_reel.num_mokuhyo[0]},
        {"stmode_count", &direc_state.stmode_count},
        {"direc_mode", &direc_state.direc_mode},
        {"script_type_num", &script_state.script_type_num},
        {"script_blocknum", &script_state.script_blocknum},
    };
    // All twelve values set to 0 give a reference frame that the later frames are compared with
    // row by row.
    for (const Line& l : lines) *l.value = 0;
    const std::vector<uint32_t> zero = drawn(draw_debug);
    EXPECT_EQ(count(zero, red) + count(zero, black), 1024 * 1024) << "red text only";
    for (int i = 0; i < 12; ++i) {
        // The lines follow the order of the table, 20 px apart: line i occupies rows [20i, 20i +
        // 20).
        EXPECT_TRUE(band_has(zero, 20 * i, 20 * i + 20, red)) << lines[i].name;
        // The name's text is the line's own: the same text drawn alone gives the same pixels.
        kit_clear_screen();
        // Drawing "name:0" alone at (10, 20i) in red must match the reference band over its first
        // 400 columns, which pins both the text and its position.
        kit_draw_text(10, 20 * i, kit_get_color(255, 0, 0), "%s:%d", lines[i].name, 0);
        const std::vector<uint32_t> alone = present();
        for (int y = 20 * i; y < 20 * i + 20; ++y)
            for (int x = 0; x < 400; ++x)
                ASSERT_EQ(at(zero, x, y), alone[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFF) << lines[i].name;
    }
    // Rows from 240 to the bottom hold no red, so nothing follows the twelfth line.
    EXPECT_FALSE(band_has(zero, 240, 1024, red)) << "twelve lines only";
    for (int i = 0; i < 12; ++i) {
        *lines[i].value = 987;
        // The value is reset to 0 right after drawing, so every later iteration starts again from
        // the reference state.
        const std::vector<uint32_t> f = drawn(draw_debug);
        *lines[i].value = 0;
        bool own_line_changed = false;
        for (int y = 0; y < 1024; ++y) {
            bool same = true;
            // The row scan stops at the first differing pixel; one difference is enough to mark
            // the row as changed.
            for (int x = 0; x < 1024 && same; ++x) same = at(f, x, y) == at(zero, x, y);
            const bool own = y >= 20 * i && y < 20 * i + 20;
            // A change is required somewhere inside the line's own band, and no row outside it may
            // change at all.
            if (own) own_line_changed = own_line_changed || !same;
            else ASSERT_TRUE(same) << lines[i].name << " changed row " << y;
        }
        EXPECT_TRUE(own_line_changed) << lines[i].name;
    }
    game_settings.disp_mode = 0;
    // With display mode 0, draw_debug draws nothing at all.
    EXPECT_EQ(count(drawn(draw_debug), black), 1024 * 1024) << "the play display";
}

TEST_F(TestDrawings, TheEditorTextsStandWhereTheScreenWidthPutsThem) {
    struct Case {
        // For the three screens, the pointer's x is screen - 8s, e.g. 800 - 8*15 = 680.
        int screen;   // screen_w and screen_h of the settings
        int s;        // line height
        int mouse_x;  // where the pointer's text begins
    };
    // These coordinates are the ones spelled out in the "MOUSE:127,128" text drawn for comparison.
    input_state.mouse_x = 127;
    input_state.mouse_y = 128;
    for (Case c : {Case{1024, 20, 864}, Case{800, 15, 680}, Case{1000, 19, 848}}) {
        game_settings.screen_w = c.screen;
        game_settings.screen_h = c.screen;
        const std::vector<uint32_t> f = drawn(draw_editor_texts);
        EXPECT_EQ(count(f, white) + count(f, black), 1024 * 1024) << "white text only";
        for (int line = 0; line < 4; ++line) {
            // The four help lines start at y = 240 and are spaced one line height apart.
            const int y = 240 + line * c.s;
            EXPECT_TRUE(band_has(f, y, y + c.s, white)) << "screen " << c.screen << ", line " << line;
        }
        // Nothing but the four lines and the pointer's line.
        EXPECT_FALSE(band_has(f, 0, 240, white));
        // Between 20 px below the start of the fourth line and the pointer's row, e.g. rows 320 to
        // 1004 on a 1024 screen, no text is drawn.
        EXPECT_FALSE(band_has(f, 240 + 3 * c.s + 20, c.screen - c.s, white)) << "screen " << c.screen;
        // The pointer's text is the format's, at (screen_w - 8s, screen_h - s).
        kit_clear_screen();
        kit_draw_text(c.mouse_x, c.screen - c.s, kit_get_color(255, 255, 255), "MOUSE:127,128");
        const std::vector<uint32_t> alone = present();
        int differ = 0;
        // Every pixel from the pointer's row down must equal the pointer text drawn alone; differ
        // counts all the mismatches.
        for (int y = c.screen - c.s; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x)
                differ += at(f, x, y) != (alone[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFF);
        EXPECT_EQ(differ, 0) << "screen " << c.screen;
        int leftmost = 1024;
        for (int y = 240; y < 260; ++y)
            for (int x = 0; x < 1024; ++x)
                if (at(f, x, y) == white && x < leftmost) leftmost = x;
        // The first line starts at x = 322, and the glyphs' left bearing allows its leftmost white
        // pixel to lie a few pixels to the right, below 330.
        EXPECT_GE(leftmost, 322);
        EXPECT_LT(leftmost, 330);
    }
    // The count of the nails shown is the fourth line's.
    game_settings.screen_w = game_settings.screen_h = 1024;
    // Two nail counts with different digits and different numbers of digits make the fourth line's
    // text differ.
    nail_table.nail_disp_num = 13;
    const std::vector<uint32_t> a = drawn(draw_editor_texts);
    nail_table.nail_disp_num = 250;
    const std::vector<uint32_t> b = drawn(draw_editor_texts);
    for (int y = 0; y < 1024; ++y) {
        bool same = true;
        for (int x = 0; x < 1024 && same; ++x) same = at(a, x, y) == at(b, x, y);
        if (!same) {
            // With s = 20 the fourth line covers rows 300 to 319, so no other row may change.
            ASSERT_TRUE(y >= 300 && y < 320) << "row " << y;
        }
    }
    // The frames must differ somewhere, so the count is actually shown.
    EXPECT_FALSE(a == b);
}

}  // namespace
