// history.cpp: the history table overlay.
#include "panels/history.h"

#include <cstdint>

#include "panels/panel_state.h"
#include "platform/kit.h"
#include "common/flow_records.h"

void draw_data() {
    // The whole overlay is drawn only while rireki_disp_f is nonzero.
    if (panel_state.rireki_disp_f == 0) return;
    const uint32_t white = kit_get_color(255, 255, 255);
    const uint32_t yellow = kit_get_color(255, 255, 0);
    const uint32_t green = kit_get_color(0, 255, 0);
    const uint32_t red = kit_get_color(255, 0, 0);

    // A black fill with a grey frame, and a white frame one pixel outside it.
    kit_draw_box(30, 60, 1020, 1000, kit_get_color(0, 0, 0), 1);
    kit_draw_box(30, 60, 1020, 1000, kit_get_color(64, 64, 64), 0);
    kit_draw_box(29, 59, 1021, 1001, white, 0);

    kit_draw_text(80, 70, white, "大当たり総数:%d", play_counters.ooatari_count);
    kit_draw_text(280, 70, white, "中当たり総数:%d", play_counters.tyuatari_count);
    kit_draw_text(480, 70, white, "抽選総数（ヘソ＋電チュー）:%d", play_counters.chusen_total);
    kit_draw_text(80, 100, white, "持ち玉:%d", play_counters.mochidama);
    kit_draw_text(280, 100, white, "投資額:%d", play_counters.toshigaku);

    kit_draw_text(80, 140, yellow, "黄：連チャン数");
    kit_draw_text(240, 140, green, "緑：初当たり時の回転数");
    kit_draw_text(480, 140, red, "赤：持ち玉");
    kit_draw_text(610, 140, white, "白：投入額（百円単位）");

    // Filled column by column, so row 0 (the newest chain) is at the top of the left column.
    for (int i = 0; i < rireki_rows; ++i) {
        // Each column holds 40 rows and is 245 px wide. For example, row 45 goes to column 1 at x0
        // = 280 and y = 180 + 20 × 5 = 280.
        const int x0 = 35 + 245 * (i / 40);
        const int y = 180 + 20 * (i % 40);
        kit_draw_text(x0, y, yellow, "%3d.", i);
        // A negative chain count marks an empty row, which shows dashes in all four columns.
        if (rireki_table.rireki_renchan[i] >= 0) {
            kit_draw_text(x0 + 45, y, yellow, "%4d", rireki_table.rireki_renchan[i]);
            kit_draw_text(x0 + 90, y, green, "%4d", rireki_table.rireki_hatsuatari[i]);
            kit_draw_text(x0 + 135, y, red, "%6d", rireki_table.rireki_mochidama[i]);
            // The invested amount is shown in hundreds by integer division, so 1250 shows as 12.
            kit_draw_text(x0 + 198, y, white, "%4d", rireki_table.rireki_toshigaku[i] / 100);
        } else {
            kit_draw_text(x0 + 45, y, yellow, "----");
            kit_draw_text(x0 + 90, y, green, "----");
            kit_draw_text(x0 + 135, y, red, "------");
            kit_draw_text(x0 + 198, y, white, "----");
        }
    }
}
