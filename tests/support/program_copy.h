// program_copy.h: a copy of the program's folder (build/dist) in a scratch folder, made of links so that
// it is cheap, for tests that run the program through the replay harness and let it write files there.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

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

// Whether the build generated the program's pictures and sounds into dist (a build may leave them out).
inline bool has_program_assets(const std::filesystem::path& dist) {
    return std::filesystem::exists(dist / "data" / "PIC_BASE" / "back004.png");
}

// Runs the harness at replay from folder dir on its copy run/ (`--data run` and args), its output in
// out.txt and err.txt there; a run that hangs is ended after limit_s seconds and gives 124. Its exit status,
// or -1 when it did not exit.
inline int run_harness(const std::string& replay, const std::filesystem::path& dir, const std::string& args,
                       int limit_s) {
    const std::string cmd = "cd '" + dir.string() + "' && timeout -k 10 " + std::to_string(limit_s) + " '" + replay +
                            "' --data run " + args + " >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A number field of a dump or a ledger: the first "name": N in the text, or -999999.
inline long long json_number(const std::string& json, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"" + name + "\": ?(-?[0-9]+)"))) return -999999;
    return std::stoll(m[1]);
}

}  // namespace support
