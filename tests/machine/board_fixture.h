// board_fixture.h: the kit on the headless host with the screen, fonts and path buffers as start-up
// leaves them, run from a fresh temporary folder holding "data" and "user_stage"; every board record
// zero. Helpers to write and read fixture files and to read presented pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "machine/ball_table.h"
#include "machine/board.h"
#include "machine/tulip_attacker.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/keycodes.h"
#include "common/settings.h"
#include "tests/support/headless_kit.h"
#include "tests/support/scratch_dir.h"

class BoardTest : public support::HeadlessKit {
protected:
    void SetUp() override {
        support::HeadlessKit::SetUp();
        dir_.mkdir("data");
        dir_.mkdir("user_stage");
        file_buffers = {};
        ASSERT_GT(GetCurrentDirectoryA(260, file_buffers.current_dir), 0u);

        nail_table = {};
        wall_table = {};
        gate_table = {};
        ball_table = {};
        dentyu_state = {};
        attacker_state = {};
        stage_open_dialog = GetOpenFileNameA;
        stage_save_dialog = GetSaveFileNameA;
    }

    void TearDown() override {
        stage_open_dialog = GetOpenFileNameA;
        stage_save_dialog = GetSaveFileNameA;
        support::HeadlessKit::TearDown();
    }

    // Writes bytes to a file under the test folder (relative path with '/').
    void write_file(const std::string& rel, const std::string& bytes) { dir_.write(rel, bytes); }
    std::string read_file(const std::string& rel) { return dir_.read(rel); }

    // Schedules a key press and release right after the next flip.
    static void press_after_next_flip(int code) {
        int flip = headless::flip_count() + 1;
        headless::push_event({flip, headless::Event::key_down, code, 0});
        headless::push_event({flip + 1, headless::Event::key_up, code, 0});
    }

    // Fills every slot with a distinctive stale layout, so a test sees which slots a load wrote.
    static void fill_stale_nails() {
        for (int i = 0; i < nail_slots; ++i) {
            nail_table.nail_kind[i] = 1;
            nail_table.nail_x[i] = 1000.0f + static_cast<float>(i);
            nail_table.nail_y[i] = 2000.0f + static_cast<float>(i);
        }
    }

    static void fill_balls() {
        for (int i = 0; i < ball_slots; ++i) ball_table.ball_state[i] = 1 + i % 2;
    }

    const support::ScratchDir dir_{"board_test"};
    const support::InFolder in_dir_{dir_.path()};
};
