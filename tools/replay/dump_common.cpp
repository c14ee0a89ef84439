// The harness's dump of the shared records: settings, path buffers, asset handles, canvases, input, music
// and the game flow's state, counters and history.
#include "common/asset_handles.h"
#include "common/bgm_state.h"
#include "common/flow_records.h"
#include "common/input_state.h"
#include "common/settings.h"
#include "tools/replay/dump.h"

namespace {

// Keys are the struct's member names. Key order inside the object follows these calls, not the
// struct's layout.
void dump_game_settings(replay::JsonOut& out) {
    const game_settings_t& g = game_settings;
    // covers counts each member only by its size against sizeof(g), so every member must be listed
    // exactly once for the check to mean the whole record.
    static_assert(replay::covers(g, g.test_mode, g.fullscreen_f, g.fast_mode, g.auto_mode, g.disp_mode, g.disp_page,
                                 g.grid_mode, g.stage_dialog_f, g.load_error_f, g.screen_w, g.screen_h, g.sound_volume,
                                 g.font_big, g.color_white));
    out.field("test_mode", g.test_mode);
    out.field("fullscreen_f", g.fullscreen_f);
    out.field("fast_mode", g.fast_mode);
    out.field("auto_mode", g.auto_mode);
    out.field("disp_mode", g.disp_mode);
    out.field("disp_page", g.disp_page);
    out.field("grid_mode", g.grid_mode);
    out.field("stage_dialog_f", g.stage_dialog_f);
    out.field("load_error_f", g.load_error_f);
    out.field("screen_w", g.screen_w);
    out.field("screen_h", g.screen_h);
    out.field("sound_volume", g.sound_volume);
    out.field("font_big", g.font_big);
    out.field("color_white", g.color_white);
}

void dump_file_buffers(replay::JsonOut& out) {
    static_assert(
        replay::covers(file_buffers, file_buffers.current_dir, file_buffers.file_dir, file_buffers.file_name));
    // The cast makes field use its general template, so the text goes through value(const char*),
    // which escapes it and writes null for a nullptr, rather than through the char-buffer overload
    // bounded by the buffer's size.
    out.field("current_dir", static_cast<const char*>(file_buffers.current_dir));
    out.field("file_dir", static_cast<const char*>(file_buffers.file_dir));
    out.field("file_name", static_cast<const char*>(file_buffers.file_name));
}

// A member that is an array, at any depth, comes out as nested JSON arrays through JsonOut's array
// overload. The static_assert counts twenty pic_ members plus mask_handle.
void dump_asset_pic(replay::JsonOut& out) {
    const asset_pic_t& p = asset_pic;
    static_assert(replay::covers(p, p.pic_back, p.pic_base, p.pic_ekisyo, p.pic_direc_migiuchi, p.pic_direc_hidari,
                                 p.pic_stmode, p.pic_black, p.pic_attack_a, p.pic_attack_b, p.pic_attack_c,
                                 p.pic_dentyu00, p.pic_dentyu15, p.pic_dentyu30, p.pic_dentyu45, p.pic_heso,
                                 p.pic_wakushita, p.pic_yoko, p.pic_no, p.pic_nail, p.pic_ball, p.mask_handle));
    out.field("pic_back", p.pic_back);
    out.field("pic_base", p.pic_base);
    out.field("pic_ekisyo", p.pic_ekisyo);
    out.field("pic_direc_migiuchi", p.pic_direc_migiuchi);
    out.field("pic_direc_hidari", p.pic_direc_hidari);
    out.field("pic_stmode", p.pic_stmode);
    out.field("pic_black", p.pic_black);
    out.field("pic_attack_a", p.pic_attack_a);
    out.field("pic_attack_b", p.pic_attack_b);
    out.field("pic_attack_c", p.pic_attack_c);
    out.field("pic_dentyu00", p.pic_dentyu00);
    out.field("pic_dentyu15", p.pic_dentyu15);
    out.field("pic_dentyu30", p.pic_dentyu30);
    out.field("pic_dentyu45", p.pic_dentyu45);
    out.field("pic_heso", p.pic_heso);
    out.field("pic_wakushita", p.pic_wakushita);
    out.field("pic_yoko", p.pic_yoko);
    out.field("pic_no", p.pic_no);
    out.field("pic_nail", p.pic_nail);
    out.field("pic_ball", p.pic_ball);
    out.field("mask_handle", p.mask_handle);
}

// Keys appear in the order written here, not in the order of the numbers in their names:
// yaku_p1011 comes after yaku_p1013.
void dump_asset_yaku(replay::JsonOut& out) {
    const asset_yaku_t& y = asset_yaku;
    static_assert(replay::covers(y, y.yaku_p1010, y.yaku_p1012, y.yaku_p1013, y.yaku_p1011, y.yaku_p1014,
                                 y.yaku_screen1, y.yaku_p108, y.yaku_p106, y.yaku_p109, y.yaku_screen2, y.yaku_p102,
                                 y.yaku_p103, y.yaku_screen3));
    out.field("yaku_p1010", y.yaku_p1010);
    out.field("yaku_p1012", y.yaku_p1012);
    out.field("yaku_p1013", y.yaku_p1013);
    out.field("yaku_p1011", y.yaku_p1011);
    out.field("yaku_p1014", y.yaku_p1014);
    out.field("yaku_screen1", y.yaku_screen1);
    out.field("yaku_p108", y.yaku_p108);
    out.field("yaku_p106", y.yaku_p106);
    out.field("yaku_p109", y.yaku_p109);
    out.field("yaku_screen2", y.yaku_screen2);
    out.field("yaku_p102", y.yaku_p102);
    out.field("yaku_p103", y.yaku_p103);
    out.field("yaku_screen3", y.yaku_screen3);
}

// bgm_list is written as a JSON array holding every element, because only char arrays are turned
// into text.
void dump_asset_sound(replay::JsonOut& out) {
    static_assert(replay::covers(asset_sound, asset_sound.se_horyu, asset_sound.se_game, asset_sound.bgm_list));
    out.field("se_horyu", asset_sound.se_horyu);
    out.field("se_game", asset_sound.se_game);
    out.field("bgm_list", asset_sound.bgm_list);
}

// In the dump, asset_canvas comes before asset_pic, asset_sound and asset_yaku, and bgm_state
// comes after them, whatever the registration order below.
void dump_asset_canvas(replay::JsonOut& out) {
    static_assert(replay::covers(asset_canvas, asset_canvas.board_screen, asset_canvas.board_screen2));
    out.field("board_screen", asset_canvas.board_screen);
    out.field("board_screen2", asset_canvas.board_screen2);
}

void dump_input_state(replay::JsonOut& out) {
    const input_state_t& in = input_state;
    static_assert(replay::covers(in, in.mouse_x, in.mouse_y, in.mouse_button, in.mouse_wheel, in.mouse_left_f,
                                 in.mouse_left_old, in.mouse_right_f, in.mouse_right_old, in.key_buf, in.key_lock,
                                 in.button_f));
    out.field("mouse_x", in.mouse_x);
    out.field("mouse_y", in.mouse_y);
    out.field("mouse_button", in.mouse_button);
    out.field("mouse_wheel", in.mouse_wheel);
    out.field("mouse_left_f", in.mouse_left_f);
    out.field("mouse_left_old", in.mouse_left_old);
    out.field("mouse_right_f", in.mouse_right_f);
    out.field("mouse_right_old", in.mouse_right_old);
    // key_buf is written by hand because the char-array overload of field would treat it as
    // zero-terminated text and stop at the first key state of 0.
    out.key("key_buf");
    out.begin_array();
    // Each char is widened to int32_t so that it picks a numeric overload. Where char is signed, a
    // byte of 0x80 comes out as -128.
    for (char c : in.key_buf) out.value(static_cast<int32_t>(c));
    out.end_array();
    out.field("key_lock", in.key_lock);
    out.field("button_f", in.button_f);
}

// The static_assert checks only the listed members against the record's size. It does not check
// that each listed member is also written below, so the two lists must be kept alike by hand.
void dump_direc_state(replay::JsonOut& out) {
    const direc_state_t& d = direc_state;
    static_assert(replay::covers(d, d.direc_mode, d.direc_step, d.direc_time, d.atari_result, d.st_result,
                                 d.migiuchi_flag, d.round_max, d.round_num, d.stmode_count));
    out.field("direc_mode", d.direc_mode);
    out.field("direc_step", d.direc_step);
    out.field("direc_time", d.direc_time);
    out.field("atari_result", d.atari_result);
    out.field("st_result", d.st_result);
    out.field("migiuchi_flag", d.migiuchi_flag);
    out.field("round_max", d.round_max);
    out.field("round_num", d.round_num);
    out.field("stmode_count", d.stmode_count);
}

// replay_main's ledger account reads chusen_total, ooatari_count and tyuatari_count from this
// record. On a ledger break it also writes the record by the name play_counters.
void dump_play_counters(replay::JsonOut& out) {
    const play_counters_t& c = play_counters;
    static_assert(replay::covers(c, c.mochidama, c.toshigaku, c.kaiten, c.hatsuatari_kaiten, c.chusen_total,
                                 c.ooatari_count, c.tyuatari_count, c.renchan));
    out.field("mochidama", c.mochidama);
    out.field("toshigaku", c.toshigaku);
    out.field("kaiten", c.kaiten);
    out.field("hatsuatari_kaiten", c.hatsuatari_kaiten);
    out.field("chusen_total", c.chusen_total);
    out.field("ooatari_count", c.ooatari_count);
    out.field("tyuatari_count", c.tyuatari_count);
    out.field("renchan", c.renchan);
}

// Each history array is written whole, with every slot, whether or not a slot has been filled.
void dump_rireki_table(replay::JsonOut& out) {
    static_assert(replay::covers(rireki_table, rireki_table.rireki_renchan, rireki_table.rireki_hatsuatari,
                                 rireki_table.rireki_toshigaku, rireki_table.rireki_mochidama));
    out.field("rireki_renchan", rireki_table.rireki_renchan);
    out.field("rireki_hatsuatari", rireki_table.rireki_hatsuatari);
    out.field("rireki_toshigaku", rireki_table.rireki_toshigaku);
    out.field("rireki_mochidama", rireki_table.rireki_mochidama);
}

void dump_bgm_state(replay::JsonOut& out) {
    static_assert(replay::covers(bgm_state, bgm_state.bgm_now, bgm_state.bgm_want, bgm_state.bgm_round));
    out.field("bgm_now", bgm_state.bgm_now);
    out.field("bgm_want", bgm_state.bgm_want);
    out.field("bgm_round", bgm_state.bgm_round);
}

// These registrations run during static initialisation, before main. Each name must differ from
// those in every other dump file: a later registration under the same name replaces the earlier
// one, and the order of static initialisation across files is unspecified.
const replay::RecordRegistrar bgm_registrar("bgm_state", dump_bgm_state);
const replay::RecordRegistrar settings_registrar("game_settings", dump_game_settings);
const replay::RecordRegistrar buffers_registrar("file_buffers", dump_file_buffers);
const replay::RecordRegistrar pic_registrar("asset_pic", dump_asset_pic);
const replay::RecordRegistrar yaku_registrar("asset_yaku", dump_asset_yaku);
const replay::RecordRegistrar sound_registrar("asset_sound", dump_asset_sound);
const replay::RecordRegistrar canvas_registrar("asset_canvas", dump_asset_canvas);
const replay::RecordRegistrar input_registrar("input_state", dump_input_state);
const replay::RecordRegistrar direc_registrar("direc_state", dump_direc_state);
const replay::RecordRegistrar counters_registrar("play_counters", dump_play_counters);
const replay::RecordRegistrar rireki_registrar("rireki_table", dump_rireki_table);

}  // namespace
