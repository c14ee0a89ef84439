// physics_fixture.h: the kit on the headless host and every record the ball physics reads or writes
// cleared (no nails, wall circles or gates in use), with helpers to place balls and obstacles.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "machine/ball_table.h"
#include "machine/board.h"
#include "machine/launcher.h"
#include "machine/lottery.h"
#include "machine/physics.h"
#include "machine/tulip_attacker.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "common/asset_handles.h"
#include "common/flow_records.h"
#include "common/messages.h"
#include "tests/support/headless_kit.h"
#include "tests/support/rand_state.h"

// Fixture for ball physics tests. The tables live outside the fixture object, since the static
// helpers write them. SetUp clears them once per test, so a test that runs several cases must
// reset what it touches between cases.
class PhysicsTest : public support::HeadlessKit {
protected:
    // Each record is value-initialised with {}, which zeroes every field; only the gate speeds and
    // the sound handles are then given -1.
    void SetUp() override {
        support::HeadlessKit::SetUp();
        ball_table = {};
        nail_table = {};
        wall_table = {};
        gate_table = {};
        for (int g = 0; g < gate_slots; ++g) gate_table.gate_speed[g] = -1.0f;
        attacker_state = {};
        dentyu_state = {};
        haraidashi_state = {};
        play_counters = {};
        horyu_queue = {};
        dentyu_queue = {};
        asset_sound = {};
        // The first ten entries of both sound arrays hold -1. A test that wants a sound stores a
        // loaded handle over one of them.
        for (int k = 0; k < 10; ++k) asset_sound.se_horyu[k] = asset_sound.se_game[k] = -1;
    }

    // Hit kind and hit number are zeroed with the placement, so a later look at ball_hit_kind
    // reflects only the sub-steps run since.
    static void put_ball(int slot, int32_t state, float x, float y, float vx, float vy) {
        ball_table.ball_state[slot] = state;
        ball_table.ball_x[slot] = x;
        ball_table.ball_y[slot] = y;
        ball_table.ball_vx[slot] = vx;
        ball_table.ball_vy[slot] = vy;
        ball_table.ball_hit_kind[slot] = 0;
        ball_table.ball_hit_no[slot] = 0;
    }

    // Wall centre and radius are integers, while ball and nail positions are floats.
    static void put_wall(int slot, int32_t x, int32_t y, int32_t r) {
        wall_table.wall_x[slot] = x;
        wall_table.wall_y[slot] = y;
        wall_table.wall_r[slot] = r;
    }

    static void put_nail(int slot, int32_t kind, float x, float y) {
        nail_table.nail_kind[slot] = kind;
        nail_table.nail_x[slot] = x;
        nail_table.nail_y[slot] = y;
    }
};
