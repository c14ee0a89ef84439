// The developer build's extra keys.
#include "testmode/keys.h"

#include "common/flow_records.h"
#include "common/input_state.h"
#include "common/settings.h"
#include "lcd/gimmick.h"
#include "machine/board.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "platform/keycodes.h"
#include "testmode/nail_editor.h"
#include "testmode/views.h"

namespace {

bool down(int code) { return input_state.key_buf[code] == 1; }

// True when the key is down; it then locks the keyboard, so it acts once per press.
bool pressed(int code) {
    if (!down(code)) return false;
    input_state.key_lock = 1;
    return true;
}

// A forced result into the queue that is drawing now: the tulip's while shooting right.
void forced_entry(int32_t kind) {
    if (direc_state.migiuchi_flag == 0) heso_chusen(kind);
    else dentyu_chusen(kind);
}

void toggle(int32_t& flag) { flag = flag == 0 ? 1 : 0; }

void editor_keys() {
    game_settings_t& gs = game_settings;
    if (pressed(kit_key::k)) nail_add(1);
    if (pressed(kit_key::j)) nail_add(2);
    if (pressed(kit_key::h)) nail_add(3);
    if (pressed(kit_key::d)) nail_add(4 + dentyu_state.dentyu_step);
    if (pressed(kit_key::l)) nail_delete();
    if (pressed(kit_key::c)) {
        for (int i = 0; i < nail_slots; ++i) nail_table.nail_kind[i] = 0;
    }
    if (pressed(kit_key::g)) {
        if (++gs.grid_mode == 3) gs.grid_mode = 0;
    }
    if (pressed(kit_key::f5)) {
        gs.stage_dialog_f = 1;
        stage_load();
    }
    if (pressed(kit_key::f6)) stage_save();
    if (pressed(kit_key::key1)) forced_entry(0);
    if (pressed(kit_key::key2)) forced_entry(1);
    if (pressed(kit_key::key3)) forced_entry(2);
    if (pressed(kit_key::key4)) toggle(attacker_state.attacker_open);
    if (pressed(kit_key::key5)) toggle(dentyu_state.dentyu_open);
    if (pressed(kit_key::key6)) yaku_anime.yaku_state = 1;
    if (pressed(kit_key::f)) toggle(gs.fast_mode);
    // Held, it restarts the ST start every frame: it leaves the keyboard unlocked.
    if (down(kit_key::s)) {
        direc_state.direc_mode = direc::st_start;
        direc_state.direc_step = 1;
    }
}

}  // namespace

void test_key_update() {
    game_settings_t& gs = game_settings;
    bool editor = gs.disp_mode == 1;
    if (pressed(kit_key::f2)) {
        if (gs.disp_mode != 1) {
            gs.disp_mode = 1;
            gs.disp_page = 0;
            gs.grid_mode = 2;
        } else if (++gs.disp_page == 2) {
            gs.disp_page = 0;
        }
        editor = true;
    } else if (pressed(kit_key::f3)) {
        if (gs.disp_mode != 2) {
            gs.disp_mode = 2;
            gs.disp_page = 0;
        } else if (++gs.disp_page == 3) {
            gs.disp_page = 0;
        }
        editor = false;
    }
    if (editor) {
        editor_keys();
        return;
    }
    // F6 saves the stage in the editor view, the screen here.
    if (gs.disp_mode == 2 && pressed(kit_key::f6)) screen_save();
}
