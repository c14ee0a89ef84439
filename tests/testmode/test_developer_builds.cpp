// The developer builds through the replay harness in a copy of the program's folder, driven only by keys
// and the mouse: F6 in the check view saving the silhouette the harness presented, and in the quick test
// level a whole chain from a forced big win in fast mode with automatic play, through the announcement,
// one round, the ST of 5 spins and the ST over back to idle; the gimmick started by test key 6 with the
// side piece it draws in the records.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/bmp.h"
#include "tests/support/program_copy.h"
#include "tests/support/scratch_dir.h"
#include "pictures.h"

namespace {

namespace fs = std::filesystem;

// The first flip of play: two loading lines and the title's 256 frames come first.
constexpr int first_play_flip = 2 + 256 + 1;

class DeveloperBuild : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path dist = ZENTORA_DIST_DIR;
        if (!support::has_program_assets(dist)) GTEST_SKIP() << "the generated assets are not in " << dist;
        support::link_program_folders(dist, dir_ / "run");
    }

    // Runs the harness in the copy with the input script; its exit status.
    int run(const std::string& args, const std::string& input) {
        std::ofstream(dir_ / "input.txt") << input;
        return support::run_harness(ZENTORA_REPLAY, dir_.path(), "--input input.txt " + args, 300);
    }
    std::string read(const std::string& rel) const { return dir_.read(rel); }

    // A key pressed at a flip and released two flips later.
    static std::string key(int flip, const char* name) {
        return std::to_string(flip) + " key down " + name + "\n" + std::to_string(flip + 2) + " key up " + name + "\n";
    }

    const support::ScratchDir dir_{"developer_build"};
};

TEST_F(DeveloperBuild, F6InTheCheckViewSavesTheSilhouetteThePlayerSaw) {
    const int f3 = first_play_flip + 10, f6 = f3 + 10;
    std::string input = key(f3, "F3") + key(f6, "F6");
    int at = f6 + 10;  // the dialog is open by then
    for (const char* k : {"S", "I", "L", "RETURN"}) {
        input += key(at, k);
        at += 4;
    }
    ASSERT_EQ(
        run("--test-mode 1 --frames " + std::to_string(at + 200) + " --dump " + std::to_string(at + 200) + ":end.json",
            input),
        200)
        << read("err.txt");
    const support::Bmp bmp = support::read_bmp(dir_ / "run/user_stage/sil.bmp");
    ASSERT_EQ(bmp.w, 1023) << "no picture of 1023x1023 saved";
    ASSERT_EQ(bmp.h, 1023);
    int wrong = 0;
    for (int y = 0; y < 1023; ++y)
        for (int x = 0; x < 1023; ++x) wrong += bmp.at(x, y) != testpics::silhouette(x, y);
    EXPECT_EQ(wrong, 0) << "the picture is not the silhouette";
    const std::string dump = read("end.json");
    EXPECT_NE(dump.find("\"disp_mode\": 2"), std::string::npos);
    EXPECT_NE(dump.find("\"disp_page\": 0"), std::string::npos);
}

TEST_F(DeveloperBuild, ADeliveredBuildPlaysTheSameWhateverTestKeysAreTyped) {
    std::string keys;
    int at = first_play_flip + 10;
    for (const char* k : {"F2", "F3", "K", "J", "H", "D", "L", "C", "G",  "F5", "F6",
                          "1",  "2",  "3", "4", "5", "6", "F", "S", "F3", "F6"}) {
        keys += key(at, k);
        at += 6;
    }
    const std::string mouse = std::to_string(first_play_flip + 5) + " mouse 400 500\n";
    const std::string frames = std::to_string(at + 60);
    const std::string outputs = " --frames " + frames + " --dump " + frames + ":end.json --shot " + frames + ":end.png";
    ASSERT_EQ(run("--test-mode 0" + outputs, mouse), 200) << read("err.txt");
    const std::string plain_dump = read("end.json"), plain_shot = read("end.png");
    ASSERT_EQ(run("--test-mode 0" + outputs, mouse + keys), 200) << read("err.txt");
    EXPECT_EQ(read("end.json"), plain_dump) << "the records differ after the test keys";
    EXPECT_TRUE(read("end.png") == plain_shot) << "the screen differs after the test keys";
    EXPECT_NE(plain_dump.find("\"disp_mode\": 0"), std::string::npos);
}

TEST_F(DeveloperBuild, TheGimmickRecordsTheSidePieceItDrawsInTheThirdCanvasHandle) {
    // Test key 6 in the editor view, where the developer builds start; its first page runs the gimmick.
    // Without fast mode the side pieces of stage 2 hold for 4.5 s and the wings of stage 3 for 6 s.
    const int six = first_play_flip + 10;
    struct Dump {
        const char* name;
        int flip;
        int32_t state;  // the gimmick's state there: at rest, the sides' hold, the wings' hold
    } dumps[] = {{"rest.json", six - 5, 0}, {"stage2.json", six + 200, 6}, {"stage3.json", six + 600, 8}};
    std::string args = "--test-mode 1 --frames " + std::to_string(six + 600);
    for (const Dump& d : dumps) args += " --dump " + std::to_string(d.flip) + ":" + d.name;
    ASSERT_EQ(run(args, key(six, "6")), 200) << read("err.txt");
    long long handle[3];
    for (int i = 0; i < 3; ++i) {
        const std::string dump = read(dumps[i].name);
        ASSERT_EQ(support::json_number(dump, "yaku_state"), dumps[i].state) << dumps[i].name;
        handle[i] = support::json_number(dump, "yaku_screen3");
        if (i == 0) continue;
        EXPECT_EQ(handle[i], support::json_number(dump, i == 1 ? "yaku_p103" : "yaku_p102")) << dumps[i].name;
    }
    EXPECT_GT(handle[0], 0) << "the canvas made at start-up";
    EXPECT_NE(handle[0], handle[1]);
    EXPECT_NE(handle[1], handle[2]);
}

// One trace line's integer field, or -1.
long long field(const std::string& line, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(line, m, std::regex("\"" + name + "\": (-?[0-9]+)"))) return -1;
    return std::stoll(m[1]);
}

TEST_F(DeveloperBuild, QuickTestPlaysAWholeChainFromAForcedBigWin) {
    const int start = first_play_flip + 10;
    // Fast mode and a big win in the editor view, automatic play by a right click on the handle, then
    // the play display, where the tulip opens during the ST.
    const std::string input = key(start, "F") + key(start + 10, "3") + std::to_string(start + 20) + " mouse 930 930\n" +
                              std::to_string(start + 22) + " button right down\n" + std::to_string(start + 24) +
                              " button right up\n" + key(start + 30, "F1");
    constexpr int budget = 2500;
    ASSERT_EQ(run("--test-mode 2 --frames " + std::to_string(budget) +
                      " --trace trace.jsonl:direc_state,game_settings,play_counters,dentyu_queue",
                  input),
              200)
        << read("err.txt");
    std::istringstream lines(read("trace.jsonl"));
    std::string line;
    std::vector<long long> modes;  // the game flow's states, each once per visit, until it is idle again
    int flip = 0, idle_at = 0, spins = 0;
    long long last_count = -1;
    bool saw_round_max_1 = false, saw_st_of_5 = false;
    while (std::getline(lines, line) && idle_at == 0) {
        flip = static_cast<int>(field(line, "flip"));
        const long long mode = field(line, "direc_mode");
        if (modes.empty() ? mode != 0 : mode != modes.back()) modes.push_back(mode);
        if (mode == 4) saw_round_max_1 = saw_round_max_1 || field(line, "round_max") == 1;
        if (mode == 7) {
            const long long count = field(line, "stmode_count");
            if (last_count < 0) saw_st_of_5 = count == 5;
            if (last_count >= 0 && count == last_count - 1) ++spins;
            last_count = count;
        }
        if (!modes.empty() && mode == 0) idle_at = flip;
        if (flip == start + 40) {
            EXPECT_EQ(field(line, "fast_mode"), 1) << "F";
            EXPECT_EQ(field(line, "auto_mode"), 1) << "the right click on the handle";
            EXPECT_EQ(field(line, "disp_mode"), 0) << "F1";
        }
    }
    ASSERT_GT(idle_at, 0) << "not idle again within " << budget << " flips; the flow went through "
                          << ::testing::PrintToString(modes);
    const std::vector<long long> chain = {3, 2, 10, 4, 6, 7, 8, 7, 8, 7, 8, 7, 8, 7, 8, 7, 11, 0};
    EXPECT_EQ(modes, chain) << "big win, its end, announcement, rounds, ST start, 5 ST misses, ST over, idle";
    EXPECT_TRUE(saw_round_max_1) << "one round in the quick test";
    EXPECT_TRUE(saw_st_of_5) << "an ST of 5 spins in the quick test";
    EXPECT_EQ(spins, 5);
    EXPECT_EQ(field(line, "renchan"), 0) << "the chain ended";
    EXPECT_EQ(field(line, "ooatari_count"), 1);
    RecordProperty("idle_again_at_flip", idle_at);
}

}  // namespace
