// The start-up loading of every picture and sound, with its progress lines and the load-error report.
#include "shell/assets.h"

#include <cstdlib>

#include "lcd/lcd_pictures.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "common/messages.h"
#include "common/settings.h"

// A failed load is only recorded: the path goes to the console, load_error_f is set and loading
// goes on, so load_assets can show every failed file before its single report. The -1 handle is
// returned and stored like any other.
int32_t load_pic(const char* path) {
    int32_t h = kit_load_picture(path, 0);
    if (h == -1) {
        kit_console_print("FileError: %s\n", path);
        game_settings.load_error_f = 1;
    }
    return h;
}

// As load_pic, with the kit's sound loader asked for three play buffers; a -1 lands in the handle
// slot just the same.
int32_t load_sound(const char* path) {
    int32_t h = kit_load_sound(path, 3, -1);
    if (h == -1) {
        kit_console_print("FileError: %s\n", path);
        game_settings.load_error_f = 1;
    }
    return h;
}

namespace {

void load_pictures_first() {
    asset_pic_t& p = asset_pic;
    p.pic_back = load_pic("DATA\\PIC_BASE\\back004.png");
    p.pic_base = load_pic("DATA\\PIC_BASE\\BASE008.png");
    p.pic_ekisyo = load_pic("DATA\\PIC_BASE\\ekisyo001.png");
    p.pic_direc_migiuchi = load_pic("DATA\\PIC_BASE\\DIREC_MIGIUCHI01.png");
    p.pic_direc_hidari = load_pic("DATA\\PIC_BASE\\DIREC_HIDARI.png");
    p.pic_stmode = load_pic("DATA\\PIC_BASE\\STMODE003.png");
    p.pic_black = load_pic("DATA\\PIC_BASE\\BLACK01.png");
    p.pic_attack_a = load_pic("DATA\\PIC_BASE\\ATTACK001A.png");
    p.pic_attack_b = load_pic("DATA\\PIC_BASE\\ATTACK001B.png");
    p.pic_attack_c = load_pic("DATA\\PIC_BASE\\ATTACK001C.png");
    p.pic_dentyu00 = load_pic("DATA\\PIC_BASE\\DENTYU00.png");
    p.pic_dentyu15 = load_pic("DATA\\PIC_BASE\\DENTYU15.png");
    p.pic_dentyu30 = load_pic("DATA\\PIC_BASE\\DENTYU30.png");
    p.pic_dentyu45 = load_pic("DATA\\PIC_BASE\\DENTYU45.png");
    p.pic_heso = load_pic("DATA\\PIC_BASE\\HESO001.png");
    p.pic_wakushita = load_pic("DATA\\PIC_BASE\\WAKUSHITA.png");
    // Entry i is the file YOKO10 followed by i + 2, so pic_yoko[8] holds YOKO1010 and pic_yoko[12]
    // YOKO1014. cut_gimmick_pieces picks its sources by these indexes, so reordering this table
    // changes which picture each piece is cut from.
    static const char* const yoko[13] = {
        "DATA\\PIC_YAKU\\YOKO102.png",  "DATA\\PIC_YAKU\\YOKO103.png",  "DATA\\PIC_YAKU\\YOKO104.png",
        "DATA\\PIC_YAKU\\YOKO105.png",  "DATA\\PIC_YAKU\\YOKO106.png",  "DATA\\PIC_YAKU\\YOKO107.png",
        "DATA\\PIC_YAKU\\YOKO108.png",  "DATA\\PIC_YAKU\\YOKO109.png",  "DATA\\PIC_YAKU\\YOKO1010.png",
        "DATA\\PIC_YAKU\\YOKO1011.png", "DATA\\PIC_YAKU\\YOKO1012.png", "DATA\\PIC_YAKU\\YOKO1013.png",
        "DATA\\PIC_YAKU\\YOKO1014.png"};
    for (int i = 0; i < 13; ++i) p.pic_yoko[i] = load_pic(yoko[i]);
}

// Unlike the file loads, a canvas that cannot be made ends the run at once through error_exit with
// the given code (10, 11 or 12 below).
int32_t make_gimmick_canvas(int w, int h, int32_t error_code) {
    int32_t c = kit_make_canvas(w, h, 1);
    if (c == -1) error_exit(error_code);
    return c;
}

// Needs load_pictures_first to have filled pic_yoko. Each canvas is made with the same size as the
// third and fourth arguments of the pieces cut just before it: 222 by 222, 304 by 100 and 200 by
// 400.
void cut_gimmick_pieces() {
    asset_yaku_t& y = asset_yaku;
    const int32_t* s = asset_pic.pic_yoko;
    y.yaku_p1010 = kit_make_sub_picture(0, 213, 660, 38, s[8]);
    y.yaku_p1012 = kit_make_sub_picture(222, 121, 222, 222, s[10]);
    y.yaku_p1013 = kit_make_sub_picture(222, 121, 222, 222, s[11]);
    y.yaku_p1011 = kit_make_sub_picture(222, 121, 222, 222, s[9]);
    y.yaku_p1014 = kit_make_sub_picture(222, 121, 222, 222, s[12]);
    y.yaku_screen1 = make_gimmick_canvas(222, 222, 10);
    y.yaku_p108 = kit_make_sub_picture(330, 181, 304, 100, s[6]);
    y.yaku_p106 = kit_make_sub_picture(330, 181, 304, 100, s[4]);
    y.yaku_p109 = kit_make_sub_picture(330, 181, 304, 100, s[7]);
    y.yaku_screen2 = make_gimmick_canvas(304, 100, 11);
    y.yaku_p102 = kit_make_sub_picture(332, 32, 200, 400, s[0]);
    y.yaku_p103 = kit_make_sub_picture(332, 32, 200, 400, s[1]);
    y.yaku_screen3 = make_gimmick_canvas(200, 400, 12);
}

// The mask screen is created before the mask file is loaded and drawn; a failure of the load is
// error 13, of the draw error 14. Use of the mask is switched off at the end, so the following
// loads and the first draws run unmasked.
void load_mask() {
    kit_create_mask_screen();
    asset_pic.mask_handle = kit_load_mask("DATA\\PIC_BASE\\MASK003c.bmp");
    if (asset_pic.mask_handle == -1) error_exit(13);
    if (kit_draw_mask(0, 0, asset_pic.mask_handle, 2) == -1) error_exit(14);
    kit_set_use_mask(0);
}

void load_pictures_last() {
    // Index 0 has no file. The loop starts at 1, so the null entry never reaches load_pic, and
    // pic_no[d] holds the picture of digit d.
    static const char* const digits[10] = {nullptr,
                                           "DATA\\PIC_NUM\\no1.png",
                                           "DATA\\PIC_NUM\\no2.png",
                                           "DATA\\PIC_NUM\\no3.png",
                                           "DATA\\PIC_NUM\\no4.png",
                                           "DATA\\PIC_NUM\\no5.png",
                                           "DATA\\PIC_NUM\\no6.png",
                                           "DATA\\PIC_NUM\\no7.png",
                                           "DATA\\PIC_NUM\\no8.png",
                                           "DATA\\PIC_NUM\\no9.png"};
    for (int d = 1; d <= 9; ++d) asset_pic.pic_no[d] = load_pic(digits[d]);
    asset_pic.pic_nail = load_pic("DATA\\PIC_BASE\\NAIL001.png");
    asset_pic.pic_ball = load_pic("DATA\\PIC_BASE\\ball001.png");
}

// Only slots 0 to 2 of se_horyu and slots 2, 3, 4 and 7 of bgm_list get files here. The song slots
// are the ones bgm.cpp names as slot_st, slot_round0, slot_round1 and slot_round2.
void load_sounds() {
    asset_sound_t& s = asset_sound;
    s.se_horyu[0] = load_sound("data\\sound\\h0001.wav");
    s.se_horyu[1] = load_sound("data\\sound\\eye-shine1.mp3");
    s.se_horyu[2] = load_sound("data\\sound\\robot-startup1.mp3");
    s.se_game[se_game_slot::attacker_entry] = load_sound("data\\sound\\decision3.wav");
    s.se_game[se_game_slot::shoot_right] = load_sound("data\\sound\\MIGIUCHI01.wav");
    s.se_game[se_game_slot::back_to_left] = load_sound("data\\sound\\HIDARINI01.wav");
    // A non-zero result ends the run at once with error 15, after the game sounds have been loaded
    // and before any song.
    if (kit_set_sound_data_type(3) != 0) error_exit(15);
    s.bgm_list[2] = load_sound("data\\bgm\\bgm_velmora_neorock31.mp3");
    s.bgm_list[3] = load_sound("data\\bgm\\song_tiskel_karenaihana.mp3");
    s.bgm_list[4] = load_sound("data\\bgm\\short_song_ranvel_feels_happiness2.mp3");
    s.bgm_list[7] = load_sound("data\\bgm\\vibgyor.mp3");
}

}  // namespace

void load_error_report() {
    // The flip shows the prompt under the console's lines before the key wait. The release
    // sequence runs before the kit's shutdown, and the process ends with 100 without returning.
    kit_console_print("\n\n<< PUSH ANY KEY >>\n");
    kit_flip_screen();
    MessageBeep(0xFFFFFFFF);
    kit_wait_key();
    release_sequence();
    kit_shutdown();
    std::exit(100);
}

void load_assets() {
    // Cleared first, so only failures of this loading can trigger the report below.
    game_settings.load_error_f = 0;
    kit_console_print("\nLoading Image....\n");
    // Each progress line is flipped onto the screen before the loads that follow it.
    kit_flip_screen();
    load_pictures_first();
    cut_gimmick_pieces();
    load_mask();
    load_pictures_last();
    ekisyo_back.back_pic_last = -1;
    check_message();
    kit_console_print("\nLoading Sound....\n");
    kit_flip_screen();
    load_sounds();
    check_message();
    // Tested only after both pictures and sounds have been tried, so the console lists every
    // failed file. The report never returns, so the clearing below runs only after a load with no
    // failure.
    if (game_settings.load_error_f == 1) load_error_report();
    kit_console_clear();
    kit_clear_screen();
    // The volume of 178 is applied to all ten slots of each of the three handle arrays: the
    // reserve sounds, the game sounds and the songs.
    game_settings.sound_volume = 178;
    for (int i = 0; i < 10; ++i) {
        kit_set_sound_volume(game_settings.sound_volume, asset_sound.se_horyu[i]);
        kit_set_sound_volume(game_settings.sound_volume, asset_sound.se_game[i]);
        kit_set_sound_volume(game_settings.sound_volume, asset_sound.bgm_list[i]);
    }
}
