// gimmick.h: the gimmick animation over the LCD: a bar that drops in and bounces, side pieces that close
// in, four wings that open about the centre, a hold and the withdrawal, with two cross-fades. YAKU_ON
// and test key 6 start it by setting yaku_state to 1; WAITYAKU waits for it to come back to 0.
#pragma once

#include <cstdint>

struct yaku_anime_t {
    int32_t yaku_state;       // timeline state 0..10; 0 at rest; any other value is fatal (63)
    int32_t yaku_x;           // centre x, 510 from the game start on
    int32_t yaku_y;           // centre y: 90 at rest, about 442 when down
    int32_t yaku_side_x;      // left edge of the right side piece: 880 at rest, 510 closed in
    float yaku_angle;         // wing angle in radians, 0..1.036695
    float yaku_angle_add;     // wing step a frame: 0.1 opening, 0.02 closing
    int32_t yaku_speed_y;     // vertical step a frame: 32 dropping, 4 withdrawing
    int32_t yaku_speed_x;     // side step a frame: 32 closing in, 16 withdrawing
    uint32_t yaku_time;       // clock ms at the start of the current bounce or hold
    int32_t yaku_blend1;      // centre cross-fade counter
    int32_t yaku_blend1_add;  // step of the centre's swing, +48 or -48
    int32_t yaku_blend2;      // middle cross-fade counter, 0..767
};
extern yaku_anime_t yaku_anime;

// The game start's values: at rest above the LCD, centred at (510,90), its timer at the start's clock.
void gimmick_start_values(uint32_t clock);

// One frame of the gimmick, called once a frame after the round texts and before the board canvas (the
// board, drawn through the mask, hides whatever lies outside the LCD opening): advances the timeline by
// one step and draws the pieces. At rest (state 0) it resets every field but yaku_x and yaku_time, and
// draws nothing.
// Setting yaku_state to 1 during a run restarts the drop from the current positions and speeds.
// A state outside 0..10 is fatal error 63.
void yaku_update();

// Draws the gimmick in stage 1 (bar), 2 (bar and side pieces) or 3 (bar, side pieces and the four
// wings) at the current positions, and advances both cross-fades by one frame. Stages 2 and 3 keep the
// side piece they drew in asset_yaku.yaku_screen3. Only yaku_update calls it.
void draw_yaku(int stage);
