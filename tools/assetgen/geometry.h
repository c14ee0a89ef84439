// geometry.h: the board's fixed geometry in the generator's terms (doubles for cairo): the game's own tables
// of machine/board_geometry.h (wall circles, gates, the places where pictures and lamps are drawn), so the
// board artwork, the nail layout and the preview stand where the physics acts; plus the sizes of the
// generated pictures.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "machine/board_geometry.h"

namespace ag {

struct Circle {
    double x, y, r;
};
struct Box {
    double x1, y1, x2, y2;
};

inline constexpr Circle circle_of(board::Circle c) { return {double(c.x), double(c.y), double(c.r)}; }
inline constexpr Box box_of(board::Rect r) { return {double(r.x1), double(r.y1), double(r.x2), double(r.y2)}; }

// Wall circles 0..7 and gates 0..4, in screen pixels.
inline constexpr auto walls = [] {
    std::array<Circle, std::size(board::walls)> a{};
    for (size_t i = 0; i < a.size(); ++i) a[i] = circle_of(board::walls[i]);
    return a;
}();
inline constexpr auto gates = [] {
    std::array<Box, std::size(board::gates)> a{};
    for (size_t i = 0; i < a.size(); ++i) {
        const board::GateBox& g = board::gates[i];
        a[i] = {double(g.x1), double(g.y1), double(g.x2), double(g.y2)};
    }
    return a;
}();

inline constexpr Box lcd = box_of(board::lcd_window);
// The tray seen through the lend panel, where the payout balls roll.
inline constexpr Box tray_window = {53, 916, 183, 955};
inline constexpr double ball_r = board::ball_r;
inline constexpr double launch_x = board::launch_point.x, launch_y = board::launch_point.y;
inline constexpr double handle_x = board::handle.x, handle_y = board::handle.y, handle_r = board::handle.r;
inline constexpr double lend_x = board::lend_centre.x, lend_y = board::lend_centre.y;

// Where the game draws the moving parts.
inline constexpr int attacker_x = board::attacker_at.x, attacker_y = board::attacker_at.y, attacker_w = 170,
                     attacker_h = 80;
inline constexpr int tulip_x = board::tulip_at.x, tulip_y = board::tulip_at.y, tulip_w = 150, tulip_h = 150;
inline constexpr int heso_x = board::heso_at.x, heso_y = board::heso_at.y, heso_w = 92, heso_h = 91;
inline constexpr int frame_x = board::lower_frame_at.x, frame_y = board::lower_frame_at.y, frame_w = 218, frame_h = 23;

struct Pt {
    double x, y;
};

// The electric tulip's two wings: each a hinge and a tip, for wing step 0 (closed) to 3 (open, 45
// degrees). Closed, the wings meet in a point in front of the mouth; opening turns each one outwards.
struct Wings {
    Pt hinge_a, tip_a, hinge_b, tip_b;
};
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
