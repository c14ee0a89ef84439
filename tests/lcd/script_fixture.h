// script_fixture.h: a temporary program folder for the script reader's tests. Each test runs with the
// headless kit started and the current folder set to a fresh folder that holds a few media files the
// scripts may name; the console is emptied before each load.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "lcd/script_parser.h"
#include "lcd/script_state.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace script_test {

namespace fs = std::filesystem;

// The seven script files by type, as the program names them.
inline const char* const script_file[7] = {
    "data/hazure.kvq",   "data/tyuatari.kvq",    "data/ooatari.kvq",    "data/st_hazure.kvq",
    "data/st_start.kvq", "data/st_tyuatari.kvq", "data/st_ooatari.kvq",
};

inline void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The console's lines that hold text, in order.
inline std::vector<std::string> console_text_lines() {
    std::vector<std::string> lines;
    for (const std::string& l : headless::console_lines())
        if (!l.empty()) lines.push_back(l);
    return lines;
}

// Folders still to remove when the process ends: a death test's child leaves through exit() without
// its TearDown.
inline std::vector<fs::path>& folders_to_remove() {
    static std::vector<fs::path> folders;
    return folders;
}

inline void remove_folders() {
    std::error_code ec;
    for (const fs::path& p : folders_to_remove()) fs::remove_all(p, ec);
}

class ScriptFolder : public ::testing::Test {
protected:
    void SetUp() override {
        headless::enable();
        ASSERT_EQ(kit_startup(), 0);
        std::random_device rd;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = fs::temp_directory_path() / ("zentora_scripts_" + name + "_" + std::to_string(rd()));
        fs::create_directories(dir_);
        folders_to_remove().push_back(dir_);  // the list exists before the handler that reads it
        static const bool cleanup_registered = std::atexit(remove_folders) == 0;
        (void)cleanup_registered;
        old_dir_ = fs::current_path();
        fs::current_path(dir_);
        write_file("data/se/hit.wav", "RIFF");
        write_file("data/lcd/reach.png", "PNG");
        write_file("data/movie/m.ogv", "OggS");
        script_state = {};
    }

    void TearDown() override {
        fs::current_path(old_dir_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
        kit_shutdown();
    }

    // Writes text as the file of type and reads it; the console holds only this load's lines.
    int32_t load(const std::string& text, int32_t type = 0) {
        write_file(script_file[type], text);
        return load_existing(type);
    }

    int32_t load_existing(int32_t type = 0) {
        kit_console_clear();
        script_state.script_type_num = type;
        return script_load();
    }

    // The console's lines after the "Loading [...]" line, which must come first.
    std::vector<std::string> messages(int32_t type = 0) {
        std::vector<std::string> lines = console_text_lines();
        const std::string loading = std::string("Loading [data\\") + fs::path(script_file[type]).filename().string() + "]";
        EXPECT_FALSE(lines.empty());
        if (lines.empty()) return lines;
        EXPECT_EQ(lines.front(), loading);
        lines.erase(lines.begin());
        return lines;
    }

    const script_data_t& tables(int32_t type = 0) const { return script_data[type]; }

    fs::path dir_;
    fs::path old_dir_;
};

}  // namespace script_test
