// The layering rule: only the kit touches libraries and the operating system. Every file of the game's
// folders is scanned for an #include of a library or POSIX header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Headers that belong to the kit's side of the line: a name that starts with one of these (any case).
const char* const forbidden_prefixes[] = {
    "sdl", "cairo", "pango", "sndfile", "theora/", "vorbis/", "ogg/", "iconv.h", "freetype", "ft2build",
    "fontconfig/", "unistd.h", "sys/", "dirent.h", "fcntl.h", "pthread.h", "dlfcn.h", "signal.h", "termios.h",
    "poll.h", "sched.h", "semaphore.h", "spawn.h", "glob.h", "fnmatch.h", "pwd.h", "grp.h", "netinet/",
    "arpa/", "netdb.h", "windows.h", "dxlib.h"};

bool forbidden(std::string header) {
    for (char& c : header) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* p : forbidden_prefixes)
        if (header.rfind(p, 0) == 0) return true;
    return false;
}

// The header named by an #include line, or "" when the line is none.
std::string included(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return "";
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return "";
    size_t end = line.find(line[i] == '<' ? '>' : '"', i + 1);
    return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

// "file:line: #include <h>" for each forbidden include under the folders.
std::vector<std::string> violations(const std::filesystem::path& root, const std::vector<std::string>& folders) {
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        std::filesystem::path dir = root / folder;
        if (!std::filesystem::exists(dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc" && ext != ".inc") continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::string header = included(line);
                if (!header.empty() && forbidden(header))
                    found.push_back(std::filesystem::relative(entry.path(), root).string() + ":" +
                                    std::to_string(n) + ": " + line);
            }
        }
    }
    return found;
}

const std::vector<std::string> game_folders = {"shell", "machine", "lcd", "panels", "testmode"};

TEST(Layering, GameFoldersIncludeNoLibraryOrSystemHeader) {
    std::vector<std::string> bad = violations(ZENTORA_SOURCE_DIR, game_folders);
    std::string report;
    for (const std::string& b : bad) report += "  " + b + "\n";
    EXPECT_TRUE(bad.empty()) << "only platform/ may include these:\n" << report;
}

TEST(Layering, TheScanFindsWhatItLooksFor) {
    auto root = std::filesystem::temp_directory_path() / "layering_fixture";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "shell" / "sub");
    std::ofstream(root / "shell" / "ok.cpp") << "#include <cstdio>\n#include \"platform/kit.h\"\n"
                                                "// #include <SDL.h> is not an include\n#include \"shell/sdl_free.h\"\n";
    std::ofstream(root / "shell" / "sub" / "bad.h") << "#pragma once\n  #  include <sys/stat.h>\n";
    std::ofstream(root / "shell" / "bad.cpp") << "#include <vector>\n#include \"cairo.h\"\n#include <SDL2/SDL.h>\n"
                                                 "#include <unistd.h>\n#include <pthread.h>\n#include <SDL_image.h>\n";
    std::vector<std::string> bad = violations(root, game_folders);
    std::sort(bad.begin(), bad.end());
    std::vector<std::string> want = {"shell/bad.cpp:2: #include \"cairo.h\"", "shell/bad.cpp:3: #include <SDL2/SDL.h>",
                                     "shell/bad.cpp:4: #include <unistd.h>", "shell/bad.cpp:5: #include <pthread.h>",
                                     "shell/bad.cpp:6: #include <SDL_image.h>",
                                     "shell/sub/bad.h:2:   #  include <sys/stat.h>"};
    EXPECT_EQ(bad, want);
    std::filesystem::remove_all(root);
}

}  // namespace
