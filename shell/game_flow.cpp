// game_flow.cpp: the game-flow states, their steps and the dispatch that runs one of them a frame.
#include "shell/game_flow.h"

#include "common/asset_handles.h"
#include "common/bgm_state.h"
#include "common/flow_records.h"
#include "common/messages.h"
#include "common/settings.h"
#include "lcd/reels.h"
#include "lcd/script_run.h"
#include "lcd/script_state.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "platform/kit.h"
#include "platform/win32.h"

namespace {

// References bound to the global direction and counter records; every state step in this file
// reads and writes through them.
direc_state_t& ds = direc_state;
play_counters_t& pc = play_counters;

// Script type numbers as stored in script_type_num for the interpreter; game_start loads the files
// of types 0 to 6.
constexpr int32_t script_miss = 0, script_medium = 1, script_big = 2, script_st_miss = 3, script_st_start = 4,
                  script_st_medium = 5, script_st_big = 6;

// Every state change sets both the mode and the step, so the dispatch of the next frame runs the
// new state from the given step.
void go(int32_t mode, int32_t step) {
    ds.direc_mode = mode;
    ds.direc_step = step;
}

// Shown and still; the reels' mode and digits stay as the last performance left them.
void show_reels() {
    for (int i = 0; i < 3; ++i) {
        num_reel.num_disp_f[i] = 1;
        num_reel.num_kaiten_f[i] = 0;
    }
}

void hide_reels() {
    for (int i = 0; i < 3; ++i) {
        num_reel.num_disp_f[i] = 0;
        num_reel.num_kaiten_f[i] = 0;
    }
}

// The interpreter's first step runs in the next frame.
void start_performance(int32_t type) {
    // Only the step moves to 2 and direc_mode stays. The same state's step 2 then calls the
    // interpreter once a frame until the performance ends.
    script_state.script_type_num = type;
    script_state.script_shinkou = 1;
    ds.direc_step = 2;
}

// One interpreter step; true once the performance has ended.
bool performance_ended() {
    // The flag is read after the step, so the state moves on in the same frame in which the
    // interpreter clears script_shinkou.
    script_run();
    return script_state.script_shinkou == 0;
}

// The first frame in which fast mode is set or limit ms have passed since direc_time.
bool waited(uint32_t limit) { return game_settings.fast_mode != 0 || timeGetTime() - ds.direc_time >= limit; }

// Every game sound is played the same way: pan 0 and the same play arguments, from its slot in
// se_game.
void play_game_sound(int slot) {
    kit_set_sound_pan(0, asset_sound.se_game[slot]);
    kit_play_sound(asset_sound.se_game[slot], 1, 1);
}

// Level 2 shortens every win to one round and the ST to 5 spins.
bool test_level_2() { return game_settings.test_mode == 2; }

// The end of a win's performance, in states 2 and 12: the history and the counters take the win.
void win_end(int32_t round_error) {
    // Both results are cleared, whichever queue the win came from.
    ds.atari_result = 0;
    ds.st_result = 0;
    rireki_table_t& h = rireki_table;
    // Only the first win of a chain (renchan 0) pushes the rows down one, dropping the last row;
    // later wins of the chain overwrite row 0. Example: a fresh win shifts the rows and writes
    // renchan 1 into row 0; the next win in the ST leaves the rows as they are, and row 0 becomes
    // renchan 2 with the newer totals.
    if (pc.renchan == 0) {
        for (int i = rireki_rows - 2; i >= 0; --i) {
            h.rireki_renchan[i + 1] = h.rireki_renchan[i];
            h.rireki_hatsuatari[i + 1] = h.rireki_hatsuatari[i];
            h.rireki_toshigaku[i + 1] = h.rireki_toshigaku[i];
            h.rireki_mochidama[i + 1] = h.rireki_mochidama[i];
        }
    }
    h.rireki_hatsuatari[0] = pc.hatsuatari_kaiten;
    h.rireki_toshigaku[0] = pc.toshigaku;
    h.rireki_mochidama[0] = pc.mochidama;
    // round_max tells the kind of win: 12 comes from start_big_win, 6 from direc_atari or
    // direc_st_atari. Any other value ends the run with the caller's error code.
    if (ds.round_max == 12) pc.ooatari_count += 1;
    else if (ds.round_max == 6) pc.tyuatari_count += 1;
    else error_exit(round_error);
    // kaiten restarts at 0, so the spins of the next first win are counted from this win.
    pc.kaiten = 0;
    pc.renchan += 1;
    h.rireki_renchan[0] = pc.renchan;
    go(direc::announcement, 1);
}

// The big wins carried out by the dispatch: their performance with 12 rounds, continued by the medium
// win's state at its step 2.
void start_big_win(int32_t type, int32_t continue_in, int32_t step_error) {
    // Only step 1 is valid, because the state is left in the same frame.
    if (ds.direc_step != 1) error_exit(step_error);
    script_state.script_type_num = type;
    // The performance is started here directly rather than through start_performance, because the
    // mode changes as well. The medium win's step 2 (or state 12's) then runs it, and its win_end
    // sees round_max 12 and counts a big win.
    ds.round_max = 12;
    script_state.script_shinkou = 1;
    go(continue_in, 2);
}

// A miss carried out by the dispatch: its performance, then the result it performed is cleared and the
// flow goes back to where the result was taken.
struct miss_path {
    int32_t performance;  // script type
    // A reference, so the designated initializer binds it to the field of the global record, and
    // step 2 clears that field itself.
    int32_t& clears;      // the result being performed
    int32_t back_to, back_step;
    int32_t step_error;
};

// Step 1 starts the performance; the state is left only at step 2, once the interpreter has ended.
void miss_state(const miss_path& m) {
    switch (ds.direc_step) {
    case 1: start_performance(m.performance); break;
    case 2:
        if (!performance_ended()) break;
        m.clears = 0;
        go(m.back_to, m.back_step);
        break;
    default: error_exit(m.step_error);
    }
}

// Back to idle. Idle ignores its step, so 0 serves.
void miss() {
    miss_state({.performance = script_miss,
                .clears = ds.atari_result,
                .back_to = direc::idle,
                .back_step = 0,
                .step_error = 22});
}

// Back to the ST at step 1, which shows the reels again before the next spin.
void st_miss() {
    miss_state({.performance = script_st_miss,
                .clears = ds.st_result,
                .back_to = direc::st,
                .back_step = 1,
                .step_error = 29});
}

// The ST end drain: every tulip entry left is taken and counted now; the first win among them is
// performed as an ordinary win, which continues the chain.
void st_end_drain() {
    // Each entry is taken from the front of the four-slot list: the rest move forward and the last
    // slot is zeroed. Every entry counts as a spin, whether it is a miss or a win.
    dentyu_queue_t& q = dentyu_queue;
    while (q.dentyu_num1 > 0) {
        ds.st_result = q.dentyu_list[0];
        for (int i = 0; i < 3; ++i) q.dentyu_list[i] = q.dentyu_list[i + 1];
        q.dentyu_list[3] = 0;
        q.dentyu_num1 -= 1;
        pc.chusen_total += 1;
        pc.kaiten += 1;
        // The first win leaves at once. The entries behind it stay queued and renchan is kept, so
        // win_end counts this as the next win of the chain, and the flow reaches a new ST through
        // the announcement and the rounds.
        if (ds.st_result == 2) {
            go(direc::medium_win, 1);
            return;
        }
        if (ds.st_result == 3) {
            go(direc::big_win, 1);
            return;
        }
    }
    // Only an emptied queue gets here. renchan 0 ends the chain, so the next win starts a new
    // history row, and shooting right ends.
    pc.renchan = 0;
    q.dentyu_num1 = 0;
    for (int i = 0; i < 4; ++i) q.dentyu_list[i] = 0;
    ds.st_result = 0;
    ds.migiuchi_flag = 0;
    go(direc::st_over, 1);
}

}  // namespace

void direc_taiki() {
    show_reels();
    horyu_queue_t& q = horyu_queue;
    // While the queue is empty the result stays 0 and the state does not change.
    if (q.horyu_num1 == 0) {
        ds.atari_result = 0;
        return;
    }
    pc.chusen_total += 1;
    pc.kaiten += 1;
    // horyu_num2 keeps the count from before the pop: with 3 entries queued it becomes 3, and
    // horyu_num1 becomes 2.
    q.horyu_num2 = q.horyu_num1;
    ds.atari_result = q.horyu_list[0];
    for (int i = 0; i < 3; ++i) q.horyu_list[i] = q.horyu_list[i + 1];
    q.horyu_list[3] = 0;
    q.horyu_num1 -= 1;
    switch (ds.atari_result) {
    case 1: go(direc::miss, 1); break;
    case 2:
        // hatsuatari_kaiten records the spin at which the first win came, for the history row.
        pc.hatsuatari_kaiten = pc.kaiten;
        go(direc::medium_win, 1);
        break;
    case 3:
        pc.hatsuatari_kaiten = pc.kaiten;
        go(direc::big_win, 1);
        break;
    default: error_exit(21);
    }
}

void direc_atari() {
    switch (ds.direc_step) {
    case 1:
        // 6 is set only at step 1. A big win enters at step 2 with round_max 12 already set by
        // start_big_win.
        ds.round_max = 6;
        start_performance(script_medium);
        break;
    case 2:
        if (performance_ended()) win_end(23);
        break;
    default: error_exit(24);
    }
}

void direc_round() {
    switch (ds.direc_step) {
    case 1:
        ds.round_num = 1;
        // Test level 2 cuts any win to one round, overriding the round_max the win set.
        if (test_level_2()) ds.round_max = 1;
        attacker_state.attacker_count = 0;
        attacker_state.attacker_open = 1;
        ds.direc_step = 2;
        break;
    case 2:
        // A round lasts until the attacker has counted 10 balls. Example with round_max 6: after
        // round 6, round_num becomes 7, which is over 6, so step 4 follows; otherwise the clock is
        // taken for the 1000 ms pause of step 3.
        if (attacker_state.attacker_count < 10) break;
        attacker_state.attacker_open = 0;
        ds.round_num += 1;
        if (ds.round_num > ds.round_max) {
            ds.direc_step = 4;
        } else {
            ds.direc_time = timeGetTime();
            ds.direc_step = 3;
        }
        break;
    case 3:
        if (!waited(1000)) break;
        attacker_state.attacker_count = 0;
        attacker_state.attacker_open = 1;
        ds.direc_step = 2;
        break;
    // Step 4 takes a frame of its own between the last round and the ST start.
    case 4: go(direc::st_start, 1); break;
    default: error_exit(26);
    }
}

void direc_st_start() {
    switch (ds.direc_step) {
    case 1:
        // migiuchi_flag stays 1 through the ST and is cleared only by the ST end drain; while it
        // is set, auto_play shoots at strength 99.
        ds.migiuchi_flag = 1;
        hide_reels();
        start_performance(script_st_start);
        break;
    case 2:
        if (!performance_ended()) break;
        // The spin count is set only when the ST start performance has ended, so every ST begins
        // with 100, including one reached by a win inside the ST.
        ds.stmode_count = test_level_2() ? 5 : 100;
        go(direc::st, 1);
        break;
    default: error_exit(27);
    }
}

void direc_stmode() {
    switch (ds.direc_step) {
    case 1:
        show_reels();
        ds.direc_step = 2;
        break;
    case 2:
        // The spin count is tested before the queue, so with no spin left the drain runs even when
        // entries are waiting. Example: the 100th entry brings stmode_count to 0; after its
        // performance the state comes back at step 1, then step 2 moves to 20.
        if (ds.stmode_count <= 0) {
            ds.direc_step = 20;
            break;
        }
        // With the queue empty the ST waits here with result 0 and the spin count unchanged.
        if (dentyu_queue.dentyu_num1 == 0) {
            ds.st_result = 0;
            break;
        }
        dentyu_horyu_pop();
        if (ds.stmode_count > 0) ds.stmode_count -= 1;
        // The switch reads st_result as dentyu_horyu_pop leaves it.
        switch (ds.st_result) {
        case 1: go(direc::st_miss, 1); break;
        case 2: go(direc::st_medium_win, 1); break;
        case 3: go(direc::st_big_win, 1); break;
        default: error_exit(28);
        }
        break;
    case 20: st_end_drain(); break;
    default: error_exit(28);
    }
}

void direc_migiuchi() {
    switch (ds.direc_step) {
    case 1:
        hide_reels();
        play_game_sound(se_game_slot::shoot_right);
        ds.direc_time = timeGetTime();
        ds.direc_step = 2;
        break;
    case 2:
        if (!waited(5000)) break;
        // bgm_round cycles 0, 1, 2, 0. It changes before the mode becomes rounds, so the next
        // bgm_update picks the new round song.
        bgm_state.bgm_round = bgm_state.bgm_round + 1 > 2 ? 0 : bgm_state.bgm_round + 1;
        go(direc::rounds, 1);
        break;
    default: error_exit(30);
    }
}

void direc_hidari() {
    switch (ds.direc_step) {
    case 1:
        hide_reels();
        ds.direc_time = timeGetTime();
        ds.direc_step = 2;
        break;
    case 2:
        if (!waited(2000)) break;
        play_game_sound(se_game_slot::back_to_left);
        ds.direc_time = timeGetTime();
        ds.direc_step = 3;
        break;
    case 3:
        if (!waited(5000)) break;
        // Only the display flags are set. Idle's show_reels also stops every reel's spinning from
        // the next frame on.
        for (int i = 0; i < 3; ++i) num_reel.num_disp_f[i] = 1;
        go(direc::idle, 0);
        break;
    default: error_exit(31);
    }
}

void direc_st_atari() {
    switch (ds.direc_step) {
    case 1:
        ds.round_max = 6;
        start_performance(script_st_medium);
        break;
    case 2:
        if (performance_ended()) win_end(32);
        break;
    default: error_exit(33);
    }
}

// Modes 3 and 13 have no function of their own; start_big_win sends them on to 2 and 12.
void game_flow_step() {
    switch (ds.direc_mode) {
    case direc::idle: direc_taiki(); break;
    case direc::miss: miss(); break;
    case direc::medium_win: direc_atari(); break;
    case direc::big_win: start_big_win(script_big, direc::medium_win, 25); break;
    case direc::rounds: direc_round(); break;
    case direc::st_start: direc_st_start(); break;
    case direc::st: direc_stmode(); break;
    case direc::st_miss: st_miss(); break;
    case direc::announcement: direc_migiuchi(); break;
    case direc::st_over: direc_hidari(); break;
    case direc::st_medium_win: direc_st_atari(); break;
    case direc::st_big_win: start_big_win(script_st_big, direc::st_medium_win, 34); break;
    default: error_exit(20);
    }
}
