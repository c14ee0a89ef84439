// board_geometry.h: the board's fixed places, in screen pixels: the wall circles and gates, the pockets and
// the attacker's plates, where the moving parts and the lamps are drawn, the LCD window, the lend button and
// the handle, and the ball's size. The game and the asset generator both read these tables, so the artwork
// stands where the physics acts. Constants only: any program may include it without linking the game.
#pragma once

#include <cstdint>

namespace board {

struct Circle {
    int32_t x, y, r;
};
struct GateBox {
    int32_t x1, y1, x2, y2;  // top left, bottom right
    float speed;             // horizontal speed limit, pixels per sub-step
};
struct Rect {
    int32_t x1, y1, x2, y2;  // top left, bottom right; whether an edge belongs to it, the user says
};
struct Point {
    int32_t x, y;
};

// The ball: radius, its square (a nail's reach) and the square just beyond two radii (where two balls
// are pushed apart).
inline constexpr int32_t ball_r = 11;
inline constexpr float ball_r_sq = static_cast<float>(ball_r * ball_r);                         // 121
inline constexpr float ball_pair_sq = static_cast<float>((2 * ball_r + 1) * (2 * ball_r + 1));  // 529

// Wall circles 0..7: the outer rail (balls inside it), the LCD frame, the lower right and lower left
// corners, the crown, the start pocket's cup, the upper right corner and the right side at the tulip.
inline constexpr Circle walls[] = {
    {510, 510, 511}, {510, 440, 330}, {1030, 1040, 300}, {-6, 1040, 300},
    {510, 140, 90},  {510, 914, 45},  {990, 80, 200},    {1050, 520, 130},
};
inline constexpr int outer_rail = 0;  // the one wall circle that holds the balls inside it

// Gates 0..4: the out hole, the warp's mouth, the stage exit, the start pocket's mouth, the tulip's mouth.
inline constexpr GateBox gates[] = {
    {460, 970, 560, 1043, 0.1f},  {160, 500, 220, 570, 100.0f}, {483, 740, 537, 800, 0.03f},
    {485, 840, 535, 910, 100.0f}, {900, 430, 970, 510, 100.0f},
};

// Where launched balls start.
inline constexpr Point launch_point = {160, 165};

// The pockets, tested on the ball's truncated centre. The start pocket excludes its edges, the tulip pocket
// includes them.
inline constexpr Rect start_pocket = {480, 870, 540, 945};
inline constexpr Rect tulip_pocket = {936, 461, 1009, 549};

// The open attacker: a plate standing at x1 and one at x2, from y1 down to the floor at y2. A ball still
// on the floor between the plates, a radius clear of each, has entered it.
inline constexpr Rect attacker_plates = {615, 820, 765, 850};
inline constexpr Rect attacker_entry = {attacker_plates.x1 + ball_r, attacker_plates.y1 + ball_r,
                                        attacker_plates.x2 - ball_r, attacker_plates.y2 - ball_r};

// Top-left corners of the pictures of the moving parts.
inline constexpr Point attacker_at = {610, 790};
inline constexpr Point tulip_at = {871, 411};
inline constexpr Point heso_at = {464, 869};
inline constexpr Point lower_frame_at = {401, 1001};

// The lamps on the LCD frame's stage: the result lamp in the middle, the four lamps of each reserve queue
// on either side of it (start pocket to the left, tulip to the right), oldest entry innermost.
struct Oval {
    int32_t x, y, rx, ry;
};
inline constexpr Oval result_lamp = {510, 700, 30, 30};
inline constexpr int32_t queue_lamp_y = 700, queue_lamp_rx = 8, queue_lamp_ry = 15;
inline constexpr int32_t heso_lamp_x[4] = {460, 430, 400, 370};
inline constexpr int32_t dentyu_lamp_x[4] = {560, 590, 620, 650};

// The LCD window; drawing excludes the right and bottom edges, a click on them still counts.
inline constexpr Rect lcd_window = {192, 200, 832, 680};

// The lend button: its centre, and the square that takes a click (edges included).
inline constexpr Point lend_centre = {110, 840};
inline constexpr Rect lend_button = {lend_centre.x - 10, lend_centre.y - 10, lend_centre.x + 10, lend_centre.y + 10};

// The handle: its circle, and the rectangle that takes clicks and the wheel (edges included); a click at or
// above upper_y makes the launch stronger, one below it weaker.
inline constexpr Circle handle = {930, 930, 70};
inline constexpr Rect handle_area = {885, 888, 975, 972};
inline constexpr int32_t handle_upper_y = 930;

}  // namespace board
