// The whole program on the headless host, run through the replay harness in a copy of the program's
// folder: loading lines, the title, play, ESC, the load-error report, fatal errors, faulty scripts, the
// stage file and the random drop at the game start.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/rand_state.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path dist = ZENTORA_DIST_DIR;
        if (!fs::exists(dist / "data" / "PIC_BASE" / "back004.png"))
            GTEST_SKIP() << "the generated assets are not in " << dist;
        fs::create_directories(dir_ / "run");
        // Links keep the copy cheap; a test replaces or removes single links.
        for (const auto& top : fs::directory_iterator(dist))
            if (top.is_directory()) link_tree(top.path(), dir_ / "run" / top.path().filename());
    }

    static void link_tree(const fs::path& from, const fs::path& to) {
        fs::create_directories(to);
        for (const auto& e : fs::directory_iterator(from)) {
            if (e.is_directory()) link_tree(e.path(), to / e.path().filename());
            else fs::create_symlink(e.path(), to / e.path().filename());
        }
    }

    // The one file of the copy whose path matches rel without regard to case.
    fs::path file(const std::string& rel) const {
        fs::path cur = dir_ / "run";
        std::stringstream parts(rel);
        std::string part;
        while (std::getline(parts, part, '/')) {
            fs::path next;
            for (const auto& e : fs::directory_iterator(cur)) {
                std::string a = e.path().filename().string(), b = part;
                for (auto& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                for (auto& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (a == b) next = e.path();
            }
            if (next.empty()) return cur / part;
            cur = next;
        }
        return cur;
    }
    void remove(const std::string& rel) { ASSERT_TRUE(fs::remove(file(rel))) << rel; }
    void replace(const std::string& rel, const std::string& text) {
        fs::path p = file(rel);
        fs::remove(p);
        std::ofstream(p, std::ios::binary) << text;
    }

    int run(const std::string& args, const std::string& input = "") {
        std::ofstream(dir_ / "input.txt") << input;
        std::string cmd = "cd '" + dir_.string() + "' && '" + ZENTORA_REPLAY +
                          "' --data run --input input.txt --console console.txt " + args + " >out.txt 2>err.txt";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Every 0x00RRGGBB pixel of a shot in the rectangle, or nothing when it cannot be read.
    std::vector<uint32_t> pixels(const std::string& png, int x, int y, int w, int h) const {
        std::vector<uint32_t> out;
        cairo_surface_t* s = cairo_image_surface_create_from_png((dir_ / png).c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            const unsigned char* d = cairo_image_surface_get_data(s);
            int stride = cairo_image_surface_get_stride(s);
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i)
                    out.push_back(*reinterpret_cast<const uint32_t*>(d + j * stride + 4 * i) & 0xFFFFFF);
        }
        cairo_surface_destroy(s);
        return out;
    }
    bool shows(const std::string& png, uint32_t colour, int x, int y, int w, int h) const {
        for (uint32_t p : pixels(png, x, y, w, h))
            if (p == colour) return true;
        return false;
    }

    // A number field of a dump: the first "name": N in the text.
    static long long number(const std::string& json, const std::string& name) {
        std::smatch m;
        if (!std::regex_search(json, m, std::regex("\"" + name + "\": ?(-?[0-9]+)"))) return -999999;
        return std::stoll(m[1]);
    }

    // The numbers of an array field of a dump: the first "name": [...] in the text.
    static std::vector<long long> numbers(const std::string& json, const std::string& name) {
        std::vector<long long> out;
        std::smatch m;
        if (!std::regex_search(json, m, std::regex("\"" + name + "\": ?\\[([^\\]]*)\\]"))) return out;
        std::stringstream items(m[1].str());
        std::string item;
        while (std::getline(items, item, ',')) out.push_back(std::stoll(item));
        return out;
    }

    const support::ScratchDir scratch_{"program"};
    const fs::path dir_ = scratch_.path();
};

// 2 loading flips and 256 title flips come before the first play frame.
constexpr int first_play_flip = 2 + 256 + 1;

TEST_F(Program, LoadsShowsTheTitleFromCyanToMagentaThenPlaysAndEndsWithZeroOnEsc) {
    const std::string input = std::to_string(first_play_flip + 2) + " key down ESCAPE\n";
    ASSERT_EQ(run("--frames 2000 --shot 1:load.png --shot 3:title_first.png --shot 258:title_last.png "
                  "--shot " + std::to_string(first_play_flip) + ":play.png",
                  input),
              0)
        << read("err.txt");
    // The first loading line is on the console of the first flip (16 px a line).
    EXPECT_TRUE(shows("load.png", 0xFFFFFF, 0, 16, 300, 16));
    EXPECT_TRUE(shows("title_first.png", 0x00FFFF, 350, 400, 400, 32));
    EXPECT_FALSE(shows("title_first.png", 0xFF00FF, 350, 400, 400, 32));
    EXPECT_TRUE(shows("title_last.png", 0xFF00FF, 350, 400, 400, 32));
    EXPECT_TRUE(shows("title_last.png", 0xFF00FF, 300, 450, 500, 32));
    // The play frame shows the board, not the black title screen.
    int lit = 0;
    for (uint32_t p : pixels("play.png", 0, 0, 1024, 1024)) lit += p != 0;
    EXPECT_GT(lit, 1024 * 1024 / 2);
    EXPECT_EQ(read("console.txt"), "");
}

TEST_F(Program, EachLoadingLineIsPresentedByItsOwnFlip) {
    ASSERT_EQ(run("--frames 2 --shot 1:first.png --shot 2:second.png"), 200) << read("err.txt");
    // "\nLoading Image....\n" fills console lines 0 and 1, "\nLoading Sound....\n" lines 2 and 3.
    EXPECT_TRUE(shows("first.png", 0xFFFFFF, 0, 16, 300, 16));
    EXPECT_FALSE(shows("first.png", 0xFFFFFF, 0, 48, 300, 16));
    EXPECT_TRUE(shows("second.png", 0xFFFFFF, 0, 16, 300, 16));
    EXPECT_TRUE(shows("second.png", 0xFFFFFF, 0, 48, 300, 16));
    EXPECT_FALSE(shows("second.png", 0xFFFFFF, 0, 0, 300, 16));
    EXPECT_FALSE(shows("second.png", 0xFFFFFF, 0, 32, 300, 16));
}

TEST_F(Program, TheGameStartWritesItsStartValues) {
    ASSERT_EQ(run("--frames " + std::to_string(first_play_flip) + " --dump " + std::to_string(first_play_flip) +
                  ":start.json"),
              200)
        << read("err.txt");
    const std::string dump = read("start.json");
    const long long clock = number(dump, "dentyu_time");
    ASSERT_GT(clock, 1000);
    struct Field { const char* name; long long want; };
    const Field fields[] = {
        {"hassha_power", 0}, {"hassha_f", 1}, {"hassha_time", clock - 1000}, {"auto_kashidama_time", clock},
        {"haraidashi_total", 0}, {"haraidashi_count", 0}, {"haraidashi_x", 118}, {"haraidashi_time", clock},
        {"dentyu_step_time", clock}, {"dentyu_open", 0}, {"dentyu_step", 0}, {"dentyu_count", 0},
        {"attacker_open", 0}, {"attacker_count", 0}, {"horyu_num1", 0}, {"dentyu_num1", 0},
        {"direc_mode", 0}, {"direc_step", 0}, {"stmode_count", 0}, {"mochidama", 0}, {"toshigaku", 0},
        {"fast_mode", 0}, {"disp_mode", 0}, {"disp_page", 0}, {"grid_mode", 0}, {"stage_dialog_f", 0},
        {"load_error_f", 0}, {"test_mode", 0}, {"auto_mode", 0}, {"screen_w", 1024}, {"screen_h", 1024},
        {"sound_volume", 178}, {"color_white", 0xFFFFFF}, {"button_f", 0},
        {"mouse_left_f", 0}, {"mouse_right_f", 0}, {"script_type_num", 6}, {"script_shinkou", 0},
        {"script_sound_f", 0}, {"setsumei_step", 2}, {"rireki_disp_f", 0}, {"round_blink", 0},
        {"round_blink_time", clock}, {"bgm_now", -1}, {"bgm_want", -1}, {"bgm_round", -1},
        // Start-up locks the keys; the first pass, with nothing held, releases them.
        {"key_lock", 0},
    };
    for (const Field& f : fields) EXPECT_EQ(number(dump, f.name), f.want) << f.name;
    EXPECT_NE(number(dump, "font_big"), -1);
    const std::vector<long long> renchan = numbers(dump, "rireki_renchan");
    ASSERT_EQ(renchan.size(), 160u);
    for (long long v : renchan) EXPECT_EQ(v, -1);
    for (const char* name : {"rireki_hatsuatari", "rireki_toshigaku", "rireki_mochidama", "ball_state",
                             "horyu_list", "dentyu_list"})
        for (long long v : numbers(dump, name)) EXPECT_EQ(v, 0) << name;
    // The script loader was last run for the seventh file.
    EXPECT_NE(dump.find("\"file_name\": \"data\\\\st_ooatari.kvq\""), std::string::npos);
    EXPECT_NE(dump.find("\"current_dir\": \"" + fs::canonical(dir_ / "run").string() + "\""), std::string::npos);
}

TEST_F(Program, TheTestBuildsShowTheNoticeInsteadOfTheTitleAndStartInTheEditorView) {
    // Two loading flips, the notice, then the first frame of play.
    ASSERT_EQ(run("--test-mode 1 --frames 4 --shot 3:notice.png --dump 4:start.json"), 200) << read("err.txt");
    EXPECT_TRUE(shows("notice.png", 0xFF0000, 450, 450, 200, 32));
    EXPECT_FALSE(shows("notice.png", 0x00FFFF, 350, 400, 400, 32));
    const std::string dump = read("start.json");
    EXPECT_EQ(number(dump, "test_mode"), 1);
    EXPECT_EQ(number(dump, "disp_mode"), 1);
    EXPECT_EQ(number(dump, "disp_page"), 0);
    EXPECT_EQ(number(dump, "grid_mode"), 2);
}

TEST_F(Program, AWindowClosedDuringTheTitleEndsWith90OnlyAfterAllItsFrames) {
    ASSERT_EQ(run("--frames 2000 --shot 258:title_last.png --shot 259:error.png", "3 close\n"), 90)
        << read("err.txt");
    EXPECT_TRUE(shows("title_last.png", 0xFF00FF, 350, 400, 400, 32));
    EXPECT_TRUE(shows("error.png", 0x00FF00, 448, 496, 200, 32));
}

TEST_F(Program, MissingPictureAndSoundAreListedInOrderThenExit100) {
    remove("DATA/PIC_BASE/HESO001.png");
    remove("data/sound/decision3.wav");
    EXPECT_EQ(run("--frames 100"), 100) << read("err.txt");
    EXPECT_EQ(read("console.txt"),
              "\nLoading Image....\nFileError: DATA\\PIC_BASE\\HESO001.png\n\nLoading Sound....\n"
              "FileError: data\\sound\\decision3.wav\n\n\n<< PUSH ANY KEY >>\n");
}

TEST_F(Program, MissingMaskIsFatalErrorThirteenWithTheLinesSoFar) {
    remove("DATA/PIC_BASE/MASK003c.bmp");
    remove("DATA/PIC_YAKU/YOKO104.png");
    EXPECT_EQ(run("--frames 100 --shot 2:error.png"), 13) << read("err.txt");
    EXPECT_EQ(read("console.txt"), "\nLoading Image....\nFileError: DATA\\PIC_YAKU\\YOKO104.png\n");
    EXPECT_TRUE(shows("error.png", 0x00FF00, 448, 496, 200, 32));
}

TEST_F(Program, TwoFaultyScriptsAreBothReportedAfterAllSevenThenExit100) {
    replace("data/tyuatari.kvq", "BEGIN 100\nNO_SUCH_COMMAND\nEND\n");
    replace("data/st_start.kvq", "BEGIN 100\nNO_SUCH_COMMAND\nEND\n");
    EXPECT_EQ(run("--frames 2000"), 100) << read("err.txt");
    const std::string console = read("console.txt");
    for (const char* name : {"hazure", "tyuatari", "ooatari", "st_hazure", "st_start", "st_tyuatari", "st_ooatari"})
        EXPECT_NE(console.find(std::string("Loading [data\\") + name + ".kvq]"), std::string::npos) << name;
    const size_t first = console.find("2 行目");
    ASSERT_NE(first, std::string::npos) << console;
    EXPECT_NE(console.find("2 行目", first + 1), std::string::npos) << console;
    EXPECT_NE(console.find("<< PUSH ANY KEY >>"), std::string::npos);
}

TEST_F(Program, WrongStageHeaderShowsDataErrorAndPlaysWithoutNails) {
    replace("data/daidata_01.bdl", "ZENTORA-MA 1 1 100 100 1 ");
    const std::string input = std::to_string(first_play_flip + 1) + " key down ESCAPE\n";
    ASSERT_EQ(run("--frames 2000 --shot 259:message.png --dump " + std::to_string(first_play_flip + 1) +
                      ":play.json",
                  input),
              0)
        << read("err.txt");
    EXPECT_TRUE(shows("message.png", 0xFFFFFF, 512 - 8 * 12, 464, 16 * 12, 32));
    const std::string dump = read("play.json");
    EXPECT_EQ(number(dump, "nail_disp_num"), 0);
    EXPECT_NE(dump.find("\"nail_kind\": [0, 0, 0"), std::string::npos);
}

TEST_F(Program, MissingStageFileIsFatalErrorSeventyOne) {
    remove("data/daidata_01.bdl");
    EXPECT_EQ(run("--frames 2000"), 71) << read("err.txt");
}

TEST_F(Program, WindowClosedDuringLoadingOrPlayExits90) {
    EXPECT_EQ(run("--frames 2000", "1 close\n"), 90) << read("err.txt");
    EXPECT_EQ(run("--frames 2000", std::to_string(first_play_flip + 3) + " close\n"), 90) << read("err.txt");
}

TEST_F(Program, AnUnreadableStartFolderEndsSilentlyWithOne) {
    // A folder removed under the running program can no longer be read back.
    const fs::path gone = dir_ / "gone";
    fs::create_directories(gone);
    std::string cmd = "cd '" + gone.string() + "' && rmdir '" + gone.string() + "' && '" + ZENTORA_REPLAY +
                      "' --data . --frames 100 --console '" + (dir_ / "console.txt").string() + "' >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read("console.txt"), "");
}

// The generator's state after n values from the start state 1.
uint32_t rand_state_after(int n) {
    uint32_t s = 1;
    for (int i = 0; i < n; ++i) s = rand_step(s);
    return s;
}

TEST_F(Program, TheClockAtTheGameStartDropsItsLastTwoDigitsPlusOneRandomValues) {
    const std::string dump_at = "--dump " + std::to_string(first_play_flip) + ":start.json";
    ASSERT_EQ(run("--frames " + std::to_string(first_play_flip) + " " + dump_at), 200) << read("err.txt");
    const long long elapsed = number(read("start.json"), "dentyu_time");
    ASSERT_GT(elapsed, 0);
    struct Case { int ending; int drops; };
    for (Case c : {Case{37, 38}, Case{99, 100}, Case{0, 1}}) {
        const long long start = 10000 + ((c.ending - elapsed) % 100 + 100) % 100;
        ASSERT_EQ(run("--clock-start " + std::to_string(start) + " --frames " + std::to_string(first_play_flip) +
                      " " + dump_at),
                  200);
        const std::string dump = read("start.json");
        EXPECT_EQ(number(dump, "dentyu_time") % 100, c.ending);
        EXPECT_EQ(number(dump, "rand_state"), rand_state_after(c.drops)) << "ending " << c.ending;
    }
}

}  // namespace
