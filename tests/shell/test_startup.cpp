// The whole program on the headless host, run through the replay harness in a copy of the program's
// folder: loading lines, the title, play, ESC, the load-error report for every file of the loading
// tables, fatal errors, broken files, a performance's broken movie, faulty scripts, the stage file, the
// start values that the first play frame shows and the random drop at the game start.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/json_value.h"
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

// ---- the start values at the first play frame ------------------------------------------------------------

// The generator's state after n values from the start state 1.
uint32_t rand_state_after(int n) {
    uint32_t s = 1;
    for (int i = 0; i < n; ++i) s = rand_step(s);
    return s;
}

// The headless clock moves 1000/60 ms a flip, counted so that 60 flips make 1000 ms: what flip n adds.
long long flip_step_ms(int n) { return 1000LL * n / 60 - 1000LL * (n - 1) / 60; }

// What a field of the dump holds. A number is every item of an array field past the leading items listed;
// a clock value is the game start's one reading plus an offset.
struct Value {
    enum class Kind { number, clock, same_as, text, handle } kind = Kind::number;
    std::vector<double> head;
    double rest = 0.0;
    long long offset = 0;
    std::string record, field, text;  // same_as: the other field; text: the text
};
Value is(double v) {
    Value x;
    x.rest = v;
    return x;
}
Value items(std::vector<double> head, double rest) {
    Value x = is(rest);
    x.head = std::move(head);
    return x;
}
Value clock_plus(long long offset) {
    Value x;
    x.kind = Value::Kind::clock;
    x.offset = offset;
    return x;
}
Value same_as(const char* record, const char* field) {
    Value x;
    x.kind = Value::Kind::same_as;
    x.record = record;
    x.field = field;
    return x;
}
Value text(std::string t) {
    Value x;
    x.kind = Value::Kind::text;
    x.text = std::move(t);
    return x;
}
Value handle() {
    Value x;
    x.kind = Value::Kind::handle;
    return x;
}

struct StartField {
    const char* record;
    const char* field;
    Value want;
};

struct StartCase {
    const char* name;
    int test_mode;
    bool wrong_header;  // the stage file's first word is no "ZENTORA-MAX": "DATA ERROR !" for 2000 ms first
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

// The kinds of a stage file's records, or none when its header is wrong.
std::vector<double> stage_kinds(const std::string& file) {
    std::stringstream in(file);
    std::string word;
    in >> word;
    std::vector<double> kinds;
    if (word.compare(0, 11, "ZENTORA-MAX") != 0) return kinds;
    in >> word >> word;
    for (float x, y; in >> x >> y;) {
        int kind = 0;
        in >> kind;
        kinds.push_back(kind);
    }
    return kinds;
}

// Every field of the records that the game start writes, as the first play frame's dump shows it. That
// pass runs at the clock of the game start (the headless clock moves only at flips and waits), so no timer
// has run out and every timer still holds the start's reading; what the pass itself writes is said below.
std::vector<StartField> start_values(const StartCase& c, const std::vector<double>& kinds) {
    const bool test = c.test_mode != 0;
    // The bake counts the kind-1 nails; a test build's pass then draws the editor view, whose count adds
    // the invisible and attacker nails and the wing nails of wing step 0.
    int shown = 0;
    for (double k : kinds) shown += k == 1 || (test && (k == 2 || k == 3 || k == 4));
    return {
        {"hassha_state", "hassha_power", is(0)},
        {"hassha_state", "hassha_f", is(1)},
        {"hassha_state", "hassha_time", clock_plus(-1000)},
        {"hassha_state", "auto_kashidama_time", clock_plus(0)},
        {"haraidashi_state", "haraidashi_total", is(0)},
        {"haraidashi_state", "haraidashi_count", is(0)},
        {"haraidashi_state", "haraidashi_x", is(118.0)},
        {"haraidashi_state", "haraidashi_time", clock_plus(0)},
        {"wall_table", "wall_x", items({510, 510, 1030, -6, 510, 510, 990, 1050}, 0)},
        {"wall_table", "wall_y", items({510, 440, 1040, 1040, 140, 914, 80, 520}, 0)},
        {"wall_table", "wall_r", items({511, 330, 300, 300, 90, 45, 200, 130}, 0)},
        {"gate_table", "gate_x1", items({460, 160, 483, 485, 900}, 0)},
        {"gate_table", "gate_y1", items({970, 500, 740, 840, 430}, 0)},
        {"gate_table", "gate_x2", items({560, 220, 537, 535, 970}, 0)},
        {"gate_table", "gate_y2", items({1043, 570, 800, 910, 510}, 0)},
        {"gate_table", "gate_speed", items({0.1, 100.0, 0.03, 100.0, 100.0}, -1.0)},
        {"nail_table", "nail_kind", items(kinds, 0)},
        {"nail_table", "nail_disp_num", is(shown)},
        {"ball_table", "ball_state", is(0)},
        {"ball_table", "ball_bumped", is(0)},
        {"game_settings", "test_mode", is(c.test_mode)},
        {"game_settings", "fullscreen_f", is(0)},
        {"game_settings", "fast_mode", is(0)},
        {"game_settings", "auto_mode", is(0)},
        {"game_settings", "disp_mode", is(test ? 1 : 0)},
        {"game_settings", "disp_page", is(0)},
        {"game_settings", "grid_mode", is(test ? 2 : 0)},
        {"game_settings", "stage_dialog_f", is(0)},
        {"game_settings", "load_error_f", is(0)},
        {"game_settings", "screen_w", is(1024)},
        {"game_settings", "screen_h", is(1024)},
        {"game_settings", "sound_volume", is(178)},
        {"game_settings", "font_big", handle()},
        {"game_settings", "color_white", is(0xFFFFFF)},
        {"panel_state", "setsumei_step", is(test ? 0 : 2)},
        {"panel_state", "rireki_disp_f", is(0)},
        {"panel_state", "round_blink", is(0)},
        {"panel_state", "round_blink_time", clock_plus(0)},
        {"play_counters", "mochidama", is(0)},
        {"play_counters", "toshigaku", is(0)},
        {"play_counters", "kaiten", is(0)},
        {"play_counters", "hatsuatari_kaiten", is(0)},
        {"play_counters", "chusen_total", is(0)},
        {"play_counters", "ooatari_count", is(0)},
        {"play_counters", "tyuatari_count", is(0)},
        {"play_counters", "renchan", is(0)},
        {"rireki_table", "rireki_renchan", is(-1)},
        {"rireki_table", "rireki_hatsuatari", is(0)},
        {"rireki_table", "rireki_toshigaku", is(0)},
        {"rireki_table", "rireki_mochidama", is(0)},
        {"direc_state", "direc_mode", is(0)},
        {"direc_state", "direc_step", is(0)},
        {"direc_state", "atari_result", is(0)},
        {"direc_state", "st_result", is(0)},
        {"direc_state", "migiuchi_flag", is(0)},
        {"direc_state", "round_max", is(0)},
        {"direc_state", "round_num", is(0)},
        {"direc_state", "stmode_count", is(0)},
        {"attacker_state", "attacker_open", is(0)},
        {"attacker_state", "attacker_count", is(0)},
        {"dentyu_state", "dentyu_open", is(0)},
        {"dentyu_state", "dentyu_count", is(0)},
        {"dentyu_state", "dentyu_step", is(0)},
        {"dentyu_state", "dentyu_time", clock_plus(0)},
        {"dentyu_state", "dentyu_step_time", clock_plus(0)},
        {"horyu_queue", "horyu_num1", is(0)},
        {"horyu_queue", "horyu_list", is(0)},
        {"dentyu_queue", "dentyu_num1", is(0)},
        {"dentyu_queue", "dentyu_list", is(0)},
        {"num_reel", "num_mokuhyo", is(7)},
        {"num_reel", "num_now", is(7)},
        {"num_reel", "num_old", is(7)},
        {"num_reel", "num_scroll", is(0)},
        {"num_reel", "num_loop", is(1)},
        {"num_reel", "num_disp_f", is(1)},
        {"num_reel", "num_kaiten_f", is(0)},
        {"num_reel", "num_time", clock_plus(0)},
        {"script_state", "script_shinkou", is(0)},
        {"script_state", "script_sound_f", is(0)},
        {"script_state", "script_type_num", is(6)},  // the loader's input, last the seventh file
        {"pic_layer1", "pic1_disp_f", is(0)},
        {"pic_layer1", "pic1_mode", is(0)},
        {"pic_layer1", "pic1_w", is(0)},
        {"pic_layer1", "pic1_h", is(0)},
        {"pic_layer1", "pic1_x", is(0)},
        {"pic_layer1", "pic1_dir", is(0)},
        {"pic_layer1", "pic1_time", clock_plus(0)},
        {"pic_layer2", "pic2_disp_f", is(0)},
        {"pic_layer2", "pic2_mode", is(0)},
        {"pic_layer2", "pic2_x", is(0)},
        {"pic_layer2", "pic2_time", clock_plus(0)},
        {"movie_layer", "movie_disp_f", is(0)},
        // The loading leaves -1; the pass's LCD (drawn in the play display and on the editor's first page)
        // takes the normal background as a new picture, which also sets back_x 0 and back_dir 1.
        {"ekisyo_back", "back_pic_last", same_as("asset_pic", "pic_ekisyo")},
        {"ekisyo_back", "back_x", is(0)},
        {"ekisyo_back", "back_dir", is(1)},
        {"ekisyo_back", "back_time", clock_plus(0)},
        {"yaku_anime", "yaku_state", is(0)},
        {"yaku_anime", "yaku_x", is(510)},
        {"yaku_anime", "yaku_time", clock_plus(0)},
        // The pass's gimmick step in state 0 writes these idle values (yaku_y's 90 among them).
        {"yaku_anime", "yaku_y", is(90)},
        {"yaku_anime", "yaku_side_x", is(880)},
        {"yaku_anime", "yaku_angle", is(0)},
        {"yaku_anime", "yaku_angle_add", is(0.1)},
        {"yaku_anime", "yaku_speed_y", is(32)},
        {"yaku_anime", "yaku_speed_x", is(32)},
        {"yaku_anime", "yaku_blend1", is(0)},
        {"yaku_anime", "yaku_blend1_add", is(48)},
        {"yaku_anime", "yaku_blend2", is(0)},
        {"bgm_state", "bgm_now", is(-1)},
        {"bgm_state", "bgm_want", is(-1)},
        {"bgm_state", "bgm_round", is(-1)},
        {"input_state", "button_f", is(0)},
        // Start-up locks the keys; the pass, with nothing held, releases them.
        {"input_state", "key_lock", is(0)},
        {"asset_canvas", "board_screen", handle()},
        {"asset_canvas", "board_screen2", handle()},
        // The script loader was last run for the seventh file, in the program's folder.
        {"file_buffers", "file_name", text("data\\st_ooatari.kvq")},
        {"file_buffers", "file_dir", text("")},
    };
}

// The records of the table above whose other fields hold what the stage file and the start-up wrote
// there (the nails' places, the start folder, checked on its own). The other fields of every other record
// of the table hold the 0 of the process's start (no ball, no performance, no picture or movie loaded, no
// mouse or key seen).
const std::set<std::string> records_written_elsewhere = {"nail_table", "file_buffers"};

// Why the value v is not the number want (every item of an array past head), or "".
std::string number_fault(const support::Json& v, const std::vector<double>& head, double rest) {
    auto same = [](double got, double want) {
        // Integers exactly; single-precision fields as the float that the dump's 9 digits read back to.
        return want == static_cast<double>(static_cast<long long>(want))
                   ? got == want
                   : static_cast<float>(got) == static_cast<float>(want);
    };
    auto show = [](double d) {
        std::ostringstream s;
        s << d;
        return s.str();
    };
    if (v.type == support::Json::Type::array) {
        if (v.items.size() < head.size()) return "has " + std::to_string(v.items.size()) + " items";
        for (size_t i = 0; i < v.items.size(); ++i) {
            const double want = i < head.size() ? head[i] : rest;
            if (!v.items[i].is_number() || !same(v.items[i].number, want))
                return "item " + std::to_string(i) + " is " + show(v.items[i].number) + ", not " + show(want);
        }
        return "";
    }
    if (!v.is_number()) return "is no number";
    if (!head.empty()) return "is no array";
    return same(v.number, rest) ? "" : "is " + show(v.number) + ", not " + show(rest);
}

// Why some number inside v is not 0, or "".
std::string nonzero(const support::Json& v) {
    if (v.type == support::Json::Type::array) {
        for (size_t i = 0; i < v.items.size(); ++i)
            if (std::string why = nonzero(v.items[i]); !why.empty()) return "item " + std::to_string(i) + " " + why;
        return "";
    }
    if (v.is_number()) return v.number == 0.0 ? "" : "is " + std::to_string(v.integer());
    return v.type == support::Json::Type::text && v.text.empty() ? "" : "is not 0";
}

class StartValues : public Program, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartValues, TheFirstPlayFrameShowsTheGameStartsValues) {
    const StartCase& c = GetParam();
    if (c.wrong_header) replace("data/daidata_01.bdl", "ZENTORA-MA Ver 1.1 100 100 1 200 200 1 ");
    std::stringstream stage;
    stage << std::ifstream(file("data/daidata_01.bdl"), std::ios::binary).rdbuf();
    const std::vector<double> kinds = stage_kinds(stage.str());
    ASSERT_EQ(kinds.empty(), c.wrong_header) << "the stage file has nails unless its header is wrong";

    // The loading's two flips, then the title's 256 (a test build: its notice's one), then "DATA ERROR !"
    // when the header is wrong; the next flip is the first play frame, the earliest that shows the start.
    const int play = 2 + (c.test_mode == 0 ? 256 : 1) + (c.wrong_header ? 1 : 0) + 1;
    const std::string at = std::to_string(play);
    ASSERT_EQ(run("--test-mode " + std::to_string(c.test_mode) + " --frames " + at + " --dump " + at + ":start.json"),
              200)
        << read("err.txt");
    support::Json dump;
    std::string error;
    ASSERT_TRUE(support::parse_json(read("start.json"), &dump, &error)) << error;

    // The dump is taken after the frame's flip, one flip's step past the game start's clock reading.
    const long long clock = dump["clock"].integer() - flip_step_ms(play);
    EXPECT_EQ(dump["rand_state"].integer(), rand_state_after(static_cast<int>(clock % 100) + 1))
        << "the game start drops (clock mod 100) + 1 random values at clock " << clock;

    std::map<std::string, std::set<std::string>> named;
    for (const StartField& f : start_values(c, kinds)) {
        named[f.record].insert(f.field);
        const support::Json& v = dump[f.record][f.field];
        const std::string where = std::string(f.record) + "." + f.field;
        ASSERT_NE(v.type, support::Json::Type::missing) << where << " is not in the dump";
        const Value& w = f.want;
        switch (w.kind) {
        case Value::Kind::number: EXPECT_EQ(number_fault(v, w.head, w.rest), "") << where; break;
        case Value::Kind::clock:
            EXPECT_EQ(v.integer(), clock + w.offset)
                << where << ": the game start's clock " << clock << " plus " << w.offset << " (the dump's clock "
                << dump["clock"].integer() << ")";
            break;
        case Value::Kind::same_as:
            EXPECT_EQ(v.integer(), dump[w.record][w.field].integer())
                << where << " against " << w.record << "." << w.field;
            break;
        case Value::Kind::text: EXPECT_EQ(v.text, w.text) << where; break;
        case Value::Kind::handle: EXPECT_GT(v.integer(), 0) << where; break;
        }
    }
    EXPECT_NE(dump["asset_canvas"]["board_screen"].integer(), dump["asset_canvas"]["board_screen2"].integer());
    for (const auto& [record, fields] : named) {
        if (records_written_elsewhere.count(record)) continue;
        const support::Json& r = dump[record];
        ASSERT_EQ(r.type, support::Json::Type::object) << record << " is not in the dump";
        for (const auto& [field, v] : r.fields)
            if (!fields.count(field)) {
                EXPECT_EQ(nonzero(v), "") << record << "." << field;
            }
    }
    EXPECT_EQ(dump["file_buffers"]["current_dir"].text, fs::canonical(dir_ / "run").string());
}

INSTANTIATE_TEST_SUITE_P(Builds, StartValues,
                         ::testing::Values(StartCase{"delivered", 0, false}, StartCase{"test_level_1", 1, false},
                                           StartCase{"quick_test_level_2", 2, false},
                                           StartCase{"delivered_after_data_error", 0, true},
                                           StartCase{"test_level_1_after_data_error", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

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
