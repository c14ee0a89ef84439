// The performance interpreter by command family: the block choice over the weights, the least calls of
// every command, the picture layers, sounds, waits, button, reels, gimmick wait and movie, handles that
// stay harmless once stale, and every fatal error a faulty table can raise. The tables are written
// straight into script type 0; each call of the interpreter stands in its own frame (one flip), and
// every background load has ended before the next call.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/input_state.h"
#include "common/messages.h"
#include "common/settings.h"
#include "lcd/gimmick.h"
#include "lcd/lcd_pictures.h"
#include "lcd/reels.h"
#include "lcd/script_parser.h"
#include "lcd/script_run.h"
#include "lcd/script_state.h"
#include "machine/lottery.h"
#include "platform/win32.h"
#include "tests/support/headless_kit.h"
#include "tests/support/mixer_output.h"
#include "tests/support/rand_state.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wav.h"

namespace {

namespace fs = std::filesystem;

// One row of a test block: the command code, its value and its file name. The defaults of 0 and ""
// let a row name only its code, as {code_stopsound} does.
struct Cmd {
    int32_t code;
    int32_t value = 0;
    const char* file = "";
};

// Paths are spelt with backslashes, as the tables hold them. SetUp writes the same files under
// forward-slash names in the scratch folder, and the sizes in these comments come from the
// rectangles saved there.
const char* const picture = "data\\lcd\\pic.bmp";       // 40x30
const char* const picture2 = "data\\lcd\\pic2.bmp";     // 64x20
const char* const short_sound = "data\\se\\short.wav";  // 300 ms
const char* const long_sound = "data\\se\\long.wav";    // 5 s
// A text file under a sound name: it exists, so the load starts, but it is no sound. The death
// test expects code 46 for it on the third call.
const char* const not_a_sound = "data\\se\\text.wav";
const char* const movie = "data\\movie\\clip.ogv";
// Like not_a_sound, this exists but is no movie; PLAY_MOVIE of it ends the run with code 54 on the
// third call.
const char* const not_a_movie = "data\\movie\\text.ogv";

// The generator state whose next get_rand(n) is v.
uint32_t state_for(int32_t n, int32_t v) {
    // Tries each r from 0 to 32767 through state_before and leaves the generator wherever the last
    // try put it, so callers set the returned state themselves. If no r gives v, it returns 0.
    for (int r = 0; r <= 32767; ++r) {
        sys::set_rand_state(state_before(r));
        if (get_rand(n) == v) return state_before(r);
    }
    return 0;
}

// The generator state whose second get_rand(n) is v (the block choice takes the first).
uint32_t state_for_second(int32_t n, int32_t v) { return (state_for(n, v) - 2531011u) * 0xB9B33155u; }

// Each test gets a scratch folder holding two pictures, a short and a long sound, a 2 s sound
// under each name PLAY_RAND draws from, two files that are no media, and the shipped movie when it
// exists. The interpreter's shared records are reset on top of that.
class Interpreter : public support::HeadlessKit {
protected:
    // The kit starts first, since every kit_ call below needs it. InFolder then points relative
    // paths at the scratch folder, which is what lets the death cases' fs::remove("data/bgm/...")
    // reach the test's own songs.
    void SetUp() override {
        support::HeadlessKit::SetUp();
        in_ = std::make_unique<support::InFolder>(dir_.path());
        kit_set_draw_target(kit_back_buffer);
        // Fills a 64x30 box in the colour 200,100,50 (0xC86432). pic.bmp saves its left 40x30 and
        // pic2.bmp its top 64x20, which is how the pictures get their 40x30 and 64x20 sizes.
        kit_draw_box(0, 0, 64, 30, kit_get_color(200, 100, 50), 1);
        dir_.mkdir("data/lcd");
        dir_.mkdir("data/se");
        dir_.mkdir("data/bgm");
        dir_.mkdir("data/movie");
        ASSERT_EQ(kit_save_screen(0, 0, 40, 30, "data/lcd/pic.bmp", 0, 80, 1, -1), 0);
        ASSERT_EQ(kit_save_screen(0, 0, 64, 20, "data/lcd/pic2.bmp", 0, 80, 1, -1), 0);
        ASSERT_TRUE(support::write_wav(dir_ / "data/se/short.wav", 300));
        ASSERT_TRUE(support::write_wav(dir_ / "data/se/long.wav", 5000));
        dir_.write("data/se/text.wav", "not a sound at all");
        dir_.write("data/movie/text.ogv", "not a movie at all");
        for (const char* song : play_rand_files) {
            std::string host = song;
            // The list spells paths with backslashes; the host file is written with slashes. Each
            // song is written as a 2 s WAV under its listed name.
            for (char& c : host) c = c == '\\' ? '/' : c;
            ASSERT_TRUE(support::write_wav(dir_ / host, 2000));
        }
        const fs::path shipped = fs::path(ZENTORA_DIST_DIR) / "data" / "movie" / "st_start.ogv";
        have_movie_ = fs::exists(shipped);
        // Without the shipped movie, clip.ogv never exists, and the tests that play it skip on
        // have_movie_.
        if (have_movie_)
            fs::copy_file(shipped, dir_.path() / "data/movie/clip.ogv", fs::copy_options::overwrite_existing);

        // Only script type 0's tables are cleared, since every block here is written there. Blocks
        // and rows a test does not write keep these zeroes.
        std::memset(&script_data[0], 0, sizeof script_data[0]);
        script_state = {};
        num_reel = {};
        for (int i = 0; i < 3; ++i) {
            // All three reels start at rest, shown, and showing and aiming at 7. This is the 7-7-7
            // the NUM_ON and NUM_ON4 cases count their alignments from.
            num_reel.num_now[i] = num_reel.num_old[i] = num_reel.num_mokuhyo[i] = 7;
            num_reel.num_disp_f[i] = 1;
        }
        pic_layer1 = {};
        pic_layer2 = {};
        movie_layer = {};
        yaku_anime = {};
        input_state = {};
        horyu_queue = {};
    }
    void TearDown() override {
        in_.reset();
        support::HeadlessKit::TearDown();
    }
    // A fresh kit and fresh records for the next case of a table.
    void restart() {
        // Tearing down before setting up gives a new kit, a new scratch folder and reset records
        // for each case of a table-driven test.
        TearDown();
        SetUp();
    }

    // Writes weight and rows into block b of type 0 through the parser's setters, with
    // script_type_num at 0 while they run. Rows past cmds.size() keep what SetUp's memset left.
    static void block(int32_t b, int32_t weight, const std::vector<Cmd>& cmds) {
        script_state.script_type_num = 0;
        set_script_kakuritsu(b, weight);
        for (size_t s = 0; s < cmds.size(); ++s) {
            set_script_command(b, static_cast<int32_t>(s), cmds[s].code);
            set_script_value(b, static_cast<int32_t>(s), cmds[s].value);
            set_script_filename(b, static_cast<int32_t>(s), cmds[s].file);
        }
    }
    // A block of weight 100 and its first step, the choice.
    static void perform(const std::vector<Cmd>& cmds) {
        // With weight 100 as the only weight, every draw picks block 0. The first call is the
        // choice, so afterwards script_shinkou is 2 and script_line is 0.
        block(0, 100, cmds);
        script_state.script_type_num = 0;
        script_state.script_shinkou = 1;
        call();
    }
    // Returns once the loads of the interpreter's four handles have ended (a death test's child has
    // no loader thread, so they must end before it forks).
    static void wait_loads() {
        // Polls each handle at 1 ms steps for at most 5000 tries, roughly 5 s. A handle counts as
        // loading only while kit_is_loading returns 1.
        for (int32_t h :
             {pic_layer1.pic1_handle, pic_layer2.pic2_handle, movie_layer.movie_handle, script_state.script_sound})
            for (int i = 0; i < 5000 && kit_is_loading(h) == 1; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One call in a frame of its own, once every load started before it has ended.
    static void call() {
        // Waiting before the flip means the call always sees every load started by earlier calls
        // as ended, so call counts do not depend on the loader thread's timing.
        wait_loads();
        kit_flip_screen();
        script_run();
    }
    // Calls until script_line passes line (or the block ends); the calls made.
    static int until_line_after(int32_t line, const std::function<void()>& between = {}, int limit = 5000) {
        int calls = 0;
        // The limit of 5000 calls ends a wait that never finishes. The returned count then shows
        // the failure instead of hanging the test.
        while (script_state.script_shinkou != 0 && script_state.script_line <= line && calls < limit) {
            call();
            ++calls;
            // between runs after each call. Tests use it to press the button or rest the gimmick
            // once the interpreter has entered a given wait state.
            if (between) between();
        }
        return calls;
    }
    static int until_end(int limit = 5000) {
        int calls = 0;
        // Counts calls until script_shinkou returns to 0, which is the end of the block.
        while (script_state.script_shinkou != 0 && calls < limit) {
            call();
            ++calls;
        }
        return calls;
    }

    support::ScratchDir dir_{"script_run"};
    std::unique_ptr<support::InFolder> in_;
    bool have_movie_ = false;
};

// Gives the call by which the k-th alignment has happened: 24 for k=1, then 25 more for each later
// one. For example, k=19 gives 24 + 25 x 18 = 474, and k=28 gives 699.
int alignment_call(int k) { return 24 + 25 * (k - 1); }

// The test sounds' peak level (write_wav's amplitude 3000 of 32768), and the factor of the game's
// volume 178: 50 x log10(178/255) dB.
constexpr float wav_peak = 3000.0f / 32768.0f, volume_178 = 0.4071f;

// The highest level in the mixer's next 10 ms of output.
float mixed_peak() { return support::peak(support::mixer_output(480)); }

TEST_F(Interpreter, BlocksAreChosenByCumulativeWeightsFromOneDraw) {
    struct Case {
        std::vector<int32_t> weights;
        int32_t r;  // 1 + get_rand(99)
        int32_t block;
    };
    // Each r is checked against the running sum of the weights. With {30, 70}, r=30 reaches 30 and
    // picks block 0, while r=31 passes it and picks block 1. With {20, 30, 50}, r=50 meets the sum
    // 20+30 and picks block 1, and r=51 picks block 2.
    const Case cases[] = {
        {{30, 70}, 30, 0}, {{30, 70}, 31, 1}, {{30, 70}, 1, 0},      {{30, 70}, 100, 1},
        {{100}, 1, 0},     {{100}, 100, 0},   {{20, 30, 50}, 50, 1}, {{20, 30, 50}, 51, 2},
    };
    for (const Case& c : cases) {
        std::memset(&script_data[0], 0, sizeof script_data[0]);
        for (size_t b = 0; b < c.weights.size(); ++b) block(static_cast<int32_t>(b), c.weights[b], {});
        // r runs from 1 to 100 as 1 + get_rand(99), so the wanted draw is r-1.
        const uint32_t s = state_for(99, c.r - 1);
        sys::set_rand_state(s);
        script_state.script_shinkou = 1;
        // A leftover line of 9 shows that the choice itself resets script_line to 0.
        script_state.script_line = 9;
        script_run();
        EXPECT_EQ(script_state.script_blocknum, c.block) << "r " << c.r;
        EXPECT_EQ(script_state.script_shinkou, 2);
        EXPECT_EQ(script_state.script_line, 0);
        // The generator must have moved exactly one step from s, so the choice uses a single draw
        // whatever the number of blocks.
        EXPECT_EQ(sys::rand_state(), rand_step(s)) << "one draw";
    }
}

TEST_F(Interpreter, AnEmptyBlockLastsThreeCallsAndEndsWithTheLayersHidden) {
    // Every layer and the sound flag start raised, so the test can see the end of the block
    // lowering them.
    pic_layer1.pic1_disp_f = pic_layer2.pic2_disp_f = movie_layer.movie_disp_f = 1;
    script_state.script_sound_f = 1;
    perform({});
    // perform made the choice call, and these 2 more make the 3 calls in the name: fetching the
    // end, then finishing.
    EXPECT_EQ(until_end(), 2);
    EXPECT_EQ(pic_layer1.pic1_disp_f, 0);
    EXPECT_EQ(pic_layer2.pic2_disp_f, 0);
    EXPECT_EQ(movie_layer.movie_disp_f, 0);
    EXPECT_EQ(script_state.script_sound_f, 0);
}

TEST_F(Interpreter, EachCommandTakesItsLeastCallsWhenEveryWaitIsMetAtOnce) {
    struct Case {
        const char* what;
        Cmd cmd;
        int calls;
        std::function<void()> between;
    };
    auto button_in_wait = [] {
        if (script_state.script_shinkou == 53) input_state.button_f = 1;
    };
    auto gimmick_runs_then_rests = [] {
        if (script_state.script_shinkou == 42) yaku_anime.yaku_state = 0;
    };
    // Commands with no load finish in 2 calls (fetch, then done). Loaded ones take 3 because the
    // load ends between calls. Reel and zoom commands add one call per animation step, using the
    // counts given in each name.
    const std::vector<Case> cases = {
        {"DISPPIC1", {code_disppic1, 0, picture}, 3, {}},
        {"PLAYSOUND", {code_playsound, 0, short_sound}, 3, {}},
        {"WAIT 1", {code_wait, 1}, 3, {}},
        {"STOPSOUND", {code_stopsound}, 2, {}},
        {"WAITSOUND with nothing playing", {code_waitsound}, 2, {}},
        {"NUM_OFF: 24 calls of rolling", {code_num_off}, 2 + 24, {}},
        {"NUM_TURN_OFF: 20 zoom steps", {code_num_turn_off}, 2 + 20, {}},
        {"NUM_TURN_ON", {code_num_turn_on, 1}, 2 + 20, {}},
        {"NUM_DISP_OFF", {code_num_disp_off}, 2, {}},
        {"NUM_ON 2 from 7-7-7: alignments 10, 19, 28", {code_num_on, 2}, 2 + alignment_call(28), {}},
        {"DISP_OFF1", {code_disp_off1}, 2, {}},
        {"NUM_ON2 2", {code_num_on2, 2}, 2 + alignment_call(28), {}},
        {"NUM_ON3 2: one call after the right stops", {code_num_on3, 2}, 2 + alignment_call(19) + 1, {}},
        {"NUM_DISP_ON", {code_num_disp_on}, 2, {}},
        {"NUM_ON4 on 7-7-7: alignments 1, 10, 19", {code_num_on4}, 2 + alignment_call(19), {}},
        {"PLAY_RAND", {code_play_rand}, 3, {}},
        {"NUM_TURN_ON2", {code_num_turn_on2, 0}, 2 + 20, {}},
        {"YAKU_ON", {code_yaku_on}, 2, {}},
        {"NUM_TURN_ON3", {code_num_turn_on3}, 2 + 20, {}},
        {"STOP_MOVIE", {code_stop_movie}, 2, {}},
        {"DISPPIC2", {code_disppic2, 0, picture}, 3, {}},
        {"WAITBUTTON pressed in the wait", {code_waitbutton, 3000}, 3, button_in_wait},
        {"DISP_OFF2", {code_disp_off2}, 2, {}},
        {"WAITYAKU with the gimmick running", {code_waityaku}, 3, gimmick_runs_then_rests},
    };
    for (const Case& c : cases) {
        restart();
        // A running gimmick state of 4 makes WAITYAKU really wait. The lambda then rests it once
        // the interpreter is in its wait state, 42.
        if (c.cmd.code == code_waityaku) yaku_anime.yaku_state = 4;
        perform({c.cmd});
        EXPECT_EQ(until_line_after(0, c.between), c.calls) << c.what;
        EXPECT_EQ(script_state.script_shinkou, 2) << c.what;
    }
    // The skip comes after the loop so every other command has been checked when the movie is
    // absent.
    if (!have_movie_) GTEST_SKIP() << "PLAY_MOVIE needs the program folder's generated movie";
    perform({{code_play_movie, 0, movie}});
    EXPECT_EQ(until_line_after(0), 3) << "PLAY_MOVIE";
}

TEST_F(Interpreter, PictureLayersShowOnceLoadedAndKeepTheirPictureAfterTheBlock) {
    // A scroll of 55 and a direction of -1 are set so the test can see showing a picture reset
    // them to 0 and 1.
    pic_layer1.pic1_x = 55;
    pic_layer1.pic1_dir = -1;
    pic_layer2.pic2_x = 77;
    pic_layer2.pic2_dir = -1;
    perform({{code_disppic1, 3, picture}, {code_disppic1, 0, picture2}, {code_disppic2, 5, picture2}});
    call();  // fetch
    call();  // the load starts
    EXPECT_EQ(pic_layer1.pic1_disp_f, 0) << "shown only once loaded";
    call();
    EXPECT_EQ(pic_layer1.pic1_disp_f, 1);
    EXPECT_EQ(pic_layer1.pic1_mode, 3);
    EXPECT_EQ(pic_layer1.pic1_x, 0);
    EXPECT_EQ(pic_layer1.pic1_dir, 1);
    // The headless kit's clock moves with flips, so the call that shows the picture and this check
    // read the same time.
    EXPECT_EQ(pic_layer1.pic1_time, timeGetTime()) << "the clock of the call that shows it";
    EXPECT_EQ(pic_layer1.pic1_w, 40);
    EXPECT_EQ(pic_layer1.pic1_h, 30);
    const int32_t first = pic_layer1.pic1_handle;

    pic_layer1.pic1_x = 9;
    call();  // fetch of the second DISPPIC1
    call();  // its load: the first picture is gone, the layer stays flagged with the loading handle
    EXPECT_EQ(kit_get_picture_size(first, nullptr, nullptr), -1) << "the old picture was deleted";
    EXPECT_NE(pic_layer1.pic1_handle, first);
    EXPECT_EQ(pic_layer1.pic1_disp_f, 1);
    // The new picture is not shown yet, so the layer keeps its old scroll value until the call
    // where the new one shows.
    EXPECT_EQ(pic_layer1.pic1_x, 9) << "the old scroll stays until the new picture shows";
    call();
    EXPECT_EQ(pic_layer1.pic1_w, 64);
    EXPECT_EQ(pic_layer1.pic1_mode, 0);
    EXPECT_EQ(pic_layer1.pic1_x, 0);

    // DISPPIC2 takes the same 3 calls as DISPPIC1: fetch, load start, show.
    EXPECT_EQ(until_line_after(2), 3);
    EXPECT_EQ(pic_layer2.pic2_disp_f, 1);
    EXPECT_EQ(pic_layer2.pic2_mode, 5);
    EXPECT_EQ(pic_layer2.pic2_x, 0);
    EXPECT_EQ(pic_layer2.pic2_dir, 1);
    EXPECT_EQ(pic_layer2.pic2_time, timeGetTime()) << "the clock of the call that shows it";
    EXPECT_EQ(pic_layer2.pic2_w, 64);
    EXPECT_EQ(pic_layer2.pic2_h, 20);
    EXPECT_EQ(until_end(), 2);
    EXPECT_EQ(pic_layer1.pic1_disp_f, 0);
    EXPECT_EQ(pic_layer2.pic2_disp_f, 0);
    // A size query returning 0 means the handle still holds a picture. The end of the block only
    // hides the layers.
    EXPECT_EQ(kit_get_picture_size(pic_layer1.pic1_handle, nullptr, nullptr), 0) << "hidden, not deleted";
    EXPECT_EQ(kit_get_picture_size(pic_layer2.pic2_handle, nullptr, nullptr), 0);
}

TEST_F(Interpreter, ScriptSoundsReplaceOneAnotherAndKeepTheMusicOffUntilTheEnd) {
    perform({{code_playsound, 0, long_sound},
             {code_playsound, 0, short_sound},
             {code_waitsound},
             {code_stopsound},
             {code_waitsound},
             {code_playsound, 0, long_sound}});
    until_line_after(0);
    const int32_t first = script_state.script_sound;
    EXPECT_EQ(kit_is_sound_playing(first), 1);
    EXPECT_EQ(script_state.script_sound_f, 1);
    // 3000/32768 is about 0.0916, and times 0.4071 that is about 0.0373. That is the peak expected
    // at the game's volume, within 0.001.
    EXPECT_NEAR(mixed_peak(), volume_178 * wav_peak, 0.001f) << "played at the game's volume";
    call();
    call();  // the second PLAYSOUND's load: the first sound stopped and deleted
    EXPECT_EQ(kit_is_sound_playing(first), -1);
    call();
    EXPECT_EQ(kit_is_sound_playing(script_state.script_sound), 1);
    const int waited = until_line_after(2);
    // At 60 calls a second, the 300 ms sound lasts 300 x 60 / 1000 = 18 calls. Up to 4 more are
    // allowed for the fetch and the final check.
    EXPECT_GE(waited, 300 * 60 / 1000) << "WAITSOUND waits while the 300 ms sound plays";
    EXPECT_LE(waited, 300 * 60 / 1000 + 4);
    EXPECT_EQ(until_line_after(3), 2) << "STOPSOUND";
    EXPECT_EQ(until_line_after(4), 2) << "WAITSOUND after STOPSOUND";
    until_end();
    EXPECT_EQ(script_state.script_sound_f, 0) << "off at the end while the last sound still plays";
    EXPECT_EQ(kit_is_sound_playing(script_state.script_sound), 1) << "the end stops nothing";

    restart();
    // A block of only STOPSOUND still raises script_sound_f once it runs.
    perform({{code_stopsound}});
    call();
    call();
    EXPECT_EQ(script_state.script_sound_f, 1) << "STOPSOUND is a sound command too";
}

TEST_F(Interpreter, PlayRandPlaysTheSongItDrawsAndStopsAtTheMissingOne) {
    perform({{code_playsound, 0, long_sound}, {code_play_rand}});
    until_line_after(0);
    const int32_t first = script_state.script_sound;
    ASSERT_EQ(kit_is_sound_playing(first), 1);
    call();  // fetch
    // The state is set after the fetch, so the draw that picks the song is the next one, and 0
    // picks the first song in the list.
    sys::set_rand_state(state_for(2, 0));
    call();  // the song's load
    EXPECT_EQ(kit_is_sound_playing(first), -1) << "the sound that played was stopped and deleted";
    call();
    EXPECT_EQ(kit_is_sound_playing(script_state.script_sound), 1);
    EXPECT_NEAR(mixed_peak(), volume_178 * wav_peak, 0.001f) << "played at the game's volume";

    restart();
    // Removes the song drawn by 1. Draws 0 and 2 must still play, and a draw of 1 must end the run
    // with code 49.
    fs::remove(dir_.path() / "data/bgm/bgm_velmora_acoustic04.mp3");
    for (int32_t k : {0, 2}) {
        // Each loop rewrites block 0 and makes its choice call, so no restart is needed between
        // the two draws. The song is stopped so the next pass starts from silence.
        perform({{code_play_rand}});
        call();
        sys::set_rand_state(state_for(2, k));
        EXPECT_EQ(until_line_after(0), 2) << k;
        EXPECT_EQ(kit_is_sound_playing(script_state.script_sound), 1) << k;
        EXPECT_EQ(script_state.script_sound_f, 1);
        kit_stop_sound(script_state.script_sound);
    }
    perform({{code_play_rand}});
    call();
    sys::set_rand_state(state_for(2, 1));
    // EXPECT_EXIT forks a child that has no loader thread, so every load must have ended before
    // it.
    wait_loads();
    EXPECT_EXIT(call(), ::testing::ExitedWithCode(49), "");
}

TEST_F(Interpreter, WaitsEndOnTheClockOrTheButtonAndAtOnceInFastMode) {
    perform({{code_wait, 5000}});
    call();
    call();
    const uint32_t started = script_state.script_time;
    EXPECT_EQ(started, timeGetTime());
    int calls = 0;
    while (script_state.script_line == 0) {
        ASSERT_LT(timeGetTime() - started, 5000u) << "still waiting at 5000 ms";
        call();
        ++calls;
    }
    EXPECT_GE(timeGetTime() - started, 5000u);
    // 300 calls for 5000 ms is one sixtieth of a second per flip. The asserts before and after pin
    // the wait to end at the first call at or past 5000 ms.
    EXPECT_EQ(calls, 300);

    struct Case {
        const char* what;
        int press_before, press_at_call;  // 0: no press
        int32_t fast;
        int calls;
    };
    // The counts are calls after the one that starts the wait. 180 calls is 3000 ms at 60 a
    // second, and a press seen at call 10 ends the wait in call 11.
    const Case cases[] = {
        {"a press in the wait completes it in the next call", 0, 10, 0, 11},
        {"a press before the command does not count", 1, 0, 0, 180},
        {"no press: 3000 ms", 0, 0, 0, 180},
        {"fast mode: at the first check", 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        restart();
        game_settings.fast_mode = c.fast;
        perform({{code_waitbutton, 3000}});
        call();
        input_state.button_f = c.press_before;
        call();
        // The call that starts the wait clears button_f, so a press made before WAITBUTTON never
        // ends it.
        EXPECT_EQ(input_state.button_f, 0) << c.what;
        int n = 0;
        while (script_state.script_line == 0 && n < 1000) {
            call();
            ++n;
            if (n == c.press_at_call) input_state.button_f = 1;
        }
        EXPECT_EQ(n, c.calls) << c.what;
    }
    restart();
    game_settings.fast_mode = 1;
    perform({{code_wait, 100000}});
    // Fast mode skips even a 100000 ms WAIT, which finishes in the least 3 calls.
    EXPECT_EQ(until_line_after(0), 3) << "WAIT in fast mode";
}

TEST_F(Interpreter, ReelCommandsSetTheirFlagsAndTargetsAndHideTheReelsWhenTheyLeave) {
    struct Case {
        const char* what;
        Cmd cmd;
        reel::mode mode_after;
        int32_t shown_at_start[3];  // right, middle, left, once the command has set the reels up
        int32_t shown[3];           // after the command
        int32_t spinning[3];
    };
    const Case cases[] = {
        {"NUM_ON2: left, then right, then middle shown",
         {code_num_on2, 1},
         reel::at_rest,
         {0, 0, 1},
         {1, 1, 1},
         {0, 0, 0}},
        {"NUM_ON3: the middle stays hidden",
         {code_num_on3, 3},
         reel::left_right_stopped,
         {0, 0, 1},
         {1, 0, 1},
         {0, 1, 0}},
        {"NUM_OFF: hidden at the end", {code_num_off}, reel::rolled_away, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}},
        {"NUM_TURN_OFF: hidden at the end", {code_num_turn_off}, reel::shrunk, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
        {"NUM_TURN_ON2: the middle hidden", {code_num_turn_on2, 1}, reel::grown, {1, 0, 1}, {1, 0, 1}, {1, 1, 1}},
        {"NUM_DISP_OFF", {code_num_disp_off}, reel::at_rest, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"NUM_DISP_ON", {code_num_disp_on}, reel::at_rest, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        restart();
        for (int i = 0; i < 3; ++i) {
            // The targets left at 7 by SetUp differ from every digit here, so a reel showing 7 can
            // only mean the command brought its target into view.
            num_reel.num_now[i] = 2 + i;  // digits in view: right 2, middle 3, left 4
            num_reel.num_old[i] = 5;      // an outgoing digit that is no target
            // Only the middle reel starts shown, so each command's effect on every reel's display
            // flag can be seen.
            num_reel.num_disp_f[i] = i == reel::middle ? 1 : 0;
        }
        perform({c.cmd});
        call();  // fetch
        call();  // the set-up
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(num_reel.num_disp_f[i], c.shown_at_start[i]) << c.what << ": at its start, reel " << i;
        until_line_after(0);
        EXPECT_EQ(num_reel.num_mode, c.mode_after) << c.what;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(num_reel.num_disp_f[i], c.shown[i]) << c.what << " reel " << i;
            EXPECT_EQ(num_reel.num_kaiten_f[i], c.spinning[i]) << c.what << " reel " << i;
        }
        const int32_t* t = num_reel.num_mokuhyo;
        if (c.cmd.code == code_num_on2 || c.cmd.code == code_num_turn_on2) {
            // The flags of rule 1 aim all three reels at one digit other than 7. Rule 3 aims the
            // outer reels alike and the middle at another digit.
            EXPECT_TRUE(t[0] == t[1] && t[1] == t[2] && t[0] != 7) << c.what << ": rule 1";
        }
        if (c.cmd.code == code_num_on3) {
            EXPECT_TRUE(t[0] == t[2] && t[1] != t[0]) << c.what << ": rule 3";
        }
        if (c.cmd.code == code_num_turn_off) {
            EXPECT_TRUE(t[0] == 2 && t[1] == 3 && t[2] == 4) << c.what << ": the targets are the digits in view";
        }
        if (c.cmd.code == code_num_off || c.cmd.code == code_num_disp_on) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(num_reel.num_now[i], 7) << c.what << ": the targets come into view";
                EXPECT_EQ(num_reel.num_old[i], 7) << c.what;
            }
        }
    }
}

TEST_F(Interpreter, WaitYakuWaitsForTheGimmickToRunAndRestAndDoesNotHoldTheGameWhenItNeverStarts) {
    perform({{code_yaku_on}, {code_waityaku}});
    until_line_after(0);
    EXPECT_EQ(yaku_anime.yaku_state, 1);
    call();  // fetch
    call();  // sees it running
    EXPECT_EQ(script_state.script_shinkou, 42);
    // Any non-zero state holds the wait; 7 stands for a running gimmick here, and 50 calls later
    // the line has not moved.
    yaku_anime.yaku_state = 7;
    for (int i = 0; i < 50; ++i) call();
    EXPECT_EQ(script_state.script_line, 1) << "waits while the gimmick runs";
    yaku_anime.yaku_state = 0;
    call();
    EXPECT_EQ(script_state.script_line, 2);

    restart();
    perform({{code_waityaku}});
    // With the gimmick at rest when the wait starts, WAITYAKU finishes in the least 2 calls
    // instead of waiting for a run that never comes.
    EXPECT_EQ(until_line_after(0), 2) << "a gimmick at rest when the wait begins: no wait";
}

TEST_F(Interpreter, AMovieShowsOnceLoadedAndIsDeletedOnlyByTheNextMovieCommand) {
    if (!have_movie_) GTEST_SKIP() << "needs the program folder's generated movie";
    perform({{code_play_movie, 0, movie}, {code_play_movie, 0, movie}});
    until_line_after(0);
    const int32_t first = movie_layer.movie_handle;
    EXPECT_EQ(movie_layer.movie_disp_f, 1);
    EXPECT_GT(movie_layer.movie_w, 0);
    EXPECT_GT(movie_layer.movie_h, 0);
    until_end();
    // The first movie's handle is deleted only when the second PLAY_MOVIE loads, not when the
    // first block ends.
    EXPECT_EQ(kit_get_picture_size(first, nullptr, nullptr), -1) << "the second load deleted the first";
    EXPECT_EQ(movie_layer.movie_disp_f, 0) << "hidden at the end";
    EXPECT_EQ(kit_get_picture_size(movie_layer.movie_handle, nullptr, nullptr), 0) << "but not deleted";

    // This block follows the last one without a restart. The first STOP_MOVIE deletes the live
    // movie and the second deletes its now stale handle again.
    perform({{code_stop_movie}, {code_stop_movie}, {code_play_movie, 0, movie}});
    EXPECT_EQ(until_line_after(0), 2);
    EXPECT_EQ(kit_get_picture_size(movie_layer.movie_handle, nullptr, nullptr), -1);
    // Two STOP_MOVIE rows take 2 calls each and PLAY_MOVIE takes 3, and the second deletion of a
    // stale handle fails nothing.
    EXPECT_EQ(until_end(), 2 + 3 + 2) << "a stale handle deleted again, then a new movie";
    EXPECT_EQ(kit_get_picture_size(movie_layer.movie_handle, nullptr, nullptr), 0);
}

TEST_F(Interpreter, StaleHandlesAreHarmlessToEveryLiveOne) {
    // Repeats every stop on handles that are already gone and reloads layer 1 twice. Then the test
    // checks that layer 2's picture, and layer 1's last one, still exist.
    perform({{code_disppic2, 0, picture2},
             {code_playsound, 0, short_sound},
             {code_stopsound},
             {code_stopsound},
             {code_waitsound},
             {code_stop_movie},
             {code_stop_movie},
             {code_disppic1, 0, picture},
             {code_disppic1, 0, picture},
             {code_disppic1, 0, picture}});
    until_end();
    EXPECT_EQ(kit_get_picture_size(pic_layer2.pic2_handle, nullptr, nullptr), 0) << "layer 2's picture lives";
    EXPECT_EQ(kit_get_picture_size(pic_layer1.pic1_handle, nullptr, nullptr), 0);
    EXPECT_EQ(kit_is_sound_playing(script_state.script_sound), -1) << "the stopped sound stays deleted";

    // The stale sound handle deleted again after a picture was loaded must not take the picture along.
    restart();
    perform({{code_playsound, 0, short_sound}, {code_stopsound}, {code_disppic1, 0, picture}, {code_stopsound}});
    until_line_after(3);
    ASSERT_EQ(script_state.script_shinkou, 2);
    EXPECT_EQ(pic_layer1.pic1_disp_f, 1);
    // The screen is cleared to black, so the colour 0xC86432 (200,100,50 from SetUp) at this point
    // can only come from layer 1's picture.
    kit_set_background_color(0, 0, 0);
    kit_clear_screen();
    draw_pic1();
    present();
    EXPECT_EQ(frame_pixel(510, 440), 0xC86432u) << "the picture no longer draws";
}

using InterpreterDeathTest = Interpreter;

TEST_F(InterpreterDeathTest, AFaultyTableOrStateEndsTheRunWithItsCode) {
    // 42, 44, 47, 52 and 55 (switching background loading on) cannot fail on this kit.
    struct Fatal {
        const char* what;
        std::vector<Cmd> cmds;
        std::function<void()> before;  // after the tables are written, before the first call
        int fine_calls;                // calls before the one that fails; the first is the block choice
        int code;
    };
    // fine_calls counts the calls that must still succeed. 0 fails at the choice, 1 at fetching
    // the command, 2 when a load starts, and 3 when a started load is found to have failed.
    const std::vector<Fatal> cases = {
        {"a block of weight 0 met before r is used up",
         {},
         [] {
             set_script_kakuritsu(0, 30);
             set_script_kakuritsu(1, 0);
             set_script_kakuritsu(2, 70);
             // Block 0's weight of 30 is passed, since r is 41 (1 + 40). The sum then stays at 30
             // when block 1's weight of 0 is met, which gives code 40.
             sys::set_rand_state(state_for(99, 40));
         },
         0,
         40},
        {"an unknown command code", {{26}}, {}, 1, 41},
        {"a negative command code", {{-1}}, {}, 1, 41},
        {"DISPPIC1 of a missing picture", {{code_disppic1, 0, "data\\lcd\\gone.png"}}, {}, 2, 43},
        {"PLAYSOUND of a missing sound", {{code_playsound, 0, "data\\se\\gone.wav"}}, {}, 2, 45},
        {"PLAYSOUND of a file that is no sound", {{code_playsound, 0, not_a_sound}}, {}, 3, 46},
        {"PLAY_RAND drawing its missing first song",
         {{code_play_rand}},
         [] {
             fs::remove("data/bgm/bgm_velmora_acoustic01b.mp3");
             // before runs ahead of the choice, so the song's draw is the run's second, which is
             // why state_for_second is used. Each missing song has its own code: 48 for the first,
             // 49 for the second, 50 for the third.
             sys::set_rand_state(state_for_second(2, 0));
         },
         2,
         48},
        {"PLAY_RAND drawing its missing third song",
         {{code_play_rand}},
         [] {
             fs::remove("data/bgm/bgm_velmora_acoustic07.mp3");
             sys::set_rand_state(state_for_second(2, 2));
         },
         2,
         50},
        {"PLAY_RAND drawing a song that is no sound",
         {{code_play_rand}},
         [] {
             // Overwrites the second song with text. Its load starts, and fails on the third call
             // with 51.
             std::ofstream("data/bgm/bgm_velmora_acoustic04.mp3", std::ios::trunc) << "no song";
             sys::set_rand_state(state_for_second(2, 1));
         },
         3,
         51},
        {"PLAY_MOVIE of a missing movie", {{code_play_movie, 0, "data\\movie\\gone.ogv"}}, {}, 2, 53},
        {"PLAY_MOVIE of a file that is no movie", {{code_play_movie, 0, not_a_movie}}, {}, 3, 54},
        {"PLAY_MOVIE of a still picture", {{code_play_movie, 0, picture}}, {}, 3, 54},
        {"DISPPIC2 of a missing picture", {{code_disppic2, 0, "data\\lcd\\gone.bmp"}}, {}, 2, 56},
        {"state 3", {}, [] { script_state.script_shinkou = 3; }, 0, 57},
        {"state 22", {}, [] { script_state.script_shinkou = 22; }, 0, 57},
        {"state 101", {}, [] { script_state.script_shinkou = 101; }, 0, 57},
        {"state 0", {}, [] { script_state.script_shinkou = 0; }, 0, 57},
        {"script type 7", {}, [] { script_state.script_type_num = 7; }, 0, 78},
    };
    for (const Fatal& f : cases) {
        restart();
        // The block is written before before() runs, so a case can overwrite its weights or state
        // on top of it.
        block(0, 100, f.cmds);
        script_state.script_type_num = 0;
        script_state.script_shinkou = 1;
        if (f.before) f.before();
        for (int i = 0; i < f.fine_calls; ++i) call();
        // The child EXPECT_EXIT forks has no loader thread, so loads started by the fine calls
        // must end first.
        wait_loads();
        EXPECT_EXIT(call(), ::testing::ExitedWithCode(f.code), "") << f.what;
    }
}

}  // namespace
