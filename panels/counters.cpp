// counters.cpp: the lend panel and the counter panel.
#include "panels/counters.h"

#include <cstdint>

#include "machine/board_geometry.h"
#include "platform/kit.h"
#include "common/flow_records.h"
#include "common/settings.h"

namespace {

// The grey 8s fill exactly the places that "%4d" leaves blank, like unlit seven-segment digits.
const char* ghost_digits(int32_t value) {
    // Example: for 7, "%4d" prints "   7" and the ghost "888" fills the three blank places. Values
    // of 1000 or more fill all four places and get no ghost.
    if (value < 10) return "888";
    if (value < 100) return "88";
    if (value < 1000) return "8";
    return nullptr;
}

void draw_big_counter(int y, int32_t value, uint32_t colour) {
    const char* ghost = ghost_digits(value);
    // The ghost uses the same position and font and is drawn first, so the real digits overwrite
    // its places.
    if (ghost != nullptr) kit_draw_text_font(850, y, kit_get_color(80, 80, 80), game_settings.font_big, "%s", ghost);
    kit_draw_text_font(850, y, colour, game_settings.font_big, "%4d", value);
}

}  // namespace

void draw_kashidama() {
    const uint32_t black = kit_get_color(0, 0, 0);
    kit_draw_text(42, 830, kit_get_color(255, 255, 255), "貸玉");
    constexpr board::Point lend = board::lend_centre;
    kit_draw_circle(lend.x, lend.y, 15, black, 1, 1);
    kit_draw_circle(lend.x, lend.y, 10, kit_get_color(255, 255, 255), 1, 1);
    kit_draw_box(40, 868, 182, 890, black, 1);
    kit_draw_text(42, 870, kit_get_color(0, 255, 0), "投入額：%6d", play_counters.toshigaku);
    kit_draw_box(100, 958, 162, 980, black, 1);
    kit_draw_text(102, 960, kit_get_color(255, 0, 0), "%6d", play_counters.mochidama);
}

void draw_counter() {
    const uint32_t black = kit_get_color(0, 0, 0);
    const uint32_t frame_grey = kit_get_color(64, 64, 64);
    const uint32_t green = kit_get_color(0, 255, 0);
    const uint32_t red = kit_get_color(255, 0, 0);
    const uint32_t yellow = kit_get_color(255, 255, 0);

    kit_draw_box(835, 10, 1020, 130, black, 1);
    kit_draw_box(835, 10, 1020, 130, frame_grey, 0);

    // Wins are big plus medium wins. The same sum is the divisor of the ratio below.
    const int32_t wins = play_counters.ooatari_count + play_counters.tyuatari_count;
    draw_big_counter(15, play_counters.kaiten, green);
    draw_big_counter(55, wins, red);
    draw_big_counter(95, play_counters.renchan, yellow);

    // The ratio is integer division, so 250 draws and 3 wins show "1/83". Either count being zero
    // shows "-/-" and avoids a division by zero.
    if (wins != 0 && play_counters.chusen_total != 0) {
        kit_draw_text(940, 20, green, "1/%d", play_counters.chusen_total / wins);
    } else {
        kit_draw_text(940, 20, green, "-/-");
    }
    kit_draw_text(940, 50, red, "大 %d", play_counters.ooatari_count);
    kit_draw_text(940, 70, red, "中 %d", play_counters.tyuatari_count);
    kit_draw_text(940, 105, yellow, "連");

    kit_draw_box(910, 135, 1020, 240, black, 1);
    kit_draw_box(910, 135, 1020, 240, frame_grey, 0);
    // Shows only the first five rows of rireki_table. A negative chain count marks an empty row,
    // which is drawn as dashes.
    for (int i = 0; i < 5; ++i) {
        const int y = 140 + 20 * i;
        if (rireki_table.rireki_renchan[i] < 0) {
            kit_draw_text(920, y, yellow, "----");
            kit_draw_text(970, y, green, "----");
        } else {
            kit_draw_text(920, y, yellow, "%4d", rireki_table.rireki_renchan[i]);
            kit_draw_text(970, y, green, "%4d", rireki_table.rireki_hatsuatari[i]);
        }
    }
}
