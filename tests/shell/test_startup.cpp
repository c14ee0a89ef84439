// The whole program on the headless host, run through the replay harness in a copy of the program's
// folder: loading lines, the title, play, ESC, the load-error report for every file of the loading
// tables, fatal errors, broken files, a performance's broken movie, faulty scripts, the stage file and
// the random drop at the game start.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_copy.h"
#include "tests/support/rand_state.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Bytes of a fixed generator, for broken and foreign files.
std::string random_bytes(size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(gen() & 0xFF);
    return out;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path dist = ZENTORA_DIST_DIR;
        if (!support::has_program_assets(dist)) GTEST_SKIP() << "the generated assets are not in " << dist;
        support::link_program_folders(dist, dir_ / "run");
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
        return support::run_harness(ZENTORA_REPLAY, dir_, "--input input.txt --console console.txt " + args, 300);
    }

    std::string read(const std::string& name) const { return scratch_.read(name); }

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
        return support::json_number(json, name);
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
                  "--shot " +
                      std::to_string(first_play_flip) + ":play.png",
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
    struct Field {
        const char* name;
        long long want;
    };
    const Field fields[] = {
        {"hassha_power", 0},
        {"hassha_f", 1},
        {"hassha_time", clock - 1000},
        {"auto_kashidama_time", clock},
        {"haraidashi_total", 0},
        {"haraidashi_count", 0},
        {"haraidashi_x", 118},
        {"haraidashi_time", clock},
        {"dentyu_step_time", clock},
        {"dentyu_open", 0},
        {"dentyu_step", 0},
        {"dentyu_count", 0},
        {"attacker_open", 0},
        {"attacker_count", 0},
        {"horyu_num1", 0},
        {"dentyu_num1", 0},
        {"direc_mode", 0},
        {"direc_step", 0},
        {"stmode_count", 0},
        {"mochidama", 0},
        {"toshigaku", 0},
        {"fast_mode", 0},
        {"disp_mode", 0},
        {"disp_page", 0},
        {"grid_mode", 0},
        {"stage_dialog_f", 0},
        {"load_error_f", 0},
        {"test_mode", 0},
        {"auto_mode", 0},
        {"screen_w", 1024},
        {"screen_h", 1024},
        {"sound_volume", 178},
        {"color_white", 0xFFFFFF},
        {"button_f", 0},
        {"mouse_left_f", 0},
        {"mouse_right_f", 0},
        {"script_type_num", 6},
        {"script_shinkou", 0},
        {"script_sound_f", 0},
        {"setsumei_step", 2},
        {"rireki_disp_f", 0},
        {"round_blink", 0},
        {"round_blink_time", clock},
        {"bgm_now", -1},
        {"bgm_want", -1},
        {"bgm_round", -1},
        // Start-up locks the keys; the first pass, with nothing held, releases them.
        {"key_lock", 0},
        {"num_mode", 0},
        {"num_time", clock},
        {"pic1_disp_f", 0},
        {"pic1_time", clock},
        {"pic2_disp_f", 0},
        {"pic2_time", clock},
        {"movie_disp_f", 0},
        // The background sweeps from its left end, rightwards; its first step is 50 ms away.
        {"back_x", 0},
        {"back_dir", 1},
        {"back_time", clock},
        {"yaku_state", 0},
        {"yaku_x", 510},
        {"yaku_y", 90},
        {"yaku_time", clock},
    };
    for (const Field& f : fields) EXPECT_EQ(number(dump, f.name), f.want) << f.name;
    // 7-7-7 at rest, shown, each reel with one pass to go.
    const struct {
        const char* name;
        long long want;
    } reels[] = {{"num_mokuhyo", 7}, {"num_now", 7},      {"num_old", 7}, {"num_scroll", 0},
                 {"num_disp_f", 1},  {"num_kaiten_f", 0}, {"num_loop", 1}};
    for (const auto& r : reels) EXPECT_EQ(numbers(dump, r.name), std::vector<long long>(3, r.want)) << r.name;
    EXPECT_NE(number(dump, "font_big"), -1);
    const std::vector<long long> renchan = numbers(dump, "rireki_renchan");
    ASSERT_EQ(renchan.size(), 160u);
    for (long long v : renchan) EXPECT_EQ(v, -1);
    for (const char* name :
         {"rireki_hatsuatari", "rireki_toshigaku", "rireki_mochidama", "ball_state", "horyu_list", "dentyu_list"})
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
    ASSERT_EQ(run("--frames 2000 --shot 258:title_last.png --shot 259:error.png", "3 close\n"), 90) << read("err.txt");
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

// ---- every file of the loading tables missing in turn -------------------------------------------------

enum class Load { picture, mask, sound };

struct AssetFile {
    const char* path;   // as the loading names it
    const char* field;  // the dump field of its handle
    int index;          // its slot in an array field; -1 for a single field
    Load load;
    std::vector<const char*> pieces;  // the gimmick pieces cut from it
};

// In load order.
const AssetFile asset_files[] = {
    {"DATA\\PIC_BASE\\back004.png", "pic_back", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\BASE008.png", "pic_base", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\ekisyo001.png", "pic_ekisyo", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\DIREC_MIGIUCHI01.png", "pic_direc_migiuchi", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\DIREC_HIDARI.png", "pic_direc_hidari", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\STMODE003.png", "pic_stmode", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\BLACK01.png", "pic_black", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\ATTACK001A.png", "pic_attack_a", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\ATTACK001B.png", "pic_attack_b", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\ATTACK001C.png", "pic_attack_c", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\DENTYU00.png", "pic_dentyu00", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\DENTYU15.png", "pic_dentyu15", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\DENTYU30.png", "pic_dentyu30", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\DENTYU45.png", "pic_dentyu45", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\HESO001.png", "pic_heso", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\WAKUSHITA.png", "pic_wakushita", -1, Load::picture, {}},
    {"DATA\\PIC_YAKU\\YOKO102.png", "pic_yoko", 0, Load::picture, {"yaku_p102"}},
    {"DATA\\PIC_YAKU\\YOKO103.png", "pic_yoko", 1, Load::picture, {"yaku_p103"}},
    {"DATA\\PIC_YAKU\\YOKO104.png", "pic_yoko", 2, Load::picture, {}},
    {"DATA\\PIC_YAKU\\YOKO105.png", "pic_yoko", 3, Load::picture, {}},
    {"DATA\\PIC_YAKU\\YOKO106.png", "pic_yoko", 4, Load::picture, {"yaku_p106"}},
    {"DATA\\PIC_YAKU\\YOKO107.png", "pic_yoko", 5, Load::picture, {}},
    {"DATA\\PIC_YAKU\\YOKO108.png", "pic_yoko", 6, Load::picture, {"yaku_p108"}},
    {"DATA\\PIC_YAKU\\YOKO109.png", "pic_yoko", 7, Load::picture, {"yaku_p109"}},
    {"DATA\\PIC_YAKU\\YOKO1010.png", "pic_yoko", 8, Load::picture, {"yaku_p1010"}},
    {"DATA\\PIC_YAKU\\YOKO1011.png", "pic_yoko", 9, Load::picture, {"yaku_p1011"}},
    {"DATA\\PIC_YAKU\\YOKO1012.png", "pic_yoko", 10, Load::picture, {"yaku_p1012"}},
    {"DATA\\PIC_YAKU\\YOKO1013.png", "pic_yoko", 11, Load::picture, {"yaku_p1013"}},
    {"DATA\\PIC_YAKU\\YOKO1014.png", "pic_yoko", 12, Load::picture, {"yaku_p1014"}},
    {"DATA\\PIC_BASE\\MASK003c.bmp", "mask_handle", -1, Load::mask, {}},
    {"DATA\\PIC_NUM\\no1.png", "pic_no", 1, Load::picture, {}},
    {"DATA\\PIC_NUM\\no2.png", "pic_no", 2, Load::picture, {}},
    {"DATA\\PIC_NUM\\no3.png", "pic_no", 3, Load::picture, {}},
    {"DATA\\PIC_NUM\\no4.png", "pic_no", 4, Load::picture, {}},
    {"DATA\\PIC_NUM\\no5.png", "pic_no", 5, Load::picture, {}},
    {"DATA\\PIC_NUM\\no6.png", "pic_no", 6, Load::picture, {}},
    {"DATA\\PIC_NUM\\no7.png", "pic_no", 7, Load::picture, {}},
    {"DATA\\PIC_NUM\\no8.png", "pic_no", 8, Load::picture, {}},
    {"DATA\\PIC_NUM\\no9.png", "pic_no", 9, Load::picture, {}},
    {"DATA\\PIC_BASE\\NAIL001.png", "pic_nail", -1, Load::picture, {}},
    {"DATA\\PIC_BASE\\ball001.png", "pic_ball", -1, Load::picture, {}},
    {"data\\sound\\h0001.wav", "se_horyu", 0, Load::sound, {}},
    {"data\\sound\\eye-shine1.mp3", "se_horyu", 1, Load::sound, {}},
    {"data\\sound\\robot-startup1.mp3", "se_horyu", 2, Load::sound, {}},
    {"data\\sound\\decision3.wav", "se_game", 1, Load::sound, {}},
    {"data\\sound\\MIGIUCHI01.wav", "se_game", 2, Load::sound, {}},
    {"data\\sound\\HIDARINI01.wav", "se_game", 3, Load::sound, {}},
    {"data\\bgm\\bgm_velmora_neorock31.mp3", "bgm_list", 2, Load::sound, {}},
    {"data\\bgm\\song_tiskel_karenaihana.mp3", "bgm_list", 3, Load::sound, {}},
    {"data\\bgm\\short_song_ranvel_feels_happiness2.mp3", "bgm_list", 4, Load::sound, {}},
    {"data\\bgm\\vibgyor.mp3", "bgm_list", 7, Load::sound, {}},
};

// The file's path in the copy ('/' for '\\').
std::string copy_path(const char* path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// The text of the three asset records in a dump.
std::string asset_records(const std::string& dump) {
    std::string out;
    for (const char* record : {"asset_pic", "asset_yaku", "asset_sound"}) {
        std::smatch m;
        if (std::regex_search(dump, m, std::regex(std::string("\"") + record + "\": ?\\{[^}]*\\}"))) out += m[0];
    }
    return out;
}

int count_failed(const std::string& records) {
    const std::regex failed("(^|[^0-9])-1([^0-9]|$)");
    return static_cast<int>(
        std::distance(std::sregex_iterator(records.begin(), records.end(), failed), std::sregex_iterator()));
}

class MissingAssetFile : public Program, public ::testing::WithParamInterface<AssetFile> {};

TEST_P(MissingAssetFile, IsReportedInItsPlaceAloneThenTheRunEnds) {
    const AssetFile& f = GetParam();
    remove(copy_path(f.path));
    if (f.load == Load::mask) {
        // Fatal at once, before the pictures after it and the sounds: no report.
        EXPECT_EQ(run("--frames 100"), 13) << read("err.txt");
        EXPECT_EQ(read("console.txt"), "\nLoading Image....\n");
        EXPECT_EQ(read("err.txt"), "");
        return;
    }
    ASSERT_EQ(run("--frames 100 --shot 3:report.png --dump 3:report.json"), 100) << read("err.txt");
    const std::string line = std::string("FileError: ") + f.path + "\n";
    const std::string images = "\nLoading Image....\n" + (f.load == Load::picture ? line : "");
    const std::string sounds = "\nLoading Sound....\n" + (f.load == Load::sound ? line : "");
    EXPECT_EQ(read("console.txt"), images + sounds + "\n\n<< PUSH ANY KEY >>\n");
    EXPECT_EQ(read("err.txt"), "");
    // The report's screen holds the console's eight lines and nothing else.
    EXPECT_TRUE(shows("report.png", 0xFFFFFF, 0, 16, 600, 16));
    EXPECT_TRUE(shows("report.png", 0xFFFFFF, 0, 7 * 16, 600, 16));
    for (uint32_t p : pixels("report.png", 0, 8 * 16, 1024, 1024 - 8 * 16)) ASSERT_EQ(p, 0u);

    // Its handle and the pieces cut from it are -1, every other handle was loaded, cut or made.
    const std::string dump = read("report.json");
    EXPECT_EQ(number(dump, "load_error_f"), 1);
    EXPECT_EQ(f.index < 0 ? number(dump, f.field) : numbers(dump, f.field).at(static_cast<size_t>(f.index)), -1);
    for (const char* piece : f.pieces) EXPECT_EQ(number(dump, piece), -1) << piece;
    EXPECT_EQ(count_failed(asset_records(dump)), 1 + static_cast<int>(f.pieces.size())) << asset_records(dump);
}

INSTANTIATE_TEST_SUITE_P(EveryFile, MissingAssetFile, ::testing::ValuesIn(asset_files), [](const auto& info) {
    std::string n = info.param.path;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

// ---- files that are there but broken ------------------------------------------------------------------

enum class Damage { first_half, empty, mp3_frame, folder };

struct BrokenFile {
    const char* name;
    const char* path;  // as the program names it
    Damage damage;
    int exit;
    std::string console;               // the console when the run ends
    std::vector<std::string> library;  // how the lines that a decoding library may print on stderr begin
};

// 300 bytes of noise over the MP3 frame that starts nearest the middle of the file.
std::string with_broken_frame(std::string mp3) {
    size_t at = std::string::npos;
    for (size_t i = mp3.size() / 2; i + 1 < mp3.size(); ++i)
        if (static_cast<unsigned char>(mp3[i]) == 0xFF && (static_cast<unsigned char>(mp3[i + 1]) & 0xE0) == 0xE0) {
            at = i;
            break;
        }
    if (at == std::string::npos || at + 300 > mp3.size()) return "";
    const std::string noise = random_bytes(300, 5);
    mp3.replace(at, noise.size(), noise);
    return mp3;
}

std::string report(const std::string& images, const std::string& sounds) {
    return "\nLoading Image....\n" + images + "\nLoading Sound....\n" + sounds + "\n\n<< PUSH ANY KEY >>\n";
}

const std::string scripts_with_hazure_unopened = [] {
    std::string c = "\nLoading [data\\hazure.kvq]\nKVQファイル、ＯＰＥＮエラー\n";
    for (const char* n : {"tyuatari", "ooatari", "st_hazure", "st_start", "st_tyuatari", "st_ooatari"})
        c += std::string("\nLoading [data\\") + n + ".kvq]\n";
    return c + "\n\n<< PUSH ANY KEY >>\n";
}();

// What the MP3 decoder says about a frame it skips.
const std::vector<std::string> mpg123 = {"[src/libmpg123/", "Note: "};

class BrokenStartFile : public Program, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenStartFile, GetsItsReportAndExitOnly) {
    const BrokenFile& c = GetParam();
    const fs::path p = file(copy_path(c.path));
    std::stringstream bytes;
    bytes << std::ifstream(p, std::ios::binary).rdbuf();
    const std::string original = bytes.str();
    ASSERT_FALSE(original.empty()) << p;
    switch (c.damage) {
    case Damage::first_half: replace(copy_path(c.path), original.substr(0, original.size() / 2)); break;
    case Damage::empty: replace(copy_path(c.path), ""); break;
    case Damage::mp3_frame: {
        const std::string broken = with_broken_frame(original);
        ASSERT_FALSE(broken.empty()) << "no frame to break in " << p;
        replace(copy_path(c.path), broken);
        break;
    }
    case Damage::folder:
        fs::remove(p);
        fs::create_directory(p);
        break;
    }
    // A run that gets to play leaves on ESC; a report's key wait takes the same press.
    const std::string input = std::to_string(first_play_flip + 1) + " key down ESCAPE\n";
    EXPECT_EQ(run("--frames 2000", input), c.exit) << read("err.txt");
    EXPECT_EQ(read("console.txt"), c.console);
    std::stringstream err(read("err.txt"));
    for (std::string line; std::getline(err, line);) {
        bool known = false;
        for (const std::string& start : c.library) known = known || line.rfind(start, 0) == 0;
        EXPECT_TRUE(known) << "on stderr: " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenStartFile,
    ::testing::Values(
        BrokenFile{"truncated_png",
                   "DATA\\PIC_BASE\\BASE008.png",
                   Damage::first_half,
                   100,
                   report("FileError: DATA\\PIC_BASE\\BASE008.png\n", ""),
                   {"libpng error: "}},
        BrokenFile{"empty_wav",
                   "data\\sound\\decision3.wav",
                   Damage::empty,
                   100,
                   report("", "FileError: data\\sound\\decision3.wav\n"),
                   {}},
        // A broken frame is skipped by the decoder: the sound loads and the game plays.
        BrokenFile{"mp3_effect_broken_frame", "data\\sound\\eye-shine1.mp3", Damage::mp3_frame, 0, "", mpg123},
        BrokenFile{"mp3_music_broken_frame", "data\\bgm\\vibgyor.mp3", Damage::mp3_frame, 0, "", mpg123},
        BrokenFile{
            "script_name_is_a_folder", "data\\hazure.kvq", Damage::folder, 100, scripts_with_hazure_unopened, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the movie of a performance broken -----------------------------------------------------------------

// In a test build S jumps to the ST start, whose first block plays data\movie\st_start.ogv: PLAY_MOVIE on
// its second line, WAIT 4000, STOP_MOVIE.
const std::string st_start_input = "10 key down S\n11 key up S\n";
constexpr int movie_loading_flip = 17;  // the movie's load was started and is waited for
constexpr int movie_shown_flip = 100;   // inside the 4 s wait
constexpr int after_movie_flip = 299;   // past STOP_MOVIE

enum class MovieDamage { random_bytes, empty, first_kilobyte, first_half, noise_inside };

struct MovieCase {
    const char* name;
    MovieDamage damage;
    bool plays_on;  // the movie opens and the performance goes on, else its start is fatal error 54
};

class BrokenMovie : public Program, public ::testing::WithParamInterface<MovieCase> {
protected:
    // A clock start whose random drops at the game start make the ST start's block choice take the
    // movie's block; -1 when none of those tried does.
    int movie_block_clock_start() {
        for (int start = 0; start < 100; start += 10) {
            if (run("--test-mode 1 --clock-start " + std::to_string(start) + " --frames 14 --dump 14:choice.json",
                    st_start_input) != 200)
                return -1;
            const std::string dump = read("choice.json");
            if (number(dump, "script_type_num") == 4 && number(dump, "script_blocknum") == 0) return start;
        }
        return -1;
    }
};

TEST_P(BrokenMovie, IsFatalError54WhenItCannotStartElseThePerformanceGoesOn) {
    const MovieCase& c = GetParam();
    static const int start = movie_block_clock_start();
    ASSERT_GE(start, 0) << "no clock start tried leads the ST start to its movie";

    std::stringstream bytes;
    bytes << std::ifstream(file("data/movie/st_start.ogv"), std::ios::binary).rdbuf();
    std::string movie = bytes.str();
    ASSERT_GT(movie.size(), 100000u);
    switch (c.damage) {
    case MovieDamage::random_bytes: movie = random_bytes(64 * 1024, 21); break;
    case MovieDamage::empty: movie.clear(); break;
    case MovieDamage::first_kilobyte: movie.resize(1024); break;  // inside its headers
    case MovieDamage::first_half: movie.resize(movie.size() / 2); break;
    case MovieDamage::noise_inside: movie.replace(movie.size() / 3, 20000, random_bytes(20000, 22)); break;
    }
    replace("data/movie/st_start.ogv", movie);

    const std::string at = " --clock-start " + std::to_string(start) + " --frames 2000";
    const std::string loading = " --dump " + std::to_string(movie_loading_flip) + ":loading.json";
    if (!c.plays_on) {
        ASSERT_EQ(
            run("--test-mode 1" + at + loading + " --shot " + std::to_string(movie_loading_flip + 1) + ":error.png",
                st_start_input),
            54)
            << read("err.txt");
        const std::string dump = read("loading.json");
        EXPECT_EQ(number(dump, "script_shinkou"), 47);  // waiting on the movie's load
        EXPECT_EQ(number(dump, "movie_disp_f"), 0);
        EXPECT_TRUE(shows("error.png", 0x00FF00, 448, 496, 200, 32));
    } else {
        const std::string input = st_start_input + std::to_string(after_movie_flip) + " key down ESCAPE\n";
        ASSERT_EQ(run("--test-mode 1" + at + loading + " --dump " + std::to_string(movie_shown_flip) +
                          ":shown.json --dump " + std::to_string(after_movie_flip) + ":after.json",
                      input),
                  0)
            << read("err.txt");
        const std::string shown = read("shown.json");
        EXPECT_EQ(number(shown, "script_line"), 2);
        EXPECT_EQ(number(shown, "movie_disp_f"), 1);
        EXPECT_EQ(number(shown, "movie_w"), 320);
        EXPECT_EQ(number(shown, "movie_h"), 240);
        const std::string after = read("after.json");
        EXPECT_GT(number(after, "script_line"), 3);
        EXPECT_EQ(number(after, "movie_disp_f"), 0);
    }
    EXPECT_EQ(read("console.txt"), "");
    EXPECT_EQ(read("err.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Movies, BrokenMovie,
    ::testing::Values(MovieCase{"random_bytes", MovieDamage::random_bytes, false},
                      MovieCase{"zero_bytes", MovieDamage::empty, false},
                      MovieCase{"cut_inside_its_headers", MovieDamage::first_kilobyte, false},
                      // The frames before the cut or the noise play; the movie then counts as ended.
                      MovieCase{"first_half", MovieDamage::first_half, true},
                      MovieCase{"noise_inside", MovieDamage::noise_inside, true}),
    [](const auto& info) { return std::string(info.param.name); });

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

struct StageCase {
    const char* name;
    std::string bytes;
    bool data_error;  // "DATA ERROR !" at the game start
};

class StageFile : public Program, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageFile, AFileThatIsNoStageFilePlaysWithoutNails) {
    const StageCase& c = GetParam();
    replace("data/daidata_01.bdl", c.bytes);
    // With "DATA ERROR !" the message takes flip 259 and play starts a flip later.
    const int play = first_play_flip + (c.data_error ? 1 : 0);
    const std::string input = std::to_string(play) + " key down ESCAPE\n";
    ASSERT_EQ(run("--frames 2000 --shot 259:message.png --dump " + std::to_string(play) + ":play.json", input), 0)
        << read("err.txt");
    EXPECT_EQ(read("err.txt"), "");
    EXPECT_EQ(shows("message.png", 0xFFFFFF, 512 - 8 * 12, 464, 16 * 12, 32), c.data_error);
    int lit = 0;
    for (uint32_t p : pixels("message.png", 0, 0, 1024, 1024)) lit += p != 0;
    EXPECT_EQ(lit > 1024 * 1024 / 2, !c.data_error) << "the message frame is black but for its text";
    const std::string dump = read("play.json");
    EXPECT_EQ(number(dump, "nail_disp_num"), 0);
    for (long long kind : numbers(dump, "nail_kind")) ASSERT_EQ(kind, 0);
    for (long long state : numbers(dump, "ball_state")) ASSERT_EQ(state, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, StageFile,
    ::testing::Values(StageCase{"header_one_short", "ZENTORA-MA 1 1 100 100 1 ", true},
                      StageCase{"random_bytes", random_bytes(4096, 16), true},
                      // The header passes; the first record does not read as numbers, so none is read.
                      StageCase{"header_then_random_bytes", "ZENTORA-MAX Ver 1.1 x" + random_bytes(4096, 17), false}),
    [](const auto& info) { return std::string(info.param.name); });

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
    struct Case {
        int ending;
        int drops;
    };
    for (Case c : {Case{37, 38}, Case{99, 100}, Case{0, 1}}) {
        const long long start = 10000 + ((c.ending - elapsed) % 100 + 100) % 100;
        ASSERT_EQ(run("--clock-start " + std::to_string(start) + " --frames " + std::to_string(first_play_flip) + " " +
                      dump_at),
                  200);
        const std::string dump = read("start.json");
        EXPECT_EQ(number(dump, "dentyu_time") % 100, c.ending);
        EXPECT_EQ(number(dump, "rand_state"), rand_state_after(c.drops)) << "ending " << c.ending;
    }
}

}  // namespace
