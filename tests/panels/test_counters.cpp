// The lend panel and the counter panel: boxes, button, number widths, the grey ghost digits, the ratio
// and the short history.
#include <cstdio>

#include "panels/counters.h"
#include "tests/panels/panel_pixels.h"

namespace panels_test {
namespace {

using CounterPanels = PanelTest;

// Each case samples one pixel of the lend panel drawn over blue. A box covers its corner pixels
// inclusively, so the pixel just right of or below its last black pixel must still be the
// backdrop. For example, the invested box covers x 40..181 and y 868..889, so x 182 and y 890 are
// blue. The button is measured from its centre at 110,840: 9 pixels out is still white, 13 is the
// black ring, and 17 is outside it.
TEST_F(CounterPanels, LendPanelBoxesAndButtonHaveTheirEdges) {
    const Frame f = draw_on(blue, draw_kashidama);
    struct Case {
        int x, y;
        uint32_t want;
        const char* what;
    };
    const Case cases[] = {
        {40, 868, black, "invested box top left"},   {181, 889, black, "invested box last pixel"},
        {182, 880, blue, "invested box right edge"}, {100, 890, blue, "invested box bottom edge"},
        {39, 880, blue, "left of invested box"},     {100, 958, black, "balls box top left"},
        {161, 979, black, "balls box last pixel"},   {162, 970, blue, "balls box right edge"},
        {110, 840, white, "button centre"},          {119, 840, white, "button radius 10 inside"},
        {123, 840, black, "ring between 10 and 15"}, {110, 853, black, "ring below"},
        {127, 840, blue, "outside the ring"},
    };
    for (const Case& c : cases) EXPECT_EQ(at(f, c.x, c.y), c.want) << c.what;
}

// The panel is drawn over blue and the reference over black. Any pixel the panel leaves unpainted
// inside a box therefore differs from the reference.
TEST_F(CounterPanels, LendPanelTextsAreFixedWidthNumbers) {
    struct Case {
        int toshigaku, mochidama;
        const char* invested;
        const char* balls;
    };
    // Both numbers take six places, right-aligned. 500 fills the last three places after the
    // label, and 0 still shows a single digit.
    const Case cases[] = {
        {0, 0, "投入額：     0", "     0"},
        {500, 5, "投入額：   500", "     5"},
        {123456, 98765, "投入額：123456", " 98765"},
    };
    for (const Case& c : cases) {
        play_counters.toshigaku = c.toshigaku;
        play_counters.mochidama = c.mochidama;
        const Frame got = draw_on(blue, draw_kashidama);
        const Frame want = draw_on(black, [&] {
            kit_draw_text(42, 830, white, "貸玉");
            kit_draw_text(42, 870, green, "%s", c.invested);
            kit_draw_text(102, 960, red, "%s", c.balls);
        });
        // Each box is compared only inside its own rectangle, whose right and bottom limits lie
        // one past the box's last pixel, as the edge test above fixes them.
        EXPECT_EQ(differing(got, want, {40, 868, 182, 890}), 0) << c.invested;
        EXPECT_EQ(differing(got, want, {100, 958, 162, 980}), 0) << c.balls;
        // Only white pixels are compared here, so the label is checked without the box below it.
        EXPECT_EQ(colour_mismatch(got, want, {40, 828, 95, 852}, white), 0) << "lend label";
    }
    // One place is 10 pixels: a single digit lies in the last place, x 152..161.
    play_counters.mochidama = 5;
    // The balls text starts at x 102. Six places of 10 pixels reach x 161, so the one digit of 5
    // must lie between 152 and 162.
    Frame f = draw_on(blue, draw_kashidama);
    Rect e = extent(f, {90, 950, 300, 990}, red);
    EXPECT_GE(e.x1, 152);
    EXPECT_LE(e.x2, 162);
    // A million held balls spill one place past the box, which stays as it is.
    play_counters.mochidama = 1234567;
    f = draw_on(blue, draw_kashidama);
    e = extent(f, {90, 950, 300, 990}, red);
    EXPECT_GT(e.x2, 162);
    EXPECT_LE(e.x2, 172);
    // This pixel lies on the box's top text row but right of the box. It stays blue because the
    // box keeps its width and only the digits spill over.
    EXPECT_EQ(at(f, 171, 959), blue);
}

// The counter box has its grey outline at x 835..1019 and y 10..129, with black inside from
// 836..1018 and 11..128. The history box below it is outlined at x 910..1019 and y 135..239. Each
// case probes one side of an outline: the pixel on it, the one just inside and the one just
// outside.
TEST_F(CounterPanels, PanelAndHistoryBoxesAreBlackWithAGreyOutline) {
    const Frame f = draw_on(blue, draw_counter);
    struct Case {
        int x, y;
        uint32_t want;
    };
    const Case cases[] = {
        {835, 10, frame_grey}, {1019, 129, frame_grey}, {1019, 60, frame_grey},  {900, 129, frame_grey},
        {836, 11, black},      {1018, 128, black},      {1020, 60, blue},        {900, 130, blue},
        {834, 60, blue},       {910, 135, frame_grey},  {1019, 239, frame_grey}, {911, 136, black},
        {1018, 238, black},    {1020, 200, blue},       {960, 240, blue},        {909, 200, blue},
    };
    for (const Case& c : cases) EXPECT_EQ(at(f, c.x, c.y), c.want) << c.x << "," << c.y;
}

// The ghost fills the places "%4d" leaves blank; each big-font place is 16 pixels.
TEST_F(CounterPanels, GhostDigitsFillTheBlankPlacesOfEachRow) {
    // `blanks` is how many leading spaces "%4d" gives the value. For example, 57 prints as "  57",
    // which has 2 blanks and a ghost of "88".
    struct Case {
        int value;
        const char* ghost;  // nullptr: none
        int blanks;
    };
    const Case cases[] = {
        {0, "888", 3}, {9, "888", 3}, {10, "88", 2},      {57, "88", 2},       {99, "88", 2},
        {100, "8", 1}, {999, "8", 1}, {1000, nullptr, 0}, {10000, nullptr, 0},
    };
    struct Row {
        int y;
        uint32_t colour;
        void (*set)(int);
    };
    // Each row puts the value into its own counter. The middle row splits it between big and
    // medium wins so that they add back up to v: 57 gives 29 big and 28 medium.
    const Row rows[] = {
        {15, green, [](int v) { play_counters.kaiten = v; }},
        {55, red,
         [](int v) {
             play_counters.ooatari_count = v - v / 2;
             play_counters.tyuatari_count = v / 2;
         }},
        {95, yellow, [](int v) { play_counters.renchan = v; }},
    };
    for (const Row& row : rows) {
        for (const Case& c : cases) {
            // Counters are reset for every case, so the other two rows show 0. Their ghosts lie
            // outside this row's band.
            play_counters = {};
            row.set(c.value);
            const Rect band{836, row.y, 1019, row.y + 32};
            const Frame got = draw_on(blue, draw_counter);
            // The reference draws the ghost first and the value over it, so lit digits cover any
            // ghost pixels they overlap.
            const Frame want = draw_on(black, [&] {
                if (c.ghost) kit_draw_text_font(850, row.y, ghost_grey, game_settings.font_big, "%s", c.ghost);
                kit_draw_text_font(850, row.y, row.colour, game_settings.font_big, "%4d", c.value);
            });
            // The compared area stops at x 938, just before the ratio column, whose text starts at
            // x 940.
            EXPECT_EQ(colour_mismatch(got, want, {836, row.y, 938, row.y + 32}, ghost_grey), 0)
                << "row " << row.y << " value " << c.value;
            EXPECT_EQ(colour_mismatch(got, want, {836, row.y, 938, row.y + 32}, row.colour), 0)
                << "row " << row.y << " value " << c.value;
            const Rect g = extent(got, band, ghost_grey);
            if (c.ghost) {
                EXPECT_GE(g.x1, 850);
                // The ghost may not reach past the blank places. For 57 it has 2 blanks, so it
                // must stay within 850..882.
                EXPECT_LE(g.x2, 850 + 16 * c.blanks);
            } else {
                // An extent with x1 greater than x2 is what the test expects when no ghost-grey
                // pixel is found.
                EXPECT_GT(g.x1, g.x2) << "no ghost from 1000 up";
            }
            const Rect lit = extent(got, {836, row.y, 938, row.y + 32}, row.colour);
            // The first lit digit starts after the blank places. For 100 that is at x 866 or
            // later.
            EXPECT_GE(lit.x1, 850 + 16 * c.blanks) << "value " << c.value;
            // 10000 needs five places, one more than "%4d" pads to, so its last digit reaches past
            // x 914.
            if (c.value >= 10000) {
                EXPECT_GT(lit.x2, 850 + 16 * 4) << "five places reach one further";
            }
        }
    }
}

TEST_F(CounterPanels, RatioIsTruncatedAndDashedWithoutWinsOrLotteries) {
    struct Case {
        int chusen, big, medium;
        const char* want;
    };
    // The expected ratio is 1/(draws ÷ wins), cut down to a whole number. 350 draws with 2 wins
    // give 1/175, and with 3 wins 350/3 = 116.67 gives 1/116. One draw with 3 wins gives 1/0. The
    // ratio is "-/-" when there are no wins or no draws.
    const Case cases[] = {
        {0, 0, 0, "-/-"},     {350, 0, 0, "-/-"},   {0, 1, 0, "-/-"}, {350, 1, 1, "1/175"},
        {350, 2, 1, "1/116"}, {299, 0, 1, "1/299"}, {1, 3, 0, "1/0"},
    };
    for (const Case& c : cases) {
        play_counters.chusen_total = c.chusen;
        play_counters.ooatari_count = c.big;
        play_counters.tyuatari_count = c.medium;
        const Frame got = draw_on(blue, draw_counter);
        const Frame want = draw_on(black, [&] {
            kit_draw_text(940, 20, green, "%s", c.want);
            kit_draw_text(940, 50, red, "大 %d", c.big);
            kit_draw_text(940, 70, red, "中 %d", c.medium);
            kit_draw_text(940, 105, yellow, "連");
        });
        // Each colour is compared over its own band of the panel. The red band 48..92 covers both
        // win lines.
        EXPECT_EQ(colour_mismatch(got, want, {938, 11, 1019, 129}, green), 0) << c.want;
        EXPECT_EQ(colour_mismatch(got, want, {938, 48, 1019, 92}, red), 0) << c.want;
        EXPECT_EQ(colour_mismatch(got, want, {938, 95, 1019, 129}, yellow), 0) << c.want;
    }
}

TEST_F(CounterPanels, ShortHistoryShowsTheFiveNewestRowsAndDashesForEmptyOnes) {
    // The rows are filled out of order: row 3 keeps its starting value, row 1 is marked empty, and
    // row 2 has a chain of 0, which still counts as a real row.
    rireki_table.rireki_renchan[0] = 3;
    rireki_table.rireki_hatsuatari[0] = 250;
    rireki_table.rireki_renchan[1] = -1;
    rireki_table.rireki_hatsuatari[1] = 77;  // ignored: the chain length alone marks an empty row
    rireki_table.rireki_renchan[2] = 0;
    rireki_table.rireki_hatsuatari[2] = 1234;
    rireki_table.rireki_renchan[4] = 12;
    rireki_table.rireki_hatsuatari[4] = 5;
    rireki_table.rireki_renchan[5] = 99;  // the sixth row is not shown
    // Chain lengths are drawn in yellow and first-hit spins in green, each in four places. An
    // empty row shows four dashes in both columns.
    const char* const want_rows[5][2] = {
        {"   3", " 250"}, {"----", "----"}, {"   0", "1234"}, {"----", "----"}, {"  12", "   5"}};
    const Frame got = draw_on(blue, draw_counter);
    const Frame want = draw_on(black, [&] {
        for (int i = 0; i < 5; ++i) {
            kit_draw_text(920, 140 + 20 * i, yellow, "%s", want_rows[i][0]);
            kit_draw_text(970, 140 + 20 * i, green, "%s", want_rows[i][1]);
        }
    });
    // The comparison covers only the inside of the history box, within its grey outline.
    EXPECT_EQ(differing(got, want, {911, 136, 1019, 239}), 0);
}

}  // namespace
}  // namespace panels_test
