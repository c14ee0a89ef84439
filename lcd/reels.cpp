// reels.cpp: the digit reels: their targets, their scroll, stop and zoom steps, and their drawing.
#include "lcd/reels.h"

#include <algorithm>

#include "common/asset_handles.h"
#include "common/messages.h"
#include "common/settings.h"
#include "lcd/script_state.h"
#include "machine/lottery.h"
#include "platform/kit.h"
#include "platform/win32.h"

num_reel_t num_reel;

namespace {

constexpr int reel_height = 480;
// draw_num places the outgoing digit's slice by reel_height, so a digit entering at scroll_in must
// start exactly one drawn reel height away.
static_assert(reel::scroll_in == reel_height);
constexpr int reel_width = 210;
constexpr int reel_top = 200;
constexpr int reel_x[3] = {621, 408, 195};  // by index: right, middle, left
constexpr int reel_centre[3] = {726, 513, 300};
constexpr int draw_order[3] = {reel::left, reel::middle, reel::right};

// get_rand(8) gives 0..8, so digits run 1..9 and 0 is never drawn.
int32_t digit_draw() { return 1 + get_rand(8); }

// Wraps 9 to 1, matching digit_draw's range.
int32_t next_digit(int32_t d) { return d + 1 > 9 ? 1 : d + 1; }

// A digit other than avoid, drawn at most ten times; after ten misses the fallback.
int32_t digit_other_than(int32_t avoid, int32_t fallback) {
    int32_t d = digit_draw();
    // At most ten draws in all: the first, then up to nine redraws while the result still equals
    // avoid.
    for (int draws = 1; d == avoid && draws < 10; ++draws) d = digit_draw();
    return d == avoid ? fallback : d;
}

bool all_sizes(int32_t size) {
    for (int i = 0; i < 3; ++i)
        if (num_reel.num_scroll[i] != size) return false;
    return true;
}

// The zoom has ended: the digits in view are the targets, shown at scroll 0 from now on.
void end_zoom(reel::mode mode) {
    for (int i = 0; i < 3; ++i) {
        num_reel.num_now[i] = num_reel.num_mokuhyo[i];
        num_reel.num_scroll[i] = 0;
    }
    num_reel.num_mode = mode;
}

// One zoom step; false while the 12 ms since the last one have not passed.
bool zoom_step_due(int32_t* step) {
    const uint32_t now = timeGetTime();
    // The unsigned difference stays correct across a wrap of the millisecond clock.
    if (now - num_reel.num_time < 12) return false;
    num_reel.num_time = now;
    *step = game_settings.fast_mode != 0 ? 50 : 5;
    return true;
}

void update_spin() {
    int32_t* spinning = num_reel.num_kaiten_f;
    // The middle reel is stop-checked only once both left and right have stopped, so the reels
    // stop left, then right, then middle.
    if (spinning[reel::middle]) {
        num_roll(reel::middle);
        if (!spinning[reel::left] && !spinning[reel::right]) {
            num_stop_check(reel::middle);
            // The middle reel stopping ends the spin: the mode goes to at_rest and the right and
            // left branches are skipped for that frame.
            if (!spinning[reel::middle]) {
                num_reel.num_mode = reel::at_rest;
                return;
            }
        }
    }
    if (spinning[reel::right]) {
        num_roll(reel::right);
        if (!spinning[reel::left]) num_stop_check(reel::right);
    } else {
        // Once the right reel has stopped, the middle reel is shown; likewise the right reel is
        // shown once the left has stopped.
        num_reel.num_disp_f[reel::middle] = 1;
    }
    if (spinning[reel::left]) {
        num_roll(reel::left);
        num_stop_check(reel::left);
    } else {
        num_reel.num_disp_f[reel::right] = 1;
    }
}

void update_roll_away() {
    num_roll(reel::left);
    num_roll(reel::middle);
    num_roll(reel::right);
    // The speeds 20, 40 and 240 each divide 480, so a roll kept at one speed lands exactly on 0.
    // For example, in fast mode 480 gives 240, then 0, and then the reels are hidden.
    if (num_reel.num_scroll[reel::left] == 0) {
        for (int i = 0; i < 3; ++i) num_reel.num_disp_f[i] = 0;
        num_reel.num_mode = reel::rolled_away;
    }
}

// NUM_ON3: the middle reel is neither moved nor tested; when the right reel has stopped, the middle's
// outgoing digit becomes its target, so that showing it later without a spin shows the target.
void update_left_right() {
    int32_t* spinning = num_reel.num_kaiten_f;
    if (!spinning[reel::right]) {
        num_reel.num_old[reel::middle] = num_reel.num_mokuhyo[reel::middle];
        num_reel.num_mode = reel::left_right_stopped;
        return;
    }
    num_roll(reel::right);
    if (!spinning[reel::left]) num_stop_check(reel::right);
    if (spinning[reel::left]) {
        num_roll(reel::left);
        num_stop_check(reel::left);
    } else {
        num_reel.num_disp_f[reel::right] = 1;
    }
}

}  // namespace

void reels_start_values(uint32_t clock) {
    for (int i = 0; i < 3; ++i) {
        num_reel.num_mokuhyo[i] = 7;
        num_reel.num_now[i] = 7;
        num_reel.num_old[i] = 7;
        num_reel.num_scroll[i] = 0;
        num_reel.num_loop[i] = 1;
        num_reel.num_disp_f[i] = 1;
        num_reel.num_kaiten_f[i] = 0;
    }
    num_reel.num_time = clock;
}

void set_num_mokuhyo() {
    int32_t* target = num_reel.num_mokuhyo;
    // Case 1 sets three equal digits other than 7, case 2 sets three 7s, and case 3 gives left and
    // right the same non-7 digit with a different middle. Any other value draws freely but keeps
    // left and right unequal.
    switch (script_state.script_value) {
    case 1: {
        const int32_t d = digit_other_than(7, 8);
        target[reel::left] = target[reel::middle] = target[reel::right] = d;
        break;
    }
    case 2: target[reel::left] = target[reel::middle] = target[reel::right] = 7; break;
    case 3: {
        const int32_t d = digit_other_than(7, 8);
        target[reel::left] = target[reel::right] = d;
        // If all ten draws hit d, the middle becomes the next digit instead. For example, d = 9
        // gives a middle of 1.
        target[reel::middle] = digit_other_than(d, next_digit(d));
        break;
    }
    default:
        target[reel::right] = digit_draw();
        target[reel::middle] = digit_draw();
        target[reel::left] = digit_draw();
        // Example: a left and right of 9 turn the right into 1.
        if (target[reel::left] == target[reel::right]) target[reel::right] = next_digit(target[reel::right]);
        break;
    }
}

void num_roll(int i) {
    const int32_t speed = game_settings.fast_mode != 0 ? 240 : horyu_queue.horyu_num2 >= 4 ? 40 : 20;
    num_reel.num_scroll[i] -= speed;
    // Passing below 0 brings in the next digit at scroll_in and drops the remainder. For example,
    // a scroll of 20 at speed 40 goes to -20 and is then reset to 480.
    if (num_reel.num_scroll[i] < 0) {
        num_reel.num_old[i] = num_reel.num_now[i];
        num_reel.num_now[i] = next_digit(num_reel.num_now[i]);
        num_reel.num_scroll[i] = reel::scroll_in;
    }
}

void num_stop_check(int i) {
    // Checks only when a digit sits fully in place. num_loop landings are used up before a match
    // with the target can clear num_kaiten_f.
    if (num_reel.num_scroll[i] != 0) return;
    if (num_reel.num_loop[i] > 0) num_reel.num_loop[i] -= 1;
    if (num_reel.num_now[i] == num_reel.num_mokuhyo[i] && num_reel.num_loop[i] == 0) num_reel.num_kaiten_f[i] = 0;
}

void num_update() {
    switch (num_reel.num_mode) {
    case reel::spin: update_spin(); break;
    case reel::roll_away: update_roll_away(); break;
    case reel::shrink:
        num_shrink();
        if (all_sizes(reel::size_none)) end_zoom(reel::shrunk);
        break;
    case reel::grow:
        num_grow();
        if (all_sizes(reel::size_full)) end_zoom(reel::grown);
        break;
    case reel::left_right_spin: update_left_right(); break;
    default: break;
    }
}

void num_shrink() {
    int32_t step = 0;
    if (!zoom_step_due(&step)) return;
    // Shrinking is clamped at size_none, and growing below is clamped at size_full, so all_sizes
    // in num_update can match exactly.
    for (int i : draw_order) num_reel.num_scroll[i] = std::max(num_reel.num_scroll[i] - step, reel::size_none);
}

void num_grow() {
    int32_t step = 0;
    if (!zoom_step_due(&step)) return;
    for (int i : draw_order) num_reel.num_scroll[i] = std::min(num_reel.num_scroll[i] + step, reel::size_full);
}

void draw_num() {
    const int32_t mode = num_reel.num_mode;
    for (int i : draw_order) {
        if (num_reel.num_disp_f[i] != 1) continue;
        if (mode == reel::shrink || mode == reel::grow) {
            // The width is proportional to the zoom and centred on the reel. For example, scroll =
            // size_full / 2 gives 210 / 2 / 2 = 52 pixels each side.
            const int half = num_reel.num_scroll[i] * reel_width / reel::size_full / 2;
            kit_draw_picture_stretched(reel_centre[i] - half, reel_top, reel_centre[i] + half, reel_top + reel_height,
                                       asset_pic.pic_no[num_reel.num_mokuhyo[i]], 1);
            continue;
        }
        const int scroll = num_reel.num_scroll[i];
        // While rolling away, the incoming digit is not drawn, so only the outgoing slice is
        // visible and the reels empty out.
        if (mode != reel::roll_away)
            kit_draw_picture_part(reel_x[i], reel_top, 0, scroll, reel_width, reel_height,
                                  asset_pic.pic_no[num_reel.num_now[i]], 1);
        // At scroll 0, only the current digit is drawn.
        if (scroll > 0)
            kit_draw_picture_part(reel_x[i], reel_top + reel_height - scroll, 0, 0, reel_width, scroll,
                                  asset_pic.pic_no[num_reel.num_old[i]], 1);
    }
}
