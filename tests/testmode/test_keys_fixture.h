// test_keys_fixture.h: a developer build's state on the headless host for the test keys: the editor view,
// empty queues and nail table, the result sounds loaded, a scratch start folder with "data" and
// "user_stage", and every dialog replaced by a recorder that answers as a test tells it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "common/asset_handles.h"
#include "common/flow_records.h"
#include "common/input_state.h"
#include "common/settings.h"
#include "lcd/gimmick.h"
#include "machine/ball_table.h"
#include "machine/board.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "platform/keycodes.h"
#include "platform/kit.h"
#include "shell/input.h"
#include "testmode/views.h"
#include "tests/support/headless_kit.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wav.h"

namespace testkeys {

// One dialog's calls and its scripted answer.
struct Dialog {
    int calls = 0;
    OPENFILENAMEA record{};
    std::string filter;  // every byte of the filter list, its final empty text included
    std::string title, initial_dir, def_ext;
    BOOL answer = 0;
    std::string path;  // written into lpstrFile when the answer is non-zero
};

inline Dialog open_dialog, save_dialog, shot_dialog;

inline BOOL record(Dialog& d, OPENFILENAMEA* ofn) {
    ++d.calls;
    d.record = *ofn;
    d.filter.clear();
    for (const char* p = ofn->lpstrFilter; p && *p; p += std::strlen(p) + 1) d.filter.append(p, std::strlen(p) + 1);
    d.filter.push_back('\0');
    d.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    d.initial_dir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    d.def_ext = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    if (d.answer) std::memcpy(ofn->lpstrFile, d.path.c_str(), d.path.size() + 1);
    return d.answer;
}
inline BOOL open_fake(OPENFILENAMEA* ofn) { return record(open_dialog, ofn); }
inline BOOL save_fake(OPENFILENAMEA* ofn) { return record(save_dialog, ofn); }
inline BOOL shot_fake(OPENFILENAMEA* ofn) { return record(shot_dialog, ofn); }

class TestKeys : public support::HeadlessKit {
protected:
    uint32_t clock_start() const override { return 100000; }
    void SetUp() override {
        support::HeadlessKit::SetUp();
        dir_.mkdir("data");
        dir_.mkdir("user_stage");
        file_buffers = {};
        ASSERT_GT(GetCurrentDirectoryA(260, file_buffers.current_dir), 0u);
        nail_table = {};
        ball_table = {};
        direc_state = {};
        horyu_queue = {};
        dentyu_queue = {};
        attacker_state = {};
        dentyu_state = {};
        yaku_anime = {};
        input_state = {};
        asset_sound = {};
        game_settings.test_mode = 1;
        game_settings.disp_mode = 1;
        game_settings.grid_mode = 2;
        for (int i = 0; i < 3; ++i) {
            const std::string path = dir_ / ("se" + std::to_string(i) + ".wav");
            ASSERT_TRUE(support::write_wav(path, 500));
            asset_sound.se_horyu[i] = kit_load_sound(path.c_str(), 3);
            ASSERT_GT(asset_sound.se_horyu[i], 0);
        }
        open_dialog = save_dialog = shot_dialog = Dialog{};
        stage_open_dialog = open_fake;
        stage_save_dialog = save_fake;
        screen_save_dialog = shot_fake;
    }
    void TearDown() override {
        stage_open_dialog = GetOpenFileNameA;
        stage_save_dialog = GetSaveFileNameA;
        screen_save_dialog = GetSaveFileNameA;
        support::HeadlessKit::TearDown();
    }

    // One call of key_update with exactly these keys down and the keyboard unlocked.
    static void press(std::initializer_list<int> keys) {
        input_state.key_lock = 0;
        std::memset(input_state.key_buf, 0, sizeof input_state.key_buf);
        for (int k : keys) input_state.key_buf[k] = 1;
        key_update();
    }
    static void point(int x, int y) {
        input_state.mouse_x = x;
        input_state.mouse_y = y;
    }
    static void put_nail(int slot, int32_t kind, float x, float y) {
        nail_table.nail_kind[slot] = kind;
        nail_table.nail_x[slot] = x;
        nail_table.nail_y[slot] = y;
    }
    // Which of the three result sounds play: "1--" the miss's alone, "---" none.
    static std::string sounds_playing() {
        std::string s;
        for (int i = 0; i < 3; ++i) s += kit_is_sound_playing(asset_sound.se_horyu[i]) == 1 ? "123"[i] : '-';
        return s;
    }

    const support::ScratchDir dir_{"test_keys"};
    const support::InFolder in_dir_{dir_.path()};
};

}  // namespace testkeys
