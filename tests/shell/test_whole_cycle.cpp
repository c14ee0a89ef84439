// A whole cycle of play in process on the headless host with the program's own files: a big win put
// into the start-pocket queue, performed in fast mode, announced, 12 rounds of 10 attacker entries
// (written by the test), the ST start, ST spins from tulip entries (written by the test), the drain at
// the ST's end, the ST over and idle again; the same in test level 2. The counters, the history's row 0
// and the round song are checked at every step. In the first run the tulip queue holds a miss and a
// medium win when the spins run out, and the medium win continues the chain.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/bgm_state.h"
#include "common/flow_records.h"
#include "common/settings.h"
#include "lcd/gimmick.h"
#include "lcd/reels.h"
#include "lcd/script_state.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "platform/headless.h"
#include "shell/assets.h"
#include "shell/game_main.h"
#include "tests/support/headless_kit.h"
#include "tests/support/program_copy.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class WholeCycle : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const fs::path dist = ZENTORA_DIST_DIR;
        if (!support::has_program_assets(dist)) GTEST_SKIP() << "the generated assets are not in " << dist;
        ASSERT_TRUE(support::start_headless_kit(200000));
        headless::set_loads_end_by_flip(true);
        headless::set_rendering(false);  // the records are the point here, not the pictures
        in_ = std::make_unique<support::InFolder>(dist);
        game_settings.test_mode = GetParam();
        load_assets();
        game_start();
        game_settings.disp_mode = 0;  // test mode starts in its editor view; play in the play display
        game_settings.fast_mode = 1;
    }
    void TearDown() override {
        in_.reset();
        kit_shutdown();
    }

    // Frame passes until done() holds after one (at most limit); feed() runs before each pass.
    int run_until(const std::function<bool()>& done, int limit, const std::function<void()>& feed = {}) {
        for (int n = 1; n <= limit; ++n) {
            if (feed) feed();
            EXPECT_TRUE(frame_pass());
            if (done()) return n;
        }
        ADD_FAILURE() << "not reached in " << limit << " frames; mode " << direc_state.direc_mode << "/"
                      << direc_state.direc_step << " script state " << script_state.script_shinkou;
        return limit;
    }
    static bool in(int32_t mode, int32_t step) {
        return direc_state.direc_mode == mode && direc_state.direc_step == step;
    }
    static void expect_counters(int32_t renchan, int32_t kaiten, int32_t chusen, int32_t ooatari, int32_t tyuatari,
                                const std::string& where) {
        EXPECT_EQ(play_counters.renchan, renchan) << where;
        EXPECT_EQ(play_counters.kaiten, kaiten) << where;
        EXPECT_EQ(play_counters.chusen_total, chusen) << where;
        EXPECT_EQ(play_counters.ooatari_count, ooatari) << where;
        EXPECT_EQ(play_counters.tyuatari_count, tyuatari) << where;
    }
    static void expect_row0(int32_t renchan, int32_t hatsuatari, const std::string& where) {
        EXPECT_EQ(rireki_table.rireki_renchan[0], renchan) << where;
        EXPECT_EQ(rireki_table.rireki_hatsuatari[0], hatsuatari) << where;
        EXPECT_EQ(rireki_table.rireki_renchan[1], -1) << where << ": one chain recorded";
    }
    static void expect_reels_show(int32_t digit, bool equal, const std::string& where) {
        const int32_t* now = num_reel.num_now;
        if (equal) {
            EXPECT_TRUE(now[0] == now[1] && now[1] == now[2]) << where << ": " << now[2] << now[1] << now[0];
            EXPECT_EQ(digit == 7, now[0] == 7) << where << ": " << now[0];
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(num_reel.num_mokuhyo[i], now[i]) << where << ": the reels rest on their targets";
    }

    // Through the announcement and the rounds (the test fills the attacker) into the ST start.
    void announcement_and_rounds(int32_t song, int32_t rounds, const std::string& where) {
        ASSERT_TRUE(in(direc::announcement, 1)) << where;
        run_until([] { return in(direc::rounds, 1); }, 5);
        EXPECT_EQ(bgm_state.bgm_round, song) << where;
        EXPECT_EQ(direc_state.migiuchi_flag, where == "first win" ? 0 : 1) << where;
        int opened = 0;
        run_until(
            [] { return in(direc::st_start, 1); }, 200,
            [&opened] {
                if (in(direc::rounds, 2) && attacker_state.attacker_open == 1 && attacker_state.attacker_count == 0) {
                    ++opened;
                    EXPECT_EQ(direc_state.round_num, opened);
                    attacker_state.attacker_count = 10;
                }
            });
        EXPECT_EQ(opened, rounds) << where;
        EXPECT_EQ(direc_state.round_num, rounds + 1) << where;
        EXPECT_EQ(attacker_state.attacker_open, 0) << where;
    }

    // The ST start's performance and then spins ST misses from the tulip; the last spin's entry and
    // what waits behind it are the test's.
    int st_spins(int spins, const std::function<void()>& at_end) {
        run_until([] { return in(direc::st, 1); }, 3000);
        EXPECT_EQ(direc_state.migiuchi_flag, 1);
        EXPECT_EQ(direc_state.stmode_count, spins);
        int taken = 0;
        run_until([] { return in(direc::st, 20); }, 50000,
                  [&taken] {
                      if (in(direc::st, 2) && dentyu_queue.dentyu_num1 == 0 && direc_state.stmode_count > 0) {
                          dentyu_chusen(0);  // a forced miss into the tulip queue
                          ++taken;
                      }
                      if (in(direc::st_miss, 2) && script_state.script_shinkou == 1) {
                          EXPECT_EQ(script_state.script_type_num, 3);
                      }
                  });
        EXPECT_EQ(direc_state.stmode_count, 0);
        at_end();
        return taken;
    }

    std::unique_ptr<support::InFolder> in_;
};

TEST_P(WholeCycle, ABigWinRunsThroughRoundsAndTheStBackToIdle) {
    const bool quick = GetParam() == 2;
    const int32_t rounds = quick ? 1 : 12, spins = quick ? 5 : 100;
    EXPECT_EQ(bgm_state.bgm_round, -1);
    horyu_queue.horyu_num1 = 1;
    horyu_queue.horyu_list[0] = 3;

    run_until([] { return in(direc::big_win, 1); }, 1);
    expect_counters(0, 1, 1, 0, 0, "big win taken");
    EXPECT_EQ(play_counters.hatsuatari_kaiten, 1);
    EXPECT_EQ(horyu_queue.horyu_num2, 1);
    run_until([] { return in(direc::medium_win, 2); }, 1);
    EXPECT_EQ(script_state.script_type_num, 2);
    EXPECT_EQ(direc_state.round_max, 12);
    run_until([] { return !in(direc::medium_win, 2); }, 5000,
              [] { EXPECT_EQ(play_counters.renchan, 0) << "the history waits for the performance's end"; });
    expect_reels_show(7, true, "big win performed");
    expect_counters(1, 0, 1, 1, 0, "first win");
    expect_row0(1, 1, "first win");

    announcement_and_rounds(0, rounds, "first win");
    EXPECT_EQ(direc_state.round_max, quick ? 1 : 12);

    int taken = st_spins(spins, [quick] {
        if (!quick) {  // a miss and a medium win wait when the spins run out
            dentyu_chusen(0);
            dentyu_chusen(1);
        }
    });
    EXPECT_EQ(taken, spins);
    expect_counters(1, spins, 1 + spins, 1, 0, "ST spun");

    if (!quick) {
        run_until([] { return in(direc::medium_win, 1); }, 1);
        expect_counters(1, spins + 2, spins + 3, 1, 0, "drained: the miss counted, the medium win taken");
        EXPECT_EQ(direc_state.migiuchi_flag, 1);
        EXPECT_EQ(dentyu_queue.dentyu_num1, 0);
        run_until([] { return in(direc::medium_win, 2); }, 1);
        EXPECT_EQ(script_state.script_type_num, 1) << "performed as an ordinary medium win";
        run_until([] { return !in(direc::medium_win, 2); }, 5000);
        expect_reels_show(0, true, "medium win performed");
        expect_counters(2, 0, spins + 3, 1, 1, "chain's second win");
        expect_row0(2, 1, "chain's second win");
        announcement_and_rounds(1, 6, "second win");
        EXPECT_EQ(st_spins(100, [] {}), 100);
        expect_counters(2, 100, spins + 103, 1, 1, "second ST spun");
    }

    const int32_t chusen = play_counters.chusen_total, kaiten = play_counters.kaiten;
    run_until([] { return in(direc::st_over, 1); }, 1);
    EXPECT_EQ(play_counters.renchan, 0) << "the chain ends at the ST over";
    EXPECT_EQ(direc_state.migiuchi_flag, 0);
    run_until([] { return in(direc::idle, 0); }, 10);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(num_reel.num_disp_f[i], 1);
    expect_counters(0, kaiten, chusen, 1, quick ? 0 : 1, "idle again");
    expect_row0(quick ? 1 : 2, 1, "idle again");
    EXPECT_EQ(bgm_state.bgm_round, quick ? 0 : 1);
    run_until([] { return in(direc::idle, 0); }, 1);
    EXPECT_EQ(direc_state.atari_result, 0);
}

INSTANTIATE_TEST_SUITE_P(TestLevels, WholeCycle, ::testing::Values(0, 2),
                         [](const auto& info) { return info.param == 2 ? "quick_test" : "play"; });

}  // namespace
