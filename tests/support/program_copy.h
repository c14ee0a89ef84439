// program_copy.h: a copy of the program's folder (build/dist) in a scratch folder, made of links so that
// it is cheap, for tests that run the program through the replay harness and let it write files there.
#pragma once

#include <filesystem>

namespace support {

// Mirrors every folder under from into to, each file a link to the one under from; top-level files (the
// programs) are left out. A test may replace or remove single links.
inline void link_program_folders(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    struct Walk {
        static void tree(const fs::path& a, const fs::path& b) {
            fs::create_directories(b);
            for (const auto& e : fs::directory_iterator(a)) {
                if (e.is_directory()) tree(e.path(), b / e.path().filename());
                else fs::create_symlink(e.path(), b / e.path().filename());
            }
        }
    };
    fs::create_directories(to);
    for (const auto& top : fs::directory_iterator(from))
        if (top.is_directory()) Walk::tree(top.path(), to / top.path().filename());
}

}  // namespace support
