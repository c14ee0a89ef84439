// board_scene.h: a busy moment of the game on the headless host, for the tests that compare a whole
// display with a reference that the test draws itself, step by step. Every picture that the displays
// draw is a test picture of its own colour with a transparent corner and a pure black patch, so that a
// wrong picture or a wrong transparency flag changes pixels; the mask keeps the board canvas and the
// tray balls out of the LCD window, as the game's mask does. The records put balls where drawings
// overlap (at the tulip and under the attacker's front, both drawn over them, in the LCD window, in the
// start pocket, under the lower frame, in the tray and across the mask's edge) and show the rounds with
// their texts and credits, spinning reels, the gimmick with its wings open, lit lamps, the panels, the
// instructions and nails of every kind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "common/asset_handles.h"
#include "common/bgm_state.h"
#include "common/flow_records.h"
#include "common/input_state.h"
#include "common/settings.h"
#include "lcd/gimmick.h"
#include "lcd/lcd_pictures.h"
#include "lcd/reels.h"
#include "lcd/script_state.h"
#include "machine/ball_table.h"
#include "machine/board.h"
#include "machine/launcher.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "panels/panel_state.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "tests/support/bmp.h"
#include "tests/support/frames.h"
#include "tests/support/headless_kit.h"
#include "tests/support/scratch_dir.h"

namespace scene {

using Frame = std::vector<uint32_t>;

// A w x h test picture of one colour (0xRRGGBB) with a pure black patch in its middle, which a picture
// without alpha leaves out when drawn with transparency; with alpha its top left corner (a quarter of
// each side) is transparent too.
inline int picture(int w, int h, uint32_t rgb, bool alpha) {
    const int c = kit_make_canvas(w, h, alpha ? 1 : 0);
    EXPECT_GT(c, 0);
    kit_set_draw_target(c);
    if (alpha) {
        kit_draw_box(w / 4, 0, w, h, rgb, 1);
        kit_draw_box(0, h / 4, w / 4, h, rgb, 1);
    } else {
        kit_draw_box(0, 0, w, h, rgb, 1);
    }
    kit_draw_box(w / 2, h / 2, w / 2 + w / 4, h / 2 + h / 4, kit_get_color(0, 0, 0), 1);
    kit_set_draw_target(kit_back_buffer);
    return c;
}

// A picture of one-pixel columns in three colours, so that a sweep by one pixel changes what shows.
inline int striped(int w, int h) {
    const int c = kit_make_canvas(w, h, 0);
    kit_set_draw_target(c);
    const uint32_t colours[3] = {0x5A2E8C, 0x2E8C5A, 0x8C5A2E};
    for (int x = 0; x < w; ++x) kit_draw_box(x, 0, x + 1, h, colours[x % 3], 1);
    kit_set_draw_target(kit_back_buffer);
    return c;
}

// The board face: transparent but for two opaque bands beside the LCD window, one with a black patch.
inline int face() {
    const int c = kit_make_canvas(1024, 1024, 1);
    kit_set_draw_target(c);
    kit_draw_box(840, 300, 1024, 400, 0x6C4A1E, 1);
    kit_draw_box(0, 560, 190, 800, 0x1E6C4A, 1);
    kit_draw_box(20, 600, 60, 640, kit_get_color(0, 0, 0), 1);
    kit_set_draw_target(kit_back_buffer);
    return c;
}

// Every picture and canvas the displays draw, each of its own colour.
inline void load_pictures() {
    asset_pic = {};
    asset_yaku = {};
    asset_canvas = {};
    asset_pic_t& p = asset_pic;
    asset_canvas.board_screen = picture(1024, 1024, 0x305070, false);
    asset_canvas.board_screen2 = picture(1024, 1024, 0x703050, false);
    p.pic_base = face();
    p.pic_black = picture(640, 480, 0x101820, false);
    p.pic_ekisyo = striped(700, 480);
    p.pic_direc_migiuchi = striped(720, 480);
    p.pic_direc_hidari = picture(640, 480, 0x204060, false);
    p.pic_stmode = picture(640, 480, 0x602040, false);
    p.pic_attack_a = picture(200, 70, 0xB03030, true);
    p.pic_attack_b = picture(200, 70, 0x30B030, true);
    p.pic_attack_c = picture(200, 70, 0x3030B0, true);
    p.pic_dentyu00 = picture(140, 150, 0xA0A030, true);
    p.pic_dentyu15 = picture(140, 150, 0x30A0A0, true);
    p.pic_dentyu30 = picture(140, 150, 0xA030A0, true);
    p.pic_dentyu45 = picture(140, 150, 0x70A040, true);
    p.pic_heso = picture(96, 80, 0xC08040, true);
    p.pic_wakushita = picture(218, 23, 0x4080C0, true);
    for (int d = 1; d <= 9; ++d) p.pic_no[d] = picture(210, 480, 0x201000u * static_cast<uint32_t>(d) + 0x0000C0, true);
    p.pic_nail = picture(9, 9, 0xE0C0A0, true);
    p.pic_ball = picture(23, 23, 0xD0D0E0, true);
    asset_yaku_t& y = asset_yaku;
    y.yaku_p1010 = picture(660, 38, 0xE07020, true);
    y.yaku_p1011 = picture(222, 222, 0x20E070, true);
    y.yaku_p1012 = picture(222, 222, 0x7020E0, true);
    y.yaku_p1013 = picture(222, 222, 0xE02070, true);
    y.yaku_p1014 = picture(222, 222, 0x70E020, true);
    y.yaku_screen1 = kit_make_canvas(222, 222, 1);
    y.yaku_p106 = picture(304, 100, 0x2070E0, true);
    y.yaku_p108 = picture(304, 100, 0xA06090, true);
    y.yaku_p109 = picture(304, 100, 0x60A090, true);
    y.yaku_screen2 = kit_make_canvas(304, 100, 1);
    y.yaku_p102 = picture(200, 400, 0x9060A0, true);
    y.yaku_p103 = picture(200, 400, 0x90A060, true);
    y.yaku_screen3 = kit_make_canvas(200, 400, 1);
}

// The mask screen, blocking the LCD window and nothing else; masking is off afterwards.
inline void mask_lcd_window(const support::ScratchDir& dir) {
    const std::string bmp = dir / "mask.bmp";
    kit_set_background_color(0, 0, 0);
    kit_clear_screen();
    kit_draw_box(192, 200, 832, 680, kit_get_color(255, 255, 255), 1);
    ASSERT_EQ(kit_save_screen(0, 0, 1024, 1024, bmp.c_str(), 0, 80, 1, -1), 0);
    kit_create_mask_screen();
    const int mask = kit_load_mask(bmp.c_str());
    ASSERT_NE(mask, -1);
    ASSERT_EQ(kit_draw_mask(0, 0, mask, 2), 0);
    kit_set_use_mask(0);
}

// The records of the busy moment, at the clock's reading now.
inline void set_records() {
    const uint32_t now = timeGetTime();
    ball_table = {};
    struct Ball {
        int32_t state;
        float x, y;
    };
    const Ball balls[] = {
        {1, 940.5f, 480.0f},   // under the tulip
        {1, 700.0f, 820.9f},   // under the attacker's front
        {1, 250.0f, 650.0f},   // in the LCD window
        {1, 510.0f, 905.0f},   // in the start pocket, under its picture
        {1, 450.0f, 1000.0f},  // half under the lower frame
        {2, 300.0f, 990.0f},   // in the tray
        {2, 260.0f, 684.0f},   // in the tray, across the mask's edge
    };
    for (int i = 0; i < static_cast<int>(std::size(balls)); ++i) {
        ball_table.ball_state[i] = balls[i].state;
        ball_table.ball_x[i] = balls[i].x;
        ball_table.ball_y[i] = balls[i].y;
    }
    game_settings.auto_mode = 1;
    hassha_state = {};
    hassha_state.hassha_power = 45;
    direc_state = {};
    direc_state.direc_mode = direc::rounds;
    direc_state.direc_step = 2;
    direc_state.atari_result = 2;
    direc_state.round_num = 3;
    direc_state.round_max = 12;
    direc_state.stmode_count = 57;
    horyu_queue = {};
    horyu_queue.horyu_num1 = 2;
    horyu_queue.horyu_num2 = 3;
    horyu_queue.horyu_list[0] = 1;
    horyu_queue.horyu_list[1] = 2;
    dentyu_queue = {};
    dentyu_queue.dentyu_num1 = 1;
    dentyu_queue.dentyu_list[0] = 3;
    attacker_state = {};
    attacker_state.attacker_open = 1;
    dentyu_state = {};
    dentyu_state.dentyu_step = 2;
    play_counters = {1234, 5000, 77, 12, 300, 2, 1, 3};
    for (int i = 0; i < rireki_rows; ++i) {
        rireki_table.rireki_renchan[i] = i < 6 ? i + 1 : -1;
        rireki_table.rireki_hatsuatari[i] = 10 * i + 5;
        rireki_table.rireki_toshigaku[i] = 1000 * i + 500;
        rireki_table.rireki_mochidama[i] = 100 * i + 20;
    }
    // The instructions shown; the shoot-right sign due to turn on in this frame.
    panel_state = {1, 0, 0, now - 600};
    bgm_state = {3, 3, 0};
    num_reel = {};
    num_reel.num_mode = 1;
    for (int i = 0; i < 3; ++i) {
        num_reel.num_mokuhyo[i] = 7 - i;
        num_reel.num_now[i] = 1 + i;
        num_reel.num_old[i] = 4 + i;
        num_reel.num_scroll[i] = 100 * (i + 1);
        num_reel.num_disp_f[i] = 1;
        num_reel.num_kaiten_f[i] = 1;
    }
    num_reel.num_time = now;
    pic_layer1 = {};
    pic_layer2 = {};
    movie_layer = {};
    // The rounds' background, due to sweep by one pixel in this frame.
    ekisyo_back = {asset_pic.pic_direc_migiuchi, 10, 1, now - 60};
    // The hold with the wings open, lowered to reach the round texts and the shoot-right sign.
    yaku_anime = {8, 510, 300, 600, 0.6f, 0.1f, 4, 16, now, 100, 48, 300};
    script_state = {};
    script_state.script_type_num = 2;
    script_state.script_shinkou = 5;
    script_state.script_blocknum = 14;
    script_state.script_sound_f = 1;
    board_init_walls();
    nail_table = {};
    struct Nail {
        int32_t kind;
        float x, y;
    };
    // Of these the first four are shown in the test views: a normal, an invisible, an attacker nail and
    // the wing nail of the current step; the last two are never drawn.
    const Nail nails[] = {{1, 100.0f, 300.0f}, {2, 120.0f, 300.0f}, {3, 140.0f, 300.0f},
                          {6, 160.0f, 300.0f}, {5, 100.0f, 330.0f}, {9, 120.0f, 330.0f}};
    for (int i = 0; i < static_cast<int>(std::size(nails)); ++i) {
        nail_table.nail_kind[i] = nails[i].kind;
        nail_table.nail_x[i] = nails[i].x;
        nail_table.nail_y[i] = nails[i].y;
    }
    input_state = {};
    input_state.mouse_x = 127;
    input_state.mouse_y = 128;
}

// Copies of the records, taken when the object is made; restore() puts them back.
template <auto&... records>
class Copies {
public:
    void restore() const {
        std::apply([](const auto&... copy) { ((records = copy), ...); }, copies_);
    }

private:
    std::tuple<std::remove_reference_t<decltype(records)>...> copies_{records...};
};

// Every record that the scene writes, kept from the object's making and put back when it goes, so that
// the busy moment never leaks into a later test.
class KeptRecords : Copies<game_settings, ball_table, hassha_state, direc_state, horyu_queue, dentyu_queue,
                           attacker_state, dentyu_state, play_counters, rireki_table, panel_state, bgm_state, num_reel,
                           pic_layer1, pic_layer2, movie_layer, ekisyo_back, yaku_anime, script_state, wall_table,
                           gate_table, nail_table, input_state, asset_pic, asset_yaku, asset_canvas> {
public:
    KeptRecords() = default;
    KeptRecords(const KeptRecords&) = delete;
    KeptRecords& operator=(const KeptRecords&) = delete;
    ~KeptRecords() { restore(); }
};

// The records that drawing a display changes (the LCD's sweeps, the gimmick's timeline and fades, the
// shoot-right sign, the count of nails shown), so that a reference is drawn from the state that the
// display under test saw.
using DrawnRecords =
    Copies<yaku_anime, pic_layer1, pic_layer2, movie_layer, ekisyo_back, panel_state, num_reel, nail_table>;

// Balls of one state as every display draws them: slots 0 to 29, 11 px up and left of the truncated
// centre, with transparency.
inline void draw_ball_pictures(int32_t state) {
    for (int i = 0; i < ball_slots; ++i) {
        if (ball_table.ball_state[i] != state) continue;
        kit_draw_picture(static_cast<int>(ball_table.ball_x[i]) - 11, static_cast<int>(ball_table.ball_y[i]) - 11,
                         asset_pic.pic_ball, 1);
    }
}

// The LCD and the board under the balls, as the play display and the editor's page 0 draw them: the
// LCD's back, reels, round texts and gimmick, then the board canvas masked out of the LCD window, the
// board face over it and the tray balls, masked too.
inline void draw_lcd_and_board(int board_canvas) {
    draw_ekisyo();
    draw_num();
    draw_round();
    yaku_update();
    kit_set_use_mask(1);
    kit_draw_picture(0, 0, board_canvas, 1);
    kit_set_use_mask(0);
    kit_draw_picture(0, 0, asset_pic.pic_base, 1);
    kit_set_use_mask(1);
    draw_ball_pictures(2);
    kit_set_use_mask(0);
}

// The back buffer as it stands, without presenting it: a flip would move the clock, and the reference
// must be drawn at the same reading as the frame under test.
inline Frame back_buffer(const support::ScratchDir& dir) {
    const std::string bmp = dir / "back.bmp";
    EXPECT_EQ(kit_save_screen(0, 0, 1024, 1024, bmp.c_str(), 0, 80, 1, -1), 0);
    support::Bmp b = support::read_bmp(bmp);
    EXPECT_EQ(b.w, 1024);
    EXPECT_EQ(b.h, 1024);
    return std::move(b.pixels);
}

// A display in the busy moment on the headless kit at a fixed clock: the scene's pictures, the mask and
// the records set up before each test, and every record put back after it.
class Composition : public support::HeadlessKit {
protected:
    uint32_t clock_start() const override { return 300000; }
    void SetUp() override {
        support::HeadlessKit::SetUp();
        load_pictures();
        mask_lcd_window(dir_);
        set_records();
    }

    // The frame drawn by draw() and by reference(), from the same records, each onto a screen that held
    // another frame, with the background colour black as the frame loop sets it.
    void compare(const std::string& what, void (*draw)(), void (*reference)()) const {
        const DrawnRecords before;
        const Frame got = drawn(draw);
        before.restore();
        EXPECT_EQ(support::differences(got, drawn(reference)), "") << what;
        before.restore();
    }

private:
    Frame drawn(void (*draw)()) const {
        kit_set_background_color(0x20, 0x40, 0x60);
        kit_clear_screen();
        kit_set_background_color(0, 0, 0);
        draw();
        return back_buffer(dir_);
    }

    const KeptRecords kept_;
    const support::ScratchDir dir_{"composition"};
};

}  // namespace scene
