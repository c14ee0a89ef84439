// The wall circles and gates that the game start lays out.
#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

// Both tables are zeroed, then leftovers are planted past the fixed slots. board_init_walls has to
// write the eight walls and five gates and mark every later slot unused.
TEST(BoardWalls, StartValuesAndUnusedSlots) {
    wall_table = {};
    gate_table = {};
    // Leftovers in slots beyond the fixed ones must be taken out of use.
    wall_table.wall_r[8] = 50;
    wall_table.wall_r[19] = 7;
    gate_table.gate_speed[5] = 3.0f;
    // A zero speed is planted too, since an unused gate must read exactly -1, not merely a speed
    // that is not positive.
    gate_table.gate_speed[19] = 0.0f;
    board_init_walls();

    struct Wall {
        int32_t x, y, r;
    };
    // Each wall is a centre and a radius, compared as exact integers; wall 3 has its centre off
    // the left edge at x -6.
    const Wall walls[] = {{510, 510, 511}, {510, 440, 330}, {1030, 1040, 300}, {-6, 1040, 300},
                          {510, 140, 90},  {510, 914, 45},  {990, 80, 200},    {1050, 520, 130}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(wall_table.wall_x[i], walls[i].x) << "wall " << i;
        EXPECT_EQ(wall_table.wall_y[i], walls[i].y) << "wall " << i;
        EXPECT_EQ(wall_table.wall_r[i], walls[i].r) << "wall " << i;
    }
    // An unused wall is any with a radius of zero or less, so both planted radii must be
    // overwritten.
    for (int i = 8; i < wall_slots; ++i) EXPECT_LE(wall_table.wall_r[i], 0) << "wall " << i << " in use";

    struct Gate {
        int32_t x1, y1, x2, y2;
        float speed;
    };
    // Each gate is two corners and a speed; speeds are compared exactly, so they must be stored as
    // these float values.
    const Gate gates[] = {{460, 970, 560, 1043, 0.1f},
                          {160, 500, 220, 570, 100.0f},
                          {483, 740, 537, 800, 0.03f},
                          {485, 840, 535, 910, 100.0f},
                          {900, 430, 970, 510, 100.0f}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(gate_table.gate_x1[i], gates[i].x1) << "gate " << i;
        EXPECT_EQ(gate_table.gate_y1[i], gates[i].y1) << "gate " << i;
        EXPECT_EQ(gate_table.gate_x2[i], gates[i].x2) << "gate " << i;
        EXPECT_EQ(gate_table.gate_y2[i], gates[i].y2) << "gate " << i;
        EXPECT_EQ(gate_table.gate_speed[i], gates[i].speed) << "gate " << i;
    }
    for (int i = 5; i < gate_slots; ++i) EXPECT_EQ(gate_table.gate_speed[i], -1.0f) << "gate " << i;
}

}  // namespace
