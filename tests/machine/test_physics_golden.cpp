// One recorded trajectory, compared bit for bit: a ball that bounces off a wall circle from inside, a
// nail and another ball over 300 sub-steps. Every other physics test allows a tolerance, so this one is
// what holds the single precision: positions and velocities in float, atan2, sqrt, sin and cos taken in
// double on float arguments and each rounded to float before use. Computing in double, or leaving an
// angle or the speed unrounded, moves the last bits within the first contact and the trajectory apart
// from then on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "test_physics_fixture.h"

namespace {

using PhysicsGolden = PhysicsTest;

uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

std::string hex(uint32_t u) {
    char s[11];
    std::snprintf(s, sizeof s, "0x%08x", u);
    return s;
}

// Ball 0 and ball 1 after every 25th sub-step: x, y, vx, vy as float bit patterns.
struct Checkpoint {
    int sub_steps;
    uint32_t ball[2][4];
};

const Checkpoint golden[] = {
    {25, {{0x43ba400a, 0x43a26000, 0x3fd9999a, 0x3e199993}, {0x43e7400a, 0x43d6e000, 0xbe99999a, 0x3f3ffffc}}},
    {50, {{0x43cf8014, 0x43a92000, 0x3fd9999a, 0x3f66665e}, {0x43e38014, 0x43e52000, 0xbe99999a, 0x3fbffff8}}},
    {75, {{0x43e54d16, 0x43b4798b, 0x3fdc322f, 0xbd7619e0}, {0x43dfc01e, 0x43fcbfff, 0xbe99999a, 0x400ffff9}}},
    {100, {{0x43facdf8, 0x43b89947, 0x3fdc322f, 0x3f309e5f}, {0x43d44d50, 0x4400a0e6, 0xbfae9a14, 0xbf7fbe9a}}},
    {125, {{0x4405b949, 0x43c58a54, 0xbf97e673, 0x3f9e151b}, {0x43c34046, 0x43f9a4fc, 0xbfae9a14, 0xbe7efa86}}},
    {150, {{0x43fc9d1c, 0x43d9da63, 0xbf97e673, 0x3ffe1515}, {0x43b2333c, 0x43fb682d, 0xbfae9a14, 0x3f00415e}}},
    {175, {{0x43edc7a6, 0x43f78a72, 0xbf97e673, 0x402f0a88}, {0x43a3ad1e, 0x440016ca, 0x3e8c8475, 0xbf97529f}}},
    {200, {{0x43d59d99, 0x44015269, 0xc0196f69, 0xbe3482b6}, {0x43a71b57, 0x43f64682, 0x3e8c8475, 0xbedd4a91}}},
    {225, {{0x43b7a5d2, 0x4402a85d, 0xc0196f69, 0x3f12df51}, {0x43aa8990, 0x43f5bf70, 0x3e8c8475, 0x3ea2b56f}}},
    {250, {{0x43ad8002, 0x44038daa, 0x3f77d001, 0xbea33cea}, {0x43aa7025, 0x43f2fdb2, 0xbef606df, 0xbf3317aa}}},
    {275, {{0x43b999aa, 0x4403ff8c, 0x3f77d001, 0x3edcc316}, {0x43a46e73, 0x43ef1f0a, 0xbef606df, 0x3d4e8536}}},
    {300, {{0x43c4fff9, 0x44059976, 0x3f5e2dd6, 0xbe8ddfea}, {0x439e6cc1, 0x43f4a062, 0xbef606df, 0x3f4ce84e}}},
};

TEST_F(PhysicsGolden, TrajectoryThroughWallNailAndBallIsBitForBitTheRecordedOne) {
    put_wall(0, 400, 400, 150);  // both balls move inside this circle
    put_nail(0, 1, 446.0f, 372.0f);
    put_ball(0, 1, 330.0f, 330.0f, 1.7f, -0.6f);
    put_ball(1, 1, 470.0f, 420.0f, -0.3f, 0.0f);

    // The run must go through every kind of contact, or it would pin less than it claims.
    bool wall = false, nail = false, pair = false;
    size_t next = 0;
    const char* const field[] = {"x", "y", "vx", "vy"};
    for (int step = 1; step <= 300; ++step) {
        ball_move();
        wall = wall || ball_table.ball_hit_kind[0] == 1;
        nail = nail || ball_table.ball_hit_kind[0] == 2;
        pair = pair || ball_table.ball_hit_kind[0] == 3 || ball_table.ball_hit_kind[1] == 3;
        if (next < std::size(golden) && golden[next].sub_steps == step) {
            for (int b = 0; b < 2; ++b) {
                const float got[] = {ball_table.ball_x[b], ball_table.ball_y[b], ball_table.ball_vx[b],
                                     ball_table.ball_vy[b]};
                for (int f = 0; f < 4; ++f)
                    EXPECT_EQ(hex(bits(got[f])), hex(golden[next].ball[b][f]))
                        << "ball " << b << " " << field[f] << " after " << step << " sub-steps (" << got[f] << ")";
            }
            ++next;
        }
    }
    EXPECT_EQ(next, std::size(golden));
    EXPECT_TRUE(wall) << "no wall contact";
    EXPECT_TRUE(nail) << "no nail contact";
    EXPECT_TRUE(pair) << "no ball contact";
    EXPECT_EQ(ball_table.ball_state[0], 1);
    EXPECT_EQ(ball_table.ball_state[1], 1);
}

}  // namespace
