// The ball ledger: a ball's whole road (lend, tray, held, launch, pocket or edge) keeps the account at
// every look, moved by the real physics where a pocket or the edge takes it; a ball made or lost
// anywhere else breaks it and says how.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/flow_records.h"
#include "machine/ball_table.h"
#include "machine/board.h"
#include "machine/launcher.h"
#include "machine/lottery.h"
#include "machine/physics.h"
#include "machine/tulip_attacker.h"
#include "tools/replay/ball_ledger.h"

namespace {

class Ledger : public ::testing::Test {
protected:
    void SetUp() override {
        ball_table = {};
        haraidashi_state = {};
        play_counters = {};
        horyu_queue = {};
        dentyu_queue = {};
        attacker_state = {};
        nail_table = {};
        wall_table = {};
        for (float& s : gate_table.gate_speed) s = -1.0f;
    }

    static void lend() {
        play_counters.toshigaku += 500;
        haraidashi_state.haraidashi_total += 125;
    }
    // What ball_payout and ball_launch do to a slot, without their timers.
    static void emit(int slot) {
        haraidashi_state.haraidashi_count += 1;
        ball_table.ball_state[slot] = 2;
    }
    static void launch(int slot) {
        play_counters.mochidama -= 1;
        ball_table.ball_state[slot] = 1;
    }
    static void put(int slot, float x, float y, float vx, float vy) {
        ball_table.ball_x[slot] = x;
        ball_table.ball_y[slot] = y;
        ball_table.ball_vx[slot] = vx;
        ball_table.ball_vy[slot] = vy;
    }
    // Sub-steps of the real physics until the slot is free (at most 200).
    static void move_until_free(int slot) {
        for (int i = 0; i < 200 && ball_table.ball_state[slot] != 0; ++i) ball_move();
        ASSERT_EQ(ball_table.ball_state[slot], 0);
    }
};

TEST_F(Ledger, EveryBallOfALendIsFollowedToTheEdgeAndIntoEachPocket) {
    ledger::BallLedger book;
    ASSERT_TRUE(book.check()) << book.why();
    lend();
    ASSERT_TRUE(book.check()) << book.why();
    EXPECT_EQ(book.terms().owed, 125);

    // Four tray balls fall off the bottom and are held.
    for (int slot : {0, 1, 2, 3}) {
        emit(slot);
        put(slot, 60.0f + 60.0f * static_cast<float>(slot), 1015.0f, 0.0f, 1.0f);
    }
    ASSERT_TRUE(book.check()) << book.why();
    EXPECT_EQ(book.terms().tray, 4);
    for (int slot : {0, 1, 2, 3}) move_until_free(slot);
    ASSERT_TRUE(book.check()) << book.why();
    EXPECT_EQ(book.terms().held, 4);
    EXPECT_EQ(book.terms().to_held, 4);

    // Launched: one lost over the left edge, one into the start pocket, one into the tulip pocket,
    // and, the attacker being open, a slow one into it.
    struct Road {
        float x, y, vx, vy;
    };
    const Road roads[] = {{3.0f, 500.0f, -2.0f, 0.0f},
                          {510.0f, 868.0f, 0.0f, 1.0f},
                          {970.0f, 459.0f, 0.0f, 1.0f},
                          {690.0f, 835.0f, 0.0f, 0.0f}};
    attacker_state.attacker_open = 1;
    for (const Road& r : roads) {
        launch(3);
        put(3, r.x, r.y, r.vx, r.vy);
        ASSERT_TRUE(book.check()) << book.why();
        EXPECT_EQ(book.terms().in_play, 1);
        move_until_free(3);
        ASSERT_TRUE(book.check()) << book.why();
    }
    const ledger::Terms& t = book.terms();
    EXPECT_EQ(t.launched, 4);
    EXPECT_EQ(t.lost, 1);
    EXPECT_EQ(t.start_pocket, 1);
    EXPECT_EQ(t.tulip_pocket, 1);
    EXPECT_EQ(t.attacker, 1);
    EXPECT_EQ(t.paid, 3 + 2 + 15);
    EXPECT_EQ(t.swallowed, 3);
    EXPECT_EQ(haraidashi_state.haraidashi_total, 125 + 20) << "the physics paid the pockets";
    EXPECT_EQ(t.owed, 125 + 20 - 4);

    // A tray ball that rolls into a pocket pays like a launched one and is no held ball.
    emit(4);
    put(4, 510.0f, 868.0f, 0.0f, 1.0f);
    ASSERT_TRUE(book.check()) << book.why();
    move_until_free(4);
    ASSERT_TRUE(book.check()) << book.why();
    EXPECT_EQ(book.terms().swallowed, 4);
    EXPECT_EQ(book.terms().held, 0);
}

TEST_F(Ledger, ABallMadeOrLostAnywhereElseBreaksItAndSaysHow) {
    struct Break {
        const char* what;
        void (*fault)();
        const char* says;
    };
    const std::vector<Break> breaks = {
        {"a ball in play freed in the middle of the board", [] { ball_table.ball_state[0] = 0; },
         "in no pocket and not off the board"},
        {"a ball freed off the board that no one counts as held",
         [] { put(0, 500.0f, 1030.0f, 0, 0), ball_table.ball_state[0] = 0, play_counters.mochidama += 1; },
         "125 x 1 lends"},
        {"a payout with no ball taken", [] { haraidashi_state.haraidashi_total += 3; }, "haraidashi_total 128"},
        {"a ball taken with no payout", [] { put(0, 510.0f, 900.0f, 0, 0), ball_table.ball_state[0] = 0; },
         "haraidashi_total 125"},
        {"a tray ball from nothing", [] { ball_table.ball_state[5] = 2; }, "tray 1"},
        {"a held ball from nothing", [] { play_counters.mochidama += 1; }, "held 2"},
        {"a launch that takes no held ball", [] { ball_table.ball_state[5] = 1; }, "in play 2"},
        {"a ball in play turned into a tray ball", [] { ball_table.ball_state[0] = 2; }, "changed from state 1 to 2"},
        {"a ball in slot 29", [] { ball_table.ball_state[29] = 2, haraidashi_state.haraidashi_count += 1; }, "slot 29"},
        {"more balls emitted than owed", [] { haraidashi_state.haraidashi_count += 200; }, "more balls emitted"},
        {"half a lend", [] { play_counters.toshigaku += 250; }, "no whole number of lends"},
    };
    for (const Break& b : breaks) {
        SetUp();
        ledger::BallLedger book;
        // One ball held, one in play at (400, 400), the rest owed.
        lend();
        emit(0);
        ASSERT_TRUE(book.check()) << book.why();
        put(0, 118.0f, 1030.0f, 0, 0);
        ball_table.ball_state[0] = 0;
        play_counters.mochidama += 1;
        emit(1);
        put(1, 118.0f, 1030.0f, 0, 0);
        ball_table.ball_state[1] = 0;
        play_counters.mochidama += 1;
        ASSERT_TRUE(book.check()) << book.why();
        launch(0);
        put(0, 400.0f, 400.0f, 0, 0);
        ASSERT_TRUE(book.check()) << book.why();

        b.fault();
        EXPECT_FALSE(book.check()) << b.what;
        EXPECT_NE(book.why().find(b.says), std::string::npos) << b.what << ": " << book.why();
        EXPECT_FALSE(book.check()) << b.what << ": a broken ledger stays broken";
    }
}

}  // namespace
