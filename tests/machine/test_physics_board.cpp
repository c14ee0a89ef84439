// Whole-board runs: the fixed wall circles and gates with the shipped stage file's nails, launched balls
// at several strengths and payout balls in the tray.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "common/settings.h"
#include "test_physics_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int steps_per_second = 8 * 60;

class PhysicsBoard : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        board_init_walls();
        int32_t got = -1;
        {
            const support::InFolder in_content(std::filesystem::path(ZENTORA_SOURCE_DIR) / "content");
            game_settings.stage_dialog_f = 0;
            got = stage_load();
        }
        ASSERT_EQ(got, 0);
        int nails = 0;
        for (int j = 0; j < nail_slots; ++j) nails += nail_table.nail_kind[j] != 0;
        ASSERT_GT(nails, 100);
    }

    // The lowest free slot below 29, as the launcher and the payout take it; -1 when none.
    static int free_slot() {
        for (int i = 0; i < ball_slots - 1; ++i)
            if (ball_table.ball_state[i] == 0) return i;
        return -1;
    }

    static int live_balls() {
        int n = 0;
        for (int i = 0; i < ball_slots; ++i) n += ball_table.ball_state[i] != 0;
        return n;
    }

    struct Exits {
        int heso = 0, dentyu = 0, bottom = 0, other_edge = 0, stuck = 0;
    };

    // Runs sub-steps until no ball is left or the step budget is spent, classifying every freed ball by
    // where it stood when freed and checking that live balls stay finite and on the board.
    static void run(Exits& out, int budget, int launch_every, int launches, float power, int32_t state) {
        // The launcher's random term, spread over its whole range and both ends included.
        auto random = [](int n) {
            return static_cast<float>(n % 5 == 0 ? 0 : n % 5 == 1 ? 32767 : (n * 7919) % 32768);
        };
        int launched = 0;
        int born[ball_slots] = {};
        for (int step = 0; step < budget; ++step) {
            if (launched < launches && step % launch_every == 0) {
                const int i = free_slot();
                if (i >= 0) {
                    if (state == 1) {
                        const float s = power / 50.0f + (random(launched) / 32767.0f) * 0.5f + 1.0f;
                        put_ball(i, 1, 160.0f, 165.0f, 1.5f * s, -s);
                    } else {
                        put_ball(i, 2, 118.0f, 906.0f, random(launched) / 32767.0f - 0.5f, 0.0f);
                    }
                    born[i] = step;
                    ++launched;
                }
            }
            int32_t before[ball_slots];
            for (int i = 0; i < ball_slots; ++i) before[i] = ball_table.ball_state[i];
            ball_move();
            for (int i = 0; i < ball_slots; ++i) {
                if (before[i] != 0 && ball_table.ball_state[i] == 0) {
                    const int x = static_cast<int>(ball_table.ball_x[i]);
                    const int y = static_cast<int>(ball_table.ball_y[i]);
                    if (x > 480 && x < 540 && y > 870 && y < 945) ++out.heso;
                    else if (x >= 936 && x <= 1009 && y >= 461 && y <= 549) ++out.dentyu;
                    else if (y > 1023 && x >= 0 && x <= 1023) ++out.bottom;
                    else ++out.other_edge;
                } else if (ball_table.ball_state[i] != 0) {
                    ASSERT_TRUE(std::isfinite(ball_table.ball_x[i]) && std::isfinite(ball_table.ball_y[i]));
                    ASSERT_GE(ball_table.ball_x[i], -1.0f);
                    ASSERT_LT(ball_table.ball_x[i], 1024.0f);
                    ASSERT_GE(ball_table.ball_y[i], -1.0f);
                    ASSERT_LT(ball_table.ball_y[i], 1024.0f);
                    if (step - born[i] > 60 * steps_per_second) {
                        ++out.stuck;
                        ADD_FAILURE() << "ball " << i << " still on the board after 60 s at " << ball_table.ball_x[i]
                                      << "," << ball_table.ball_y[i];
                        ball_table.ball_state[i] = 0;
                    }
                }
            }
            if (launched == launches && live_balls() == 0) return;
        }
    }
};

// Every strength, a few launches each, and the automatic player's strengths 40 to 50 many times: no
// ball stays on the board, every ball leaves through a pocket or the bottom, the start pocket takes
// some of the left-hand balls and only the right-hand stream reaches the tulip.
TEST_F(PhysicsBoard, LaunchedBallsLeaveOnlyThroughPocketsAndTheBottom) {
    struct Row {
        float power;
        int launches;
    };
    const Row rows[] = {{1, 12}, {15, 12}, {30, 12}, {40, 60}, {45, 60}, {50, 60}, {75, 12}, {90, 12}, {99, 24}};
    Exits total;
    int play_launches = 0, play_heso = 0;
    for (const Row& row : rows) {
        ball_table = {};
        Exits e;
        run(e, 200 * steps_per_second, steps_per_second, row.launches, row.power, 1);
        EXPECT_EQ(e.heso + e.dentyu + e.bottom + e.other_edge + e.stuck, row.launches) << "power " << row.power;
        EXPECT_EQ(e.other_edge, 0) << "power " << row.power;
        EXPECT_EQ(e.stuck, 0) << "power " << row.power;
        if (row.power < 90) {
            EXPECT_EQ(e.dentyu, 0) << "power " << row.power << " reached the right-hand side";
        }
        if (row.power >= 40 && row.power <= 50) {
            play_launches += row.launches;
            play_heso += e.heso;
        }
        total.heso += e.heso;
        total.dentyu += e.dentyu;
    }
    EXPECT_GT(play_heso, 0) << "no ball of " << play_launches << " at play strength reached the start pocket";
    EXPECT_LT(play_heso * 10, play_launches) << "the start pocket takes far too many";
    EXPECT_EQ(haraidashi_state.haraidashi_total, 3 * total.heso + 2 * total.dentyu);
    EXPECT_EQ(play_counters.mochidama, 0);  // launched balls never become held balls
}

TEST_F(PhysicsBoard, ABallAtTheOpenAttackersRightPlateAndANailTakesThePlate) {
    // An attacker nail just above the right plate, in the board's last free slot (the layout's own
    // guide ends higher): a ball beside the plate touches both.
    attacker_state.attacker_open = 1;
    ASSERT_EQ(nail_table.nail_kind[nail_slots - 1], 0);
    put_nail(nail_slots - 1, 3, 758.0f, 812.0f);
    put_ball(0, 1, 760.0f, 822.0f, 0.5f, 1.0f);
    float nearest = 1e9f;
    for (int j = 0; j < nail_slots; ++j) {
        if (nail_table.nail_kind[j] != 1 && nail_table.nail_kind[j] != 3) continue;
        const float dx = 760.0f - nail_table.nail_x[j], dy = 822.0f - nail_table.nail_y[j];
        nearest = std::fmin(nearest, std::sqrt(dx * dx + dy * dy));
    }
    ASSERT_LE(nearest, 11.0f) << "no nail within reach: the place no longer shows the priority";
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_kind[0], 4);
    EXPECT_EQ(ball_table.ball_hit_no[0], 2);
    EXPECT_FLOAT_EQ(ball_table.ball_vx[0], -0.2f);
    EXPECT_FLOAT_EQ(ball_table.ball_x[0], 753.0f - 0.2f);
    EXPECT_FLOAT_EQ(ball_table.ball_vy[0], 1.0f);  // a contact: no gravity
}

TEST_F(PhysicsBoard, TrayBallsRollOffTheBottomAndBecomeHeldBalls) {
    Exits e;
    run(e, 60 * steps_per_second, 50, 10, 0.0f, 2);
    EXPECT_EQ(e.bottom, 10);
    EXPECT_EQ(e.stuck, 0);
    EXPECT_EQ(play_counters.mochidama, 10);
    EXPECT_EQ(haraidashi_state.haraidashi_total, 0);
}

}  // namespace
