// The replay harness run as a child process against the kit's scene: exit codes, shots and their pixels,
// scripted input at the right frame, the console file, the dumps and the options.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own scratch directory and runs the harness from inside it. Relative paths
// such as input.txt, the shots and the dumps are read and written there.
class Replay : public ::testing::Test {
protected:
    // Every run passes --data data, so that folder has to exist before the first run.
    void SetUp() override { fs::create_directories(dir_ / "data"); }

    fs::path at(const std::string& name) const { return dir_ / name; }

    // The temporary stream closes at the end of the statement, so the script is flushed to disk
    // before the harness reads it. Each call replaces the previous script.
    void script(const std::string& text) { std::ofstream(at("input.txt")) << text; }

    // Runs the harness on the test's data folder with args; its exit status, stderr kept in err.txt.
    int run(const std::string& args) {
        // The paths are single-quoted for the shell. stdout and stderr go to files in the scratch
        // directory, so read("err.txt") sees the messages from the last run.
        std::string cmd = std::string("cd '") + dir_.string() + "' && '" + ZENTORA_REPLAY + "' --data data " + args +
                          " >out.txt 2>err.txt";
        int status = std::system(cmd.c_str());
        // An exit by signal gives -1, which never matches an expected status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A missing file reads as an empty string.
    std::string read(const std::string& name) const {
        std::ifstream in(at(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A PNG shot's pixels, 0x00RRGGBB; empty when it cannot be read.
    struct Shot {
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        uint32_t at(int x, int y) const {
            // Off-image points return ~0u. No pixel can equal it after the 24-bit mask, so a shot
            // that failed to load (w = h = 0) fails every pixel check instead of reading out of
            // range.
            return x < w && y < h ? px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] : ~0u;
        }
    };
    Shot shot(const std::string& png) const {
        Shot out;
        // Cairo returns an error surface rather than null when loading fails, so the status is
        // checked and the surface is destroyed on both paths.
        cairo_surface_t* s = cairo_image_surface_create_from_png(at(png).c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            out.w = cairo_image_surface_get_width(s);
            out.h = cairo_image_surface_get_height(s);
            const unsigned char* d = cairo_image_surface_get_data(s);
            // Cairo image rows are stride bytes apart and each pixel is one native 32-bit word.
            // Masking off the top byte leaves 0x00RRGGBB, the form the colour constants use.
            for (int y = 0; y < out.h; ++y)
                for (int x = 0; x < out.w; ++x)
                    out.px.push_back(
                        *reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s) + 4 * x) &
                        0xFFFFFF);
        }
        cairo_surface_destroy(s);
        return out;
    }

    // scratch_ is declared before dir_ and so is built first. dir_ reads its path during
    // construction, so the two must stay in this order.
    const support::ScratchDir scratch_{"replay"};
    const fs::path dir_ = scratch_.path();
};

// The colours the kit scene is expected to draw: the background, its box, and the mouse pointer.
constexpr uint32_t black = 0x000000, box_blue = 0x004080, pointer_grey = 0xC8C8C8;

TEST_F(Replay, ExitStatusIsTheProgramsOrTheBudgets) {
    struct Row {
        const char* script;
        const char* args;
        int status;
    };
    // 0 and 90 come from the scene itself, and 200 means the frame budget ran out. An event
    // scripted after the last budgeted frame is never delivered, so the budget decides the status.
    const Row rows[] = {
        {"5 key down ESCAPE\n", "--frames 100", 0},    // the scene's own exit on ESC
        {"3 close\n", "--frames 100", 90},             // the scene's exit on a closed window
        {"", "--frames 10", 200},                      // nothing ends it: the budget does
        {"20 key down ESCAPE\n", "--frames 10", 200},  // the budget comes first
        {"0 key down ESCAPE\n", "--frames 10", 0},     // held from the start
    };
    for (const Row& r : rows) {
        script(r.script);
        EXPECT_EQ(run(std::string("--input input.txt ") + r.args), r.status) << r.script << " / " << r.args;
    }
}

TEST_F(Replay, BadCommandLinesAndScriptsAreReportedNotRun) {
    struct Row {
        const char* args;
        const char* message;
    };
    const Row rows[] = {
        {"--frames", "--frames needs a value"},
        {"--frames 0", "--frames"},
        {"--test-mode 3", "--test-mode"},
        {"--shot 0:a.png", "--shot"},
        {"--shot a.png", "--shot"},
        {"--dump 5:", "--dump"},
        {"--clock-start -5", "--clock-start"},
        {"--bogus 1", "unknown option --bogus"},
        {"--trace t.txt", "--trace wants"},
        {"--trace t.txt:", "--trace wants"},
        {"--trace t.txt:direc_state,nothing", "no record named \"nothing\""},
        {"--trace t.txt:direc_state,", "no record named \"\""},
        {"--input missing.txt", "missing.txt"},
    };
    for (const Row& r : rows) {
        // Any bad option, script or data folder gives 201 and a message on stderr without running
        // the scene. A trailing comma in --trace yields an empty record name, which is reported as
        // such.
        EXPECT_EQ(run(r.args), 201) << r.args;
        EXPECT_NE(read("err.txt").find(r.message), std::string::npos) << r.args << ": " << read("err.txt");
    }
    script("1 key down ESCAPE\n2 key wiggle ESCAPE\n");
    EXPECT_EQ(run("--input input.txt"), 201);
    // The first line is valid, so the error must name the file, the failing line's number and its
    // text.
    EXPECT_NE(read("err.txt").find("input.txt:2: 2 key wiggle ESCAPE"), std::string::npos) << read("err.txt");
    // This run has no cd into the scratch directory. A data folder that does not exist also gives
    // 201.
    std::string cmd = std::string("'") + ZENTORA_REPLAY + "' --data /nonexistent/folder >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 201);
}

TEST_F(Replay, ShotsShowTheFrameOfTheirFlipWithScriptedInputFromTheNext) {
    script("0 mouse 600 300\n2 mouse 300 700\n");
    // Four frames end on the budget, so the status is 200. A flip past the budget writes nothing,
    // and two shots of the same flip are both written.
    ASSERT_EQ(run("--input input.txt --frames 4 --shot 2:two.png --shot 3:three.png --shot 4:four.png "
                  "--shot 4:again.png --shot 9:never.png"),
              200);
    struct Row {
        const char* png;
        int x, y;
        uint32_t want;
    };
    // Input scripted at flip 2 first shows in frame 3: in two.png the pointer is still where the
    // flip-0 event put it. The box covers (150, 850) through (923, 923) but not (924, 924).
    const Row rows[] = {
        {"two.png", 50, 50, black},
        {"two.png", 150, 850, box_blue},
        {"two.png", 300, 700, box_blue},      // the pointer moved after flip 2: not in frame 2 yet
        {"two.png", 600, 300, pointer_grey},  // where the script put it from the start
        {"three.png", 300, 700, pointer_grey},
        {"three.png", 600, 300, box_blue},
        {"four.png", 300, 700, pointer_grey},
        {"again.png", 300, 700, pointer_grey},
        {"four.png", 923, 923, box_blue},
        {"four.png", 924, 924, black},  // box edges excluded
    };
    std::map<std::string, Shot> shots;
    // Each PNG is decoded once and then shared by all rows that use it.
    for (const char* png : {"two.png", "three.png", "four.png", "again.png"}) shots[png] = shot(png);
    for (const Row& r : rows) EXPECT_EQ(shots[r.png].at(r.x, r.y), r.want) << r.png << " at " << r.x << "," << r.y;
    EXPECT_FALSE(fs::exists(at("never.png")));
}

TEST_F(Replay, ConsoleFileHoldsTheLinesAtTheEnd) {
    script("2 key down SPACE\n3 key up SPACE\n5 key down SPACE\n6 key down ESCAPE\n");
    // The run ends with status 0 on the ESC at script frame 6. The presses at script frames 2 and
    // 5 are logged as frames 1 and 4, and the release at 3 writes no line.
    ASSERT_EQ(run("--input input.txt --clock-start 123456 --test-mode 2 --console console.txt --frames 50"), 0);
    EXPECT_EQ(read("console.txt"), "kit scene: test mode 2, clock 123456\nspace at frame 1\nspace at frame 4\n");

    // On the budget's exit too; F1 clears it and the lines after the clear are what remain.
    script("2 key down SPACE\n3 key down F1\n4 key up F1\n4 key up SPACE\n6 key down SPACE\n");
    // The press at 2 is logged, F1 at 3 clears the console, and the press at 6 logs "space at
    // frame 5". That is all that remains when the budget ends the run with 200.
    ASSERT_EQ(run("--input input.txt --console console.txt --frames 10"), 200);
    EXPECT_EQ(read("console.txt"), "space at frame 5\n");
}

TEST_F(Replay, ConsoleIsDrawnOverTheShotWhileItHoldsText) {
    script("0 mouse 600 300\n2 key down F1\n");
    // At flip 1 the console still holds the scene's opening line. F1 at flip 2 clears it, so the
    // flip-3 shot has no text.
    ASSERT_EQ(run("--input input.txt --frames 3 --shot 1:with.png --shot 3:without.png"), 200);
    Shot with = shot("with.png"), without = shot("without.png");
    // Without these width checks, an unreadable shot would return ~0u everywhere, count every
    // point as lit, and pass the first count by accident.
    ASSERT_EQ(with.w, 1024);
    ASSERT_EQ(without.w, 1024);
    int lit_with = 0, lit_without = 0;
    // The top-left 300x16 strip is where the console text is drawn. The pointer sits at (600,
    // 300), outside the strip.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 300; ++x) {
            lit_with += with.at(x, y) != black;
            lit_without += without.at(x, y) != black;
        }
    EXPECT_GT(lit_with, 50);
    EXPECT_EQ(lit_without, 0);
}

TEST_F(Replay, DumpsAreOneJsonObjectPerFlipAsked) {
    // Only flips 1 and 3 are within the three-frame budget, so never.json must not appear.
    ASSERT_EQ(run("--frames 3 --dump 1:one.json --dump 3:three.json --dump 7:never.json"), 200);
    for (const char* name : {"one.json", "three.json"}) {
        std::string text = read(name);
        EXPECT_EQ(text.rfind("{\"rand_state\": 1", 0), 0u) << name << ": " << text.substr(0, 80);
        ASSERT_GE(text.size(), 2u);
        // Each dump is one object followed by a newline.
        EXPECT_EQ(text.substr(text.size() - 2), "}\n") << name;
        int depth = 0;
        bool in_string = false, balanced = true;
        // This is a structural check, not a full parse: braces and brackets are counted outside
        // strings, depth may never go negative, and the scan must end at depth zero with no string
        // open.
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (in_string) {
                // A backslash skips the next character, so an escaped quote does not end the
                // string.
                if (c == '\\') ++i;
                else if (c == '"') in_string = false;
            } else if (c == '"') {
                in_string = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                balanced = balanced && --depth >= 0;
            }
        }
        EXPECT_TRUE(balanced && depth == 0 && !in_string) << name;
    }
    EXPECT_FALSE(fs::exists(at("never.json")));
}

// The text of the object that follows "key": in text, braces matched (no strings with braces here).
std::string object_after(const std::string& text, const std::string& key) {
    // The key must be followed directly by an object, so a key whose value is a number or array is
    // not matched.
    size_t at = text.find("\"" + key + "\": {");
    if (at == std::string::npos) return "";
    size_t open = text.find('{', at), depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        // Returns from the opening brace to its match, inclusive. A brace that is never closed
        // makes the loop run out and return "".
        if (text[i] == '}' && --depth == 0) return text.substr(open, i - open + 1);
    }
    return "";
}

TEST_F(Replay, ATraceHasALinePerFlipWithTheNamedRecordsAsTheDumpOfThatFlipHasThem) {
    // The flip-3 dump is taken alongside the trace, so the two can be compared for the same flip.
    ASSERT_EQ(run("--frames 5 --clock-start 1000 --dump 3:three.json --trace trace.txt:num_reel,direc_state"), 200);
    std::vector<std::string> lines;
    std::istringstream in(read("trace.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One line per flip, for five frames.
    ASSERT_EQ(lines.size(), 5u);
    for (int flip = 1; flip <= 5; ++flip) {
        // The headless clock steps 1000/60 ms at each flip.
        const std::string head = "{\"flip\": " + std::to_string(flip) +
                                 ", \"clock\": " + std::to_string(1000 + flip * 1000 / 60) + ", \"rand_state\": ";
        const std::string& line = lines[flip - 1];
        EXPECT_EQ(line.rfind(head, 0), 0u) << line.substr(0, 80);
        // If either record were missing, its find would be npos. A missing num_reel would fail
        // this check, but a missing direc_state would let it pass.
        EXPECT_LT(line.find("\"num_reel\": {"), line.find("\"direc_state\": {")) << "in the order named";
        EXPECT_EQ(line.find("ball_table"), std::string::npos) << "a record not named";
    }
    const std::string dump = read("three.json");
    EXPECT_NE(dump.find("\"clock\": 1050, "), std::string::npos) << dump.substr(0, 80);
    for (const char* record : {"num_reel", "direc_state"}) {
        EXPECT_FALSE(object_after(dump, record).empty()) << record;
        // lines[2] is flip 3, the flip of three.json, so each named record must be identical text
        // in both.
        EXPECT_EQ(object_after(lines[2], record), object_after(dump, record)) << record;
    }
}

}  // namespace
