// The layering rule: only the kit touches libraries and the operating system. Every file of the game's
// folders is scanned for an #include of a library or POSIX header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

// Headers that belong to the kit's side of the line: a name that starts with one of these (any case).
const char* const forbidden_prefixes[] = {
    "sdl",      "cairo",       "pango",  "sndfile",  "theora/",     "vorbis/",  "ogg/",    "iconv.h",   "freetype",
    "ft2build", "fontconfig/", "libyuv", "unistd.h", "sys/",        "dirent.h", "fcntl.h", "pthread.h", "dlfcn.h",
    "signal.h", "termios.h",   "poll.h", "sched.h",  "semaphore.h", "spawn.h",  "glob.h",  "fnmatch.h", "pwd.h",
    "grp.h",    "netinet/",    "arpa/",  "netdb.h",  "windows.h",   "dxlib.h"};

// The header is taken by value so that lower-casing leaves the caller's string alone. rfind(p, 0)
// == 0 is a prefix test: "SDL2/SDL.h" becomes "sdl2/sdl.h", which starts with "sdl".
bool forbidden(std::string header) {
    for (char& c : header) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* p : forbidden_prefixes)
        if (header.rfind(p, 0) == 0) return true;
    return false;
}

// The header named by an #include line, or "" when the line is none.
std::string included(const std::string& line) {
    // Blanks and tabs are allowed before '#' and after it, so "  #  include <sys/stat.h>" gives
    // "sys/stat.h". A commented-out "// #include" starts with '/' and gives "".
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return "";
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return "";
    size_t end = line.find(line[i] == '<' ? '>' : '"', i + 1);
    // A name with no closing '>' or '"' gives "", so the line counts as no include.
    return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

// "file:line: #include <h>" for each forbidden include under the folders.
std::vector<std::string> violations(const std::filesystem::path& root, const std::vector<std::string>& folders) {
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        std::filesystem::path dir = root / folder;
        // Absent folders are skipped, so a scratch tree holding only shell/ can be scanned.
        if (!std::filesystem::exists(dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc" && ext != ".inc") continue;
            std::ifstream in(entry.path());
            std::string line;
            // n starts at 1, so reports carry line numbers as editors show them.
            for (int n = 1; std::getline(in, line); ++n) {
                std::string header = included(line);
                if (!header.empty() && forbidden(header))
                    found.push_back(std::filesystem::relative(entry.path(), root).string() + ":" + std::to_string(n) +
                                    ": " + line);
            }
        }
    }
    return found;
}

// platform is not in this list, so only the kit may include library and system headers.
const std::vector<std::string> game_folders = {"common", "machine", "lcd", "panels", "testmode", "shell"};

// The layers, lowest first: a folder may include its own headers and those of the folders before it.
const std::vector<std::string> layers = {"platform", "common", "machine", "lcd", "panels", "testmode", "shell"};

// The kit's face to the game; everything else of platform/ is the kit's own business.
const std::vector<std::string> platform_public = {"platform/kit.h", "platform/win32.h", "platform/crt.h",
                                                  "platform/keycodes.h"};

// Why an include of a project header from a file of the folder breaks the layering, or "" when it does not.
std::string layer_fault(const std::string& folder, const std::string& header) {
    // A header with no '/' is no project header and is left to violations(); for example "cairo.h"
    // and <vector>. The "" that included() gives for a non-include also ends here.
    size_t slash = header.find('/');
    if (slash == std::string::npos) return "";
    const std::string target = header.substr(0, slash);
    auto rank = [](const std::string& f) {
        return static_cast<int>(std::find(layers.begin(), layers.end(), f) - layers.begin());
    };
    const int from = rank(folder), to = rank(target);
    if (from == static_cast<int>(layers.size()) || to == static_cast<int>(layers.size())) return "";
    // An equal rank, a folder including itself, passes. machine (2) including shell (6) is
    // reported.
    if (to > from) return folder + "/ may not include " + target + "/ (a higher layer)";
    // Even a downward include into platform must name one of platform_public's headers; platform/
    // itself may include its internals. So common/ including platform/internal.h is reported, but
    // platform/kit.h is not.
    if (target == "platform" && folder != "platform" &&
        std::find(platform_public.begin(), platform_public.end(), header) == platform_public.end())
        return folder + "/ may not include the kit's internal header " + header;
    return "";
}

// "file:line: why: #include ..." for each include under the layer folders that reaches upwards or into
// the kit's inside.
std::vector<std::string> layer_violations(const std::filesystem::path& root) {
    std::vector<std::string> found;
    for (const std::string& folder : layers) {
        std::filesystem::path dir = root / folder;
        if (!std::filesystem::exists(dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            std::string ext = entry.path().extension().string();
            // Only .cpp and .h files are checked here, fewer kinds than violations() reads.
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::string why = layer_fault(folder, included(line));
                if (!why.empty())
                    found.push_back(std::filesystem::relative(entry.path(), root).string() + ":" + std::to_string(n) +
                                    ": " + why + ": " + line);
            }
        }
    }
    // Sorting makes the report independent of directory iteration order, so a test can compare it
    // with a fixed list.
    std::sort(found.begin(), found.end());
    return found;
}

// Indents each entry by two spaces and ends it with a newline for the failure message.
std::string listed(const std::vector<std::string>& lines) {
    std::string report;
    for (const std::string& l : lines) report += "  " + l + "\n";
    return report;
}

TEST(Layering, GameFoldersIncludeNoLibraryOrSystemHeader) {
    // Scans the real source tree whose root is given by ZENTORA_SOURCE_DIR.
    std::vector<std::string> bad = violations(ZENTORA_SOURCE_DIR, game_folders);
    EXPECT_TRUE(bad.empty()) << "only platform/ may include these:\n" << listed(bad);
}

TEST(Layering, EveryIncludeLooksDownTheLayers) {
    std::vector<std::string> bad = layer_violations(ZENTORA_SOURCE_DIR);
    EXPECT_TRUE(bad.empty()) << "platform <- common <- machine <- lcd <- panels <- testmode <- shell:\n" << listed(bad);
}

// ok.cpp must yield nothing. Neither <cstdio> nor "platform/kit.h" matches a prefix, the commented
// line is no include, and "shell/sdl_free.h" starts with "shell/". In bad.cpp only <vector>
// passes; "cairo.h" is caught though quoted, and SDL_image.h is caught regardless of case.
TEST(Layering, TheScanFindsWhatItLooksFor) {
    const support::ScratchDir t("layering_fixture");
    t.write("shell/ok.cpp",
            "#include <cstdio>\n#include \"platform/kit.h\"\n"
            "// #include <SDL.h> is not an include\n#include \"shell/sdl_free.h\"\n");
    t.write("shell/sub/bad.h", "#pragma once\n  #  include <sys/stat.h>\n");
    t.write("shell/bad.cpp",
            "#include <vector>\n#include \"cairo.h\"\n#include <SDL2/SDL.h>\n"
            "#include <unistd.h>\n#include <pthread.h>\n#include <SDL_image.h>\n");
    std::vector<std::string> bad = violations(t.path(), game_folders);
    // Sorted because recursive_directory_iterator gives no fixed order. The nested bad.h's line is
    // reported exactly as written, blanks included.
    std::sort(bad.begin(), bad.end());
    std::vector<std::string> want = {
        "shell/bad.cpp:2: #include \"cairo.h\"",   "shell/bad.cpp:3: #include <SDL2/SDL.h>",
        "shell/bad.cpp:4: #include <unistd.h>",    "shell/bad.cpp:5: #include <pthread.h>",
        "shell/bad.cpp:6: #include <SDL_image.h>", "shell/sub/bad.h:2:   #  include <sys/stat.h>"};
    EXPECT_EQ(bad, want);
}

// Allowed and so absent from want: physics.cpp's own-layer and common/ includes, lcd/ including
// machine/, platform/ including its internal header, shell/ including testmode/, and
// "tools/replay/dump.h", whose folder is no layer.
TEST(Layering, AnUpwardOrInternalIncludeIsReportedWithFileAndLine) {
    const support::ScratchDir t("layering_fixture");
    t.write("machine/physics.cpp",
            "#include \"machine/board.h\"\n#include \"common/messages.h\"\n"
            "#include \"shell/game_flow.h\"\n");
    t.write("lcd/reels.cpp", "#include \"machine/lottery.h\"\n#include \"panels/panel_state.h\"\n");
    t.write("common/messages.cpp",
            "#include \"platform/kit.h\"\n#include \"platform/internal.h\"\n"
            "#include \"lcd/script_state.h\"\n");
    t.write("platform/draw.cpp", "#include \"platform/internal.h\"\n#include \"common/settings.h\"\n");
    t.write("shell/game_main.cpp", "#include \"testmode/keys.h\"\n#include \"tools/replay/dump.h\"\n");
    std::vector<std::string> want = {
        "common/messages.cpp:2: common/ may not include the kit's internal header platform/internal.h: "
        "#include \"platform/internal.h\"",
        "common/messages.cpp:3: common/ may not include lcd/ (a higher layer): #include \"lcd/script_state.h\"",
        "lcd/reels.cpp:2: lcd/ may not include panels/ (a higher layer): #include \"panels/panel_state.h\"",
        "machine/physics.cpp:3: machine/ may not include shell/ (a higher layer): #include \"shell/game_flow.h\"",
        "platform/draw.cpp:2: platform/ may not include common/ (a higher layer): #include \"common/settings.h\"",
    };
    EXPECT_EQ(layer_violations(t.path()), want);
}

}  // namespace
