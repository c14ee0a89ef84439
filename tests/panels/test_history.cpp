// The history table overlay: hidden and shown, its frame, totals, legend and the 160 rows in four
// columns, with empty rows decided by the chain length alone.
#include <cstdio>
#include <string>

#include "panels/history.h"
#include "tests/panels/panel_pixels.h"

namespace panels_test {
namespace {

using HistoryTable = PanelTest;

// Draws one row's expected texts at its place.
void draw_expected_row(int i, const char* len, const char* spins, const char* balls, const char* hundreds) {
    // Rows fill four columns of 40, each column 245 pixels wide and each row 20 pixels high. For
    // example, row 159 lands in column 3 at x0 = 35 + 735 = 770 and y = 180 + 780 = 960.
    const int x0 = 35 + 245 * (i / 40);
    const int y = 180 + 20 * (i % 40);
    // The row number takes three places and a dot. The four fields follow at offsets 45, 90, 135
    // and 198.
    kit_draw_text(x0, y, yellow, "%3d.", i);
    kit_draw_text(x0 + 45, y, yellow, "%s", len);
    kit_draw_text(x0 + 90, y, green, "%s", spins);
    kit_draw_text(x0 + 135, y, red, "%s", balls);
    kit_draw_text(x0 + 198, y, white, "%s", hundreds);
}

// Returns one row's whole cell, the full column width by 20 pixels, so each row can be compared on
// its own.
Rect row_rect(int i) {
    const int x0 = 35 + 245 * (i / 40);
    const int y = 180 + 20 * (i % 40);
    return {x0, y, x0 + 245, y + 20};
}

TEST_F(HistoryTable, DrawsNothingWhileHidden) {
    play_counters.ooatari_count = 4;
    rireki_table.rireki_renchan[0] = 2;
    panel_state.rireki_disp_f = 0;
    const Frame f = draw_on(blue, draw_data);
    // While hidden, nothing at all is drawn, even with wins and a history row set: all 1024×1024
    // pixels stay blue.
    EXPECT_EQ(count_colour(f, {0, 0, 1024, 1024}, blue), 1024 * 1024);
}

// The grey outline covers x 30..1019 and y 60..999. A white outline sits one pixel outside it, and
// the backdrop starts one pixel further out.
TEST_F(HistoryTable, FrameIsBlackWithAGreyOutlineAndAWhiteOneOutsideIt) {
    panel_state.rireki_disp_f = 1;
    const Frame f = draw_on(blue, draw_data);
    struct Case {
        int x, y;
        uint32_t want;
    };
    const Case cases[] = {
        {30, 60, frame_grey},    {1019, 999, frame_grey}, {500, 60, frame_grey}, {30, 500, frame_grey},
        {1019, 500, frame_grey}, {500, 999, frame_grey},  {29, 59, white},       {1020, 1000, white},
        {500, 59, white},        {1020, 500, white},      {500, 1000, white},    {29, 500, white},
        {1021, 500, blue},       {500, 1001, blue},       {28, 500, blue},       {500, 58, blue},
        {31, 61, black},         {1018, 998, black},      {1000, 990, black},
    };
    for (const Case& c : cases) EXPECT_EQ(at(f, c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(HistoryTable, TotalsAndLegendShowTheCurrentCounters) {
    panel_state.rireki_disp_f = 1;
    play_counters = {.mochidama = 1234,
                     .toshigaku = 15000,
                     .kaiten = 0,
                     .hatsuatari_kaiten = 0,
                     .chusen_total = 777,
                     .ooatari_count = 3,
                     .tyuatari_count = 2,
                     .renchan = 0};
    Frame got = draw_on(blue, draw_data);
    // Builds the expected totals and legend on black from the given values, so the same reference
    // serves both frames.
    auto reference = [](int big, int medium, int total, int balls, int yen) {
        return draw_on(black, [=] {
            kit_draw_text(80, 70, white, "大当たり総数:%d", big);
            kit_draw_text(280, 70, white, "中当たり総数:%d", medium);
            kit_draw_text(480, 70, white, "抽選総数（ヘソ＋電チュー）:%d", total);
            kit_draw_text(80, 100, white, "持ち玉:%d", balls);
            kit_draw_text(280, 100, white, "投資額:%d", yen);
            kit_draw_text(80, 140, yellow, "黄：連チャン数");
            kit_draw_text(240, 140, green, "緑：初当たり時の回転数");
            kit_draw_text(480, 140, red, "赤：持ち玉");
            kit_draw_text(610, 140, white, "白：投入額（百円単位）");
        });
    };
    // The compared area ends at y 175, above the first history row at y 180.
    EXPECT_EQ(differing(got, reference(3, 2, 777, 1234, 15000), {31, 61, 1019, 175}), 0);
    // Play goes on under the open table: the next frame shows the new values.
    play_counters.mochidama = 1100;
    play_counters.chusen_total = 778;
    got = draw_on(blue, draw_data);
    EXPECT_EQ(differing(got, reference(3, 2, 778, 1100, 15000), {31, 61, 1019, 175}), 0);
}

TEST_F(HistoryTable, AtTheStartEveryRowIsNumberedAndDashed) {
    panel_state.rireki_disp_f = 1;
    const Frame got = draw_on(blue, draw_data);
    const Frame want = draw_on(black, [] {
        // With a fresh table, every row shows its number and dashes. The balls field is six dashes
        // wide, and the others are four.
        for (int i = 0; i < rireki_rows; ++i) draw_expected_row(i, "----", "----", "------", "----");
    });
    EXPECT_EQ(differing(got, want, {31, 176, 1019, 999}), 0);
}

TEST_F(HistoryTable, RowsFillColumnsOfFortyNewestFirstWithTheirFormats) {
    struct Case {
        int row, renchan, hatsuatari, mochidama, toshigaku;
        const char *len, *spins, *balls, *hundreds;
    };
    // Hundreds are the invested amount divided by 100 and then truncated. 199 gives 1, 123456
    // gives 1234, and -150 gives -1. Balls take six places; the other fields take four.
    const Case cases[] = {
        {0, 1, 57, 480, 500, "   1", "  57", "   480", "   5"},
        {39, 12, 1234, 999999, 10000, "  12", "1234", "999999", " 100"},
        {40, 3, 0, 0, 0, "   3", "   0", "     0", "   0"},
        {79, 0, 300, 12, 199, "   0", " 300", "    12", "   1"},
        {80, 7, 8, 9, 99, "   7", "   8", "     9", "   0"},
        {120, 2, 250, 7000, 123456, "   2", " 250", "  7000", "1234"},
        {159, 5, 1, 2, -150, "   5", "   1", "     2", "  -1"},  // truncated toward zero
        // Only the chain length marks a row empty; its other values are not shown.
        {100, -1, 57, 480, 500, "----", "----", "------", "----"},
    };
    panel_state.rireki_disp_f = 1;
    for (const Case& c : cases) {
        // All the cases are written into the table before the one draw that is checked.
        rireki_table.rireki_renchan[c.row] = c.renchan;
        rireki_table.rireki_hatsuatari[c.row] = c.hatsuatari;
        rireki_table.rireki_mochidama[c.row] = c.mochidama;
        rireki_table.rireki_toshigaku[c.row] = c.toshigaku;
    }
    const Frame got = draw_on(blue, draw_data);
    const Frame want = draw_on(black, [&] {
        for (const Case& c : cases) draw_expected_row(c.row, c.len, c.spins, c.balls, c.hundreds);
    });
    for (const Case& c : cases) EXPECT_EQ(differing(got, want, row_rect(c.row)), 0) << "row " << c.row;
    // The first row's number "  0." lies at the top of the left column, the last's "159." at the bottom
    // of the right column; one place is 10 pixels.
    Rect e = extent(got, {35, 180, 75, 200}, yellow);
    EXPECT_GE(e.x1, 55);
    EXPECT_LE(e.x2, 75);
    // "159." has no blank place at x 770, so its first digit starts before x 780.
    e = extent(got, {770, 960, 810, 980}, yellow);
    EXPECT_LT(e.x1, 780);
}

}  // namespace
}  // namespace panels_test
