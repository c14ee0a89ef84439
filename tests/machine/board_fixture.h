// board_fixture.h: the kit on the headless host with the screen, fonts and path buffers as start-up
// leaves them, run from a fresh temporary folder holding "data" and "user_stage"; every board record
// zero. Helpers to write and read fixture files and to read presented pixels.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/ball_table.h"
#include "machine/board.h"
#include "machine/tulip_attacker.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/keycodes.h"
#include "common/settings.h"

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::enable();
        kit_set_screen_mode(1024, 1024, 32, 60);
        ASSERT_EQ(kit_startup(), 0);
        kit_set_draw_target(kit_back_buffer);
        game_settings = {};
        game_settings.screen_w = 1024;
        game_settings.screen_h = 1024;
        kit_set_font_size(20);
        kit_set_font_thickness(3);
        game_settings.font_big = CreateFontToHandle(nullptr, 32, -1, -1, -1, -1, 0, -1);
        game_settings.color_white = static_cast<int32_t>(kit_get_color(255, 255, 255));

        old_dir_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("board_test_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        std::filesystem::create_directories(dir_ / "user_stage");
        std::filesystem::current_path(dir_);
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
        std::filesystem::current_path(old_dir_);
        std::filesystem::remove_all(dir_);
        kit_shutdown();
    }

    // Writes bytes to a file under the test folder (relative path with '/').
    void write_file(const std::string& rel, const std::string& bytes) {
        std::ofstream out(dir_ / rel, std::ios::binary);
        out << bytes;
    }

    std::string read_file(const std::string& rel) {
        std::ifstream in(dir_ / rel, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The presented frame's pixel, 0x00RRGGBB; 0xFFFFFFFF when nothing was presented.
    static uint32_t frame_pixel(int x, int y) {
        const std::vector<uint32_t>& f = headless::last_frame();
        if (f.size() != 1024u * 1024u) return 0xFFFFFFFFu;
        return f[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)] & 0xFFFFFFu;
    }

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

    std::filesystem::path dir_;
    std::filesystem::path old_dir_;
};
