// The background music.
#include "shell/bgm.h"

#include "lcd/script_state.h"
#include "platform/kit.h"
#include "shell/assets.h"
#include "common/flow_records.h"

namespace {

// Indexes into bgm_list; load_sounds fills exactly these four slots.
constexpr int32_t slot_st = 2;
constexpr int32_t slot_round0 = 3, slot_round1 = 4, slot_round2 = 7;

int32_t wanted_slot() {
    switch (direc_state.direc_mode) {
    case direc::rounds:
        // bgm_round 0 picks slot 3 and 1 picks slot 4. Any other value, such as the 2 in the cycle
        // that direc_migiuchi keeps, picks slot 7. Every mode not listed wants -1, no song.
        if (bgm_state.bgm_round == 0) return slot_round0;
        if (bgm_state.bgm_round == 1) return slot_round1;
        return slot_round2;
    case direc::st:
    case direc::st_miss:
    case direc::st_medium_win:
    case direc::st_big_win: return slot_st;
    default: return -1;
    }
}

}  // namespace

void bgm_update() {
    bgm_state_t& b = bgm_state;
    b.bgm_want = wanted_slot();
    if (script_state.script_sound_f == 1) b.bgm_want = -1;  // a performance's own sound silences the music
    // After this block bgm_now is either -1 or already the wanted slot. Example: with 3 playing
    // and 4 wanted, 3 is stopped here, then the next block starts 4 and stores it.
    if (b.bgm_want == -1 || b.bgm_want != b.bgm_now) {
        if (b.bgm_now != -1) kit_stop_sound(asset_sound.bgm_list[b.bgm_now]);
        b.bgm_now = -1;
    }
    if (b.bgm_want != -1 && b.bgm_want != b.bgm_now) {
        const int handle = asset_sound.bgm_list[b.bgm_want];
        kit_set_sound_pan(0, handle);
        kit_play_sound(handle, 3, 1);
        b.bgm_now = b.bgm_want;
    }
}
