// The tulip's timer and wings, and the pictures of the tulip and the attacker.
#include "machine/tulip_attacker.h"

#include "machine/board_geometry.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "common/asset_handles.h"
#include "common/flow_records.h"
#include "common/messages.h"
#include "common/settings.h"

attacker_state_t attacker_state;
dentyu_state_t dentyu_state;

namespace {

// The open phase is counted in 1000 ms ticks. The wings move at most one step per 15 ms, so going
// from closed (0) to fully open (3) takes at least 45 ms.
constexpr uint32_t tick_ms = 1000;
constexpr uint32_t wing_step_ms = 15;

// A green outline framed by white outlines one pixel outside and one pixel inside, so it shows on any
// background in the test views.
void draw_check_box(const board::Rect& r) {
    const uint32_t white = kit_get_color(255, 255, 255);
    kit_draw_box(r.x1, r.y1, r.x2, r.y2, kit_get_color(0, 128, 0), 0);
    kit_draw_box(r.x1 - 1, r.y1 - 1, r.x2 + 1, r.y2 + 1, white, 0);
    kit_draw_box(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1, white, 0);
}

}  // namespace

void attacker_start_values() {
    attacker_state.attacker_open = 0;
    attacker_state.attacker_count = 0;
}

// Both timestamps start at the given clock, so the first tick and the first wing step are measured
// from the game start.
void tulip_start_values(uint32_t clock) {
    dentyu_state.dentyu_open = 0;
    dentyu_state.dentyu_count = 0;
    dentyu_state.dentyu_step = 0;
    dentyu_state.dentyu_time = clock;
    dentyu_state.dentyu_step_time = clock;
}

void draw_attacker_behind_balls() {
    // The attacker picture changes when attacker_open is nonzero, while draw_attacker tests for
    // exactly 1.
    kit_draw_picture(board::attacker_at.x, board::attacker_at.y,
                     attacker_state.attacker_open != 0 ? asset_pic.pic_attack_c : asset_pic.pic_attack_a, 1);
}

void dentyu_update() {
    dentyu_state_t& d = dentyu_state;
    if (game_settings.disp_mode == 0) {
        if (direc_state.migiuchi_flag == 1 && direc_state.direc_mode != direc::rounds) {
            const uint32_t now = timeGetTime();
            // Unsigned subtraction gives the elapsed milliseconds even when the clock wraps past
            // its maximum.
            if (now - d.dentyu_time >= tick_ms) {
                d.dentyu_time = now;
                // Example: with a count of 2, the next tick leaves 1 and the tulip open, the tick
                // after leaves 0 and closes it, and the third makes -1 and reopens it with a fresh
                // count.
                d.dentyu_count -= 1;
                if (d.dentyu_count > 0) {
                    d.dentyu_open = 1;
                } else if (d.dentyu_count == 0) {
                    d.dentyu_open = 0;
                } else {
                    d.dentyu_count = get_rand(2) + 1;
                    d.dentyu_open = 1;
                }
            }
        } else {
            d.dentyu_count = 0;
            d.dentyu_open = 0;
        }
    }
    const uint32_t now = timeGetTime();
    // This runs in every display, so the wings follow dentyu_open even in the test views. A call
    // moves at most one step, however long it has been since the last step.
    if (now - d.dentyu_step_time >= wing_step_ms) {
        d.dentyu_step_time = now;
        if (d.dentyu_open == 0) {
            if (d.dentyu_step > 0) d.dentyu_step -= 1;
        } else {
            if (d.dentyu_step < 3) d.dentyu_step += 1;
        }
    }
}

void draw_dentyu() {
    // Step 3, or any other value outside 0..2, shows the 45-degree picture.
    int pic = asset_pic.pic_dentyu45;
    switch (dentyu_state.dentyu_step) {
    case 0: pic = asset_pic.pic_dentyu00; break;
    case 1: pic = asset_pic.pic_dentyu15; break;
    case 2: pic = asset_pic.pic_dentyu30; break;
    default: break;
    }
    kit_draw_picture(board::tulip_at.x, board::tulip_at.y, pic, 1);
    if (game_settings.disp_mode != 0) {
        // In the test views, gate 4's box and the tulip pocket's box are outlined. The pocket box
        // is widened by the ball radius on every side.
        const board::GateBox& g = board::gates[4];
        draw_check_box({g.x1, g.y1, g.x2, g.y2});
        constexpr board::Rect p = board::tulip_pocket;  // widened by the ball radius
        draw_check_box({p.x1 - board::ball_r, p.y1 - board::ball_r, p.x2 + board::ball_r, p.y2 + board::ball_r});
    }
}

void draw_attacker() {
    if (attacker_state.attacker_open == 1)
        kit_draw_picture(board::attacker_at.x, board::attacker_at.y, asset_pic.pic_attack_b, 1);
    if (game_settings.disp_mode != 0) draw_check_box(board::attacker_plates);
}
