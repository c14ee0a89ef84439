// geometry.h: the board's fixed geometry as the game lays it out (wall circles, gates, the places where
// pictures are drawn), shared by the board artwork, the nail layout and the preview so they agree.
#pragma once

#include <cmath>
#include <vector>

namespace ag {

struct Circle { double x, y, r; };
struct Box { double x1, y1, x2, y2; };

// Wall circles 0..7 and gates 0..4, in screen pixels.
inline constexpr Circle walls[8] = {{510, 510, 511}, {510, 440, 330}, {1030, 1040, 300}, {-6, 1040, 300},
                                    {510, 140, 90},  {510, 914, 45},  {990, 80, 200},    {1050, 520, 130}};
inline constexpr Box gates[5] = {{460, 970, 560, 1043}, {160, 500, 220, 570}, {483, 740, 537, 800},
                                 {485, 840, 535, 910},  {900, 430, 970, 510}};

inline constexpr Box lcd = {192, 200, 832, 680};
inline constexpr Box tray_window = {53, 916, 183, 955};
inline constexpr double ball_r = 11;
inline constexpr double launch_x = 160, launch_y = 165;
inline constexpr double handle_x = 930, handle_y = 930, handle_r = 70;
inline constexpr double lend_x = 110, lend_y = 840;

// Where the game draws the moving parts.
inline constexpr int attacker_x = 610, attacker_y = 790, attacker_w = 170, attacker_h = 80;
inline constexpr int tulip_x = 871, tulip_y = 411, tulip_w = 150, tulip_h = 150;
inline constexpr int heso_x = 464, heso_y = 869, heso_w = 92, heso_h = 91;
inline constexpr int frame_x = 401, frame_y = 1001, frame_w = 218, frame_h = 23;

struct Pt { double x, y; };

// The electric tulip's two wings: each a hinge and a tip, for wing step 0 (closed) to 3 (open, 45
// degrees). Closed, the wings meet in a point in front of the mouth; opening turns each one outwards.
struct Wings { Pt hinge_a, tip_a, hinge_b, tip_b; };
inline Wings tulip_wings(int step) {
    const Pt a{955, 432}, b{918, 510};
    const Pt mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double nx = mid.x - walls[7].x, ny = mid.y - walls[7].y, nl = std::hypot(nx, ny);
    const Pt apex{mid.x + nx / nl * 30, mid.y + ny / nl * 30};
    const double turn = step * 15.0 * M_PI / 180.0;
    auto rot = [](Pt h, Pt t, double ang) {
        double dx = t.x - h.x, dy = t.y - h.y, c = std::cos(ang), s = std::sin(ang);
        return Pt{h.x + dx * c - dy * s, h.y + dx * s + dy * c};
    };
    // Wing a turns with growing screen angle (up, away from b); wing b the other way.
    return {a, rot(a, apex, turn), b, rot(b, apex, -turn)};
}

}  // namespace ag
