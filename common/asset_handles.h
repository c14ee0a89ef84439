// asset_handles.h: the handles of every picture, gimmick piece, canvas and sound the game loads at start-up
// (shell/assets.cpp) and of the two board canvases the game start bakes. Filled once, kept to the end.
#pragma once

#include <cstdint>

struct asset_pic_t {
    int32_t pic_back;            // board background, baked into the board canvases
    int32_t pic_base;            // board face over the board canvas
    int32_t pic_ekisyo;          // LCD background in normal play
    int32_t pic_direc_migiuchi;  // LCD background in the announcement and the rounds
    int32_t pic_direc_hidari;    // LCD background after the ST
    int32_t pic_stmode;          // LCD background during the right-shoot period
    int32_t pic_black;           // LCD base when no movie shows
    int32_t pic_attack_a;        // attacker closed
    int32_t pic_attack_b;        // attacker open, front part
    int32_t pic_attack_c;        // attacker open
    int32_t pic_dentyu00;        // electric tulip, wing steps 0..3
    int32_t pic_dentyu15;
    int32_t pic_dentyu30;
    int32_t pic_dentyu45;
    int32_t pic_heso;       // start pocket
    int32_t pic_wakushita;  // lower frame
    int32_t pic_yoko[13];   // gimmick sheets YOKO102..YOKO1014, read only to cut the pieces
    int32_t pic_no[10];     // reel digits, indexed by the digit 1..9; slot 0 stays 0
    int32_t pic_nail;
    int32_t pic_ball;     // drawn at (x-11, y-11)
    int32_t mask_handle;  // the mask picture, copied once into the mask screen
};
extern asset_pic_t asset_pic;

struct asset_yaku_t {
    int32_t yaku_p1010;                                      // the bar (660x38)
    int32_t yaku_p1012, yaku_p1013, yaku_p1011, yaku_p1014;  // centre pictures (222x222)
    int32_t yaku_screen1;                                    // canvas 222x222
    int32_t yaku_p108, yaku_p106, yaku_p109;                 // middle pictures (304x100)
    int32_t yaku_screen2;                                    // canvas 304x100
    int32_t yaku_p102, yaku_p103;                            // side pieces (200x400)
    // Until the gimmick's stage 2, a 200x400 canvas made at start-up that nothing draws; from then on the
    // side piece that the gimmick draws (yaku_p103, then yaku_p102), which it draws from its own sheet.
    int32_t yaku_screen3;
};
extern asset_yaku_t asset_yaku;

// The slots of se_game that hold a sound.
namespace se_game_slot {
constexpr int attacker_entry = 1, shoot_right = 2, back_to_left = 3;
}

struct asset_sound_t {
    int32_t se_horyu[10];  // a result enters a reserve queue: [0] miss, [1] medium, [2] big
    int32_t se_game[10];   // by se_game_slot
    int32_t bgm_list[10];  // [2] ST, [3] [4] [7] round songs; streamed
};
extern asset_sound_t asset_sound;

struct asset_canvas_t {
    int32_t board_screen;   // 1024x1024 without alpha: the board background and the normal nails
    int32_t board_screen2;  // the board background alone, for the editor view
};
extern asset_canvas_t asset_canvas;
