// The launcher and the payout.
#include "machine/launcher.h"

#include "machine/ball_table.h"
#include "machine/board_geometry.h"
#include "platform/win32.h"
#include "common/flow_records.h"
#include "common/messages.h"
#include "common/settings.h"

hassha_state_t hassha_state;
haraidashi_state_t haraidashi_state;

namespace {

// Slot 29 is never filled, so the board holds at most 29 balls; -1 when none below it is free.
int free_slot() {
    for (int i = 0; i < ball_slots - 1; ++i) {
        if (ball_table.ball_state[i] == 0) return i;
    }
    return -1;
}

}  // namespace

void launcher_start_values() { hassha_state.hassha_f = 1; }

void payout_start_values() {
    haraidashi_state.haraidashi_total = 0;
    haraidashi_state.haraidashi_count = 0;
    haraidashi_state.haraidashi_x = 118.0f;
}

void launcher_start_timers(uint32_t clock) {
    // Unsigned subtraction keeps now minus hassha_time at exactly 1000 even when clock is below
    // 1000, so the spacing never holds back the first launch.
    hassha_state.hassha_time = clock - 1000;
    hassha_state.auto_kashidama_time = clock;
}

void payout_start_timer(uint32_t clock) { haraidashi_state.haraidashi_time = clock; }

void ball_launch() {
    if (play_counters.mochidama <= 0) return;
    const uint32_t now = timeGetTime();
    const uint32_t interval = game_settings.fast_mode != 0 ? 100u : 1000u;
    if (now - hassha_state.hassha_time < interval) return;  // unsigned: survives the clock's wrap
    // A strength of 0 returns before hassha_time is touched, so once a strength is set the spacing
    // has already passed and the launch comes in that frame.
    if (hassha_state.hassha_power == 0) return;
    const int i = free_slot();
    if (i < 0) return;  // nothing taken, the timer kept: the launch comes once a slot frees
    play_counters.mochidama -= 1;
    hassha_state.hassha_time = now;
    ball_table.ball_state[i] = 1;
    ball_table.ball_hit_kind[i] = 0;
    ball_table.ball_hit_no[i] = 0;
    ball_table.ball_x[i] = static_cast<float>(board::launch_point.x);
    ball_table.ball_y[i] = static_cast<float>(board::launch_point.y);
    const float r = static_cast<float>(sys::rand());
    hassha_state.hassha_f = 1;
    // Worked example: strength 50 and a rand value of 0 give s = 1 + 0 + 1 = 2, so the ball leaves
    // at vy -2 and vx 3, up and to the right; a rand value of 32767 adds 0.5 more.
    const float s = static_cast<float>(hassha_state.hassha_power) / 50.0f + (r / 32767.0f) * 0.5f + 1.0f;
    ball_table.ball_vy[i] = -s;
    ball_table.ball_vx[i] = 1.5f * s;
}

void ball_payout() {
    // The payout stops when count reaches total; when total is raised, it starts again from where
    // it stopped.
    if (haraidashi_state.haraidashi_count >= haraidashi_state.haraidashi_total) return;
    const uint32_t now = timeGetTime();
    const uint32_t interval = game_settings.fast_mode != 0 ? 20u : 100u;
    if (now - haraidashi_state.haraidashi_time < interval) return;
    const int i = free_slot();
    if (i < 0) return;
    haraidashi_state.haraidashi_count += 1;
    // The ball takes the current x; the step below moves haraidashi_x on for the next ball.
    ball_table.ball_x[i] = haraidashi_state.haraidashi_x;
    haraidashi_state.haraidashi_time = now;
    ball_table.ball_state[i] = 2;
    ball_table.ball_hit_kind[i] = 0;
    ball_table.ball_hit_no[i] = 0;
    // 44 forward, 100 back past 170: 25 positions 4 px apart from 74 to 170, each once in 25 balls.
    haraidashi_state.haraidashi_x += 44.0f;
    if (haraidashi_state.haraidashi_x > 170.0f) haraidashi_state.haraidashi_x -= 100.0f;
    ball_table.ball_y[i] = 906.0f;
    const float r = static_cast<float>(sys::rand());
    ball_table.ball_vy[i] = 0.0f;
    // A rand value of 0 gives a drift of -0.5 and one of 32767 gives 0.5 pixels per sub-step.
    ball_table.ball_vx[i] = r / 32767.0f - 0.5f;
}
