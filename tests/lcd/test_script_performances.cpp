// The seven shipped scripts performed by the real interpreter in the program's folder, every block
// from many generator states and reel positions, at 60 frames a second with the gimmick stepped as the
// frame loop steps it: each block ends, its length suits what it performs (miss 5-8 s, reach 10-20 s,
// win 15-30 s), and the reels come to rest on what the result is: 7-7-7 for a big win, three equal
// digits other than 7 for a medium win, never three equal digits for a miss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "common/messages.h"
#include "common/settings.h"
#include "lcd/gimmick.h"
#include "lcd/reels.h"
#include "lcd/script_parser.h"
#include "lcd/script_run.h"
#include "lcd/script_state.h"
#include "machine/lottery.h"
#include "platform/kit.h"
#include "tests/support/headless_kit.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int frames_a_second = 60;

enum class Result { miss, medium, big, none };
constexpr Result result_of[7] = {Result::miss, Result::medium, Result::big, Result::miss,
                                 Result::none, Result::medium, Result::big};

// A miss block that plays a near miss (rule 3) is a reach.
bool is_reach(const script_data_t& t, int32_t b) {
    for (int32_t s = 0; t.command[b][s] != code_end; ++s)
        if (t.value[b][s] == 3 &&
            (t.command[b][s] == code_num_on3 || t.command[b][s] == code_num_turn_on2 ||
             t.command[b][s] == code_num_on || t.command[b][s] == code_num_on2 || t.command[b][s] == code_num_turn_on))
            return true;
    return false;
}

class ShippedPerformances : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path dist = ZENTORA_DIST_DIR;
        if (!fs::exists(dist / "data" / "se" / "fanfare.mp3") || !fs::exists(dist / "data" / "movie" / "win_big.ogv"))
            GTEST_SKIP() << "the program folder lacks its generated files";
        ASSERT_TRUE(support::start_headless_kit(300000));
        headless::set_loads_end_by_flip(true);
        headless::set_rendering(false);
        in_ = std::make_unique<support::InFolder>(dist);
        for (int32_t t = 0; t < script_type_count; ++t) {
            script_state.script_type_num = t;
            ASSERT_EQ(script_load(), 0) << t;
        }
    }
    void TearDown() override {
        in_.reset();
        kit_shutdown();
    }

    // Performs block b of type t from the reels at rest on `digits` (right, middle, left); the frames
    // from the one that starts it to the one that sees it end, the block choice's included.
    static int perform(int32_t t, int32_t b, const int32_t (&digits)[3]) {
        num_reel.num_mode = reel::at_rest;
        for (int i = 0; i < 3; ++i) {
            num_reel.num_now[i] = num_reel.num_old[i] = num_reel.num_mokuhyo[i] = digits[i];
            num_reel.num_scroll[i] = 0;
            num_reel.num_disp_f[i] = 1;
            num_reel.num_kaiten_f[i] = 0;
        }
        yaku_anime.yaku_state = 0;
        script_state.script_type_num = t;
        script_state.script_blocknum = b;
        script_state.script_line = 0;
        script_state.script_shinkou = 2;  // the block is chosen; its first command is next
        int frames = 1;
        const int limit = 120 * frames_a_second;
        while (script_state.script_shinkou != 0 && frames < limit) {
            kit_flip_screen();
            script_run();
            yaku_update();
            ++frames;
        }
        kit_stop_sound(script_state.script_sound);
        return frames;
    }

    std::unique_ptr<support::InFolder> in_;
};

TEST_F(ShippedPerformances, EndInALengthThatSuitsThemOnTheReelsTheirResultShows) {
    horyu_queue.horyu_num2 = 1;
    game_settings.fast_mode = 0;
    constexpr int samples = 8;
    for (int32_t t = 0; t < script_type_count; ++t) {
        const script_data_t& table = script_data[t];
        for (int32_t b = 0; b < script_block_max && table.kakuritsu[b] != 0; ++b) {
            const bool reach = is_reach(table, b);
            const Result result = result_of[t];
            double lo = result == Result::big || result == Result::medium ? 15 : reach ? 10 : 5;
            double hi = result == Result::big || result == Result::medium ? 30 : reach ? 20 : 8;
            if (result == Result::none) lo = 4, hi = 10;  // the ST start: no result
            int shortest = 1 << 30, longest = 0;
            double total = 0;
            for (int n = 0; n < samples; ++n) {
                sys::set_rand_state(0x9E3779B9u * static_cast<uint32_t>(n + 1) + static_cast<uint32_t>(t * 101 + b));
                const int32_t digits[3] = {1 + n % 9, 1 + (n * 4 + 2) % 9, 1 + (n * 7 + 5) % 9};
                const int frames = perform(t, b, digits);
                shortest = std::min(shortest, frames);
                longest = std::max(longest, frames);
                total += frames;
                const std::string where =
                    "type " + std::to_string(t) + " block " + std::to_string(b) + " sample " + std::to_string(n);
                ASSERT_EQ(script_state.script_shinkou, 0) << where << ": never ended";
                const int32_t* now = num_reel.num_now;
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(num_reel.num_disp_f[i], 1) << where << ": the reels are left shown";
                    EXPECT_EQ(now[i], num_reel.num_mokuhyo[i]) << where << ": at rest on the targets";
                }
                const bool triple = now[0] == now[1] && now[1] == now[2];
                const bool shows_result = result == Result::big      ? triple && now[0] == 7
                                          : result == Result::medium ? triple && now[0] != 7
                                          : result == Result::miss   ? !triple
                                                                     : true;
                EXPECT_TRUE(shows_result) << where << ": " << now[2] << now[1] << now[0];
            }
            const double mean = total / samples / frames_a_second;
            std::printf("type %d block %2d (weight %3d%s): %5.1f s mean, %5.1f to %5.1f s\n", t, b, table.kakuritsu[b],
                        reach ? ", reach" : "", mean, static_cast<double>(shortest) / frames_a_second,
                        static_cast<double>(longest) / frames_a_second);
            EXPECT_GE(mean, lo) << "type " << t << " block " << b;
            EXPECT_LE(mean, hi) << "type " << t << " block " << b;
        }
    }
}

}  // namespace
