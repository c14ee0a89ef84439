// The ball physics and the pockets: one sub-step at a time, in single precision throughout, with the
// trigonometry done in double precision and rounded back to single before further use.
#include "machine/physics.h"

#include <cmath>
#include <initializer_list>

#include "machine/ball_table.h"
#include "machine/board.h"
#include "machine/board_geometry.h"
#include "machine/launcher.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "platform/kit.h"
#include "common/asset_handles.h"
#include "common/flow_records.h"

namespace {

// Both velocity components are clamped to plus or minus this after a wall or nail bounce; for
// example, a reflected vx of 5.2 becomes 4.0.
constexpr float vel_limit = 4.0f;
using board::ball_r;
// A float copy of the radius, so the contact tests compare float distances with a float.
constexpr float ball_rf = static_cast<float>(ball_r);
// How far the nearest-contact searches look: a wall line within 13 px, a nail or another ball within
// 13 px and 24 px of the centre; a contact then needs the ball's radius (two radii for a ball).
constexpr float wall_search = 13.0f, nail_search_sq = 169.0f, ball_search_sq = 576.0f;

float fsqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
float fatan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float clamp_vel(float v) {
    if (v > vel_limit) return vel_limit;
    if (v < -vel_limit) return -vel_limit;
    return v;
}

// The reflected velocity terms shared by walls and nails: the incoming direction mirrored about the
// line from the obstacle's centre to the ball, 0.75 of the speed, and the size of the small kick.
struct Bounce {
    // kx and ky are never negative; each caller picks their sign from the side of the obstacle the
    // ball is on.
    float bx, by, kx, ky;
};

// a points back along the incoming velocity, n points from the obstacle to the ball, and o = 2n -
// a mirrors a about n. Example: a ball falling with vx 0, vy 1 onto a nail straight below it gives
// a = -π/2 and dy < 0, so n = -π/2 and o = -π/2. Then c = 0 and sn = -1, so by = -0.75 and the
// ball goes straight back up at 0.75 of its speed.
Bounce bounce_terms(float vx, float vy, float dx, float dy) {
    const float a = fatan2(-vy, -vx);
    float s = fsqrt(vx * vx + vy * vy);
    // A ball almost at rest still leaves a contact with at least 0.1 × 0.75 = 0.075 of speed, so
    // it cannot stick.
    if (s < 0.1f) s = 0.1f;
    const float n = fatan2(dy, dx);
    const float o = (n - a) + n;
    const float c = static_cast<float>(std::cos(static_cast<double>(o)));
    const float sn = static_cast<float>(std::sin(static_cast<double>(o)));
    return {c * s * 0.75f, sn * s * 0.75f, std::fabs(c * 0.03f), std::fabs(sn * 0.03f)};
}

// Kinds 1 and 2 are always solid, and kind 3 only while the attacker is open. Kinds 4 to 7 are
// solid only at the one wing step equal to kind - 4; for example, kind 6 is solid only at step 2.
// Any other kind is never solid.
bool nail_solid(int32_t kind, int32_t step) {
    switch (kind) {
    case 1:
    case 2: return true;
    case 3: return attacker_state.attacker_open == 1;
    case 4:
    case 5:
    case 6:
    case 7: return step == kind - 4;
    default: return false;
    }
}

// Returns the squared distance with no square root, so it can be compared directly with the
// squared search limits.
float sq_dist(float x1, float y1, float x2, float y2) {
    const float dy = y1 - y2;
    const float dx = x1 - x2;
    return dy * dy + dx * dx;
}

// State 0 marks the slot free; ball_move and hit_ball skip such slots, and the old position and
// velocity stay in the table.
void free_slot(int32_t i) { ball_table.ball_state[i] = 0; }

// The pocket and edge tests on the position just reached; vy is the velocity the motion used.
void pockets_and_edges(int32_t i) {
    const int32_t bx = board_pixel(ball_table.ball_x[i]);
    const int32_t by = board_pixel(ball_table.ball_y[i]);
    constexpr board::Rect heso = board::start_pocket, tulip = board::tulip_pocket, entry = board::attacker_entry;
    // The start pocket's bounds are exclusive and the tulip's inclusive. Each entry returns at
    // once, so a ball taken by a pocket is never also tested against the edges. Each pocket adds
    // its own payout: 3 here, 2 for the tulip and 15 for the attacker.
    if (bx > heso.x1 && bx < heso.x2 && by > heso.y1 && by < heso.y2) {
        haraidashi_state.haraidashi_total += 3;
        free_slot(i);
        heso_chusen(-1);
        return;
    }
    if (bx >= tulip.x1 && bx <= tulip.x2 && by >= tulip.y1 && by <= tulip.y2) {
        haraidashi_state.haraidashi_total += 2;
        free_slot(i);
        dentyu_chusen(-1);
        return;
    }
    // The attacker takes a ball only while it is open and only when the ball's vertical speed
    // after this motion is under 0.1, so a ball must almost stop inside the entry area.
    if (attacker_state.attacker_open == 1 && std::fabs(ball_table.ball_vy[i]) < 0.1f && bx >= entry.x1 &&
        bx <= entry.x2 && by >= entry.y1 && by <= entry.y2) {
        attacker_state.attacker_count += 1;
        free_slot(i);
        kit_set_sound_pan(0, asset_sound.se_game[se_game_slot::attacker_entry]);
        kit_play_sound(asset_sound.se_game[se_game_slot::attacker_entry], 1, 1);
        haraidashi_state.haraidashi_total += 15;
        return;
    }
    // A ball whose pixel leaves 0..1023 on either axis is freed. Only a ball in state 2 is counted
    // back into mochidama.
    if (bx < 0 || by < 0 || bx > 1023 || by > 1023) {
        if (ball_table.ball_state[i] == 2) play_counters.mochidama += 1;
        free_slot(i);
    }
}

}  // namespace

void hit_wall(int32_t i) {
    float& x = ball_table.ball_x[i];
    float& y = ball_table.ball_y[i];
    float& vx = ball_table.ball_vx[i];
    float& vy = ball_table.ball_vy[i];
    const int32_t bx = board_pixel(x);
    const int32_t by = board_pixel(y);

    // A gate with a negative speed is switched off. A ball strictly inside an active gate's box,
    // shrunk by the radius on every side, and moving horizontally slower than the gate's speed
    // skips the whole wall test. This lets slow balls pass, and hit_f stays 0, so the later tests
    // still run.
    for (int g = 0; g < gate_slots; ++g) {
        if (gate_table.gate_speed[g] < 0.0f) continue;
        if (gate_table.gate_x1[g] + ball_r < bx && bx < gate_table.gate_x2[g] - ball_r &&
            gate_table.gate_y1[g] + ball_r < by && by < gate_table.gate_y2[g] - ball_r &&
            std::fabs(vx) < gate_table.gate_speed[g])
            return;
    }

    // Picks the circle whose rim, not centre, is nearest the ball's centre: e = |r - d|. For
    // example, a rim 5 px away wins over one 8 px away. Slots with r ≤ 0 are unused.
    float best = wall_search;
    int32_t chosen = -1;
    for (int c = 0; c < wall_slots; ++c) {
        if (wall_table.wall_r[c] <= 0) continue;
        const float d =
            fsqrt(sq_dist(x, y, static_cast<float>(wall_table.wall_x[c]), static_cast<float>(wall_table.wall_y[c])));
        const float e = std::fabs(static_cast<float>(wall_table.wall_r[c]) - d);
        if (e < best) {
            best = e;
            chosen = c;
        }
    }
    // With no rim near enough, nothing is recorded and hit_f stays 0, so the plate, nail and ball
    // tests still get their turn.
    if (chosen < 0 || best > ball_rf) return;

    const float cx = static_cast<float>(wall_table.wall_x[chosen]);
    const float cy = static_cast<float>(wall_table.wall_y[chosen]);
    const float r = static_cast<float>(wall_table.wall_r[chosen]);
    float dx = x - cx;
    float dy = y - cy;
    float d = fsqrt(dx * dx + dy * dy);
    // The circle just bounced on is left alone for one sub-step, so the ball can get clear of it.
    if (ball_table.ball_hit_kind[i] == 1 && ball_table.ball_hit_no[i] == chosen) return;

    const Bounce b = bounce_terms(vx, vy, dx, dy);
    // Outside the circle (d > r), the kick adds to vx on the side away from the centre. Inside it,
    // the kick pushes vx toward the centre. Either way the kick moves the ball away from the rim.
    // A ball exactly on the rim gets no horizontal kick, and vy always gets a downward kick.
    if (d > r) vx = x > cx ? b.bx + b.kx : b.bx - b.kx;
    else if (d < r) vx = x > cx ? b.bx - b.kx : b.bx + b.kx;
    else vx = b.bx;
    vy = b.by + b.ky;
    vx = clamp_vel(vx);
    vy = clamp_vel(vy);

    // Pushes the ball off the rim by up to 20 one-pixel steps along the larger axis of its offset,
    // plus half a pixel on the other axis. It stops as soon as the gap to the rim exceeds the
    // radius. The push goes outward for a ball outside the circle and inward for one inside. A
    // ball still overlapping after 20 steps is left where it is.
    for (int step = 0; step < 20; ++step) {
        dx = x - cx;
        dy = y - cy;
        d = fsqrt(dx * dx + dy * dy);
        if (std::fabs(r - d) > ball_rf) break;
        const bool major_x = std::fabs(dx) >= std::fabs(dy);
        const float offset = major_x ? dx : dy;
        float move = offset >= 0.0f ? 1.0f : -1.0f;
        if (d < r) move = -move;
        if (major_x) {
            x += move;
            y += 0.5f * move;
        } else {
            y += move;
            x += 0.5f * move;
        }
    }

    // hit_kind 1 together with the circle's number is what makes the next sub-step skip this
    // circle. ball_move clears both on a sub-step with no contact, so the skip lasts only one
    // sub-step.
    ball_table.ball_hit_kind[i] = 1;
    ball_table.ball_hit_no[i] = chosen;
    ball_table.hit_f = 1;
}

void hit_attacker(int32_t i) {
    // Runs only when no wall was hit and the attacker is open.
    if (ball_table.hit_f == 1 || attacker_state.attacker_open != 1) return;
    const int32_t bx = board_pixel(ball_table.ball_x[i]);
    const int32_t by = board_pixel(ball_table.ball_y[i]);
    constexpr board::Rect p = board::attacker_plates;
    // A ball turned back by a plate or the floor is set one pixel beyond a radius from it.
    constexpr int32_t off = ball_r + 1;
    // The plate that was hit, stored in ball_hit_no: 1 for the left plate at x1, 2 for the right
    // plate at x2, 3 for the floor at y2. The floor is tested last, so a corner contact changes
    // both velocity components and records 3.
    int32_t plate = 0;
    if (by >= p.y1 && by <= p.y2) {
        if (std::abs(bx - p.x1) <= ball_r) {
            // Reverses the component and keeps 0.4 of it; for example, vx 2.0 becomes -0.8. The
            // ball is then set on whichever side of the plate its pixel was on.
            ball_table.ball_vx[i] *= -0.4f;
            ball_table.ball_x[i] = static_cast<float>(bx >= p.x1 ? p.x1 + off : p.x1 - off);
            plate = 1;
        }
        if (std::abs(bx - p.x2) <= ball_r) {
            ball_table.ball_vx[i] *= -0.4f;
            ball_table.ball_x[i] = static_cast<float>(bx >= p.x2 ? p.x2 + off : p.x2 - off);
            plate = 2;
        }
    }
    if (bx >= p.x1 && bx <= p.x2 && std::abs(by - p.y2) <= ball_r) {
        ball_table.ball_vy[i] *= -0.4f;
        ball_table.ball_y[i] = static_cast<float>(by >= p.y2 ? p.y2 + off : p.y2 - off);
        plate = 3;
    }
    if (plate != 0) {
        ball_table.ball_hit_kind[i] = 4;
        ball_table.ball_hit_no[i] = plate;
        ball_table.hit_f = 1;
    }
}

void hit_nail(int32_t i) {
    if (ball_table.hit_f == 1) return;
    float& x = ball_table.ball_x[i];
    float& y = ball_table.ball_y[i];
    // The wing step is read once, so every nail in this sub-step is judged by the same step.
    const int32_t step = dentyu_state.dentyu_step;

    // Finds the nearest solid nail within 13 px (169 squared). A contact needs that distance to be
    // at most the radius.
    float best = nail_search_sq;
    int32_t chosen = -1;
    for (int j = 0; j < nail_slots; ++j) {
        if (!nail_solid(nail_table.nail_kind[j], step)) continue;
        const float q = sq_dist(x, y, nail_table.nail_x[j], nail_table.nail_y[j]);
        if (q < best) {
            best = q;
            chosen = j;
        }
    }
    if (chosen < 0 || fsqrt(best) > ball_rf) return;

    const float nx = nail_table.nail_x[chosen];
    const float ny = nail_table.nail_y[chosen];
    // The bounce is computed from the position and velocity before the push-out below.
    const Bounce b = bounce_terms(ball_table.ball_vx[i], ball_table.ball_vy[i], x - nx, y - ny);

    // Each pass moves the ball one pixel diagonally away from every solid nail it overlaps, so two
    // overlapped nails move it twice in one pass. The loop stops after a pass that moves nothing,
    // or after 20 passes.
    for (int pass = 0; pass < 20; ++pass) {
        bool moved = false;
        for (int k = 0; k < nail_slots; ++k) {
            if (!nail_solid(nail_table.nail_kind[k], step)) continue;
            if (sq_dist(x, y, nail_table.nail_x[k], nail_table.nail_y[k]) > board::ball_r_sq) continue;
            const float sx = x - nail_table.nail_x[k] >= 0.0f ? 1.0f : -1.0f;
            const float sy = y - nail_table.nail_y[k] >= 0.0f ? 1.0f : -1.0f;
            x += sx;
            y += sy;
            moved = true;
        }
        if (!moved) break;
    }

    // The kick's horizontal side is taken from the position after the push-out: a ball right of
    // the nail is kicked further right.
    ball_table.ball_vx[i] = clamp_vel(x > nx ? b.bx + b.kx : b.bx - b.kx);
    ball_table.ball_vy[i] = clamp_vel(b.by + b.ky);
    ball_table.ball_hit_kind[i] = 2;
    ball_table.ball_hit_no[i] = chosen;
    ball_table.hit_f = 1;
}

void hit_ball(int32_t i) {
    // ball_bumped limits each ball to one ball-to-ball collision per sub-step.
    if (ball_table.hit_f == 1 || ball_table.ball_bumped[i] == 1) return;
    float best = ball_search_sq;
    int32_t j = -1;
    for (int k = 0; k < ball_slots; ++k) {
        if (k == i || ball_table.ball_state[k] == 0) continue;
        const float q = sq_dist(ball_table.ball_x[i], ball_table.ball_y[i], ball_table.ball_x[k], ball_table.ball_y[k]);
        if (q < best) {
            best = q;
            j = k;
        }
    }
    // Only the single nearest live ball within 24 px is considered. If it is farther than two
    // radii, or already bumped, there is no contact and no other ball is tried.
    if (j < 0 || fsqrt(best) > 2.0f * ball_rf) return;
    if (ball_table.ball_bumped[j] == 1) return;

    ball_table.ball_bumped[i] = 1;
    ball_table.ball_bumped[j] = 1;
    // Each velocity is reflected about the pair's mean and keeps 0.9 of it. Example: vx 2 and 0
    // give a mean of 1, so ball i gets -(2 - 1) × 0.9 = -0.9 and ball j gets 0.9.
    const float mx = (ball_table.ball_vx[i] + ball_table.ball_vx[j]) * 0.5f;
    const float my = (ball_table.ball_vy[i] + ball_table.ball_vy[j]) * 0.5f;
    for (int32_t s : {i, j}) {
        ball_table.ball_vx[s] = -(ball_table.ball_vx[s] - mx) * 0.9f;
        ball_table.ball_vy[s] = -(ball_table.ball_vy[s] - my) * 0.9f;
        if (ball_table.ball_vx[s] < -vel_limit) ball_table.ball_vx[s] = -vel_limit;
        if (ball_table.ball_vy[s] > vel_limit) ball_table.ball_vy[s] = vel_limit;
    }

    // Only ball i is pushed out. It moves one pixel diagonally away from every live ball within
    // ball_pair_sq, for up to 20 passes, while the other ball stays put.
    float& x = ball_table.ball_x[i];
    float& y = ball_table.ball_y[i];
    for (int pass = 0; pass < 20; ++pass) {
        bool moved = false;
        for (int k = 0; k < ball_slots; ++k) {
            if (k == i || ball_table.ball_state[k] == 0) continue;
            if (sq_dist(x, y, ball_table.ball_x[k], ball_table.ball_y[k]) > board::ball_pair_sq) continue;
            const float sx = x - ball_table.ball_x[k] >= 0.0f ? 1.0f : -1.0f;
            const float sy = y - ball_table.ball_y[k] >= 0.0f ? 1.0f : -1.0f;
            x += sx;
            y += sy;
            moved = true;
        }
        if (!moved) break;
    }

    ball_table.ball_hit_kind[i] = 3;
    // For a ball contact, ball_hit_no holds the other ball's slot.
    ball_table.ball_hit_no[i] = j;
    ball_table.hit_f = 1;
}

void ball_move() {
    // The bumped flags are cleared once per sub-step, before any ball moves, while hit_f is reset
    // for each ball.
    for (int i = 0; i < ball_slots; ++i) ball_table.ball_bumped[i] = 0;
    for (int i = 0; i < ball_slots; ++i) {
        if (ball_table.ball_state[i] == 0) continue;
        ball_table.hit_f = 0;
        hit_wall(i);
        hit_attacker(i);
        hit_nail(i);
        hit_ball(i);
        // Gravity applies only on a sub-step with no contact. A state 1 ball gains 0.03 per
        // sub-step up to 4.0, and a state 2 ball gains 0.01 up to 1.0.
        if (ball_table.hit_f == 0) {
            ball_table.ball_hit_kind[i] = 0;
            ball_table.ball_hit_no[i] = 0;
            if (ball_table.ball_state[i] == 1) {
                ball_table.ball_vy[i] += 0.03f;
                if (ball_table.ball_vy[i] > 4.0f) ball_table.ball_vy[i] = 4.0f;
            } else if (ball_table.ball_state[i] == 2) {
                ball_table.ball_vy[i] += 0.01f;
                if (ball_table.ball_vy[i] > 1.0f) ball_table.ball_vy[i] = 1.0f;
            }
        }
        // The motion uses the velocity as changed by this sub-step's contact or gravity, and the
        // pockets and edges are then tested at the new position.
        ball_table.ball_x[i] += ball_table.ball_vx[i];
        ball_table.ball_y[i] += ball_table.ball_vy[i];
        pockets_and_edges(i);
    }
}
