// script_fixture.h: a temporary program folder for the script reader's tests. Each test runs with the
// headless kit started and the current folder set to a fresh folder that holds a few media files the
// scripts may name; the console is emptied before each load.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lcd/script_parser.h"
#include "lcd/script_state.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/headless_kit.h"
#include "tests/support/scratch_dir.h"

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

// A death test's child leaves through exit() without its TearDown; the scratch folder still goes when
// that process ends.
class ScriptFolder : public support::HeadlessKit {
protected:
    void SetUp() override {
        support::HeadlessKit::SetUp();
        write_file("data/se/hit.wav", "RIFF");
        write_file("data/lcd/reach.png", "PNG");
        write_file("data/movie/m.ogv", "OggS");
        script_state = {};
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
        const std::string loading =
            std::string("Loading [data\\") + fs::path(script_file[type]).filename().string() + "]";
        EXPECT_FALSE(lines.empty());
        if (lines.empty()) return lines;
        EXPECT_EQ(lines.front(), loading);
        lines.erase(lines.begin());
        return lines;
    }

    const script_data_t& tables(int32_t type = 0) const { return script_data[type]; }

    const support::ScratchDir dir_{"zentora_scripts"};
    const support::InFolder in_dir_{dir_.path()};
};

}  // namespace script_test
