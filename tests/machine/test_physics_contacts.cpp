// Contacts of one sub-step: wall circles (with gates), the open attacker's plates, nails and other balls,
// and the gravity of a contact-free sub-step.
#include <gtest/gtest.h>

#include <cmath>

#include "test_physics_fixture.h"

namespace {

using PhysicsContacts = PhysicsTest;

// ---- gravity and motion ----

TEST_F(PhysicsContacts, GravityOnlyWithoutContactAndCappedByState) {
    struct Case {
        int32_t state;
        float vy, want_vy;
    };
    const Case cases[] = {{1, 0.0f, 0.03f}, {1, 3.99f, 4.0f},  {1, 5.0f, 4.0f},
                          {2, 0.0f, 0.01f}, {2, 0.995f, 1.0f}, {2, 1.5f, 1.0f}};
    for (const Case& c : cases) {
        ball_table = {};
        put_ball(3, c.state, 300.0f, 300.0f, 0.5f, c.vy);
        ball_table.ball_hit_kind[3] = 2;
        ball_table.ball_hit_no[3] = 7;
        ball_move();
        EXPECT_FLOAT_EQ(ball_table.ball_vy[3], c.want_vy) << "state " << c.state << " vy " << c.vy;
        EXPECT_FLOAT_EQ(ball_table.ball_y[3], 300.0f + c.want_vy) << "state " << c.state << " vy " << c.vy;
        EXPECT_FLOAT_EQ(ball_table.ball_x[3], 300.5f);
        EXPECT_EQ(ball_table.ball_hit_kind[3], 0);
        EXPECT_EQ(ball_table.ball_hit_no[3], 0);
    }
}

// ---- wall circles ----

TEST_F(PhysicsContacts, BallFallingOntoCircleFromOutsideLeavesStraightUp) {
    put_wall(0, 500, 500, 100);
    put_ball(0, 1, 500.0f, 390.0f, 0.0f, 2.0f);  // line 10 away, straight above the centre
    ball_move();
    EXPECT_NEAR(ball_table.ball_vy[0], -1.47f, 1e-6);
    EXPECT_LT(std::fabs(ball_table.ball_vx[0]), 1e-6f);
    // One push-out step: up 1 (away from the centre) and 0.5 the same way on x; then the motion.
    EXPECT_NEAR(ball_table.ball_x[0], 499.5f, 1e-5);
    EXPECT_NEAR(ball_table.ball_y[0], 389.0f - 1.47f, 1e-4);
    EXPECT_EQ(ball_table.ball_hit_kind[0], 1);
    EXPECT_EQ(ball_table.ball_hit_no[0], 0);
}

TEST_F(PhysicsContacts, BallInsideCircleBouncesBackAndIsPushedTowardTheCentre) {
    put_wall(2, 500, 500, 200);
    put_ball(0, 1, 500.0f, 690.0f, 0.0f, 2.0f);  // inside, line 10 below
    ball_move();
    EXPECT_NEAR(ball_table.ball_vy[0], -1.47f, 1e-6);
    // Two push-out steps toward the centre: the first leaves the line 10.9993 away, still within 11.
    EXPECT_NEAR(ball_table.ball_x[0], 499.0f, 1e-5);
    EXPECT_NEAR(ball_table.ball_y[0], 688.0f - 1.47f, 1e-4);
    EXPECT_EQ(ball_table.ball_hit_kind[0], 1);
    EXPECT_EQ(ball_table.ball_hit_no[0], 2);
}

TEST_F(PhysicsContacts, ObliqueWallBounceMirrorsAboutTheNormalWithKick) {
    // Coming in at 45 degrees onto the top of a circle: leaves at 45 degrees upward, 0.75 the speed,
    // kicked away from the centre (right, since the ball is right of it) and down.
    put_wall(0, 500, 500, 100);
    put_ball(0, 1, 500.01f, 390.0f, 1.0f, 1.0f);
    ball_move();
    const float c = std::cos(std::atan2(1.0f, 1.0f));
    EXPECT_NEAR(ball_table.ball_vx[0], c * std::sqrt(2.0f) * 0.75f + c * 0.03f, 1e-3);
    EXPECT_NEAR(ball_table.ball_vy[0], -c * std::sqrt(2.0f) * 0.75f + c * 0.03f, 1e-3);
}

TEST_F(PhysicsContacts, WallContactDistanceIsElevenInclusive) {
    struct Case {
        float y;
        int32_t want_kind;
    };
    const Case cases[] = {{389.0f, 1}, {388.99f, 0}, {400.0f, 1}};
    for (const Case& c : cases) {
        ball_table = {};
        put_wall(0, 500, 500, 100);
        put_ball(0, 1, 500.0f, c.y, 0.0f, 0.0f);
        ball_move();
        EXPECT_EQ(ball_table.ball_hit_kind[0], c.want_kind) << "y " << c.y;
    }
}

TEST_F(PhysicsContacts, EqualDistanceCirclesMeetTheLowerSlot) {
    put_wall(4, 500, 600, 100);  // line 10 below the ball
    put_wall(9, 500, 400, 100);  // line 10 above the ball
    put_ball(0, 1, 500.0f, 510.0f, 0.0f, 0.0f);
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_kind[0], 1);
    EXPECT_EQ(ball_table.ball_hit_no[0], 4);
}

TEST_F(PhysicsContacts, CircleJustBouncedOnIsSkippedForOneSubStep) {
    put_wall(3, 500, 500, 100);  // line 8 below the ball: the nearest
    put_wall(4, 500, 300, 82);   // line 10 above it: a contact of its own, but not tried while the skip holds
    put_ball(0, 1, 500.0f, 392.0f, 0.0f, 1.0f);
    ball_table.ball_hit_kind[0] = 1;
    ball_table.ball_hit_no[0] = 3;
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_kind[0], 0);
    EXPECT_FLOAT_EQ(ball_table.ball_vy[0], 1.03f);   // gravity, no bounce
    EXPECT_FLOAT_EQ(ball_table.ball_y[0], 393.03f);  // no push-out
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_kind[0], 1);
    EXPECT_EQ(ball_table.ball_hit_no[0], 3);
    EXPECT_LT(ball_table.ball_vy[0], 0.0f);
}

TEST_F(PhysicsContacts, WallPushOutStopsAfterTwentySteps) {
    // Inside a circle of radius 6 the line never gets 11 away: the ball is stepped to the centre and then
    // to and fro across it, at the centre after every even step from the sixth on.
    put_wall(0, 500, 500, 6);
    put_ball(0, 1, 503.0f, 500.0f, 0.0f, 1.0f);
    ball_move();
    ASSERT_EQ(ball_table.ball_hit_kind[0], 1);
    // The position before the motion: 19 or 21 steps would leave it at (499, 499.5).
    EXPECT_NEAR(ball_table.ball_x[0] - ball_table.ball_vx[0], 500.0f, 1e-3);
    EXPECT_NEAR(ball_table.ball_y[0] - ball_table.ball_vy[0], 500.0f, 1e-3);
}

TEST_F(PhysicsContacts, WallBounceSpeedFloorAndLimits) {
    // Rolling along the top of a circle: the direction is kept, 0.75 of the speed (at least 0.1), the
    // kick pushes away from the centre (+x here), and the result is limited to 4.
    struct Case {
        float vx, want_vx;
    };
    const Case cases[] = {{0.05f, 0.105f}, {-0.05f, -0.045f}, {2.0f, 1.53f}, {-2.0f, -1.47f}, {6.0f, 4.0f}};
    for (const Case& c : cases) {
        ball_table = {};
        put_wall(0, 500, 500, 100);
        put_ball(0, 1, 500.01f, 390.0f, c.vx, 0.0f);  // just right of the centre
        ball_move();
        EXPECT_EQ(ball_table.ball_hit_kind[0], 1) << "vx " << c.vx;
        EXPECT_NEAR(ball_table.ball_vx[0], c.want_vx, 1e-4) << "vx " << c.vx;
        EXPECT_NEAR(ball_table.ball_vy[0], 0.0f, 1e-3) << "vx " << c.vx;
    }
}

// ---- gates ----

TEST_F(PhysicsContacts, GateLetsSlowBallsThroughItsWallsByHorizontalSpeedOnly) {
    struct Case {
        float x, vx, vy;
        int32_t want_kind;
    };
    const Case cases[] = {
        {500.5f, 0.99f, 0.0f, 0},   // below the limit: passes through the circle's line
        {500.5f, -0.99f, 0.0f, 0},  // the limit is on |vx|
        {500.5f, 1.0f, 0.0f, 1},    // at the limit: meets the circle
        {500.5f, 0.0f, 3.0f, 0},    // vy is never tested
        {411.5f, 0.0f, 0.0f, 1},    // X = 411 is on the inner rectangle's edge, outside it
    };
    for (const Case& c : cases) {
        ball_table = {};
        put_wall(0, 500, 500, 100);
        gate_table.gate_x1[2] = 400;
        gate_table.gate_y1[2] = 300;
        gate_table.gate_x2[2] = 600;
        gate_table.gate_y2[2] = 450;
        gate_table.gate_speed[2] = 1.0f;
        // For the edge case the circle's line must still be within 11 of the ball.
        if (c.x < 450.0f) put_wall(0, 411, 500, 110);
        put_ball(0, 1, c.x, 390.0f, c.vx, c.vy);
        ball_move();
        EXPECT_EQ(ball_table.ball_hit_kind[0], c.want_kind) << "x " << c.x << " vx " << c.vx << " vy " << c.vy;
    }
}

// ---- attacker plates ----

TEST_F(PhysicsContacts, OpenAttackerPlatesReflectAndPlaceTheBall) {
    struct Case {
        float x, y, vx, vy;
        int32_t want_plate;
        float want_x, want_y, want_vx, want_vy;  // after the motion
    };
    const Case cases[] = {
        {605.5f, 830.0f, 2.0f, 0.05f, 1, 602.2f, 830.05f, -0.8f, 0.05f},  // left plate from the left
        {620.0f, 835.0f, -1.0f, 0.05f, 1, 627.4f, 835.05f, 0.4f, 0.05f},  // left plate from inside
        {770.0f, 825.0f, -1.0f, 0.05f, 2, 777.4f, 825.05f, 0.4f, 0.05f},  // right plate from the right
        {700.0f, 842.0f, 0.0f, 1.0f, 3, 700.0f, 837.6f, 0.0f, -0.4f},     // floor from above
        {700.0f, 855.0f, 0.0f, -1.0f, 3, 700.0f, 862.4f, 0.0f, 0.4f},     // floor from below
        {615.5f, 850.0f, 1.0f, 1.0f, 3, 626.6f, 861.6f, -0.4f, -0.4f},    // corner: both, plate 3
    };
    for (const Case& c : cases) {
        ball_table = {};
        attacker_state.attacker_open = 1;
        put_ball(0, 1, c.x, c.y, c.vx, c.vy);
        ball_move();
        EXPECT_EQ(ball_table.ball_hit_kind[0], 4) << "at " << c.x << "," << c.y;
        EXPECT_EQ(ball_table.ball_hit_no[0], c.want_plate) << "at " << c.x << "," << c.y;
        EXPECT_NEAR(ball_table.ball_x[0], c.want_x, 1e-4) << "at " << c.x << "," << c.y;
        EXPECT_NEAR(ball_table.ball_y[0], c.want_y, 1e-4) << "at " << c.x << "," << c.y;
        EXPECT_NEAR(ball_table.ball_vx[0], c.want_vx, 1e-6) << "at " << c.x << "," << c.y;
        EXPECT_NEAR(ball_table.ball_vy[0], c.want_vy, 1e-6) << "at " << c.x << "," << c.y;
    }
}

TEST_F(PhysicsContacts, ClosedAttackerHasNoPlates) {
    put_ball(0, 1, 605.5f, 830.0f, 2.0f, 0.05f);
    put_ball(1, 1, 700.0f, 842.0f, 0.0f, 1.0f);
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_kind[0], 0);
    EXPECT_FLOAT_EQ(ball_table.ball_x[0], 607.5f);
    EXPECT_EQ(ball_table.ball_hit_kind[1], 0);
    EXPECT_FLOAT_EQ(ball_table.ball_vy[1], 1.03f);
}

TEST_F(PhysicsContacts, WallComesBeforePlate) {
    attacker_state.attacker_open = 1;
    put_wall(0, 605, 930, 100);  // line 10 below a ball that is also at the left plate
    put_ball(0, 1, 605.5f, 820.0f, 0.0f, 1.0f);
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_kind[0], 1);
}

// ---- nails ----

TEST_F(PhysicsContacts, BallDroppedBesideANailIsDeflectedAwayFromIt) {
    put_nail(5, 1, 500.0f, 500.0f);
    put_ball(0, 1, 503.0f, 400.0f, 0.0f, 0.0f);
    int steps = 0;
    while (ball_table.ball_hit_kind[0] == 0 && steps < 400) {
        ball_move();
        ++steps;
    }
    ASSERT_EQ(ball_table.ball_hit_kind[0], 2) << "never met the nail";
    EXPECT_EQ(ball_table.ball_hit_no[0], 5);
    EXPECT_LT(ball_table.ball_vy[0], 0.0f);
    EXPECT_GT(ball_table.ball_vx[0], 0.0f);
    // It is pushed out of contact at once and flies off to the right.
    const float dx = ball_table.ball_x[0] - 500.0f, dy = ball_table.ball_y[0] - 500.0f;
    EXPECT_GT(dx * dx + dy * dy, 121.0f);
    for (int k = 0; k < 30; ++k) ball_move();
    EXPECT_GT(ball_table.ball_x[0], 503.0f);
}

TEST_F(PhysicsContacts, NailStraightBelowSendsTheBallBackUp) {
    put_nail(5, 1, 500.0f, 500.0f);
    put_ball(0, 1, 500.0f, 490.0f, 0.0f, 1.0f);
    ball_table.ball_hit_kind[0] = 2;  // a nail met in the last sub-step is met again
    ball_table.ball_hit_no[0] = 5;
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_kind[0], 2);
    EXPECT_EQ(ball_table.ball_hit_no[0], 5);
    EXPECT_NEAR(ball_table.ball_vy[0], -0.72f, 1e-6);
    EXPECT_LT(std::fabs(ball_table.ball_vx[0]), 1e-6f);
    // One push-out pass: 1 pixel away on each axis (x offset 0 counts as +).
    EXPECT_NEAR(ball_table.ball_x[0], 501.0f, 1e-5);
    EXPECT_NEAR(ball_table.ball_y[0], 489.0f - 0.72f, 1e-4);
}

TEST_F(PhysicsContacts, BallOnANailCentreIsPushedTowardPlusXAndPlusY) {
    put_nail(0, 1, 500.0f, 500.0f);
    put_ball(0, 1, 500.0f, 500.0f, 0.0f, 1.0f);
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_kind[0], 2);
    // Eight passes bring the squared distance from 0 to 128, beyond 121.
    EXPECT_NEAR(ball_table.ball_x[0], 508.0f, 1e-5);
    EXPECT_NEAR(ball_table.ball_y[0], 508.78f, 1e-4);
    EXPECT_NEAR(ball_table.ball_vy[0], 0.78f, 1e-6);
}

TEST_F(PhysicsContacts, NailPushOutStopsAfterTwentyPasses) {
    // Four nails around the ball push it round a cycle of three places, (500,500) -> (501,499) ->
    // (501,501) -> (500,500), never out of reach of all of them; after 20 passes it stands at (501,501),
    // after 19 or 22 at (501,499), after 21 at (500,500).
    put_nail(0, 1, 502.0f, 510.0f);
    put_nail(1, 1, 510.0f, 498.0f);
    put_nail(2, 1, 498.0f, 490.0f);
    put_nail(3, 1, 490.0f, 503.0f);
    put_ball(0, 1, 500.0f, 500.0f, 0.0f, 1.0f);
    ball_move();
    ASSERT_EQ(ball_table.ball_hit_kind[0], 2);
    EXPECT_NEAR(ball_table.ball_x[0] - ball_table.ball_vx[0], 501.0f, 1e-3);
    EXPECT_NEAR(ball_table.ball_y[0] - ball_table.ball_vy[0], 501.0f, 1e-3);
}

TEST_F(PhysicsContacts, NailContactDistanceIsElevenInclusive) {
    struct Case {
        float y;
        int32_t want_kind;
    };
    const Case cases[] = {{489.0f, 2}, {488.99f, 0}};
    for (const Case& c : cases) {
        ball_table = {};
        put_nail(0, 1, 500.0f, 500.0f);
        put_ball(0, 1, 500.0f, c.y, 0.0f, 0.0f);
        ball_move();
        EXPECT_EQ(ball_table.ball_hit_kind[0], c.want_kind) << "y " << c.y;
    }
}

TEST_F(PhysicsContacts, NearestNailWinsAndTiesKeepTheLowerSlot) {
    put_nail(1, 1, 500.0f, 509.0f);
    put_nail(2, 1, 500.0f, 491.0f);  // same distance as slot 1
    put_nail(3, 1, 508.0f, 500.0f);  // nearer
    put_ball(0, 1, 500.0f, 500.0f, 0.0f, 0.0f);
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_no[0], 3);
    nail_table.nail_kind[3] = 0;
    put_ball(0, 1, 500.0f, 500.0f, 0.0f, 0.0f);
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_no[0], 1);
}

TEST_F(PhysicsContacts, NailSolidityByKindAttackerAndWingStep) {
    struct Case {
        int32_t kind, open, step;
        bool solid;
    };
    const Case cases[] = {
        {1, 0, 0, true},  {2, 0, 0, true},  {3, 0, 0, false}, {3, 1, 0, true},   {4, 0, 0, true},
        {4, 0, 1, false}, {5, 0, 1, true},  {5, 0, 2, false}, {6, 0, 2, true},   {7, 0, 3, true},
        {7, 0, 0, false}, {0, 1, 0, false}, {8, 1, 0, false}, {-1, 1, 0, false},
    };
    for (const Case& c : cases) {
        ball_table = {};
        nail_table = {};
        put_nail(0, c.kind, 300.0f, 300.0f);
        attacker_state.attacker_open = c.open;
        dentyu_state.dentyu_step = c.step;
        put_ball(0, 1, 300.0f, 291.0f, 0.0f, 0.5f);
        ball_move();
        EXPECT_EQ(ball_table.ball_hit_kind[0], c.solid ? 2 : 0)
            << "kind " << c.kind << " open " << c.open << " step " << c.step;
    }
}

TEST_F(PhysicsContacts, NailVelocityIsLimited) {
    put_nail(0, 1, 500.0f, 500.0f);
    put_ball(0, 1, 500.0f, 490.0f, 0.0f, 8.0f);
    ball_move();
    EXPECT_FLOAT_EQ(ball_table.ball_vy[0], -4.0f);
}

// ---- ball pairs ----

TEST_F(PhysicsContacts, MovingBallMeetsRestingBall) {
    put_ball(0, 1, 500.0f, 500.0f, 2.0f, 1.0f);
    put_ball(1, 2, 520.0f, 500.0f, 0.0f, 0.0f);  // a tray ball takes part alike
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_kind[0], 3);
    EXPECT_EQ(ball_table.ball_hit_no[0], 1);
    EXPECT_FLOAT_EQ(ball_table.ball_vx[0], -0.9f);
    EXPECT_FLOAT_EQ(ball_table.ball_vy[0], -0.45f);
    // Ball 0 alone is pushed: three passes to a squared distance of 538, then the motion.
    EXPECT_NEAR(ball_table.ball_x[0], 497.0f - 0.9f, 1e-4);
    EXPECT_NEAR(ball_table.ball_y[0], 503.0f - 0.45f, 1e-4);
    // Ball 1 keeps its place, has no contact of its own and takes gravity with its new velocity.
    EXPECT_EQ(ball_table.ball_hit_kind[1], 0);
    EXPECT_FLOAT_EQ(ball_table.ball_vx[1], 0.9f);
    EXPECT_FLOAT_EQ(ball_table.ball_vy[1], 0.46f);
    EXPECT_NEAR(ball_table.ball_x[1], 520.9f, 1e-4);
}

TEST_F(PhysicsContacts, EqualVelocitiesEndAtRest) {
    put_ball(0, 1, 500.0f, 500.0f, 1.5f, -0.5f);
    put_ball(1, 1, 500.0f, 521.0f, 1.5f, -0.5f);
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_kind[0], 3);
    EXPECT_FLOAT_EQ(ball_table.ball_vx[0], 0.0f);
    EXPECT_FLOAT_EQ(ball_table.ball_vy[0], 0.0f);
    EXPECT_FLOAT_EQ(ball_table.ball_vx[1], 0.0f);
    EXPECT_FLOAT_EQ(ball_table.ball_vy[1], 0.03f);
}

TEST_F(PhysicsContacts, PairLimitsOnlyLeftwardAndDownward) {
    put_ball(0, 1, 500.0f, 500.0f, 10.0f, -10.0f);
    put_ball(1, 1, 520.0f, 500.0f, 0.0f, 0.0f);
    ball_move();
    EXPECT_FLOAT_EQ(ball_table.ball_vx[0], -4.0f);  // -4.5 limited
    EXPECT_FLOAT_EQ(ball_table.ball_vy[0], 4.0f);   // 4.5 limited
    EXPECT_FLOAT_EQ(ball_table.ball_vx[1], 4.5f);   // kept
    EXPECT_FLOAT_EQ(ball_table.ball_vy[1], -4.5f + 0.03f);
}

TEST_F(PhysicsContacts, BallWhoseNearestAlreadyBumpedHasNoContact) {
    put_ball(0, 1, 300.0f, 300.0f, 1.0f, 0.0f);
    put_ball(1, 1, 318.0f, 300.0f, 0.0f, 0.0f);
    put_ball(2, 1, 318.0f, 318.0f, 0.0f, 0.0f);  // nearest is ball 1, ball 3 is also within 22
    put_ball(3, 1, 338.0f, 318.0f, 0.0f, 0.0f);
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_kind[0], 3);
    EXPECT_EQ(ball_table.ball_hit_no[0], 1);
    EXPECT_EQ(ball_table.ball_hit_kind[2], 0);
    EXPECT_FLOAT_EQ(ball_table.ball_y[2], 318.03f);  // gravity only, no push-out
    // Ball 3's nearest, ball 2, is still free for a contact.
    EXPECT_EQ(ball_table.ball_hit_kind[3], 3);
    EXPECT_EQ(ball_table.ball_hit_no[3], 2);
}

TEST_F(PhysicsContacts, NailComesBeforeBallAndFarBallsDoNotMeet) {
    put_nail(0, 1, 500.0f, 510.0f);
    put_ball(0, 1, 500.0f, 500.0f, 0.0f, 0.0f);
    put_ball(1, 1, 520.0f, 500.0f, 0.0f, 0.0f);
    put_ball(2, 1, 100.0f, 100.0f, 0.0f, 0.0f);
    put_ball(3, 1, 122.01f, 100.0f, 0.0f, 0.0f);
    ball_move();
    EXPECT_EQ(ball_table.ball_hit_kind[0], 2);
    EXPECT_EQ(ball_table.ball_hit_kind[2], 0);
    EXPECT_EQ(ball_table.ball_hit_kind[3], 0);
}

}  // namespace
