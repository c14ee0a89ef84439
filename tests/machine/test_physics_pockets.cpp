// The pocket and edge tests after the motion: start pocket, tulip pocket, open attacker, the board's
// edges with the tray ball that becomes a held ball, and the lotteries the two lottery pockets draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_physics_fixture.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wav.h"

namespace {

using PhysicsPockets = PhysicsTest;

// Where the ball is after one sub-step: still on the board, freed by one of the three pockets, or
// freed by leaving the board.
enum class Where { on_board, heso, dentyu, attacker, off_board };

struct PocketCase {
    const char* what;
    int32_t state;
    float x, y, vx, vy;  // before the sub-step; a contact-free sub-step adds gravity to vy first
    // Copied into attacker_open; attacker entries are only expected with it set to 1.
    int32_t open;
    Where want;
};

// Each case starts from fresh counters and checks every effect together, so an entry must move its
// own counters and leave the others as they were.
TEST_F(PhysicsPockets, EntriesEdgesAndTheirCounts) {
    // Boundaries fall on whole numbers, as if positions were truncated toward zero. The start
    // pocket spans x 481..539 and y 871..944, the tulip x 936..1009 and y 461..549, and the
    // attacker starts at y 831. Gravity adds 0.03 to vy before the move, so y 830.98 reaches
    // 831.01, a top-edge ball at 0.5 with vy -1.5 moves to -0.97, and vy 0.08 leaves at 0.11.
    const PocketCase cases[] = {
        {"start pocket centre", 1, 510.0f, 900.0f, 0.0f, 0.0f, 0, Where::heso},
        {"start pocket X=480", 1, 480.5f, 900.0f, 0.0f, 0.0f, 0, Where::on_board},
        {"start pocket X=481", 1, 481.0f, 900.0f, 0.0f, 0.0f, 0, Where::heso},
        {"start pocket X=540", 1, 540.0f, 900.0f, 0.0f, 0.0f, 0, Where::on_board},
        {"start pocket X=539", 1, 539.9f, 900.0f, 0.0f, 0.0f, 0, Where::heso},
        {"start pocket Y=870", 1, 510.0f, 870.0f, 0.0f, 0.0f, 0, Where::on_board},
        {"start pocket Y=871", 1, 510.0f, 871.0f, 0.0f, 0.0f, 0, Where::heso},
        {"start pocket Y=944", 1, 510.0f, 944.5f, 0.0f, 0.0f, 0, Where::heso},
        {"start pocket Y=945", 1, 510.0f, 945.0f, 0.0f, 0.0f, 0, Where::on_board},
        {"tray ball in start pocket", 2, 510.0f, 900.0f, 0.0f, 0.0f, 0, Where::heso},
        {"tulip X=936", 1, 936.0f, 500.0f, 0.0f, 0.0f, 0, Where::dentyu},
        {"tulip X=935", 1, 935.9f, 500.0f, 0.0f, 0.0f, 0, Where::on_board},
        {"tulip X=1009", 1, 1009.9f, 500.0f, 0.0f, 0.0f, 0, Where::dentyu},
        {"tulip X=1010", 1, 1010.0f, 500.0f, 0.0f, 0.0f, 0, Where::on_board},
        {"tulip Y=461", 1, 970.0f, 460.98f, 0.0f, 0.0f, 0, Where::dentyu},
        {"tulip Y=460", 1, 970.0f, 460.9f, 0.0f, 0.0f, 0, Where::on_board},
        {"tulip Y=549", 1, 970.0f, 549.9f, 0.0f, 0.0f, 0, Where::dentyu},
        {"tulip Y=550", 1, 970.0f, 550.0f, 0.0f, 0.0f, 0, Where::on_board},
        {"attacker slow ball", 1, 700.0f, 835.0f, 0.0f, 0.05f, 1, Where::attacker},
        {"attacker |vy| 0.11", 1, 700.0f, 835.0f, 0.0f, 0.08f, 1, Where::on_board},
        {"attacker rising slowly", 1, 700.0f, 835.0f, 0.0f, -0.12f, 1, Where::attacker},
        {"attacker Y=830", 1, 700.0f, 830.0f, 0.0f, 0.0f, 1, Where::on_board},
        {"attacker Y=831", 1, 700.0f, 830.98f, 0.0f, 0.0f, 1, Where::attacker},
        {"put back by the floor plate", 1, 700.0f, 845.0f, 0.0f, 0.0f, 1, Where::attacker},
        {"put back by the left plate", 1, 620.0f, 835.0f, -0.5f, 0.05f, 1, Where::attacker},
        {"attacker closed", 1, 700.0f, 835.0f, 0.0f, 0.05f, 0, Where::on_board},
        {"left edge x=-0.5", 1, -0.5f, 500.0f, 0.0f, 0.0f, 0, Where::on_board},
        {"left edge x=-1", 1, -1.0f, 500.0f, 0.0f, 0.0f, 0, Where::off_board},
        {"right edge x=1023.9", 1, 1023.9f, 300.0f, 0.0f, 0.0f, 0, Where::on_board},
        {"right edge x=1024", 1, 1024.0f, 300.0f, 0.0f, 0.0f, 0, Where::off_board},
        {"top edge y=-0.97", 1, 300.0f, 0.5f, 0.0f, -1.5f, 0, Where::on_board},
        {"top edge y=-1.47", 1, 300.0f, 0.5f, 0.0f, -2.0f, 0, Where::off_board},
        {"bottom edge launched ball", 1, 300.0f, 1023.5f, 0.0f, 0.5f, 0, Where::off_board},
        {"bottom edge tray ball", 2, 300.0f, 1023.5f, 0.0f, 0.5f, 0, Where::off_board},
    };
    // The fixture's SetUp runs only once for the whole table, so each case clears the records
    // itself.
    for (const PocketCase& c : cases) {
        ball_table = {};
        haraidashi_state = {};
        attacker_state = {};
        play_counters = {};
        horyu_queue = {};
        dentyu_queue = {};
        attacker_state.attacker_open = c.open;
        // Starting values of 4 and 7 rather than 0 show that each counter is incremented, not
        // overwritten.
        attacker_state.attacker_count = 4;
        play_counters.mochidama = 7;
        // With a fixed seed, the single draw a lottery pocket makes shows up as exactly one
        // rand_step from 777.
        sys::set_rand_state(777u);
        put_ball(0, c.state, c.x, c.y, c.vx, c.vy);
        ball_move();

        const bool freed = c.want != Where::on_board;
        // Payout added to haraidashi_total for each way out: 3 for the start pocket, 2 for the
        // tulip, 15 for the attacker, none for an edge.
        const int32_t pay = c.want == Where::heso       ? 3
                            : c.want == Where::dentyu   ? 2
                            : c.want == Where::attacker ? 15
                                                        : 0;
        const bool lottery = c.want == Where::heso || c.want == Where::dentyu;
        EXPECT_EQ(ball_table.ball_state[0], freed ? 0 : c.state) << c.what;
        EXPECT_EQ(haraidashi_state.haraidashi_total, pay) << c.what;
        EXPECT_EQ(attacker_state.attacker_count, c.want == Where::attacker ? 5 : 4) << c.what;
        // Only a tray ball (state 2) leaving the board adds one to mochidama. A launched ball
        // leaving by the bottom does not.
        EXPECT_EQ(play_counters.mochidama, c.want == Where::off_board && c.state == 2 ? 8 : 7) << c.what;
        // Only the two lottery pockets touch the random state, each by one step. The attacker and
        // the edges leave it at the seed.
        EXPECT_EQ(sys::rand_state(), lottery ? rand_step(777u) : 777u) << c.what;
        EXPECT_EQ(horyu_queue.horyu_num1, c.want == Where::heso ? 1 : 0) << c.what;
        EXPECT_EQ(dentyu_queue.dentyu_num1, c.want == Where::dentyu ? 1 : 0) << c.what;
    }
}

TEST_F(PhysicsPockets, AttackerCountsOnlyBallsSlowerThanOneTenthEitherWay) {
    // The floor plate turns vy into vy x -0.4 with no gravity, so -0.25 and 0.25 leave at exactly 0.1
    // and -0.1 (0.25 x 0.4 is exact in single precision), and the ball stands at y = 838 within the
    // pocket's rectangle.
    struct Case {
        const char* what;
        float y, vy;    // before the sub-step
        // Checked only for uncounted cases. -1.97 is -2 plus one gravity step; the plate rows need
        // no gravity term.
        float used_vy;  // the velocity of the motion
        bool counted;
    };
    // The counted rows leave at 0.096 in magnitude, below 0.1, while exactly 0.1 is not counted.
    // The limit is therefore strict for both signs.
    const Case cases[] = {
        {"rising fast through the rectangle", 837.0f, -2.0f, -1.97f, false},
        {"put back downward at exactly 0.1", 845.0f, -0.25f, 0.1f, false},
        {"put back upward at exactly -0.1", 845.0f, 0.25f, -0.1f, false},
        {"put back downward just below 0.1", 845.0f, -0.24f, -0.24f * -0.4f, true},
        {"put back upward just below 0.1", 845.0f, 0.24f, 0.24f * -0.4f, true},
    };
    for (const Case& c : cases) {
        ball_table = {};
        attacker_state = {};
        haraidashi_state = {};
        attacker_state.attacker_open = 1;
        put_ball(0, 1, 700.0f, c.y, 0.0f, c.vy);
        ball_move();
        EXPECT_EQ(attacker_state.attacker_count, c.counted ? 1 : 0) << c.what;
        EXPECT_EQ(haraidashi_state.haraidashi_total, c.counted ? 15 : 0) << c.what;
        // An uncounted ball stays in play with the velocity the motion used. Its truncated y must
        // lie in 831..839, which proves it was inside the rectangle and was refused only for its
        // speed.
        if (!c.counted) {
            ASSERT_EQ(ball_table.ball_state[0], 1) << c.what;
            EXPECT_EQ(ball_table.ball_vy[0], c.used_vy) << c.what;
            const int y = static_cast<int>(ball_table.ball_y[0]);
            EXPECT_TRUE(y >= 831 && y <= 839) << c.what << ": Y " << y << " is outside the rectangle";
        }
    }
}

// Each queue is preset with four entries.
TEST_F(PhysicsPockets, FullQueueStillDrawsAndPays) {
    struct Case {
        const char* what;
        float x, y;
        int32_t pay;
    };
    const Case cases[] = {{"start pocket", 510.0f, 900.0f, 3}, {"tulip", 970.0f, 500.0f, 2}};
    for (const Case& c : cases) {
        ball_table = {};
        haraidashi_state = {};
        horyu_queue = {};
        dentyu_queue = {};
        // The counts stay at 4 afterwards, so four is where neither queue grows, yet the draw and
        // the payout still happen.
        horyu_queue.horyu_num1 = 4;
        dentyu_queue.dentyu_num1 = 4;
        for (int k = 0; k < 4; ++k) horyu_queue.horyu_list[k] = dentyu_queue.dentyu_list[k] = 1;
        sys::set_rand_state(4242u);
        put_ball(0, 1, c.x, c.y, 0.0f, 0.0f);
        ball_move();
        EXPECT_EQ(ball_table.ball_state[0], 0) << c.what;
        EXPECT_EQ(haraidashi_state.haraidashi_total, c.pay) << c.what;
        EXPECT_EQ(sys::rand_state(), rand_step(4242u)) << c.what;
        EXPECT_EQ(horyu_queue.horyu_num1, 4) << c.what;
        EXPECT_EQ(dentyu_queue.dentyu_num1, 4) << c.what;
    }
}

// Dropped inside the open box.
TEST_F(PhysicsPockets, BallFallingFastThroughTheAttackerIsNotCountedButOneSettlingIs) {
    attacker_state.attacker_open = 1;
    // Dropped into the box: it falls fast past the pocket band, bounces on the floor plate until slow,
    // and is counted just above the floor.
    put_ball(0, 1, 690.0f, 805.0f, 0.0f, 1.5f);
    // The 2000-step cap ends the loop if the ball never settles, so the test fails instead of
    // hanging.
    int steps = 0;
    while (ball_table.ball_state[0] != 0 && steps < 2000) {
        ball_move();
        ++steps;
        if (ball_table.ball_state[0] != 0) {
            // While the ball is in play it must never pass y 862.5.
            EXPECT_LE(ball_table.ball_y[0], 862.5f) << "fell through the floor at step " << steps;
        }
    }
    EXPECT_EQ(ball_table.ball_state[0], 0);
    EXPECT_EQ(attacker_state.attacker_count, 1);
    EXPECT_EQ(haraidashi_state.haraidashi_total, 15);
    // More than one sub-step shows the ball was not counted on its first fast pass through the
    // band.
    EXPECT_GT(steps, 1);
}

// Two balls in non-adjacent slots enter on the same sub-step: a launched ball in the start pocket
// and a tray ball in the tulip. They pay 3 + 2 = 5, and the two draws advance the seed twice.
TEST_F(PhysicsPockets, TwoBallsInOneSubStepBothCount) {
    put_ball(0, 1, 500.0f, 900.0f, 0.0f, 0.0f);
    put_ball(4, 2, 980.0f, 480.0f, 0.0f, 0.0f);
    sys::set_rand_state(5u);
    ball_move();
    EXPECT_EQ(ball_table.ball_state[0], 0);
    EXPECT_EQ(ball_table.ball_state[4], 0);
    EXPECT_EQ(haraidashi_state.haraidashi_total, 5);
    EXPECT_EQ(sys::rand_state(), rand_step(rand_step(5u)));
}

// Ball 0 reaches vy 4.0 after gravity and lands at y 887 in the start pocket. Ball 1, 19 away
// afterwards, records no hit. Moving ball 1 away then shows the freed ball's position is not
// updated on the next sub-step.
TEST_F(PhysicsPockets, FreedBallIsNoLongerMovedOrMet) {
    put_ball(0, 1, 510.0f, 883.0f, 0.0f, 3.97f);  // falls into the start pocket
    put_ball(1, 1, 510.0f, 906.0f, 0.0f, 0.0f);   // 23 from ball 0 before, 19 after
    ball_move();
    ASSERT_EQ(ball_table.ball_state[0], 0);
    const float x0 = ball_table.ball_x[0], y0 = ball_table.ball_y[0];
    EXPECT_EQ(ball_table.ball_hit_kind[1], 0);
    ball_table.ball_y[1] = 500.0f;
    ball_move();
    EXPECT_EQ(ball_table.ball_x[0], x0);
    EXPECT_EQ(ball_table.ball_y[0], y0);
}

// The silent sound lasts a second, so it is still playing when checked right after the sub-step
// that started it.
TEST_F(PhysicsPockets, AttackerEntryPlaysItsSound) {
    const support::ScratchDir dir("physics_entry");
    const std::string wav = dir / "entry.wav";
    ASSERT_TRUE(support::write_wav(wav, 1000, 22050, 0));  // silent, a second long
    // The loaded handle replaces the -1 the fixture put in the attacker_entry slot; a negative
    // handle fails the load check below.
    const int32_t entry = asset_sound.se_game[se_game_slot::attacker_entry] = kit_load_sound(wav.c_str(), 3);
    ASSERT_GE(entry, 0);
    ASSERT_EQ(kit_is_sound_playing(entry), 0);

    attacker_state.attacker_open = 1;
    // x 600 is outside the pocket, so neither the count nor the sound may start.
    put_ball(0, 1, 600.0f, 835.0f, 0.0f, 0.05f);  // beside the pocket: no entry
    ball_move();
    EXPECT_EQ(kit_is_sound_playing(entry), 0);
    put_ball(0, 1, 700.0f, 835.0f, 0.0f, 0.05f);
    ball_move();
    EXPECT_EQ(attacker_state.attacker_count, 1);
    EXPECT_EQ(kit_is_sound_playing(entry), 1);
}

}  // namespace
