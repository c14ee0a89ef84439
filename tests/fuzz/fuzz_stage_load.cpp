// fuzz_stage_load.cpp: libFuzzer target for the stage file reader. Each input is written as the default
// stage file of a scratch program folder and read with stage_load; besides the sanitizers, the tables it
// leaves are checked: a refused file changes nothing, a read file frees every ball and leaves only
// finite nails, and what was read survives a stage_save and a second stage_load (packed, truncated).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/ball_table.h"
#include "machine/board.h"
#include "common/settings.h"
#include "platform/kit.h"
#include "tests/support/headless_kit.h"
#include "tests/support/scratch_dir.h"

namespace {

const support::ScratchDir& scratch() {
    static const support::ScratchDir dir("zentora_fuzz_stage");
    return dir;
}

// Both dialogs answer with the one file of the round trip.
BOOL round_trip_dialog(OPENFILENAMEA* ofn) {
    std::strcpy(ofn->lpstrFile, "user_stage\\round.bdl");
    return 1;
}

// The header as the writer's reader must see it: three words of bytes other than white space and NUL
// (a NUL ends a word and is no white space, so it stops the next word), each under 30 characters, the
// first beginning with the 11 characters of the caption. Words missing at the end of the file are empty.
bool header_acceptable(const uint8_t* data, size_t size) {
    std::string words[3];
    size_t p = 0;
    for (std::string& w : words) {
        while (p < size && std::strchr(" \t\n\v\f\r", data[p]) != nullptr && data[p] != 0) ++p;
        if (p == size) break;
        while (p < size && data[p] != 0 && std::strchr(" \t\n\v\f\r", data[p]) == nullptr) w += char(data[p++]);
        if (w.empty() || w.size() >= 30) return false;
    }
    return words[0].compare(0, 11, "ZENTORA-MAX") == 0;
}

// A distinctive table and balls in play and in the tray, so that a refused file is seen to change nothing.
void fill_stale() {
    for (int i = 0; i < nail_slots; ++i) {
        nail_table.nail_kind[i] = 1000 + i;
        nail_table.nail_x[i] = 0.5f + static_cast<float>(i);
        nail_table.nail_y[i] = -0.5f - static_cast<float>(i);
    }
    for (int i = 0; i < ball_slots; ++i) ball_table.ball_state[i] = 1 + i % 2;
}

void check_refused() {
    for (int i = 0; i < nail_slots; ++i) {
        if (nail_table.nail_kind[i] != 1000 + i) __builtin_trap();
        if (nail_table.nail_x[i] != 0.5f + static_cast<float>(i)) __builtin_trap();
        if (nail_table.nail_y[i] != -0.5f - static_cast<float>(i)) __builtin_trap();
    }
    for (int i = 0; i < ball_slots; ++i)
        if (ball_table.ball_state[i] != 1 + i % 2) __builtin_trap();
}

// After a read: every ball slot free, every nail finite, and the table written by stage_save and read
// back gives the same nails in slots 0..n-1, positions truncated toward zero, the rest free.
void check_read(size_t size) {
    for (int i = 0; i < ball_slots; ++i)
        if (ball_table.ball_state[i] != 0) __builtin_trap();
    nail_table_t first = nail_table;
    int used = 0;
    for (int i = 0; i < nail_slots; ++i) {
        if (first.nail_kind[i] == 0) continue;
        if (!std::isfinite(first.nail_x[i]) || !std::isfinite(first.nail_y[i])) __builtin_trap();
        ++used;
    }
    // Records follow three header words of 11, 1 and 1 characters and their blanks, and each takes at
    // least 5 characters ("1 1 1", or "1-1+1" with no blank at all).
    if (used > 0 && 16 + 5 * static_cast<size_t>(used) > size) __builtin_trap();

    stage_save();
    game_settings.stage_dialog_f = 1;
    const int32_t again = stage_load();
    game_settings.stage_dialog_f = 0;
    if (again != 0) __builtin_trap();
    int slot = 0;
    for (int i = 0; i < nail_slots; ++i) {
        if (first.nail_kind[i] == 0) continue;
        if (nail_table.nail_kind[slot] != first.nail_kind[i]) __builtin_trap();
        if (nail_table.nail_x[slot] != static_cast<float>(board_pixel(first.nail_x[i]))) __builtin_trap();
        if (nail_table.nail_y[slot] != static_cast<float>(board_pixel(first.nail_y[i]))) __builtin_trap();
        ++slot;
    }
    for (; slot < nail_slots; ++slot)
        if (nail_table.nail_kind[slot] != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The messages the reader and the writer show are not what is tested: a small screen keeps them cheap.
    if (!support::start_headless_kit(0, 64)) std::abort();
    scratch().write("user_stage/round.bdl", "");
    const support::InFolder in_scratch(scratch().path());
    if (GetCurrentDirectoryA(260, file_buffers.current_dir) == 0) std::abort();
    stage_open_dialog = round_trip_dialog;
    stage_save_dialog = round_trip_dialog;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scratch().write("data/daidata_01.bdl", std::string(reinterpret_cast<const char*>(data), size));
    fill_stale();
    game_settings.stage_dialog_f = 0;
    const support::InFolder in_scratch(scratch().path());
    const int32_t result = stage_load();
    if (result != (header_acceptable(data, size) ? 0 : -2)) __builtin_trap();
    if (result == 0) check_read(size);
    else check_refused();
    return 0;
}
