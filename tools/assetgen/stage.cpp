// stage.cpp: the default nail layout. The hand-placed structures come first: the road from the left
// channel to the start pocket with its drains, the pocket's funnel, the guard over the warp mouth, the
// attacker's guide and the tulip's wings; then the arcs over the LCD and the staggered fields.
//
// What the layout must keep (the ball is 22 px wide and touches a nail at 11 px from its centre):
// - no two nails between 22 and 44 px apart side by side (flatter than 45 degrees): a ball sinks into
//   such a V and rocks there; neighbours in a field are 48 apart in a row, their diagonals steep;
// - rails (road, funnel, guides) have a pitch of 12 or less, at which a ball walks down even a
//   shallow slope instead of resting between two nails;
// - every visible nail a ball's width or more from every wall circle;
// - the strength-99 path over the crown and down the right channel stays clear, so that shooting right
//   reaches the tulip and the attacker, and normal strength falls back into the left channel.
#include "stage.h"

#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ag {

namespace {

constexpr Pt frame_centre{walls[1].x, walls[1].y};

double dist(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

bool in_box(double x, double y, double x1, double y1, double x2, double y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

void add(std::vector<Nail>& out, double x, double y, int kind) {
    out.push_back({int(std::lround(x)), int(std::lround(y)), kind});
}

// Nails from (x1, y1) to (x2, y2), both ends included (the first left out with skip_first), evenly
// spaced at about pitch.
void line(std::vector<Nail>& out, double x1, double y1, double x2, double y2, double pitch, int kind,
          bool skip_first = false) {
    int n = std::max(1, int(std::lround(dist(x1, y1, x2, y2) / pitch)));
    for (int i = skip_first ? 1 : 0; i <= n; ++i) {
        double t = double(i) / n;
        add(out, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, kind);
    }
}

// Nails on an arc around (cx, cy) from angle a1 to a2 (degrees, screen angles), about pitch apart.
void arc(std::vector<Nail>& out, double cx, double cy, double r, double a1, double a2, double pitch) {
    int n = std::max(1, int(std::lround(std::fabs(a2 - a1) * M_PI / 180 * r / pitch)));
    for (int i = 0; i <= n; ++i) {
        double a = (a1 + (a2 - a1) * i / n) * M_PI / 180;
        add(out, cx + r * std::cos(a), cy + r * std::sin(a), 1);
    }
}

// A field nail keeps 30 px from every wall line, stays on the playfield side of every wall, off the
// launch lane, the pictures and panels, and out of any V with the nails already placed.
bool field_ok(double x, double y, const std::vector<Nail>& placed) {
    const double clear = 30;
    if (dist(x, y, walls[0].x, walls[0].y) > 468) return false;  // the painted launch lane along the rail
    if (dist(x, y, frame_centre.x, frame_centre.y) < walls[1].r + clear) return false;
    for (int i = 2; i < 8; ++i) {
        const double d = dist(x, y, walls[i].x, walls[i].y);
        if (d < walls[i].r || d - walls[i].r < clear) return false;
    }
    if (dist(x, y, launch_x, launch_y) < 70) return false;
    if (in_box(x, y, 150, 480, 235, 590)) return false;   // warp mouth
    if (in_box(x, y, 850, 395, 1024, 575)) return false;  // tulip
    if (in_box(x, y, 590, 770, 800, 880)) return false;   // attacker
    if (in_box(x, y, 440, 780, 580, 1024)) return false;  // start pocket
    if (in_box(x, y, 820, 0, 1024, 250)) return false;    // counter panels
    if (y > 960) return false;
    for (const Nail& n : placed) {
        const double d = dist(x, y, n.x, n.y);
        if (d < 44 && !(d >= 26 && std::fabs(n.y - y) > 1.2 * std::fabs(n.x - x))) return false;
    }
    return true;
}

// Staggered rows py apart, nails px apart in a row, every other row shifted by half a pitch.
void field(std::vector<Nail>& out, double x1, double y1, double x2, double y2, double px, double py) {
    int row = 0;
    for (double y = y1; y <= y2; y += py, ++row)
        for (double x = x1 + ((row & 1) ? px / 2 : 0); x <= x2; x += px)
            if (field_ok(x, y, out)) add(out, x, y, 1);
}

}  // namespace

std::vector<Nail> stage_nails() {
    std::vector<Nail> n;
    constexpr double pocket_gap = 44;  // the pocket nails: a ball passes between them, 22 px of play
    constexpr double rail = 12;
    // The road from the left channel down to the pocket, broken by three drains two balls wide.
    const size_t road = n.size();
    line(n, 90, 706, 452, 822, rail, 1);
    for (size_t i = road; i < n.size();) {
        const int x = n[i].x;
        if ((x >= 170 && x <= 216) || (x >= 270 && x <= 316) || (x >= 386 && x <= 432)) n.erase(n.begin() + i);
        else ++i;
    }
    // The funnel: the road's last stretch and a short rail on the right end at the pocket nails, with
    // a nail over the middle that splits what falls from the stage.
    line(n, 452, 822, 510 - pocket_gap / 2, 846, rail, 1, true);
    line(n, 560, 822, 510 + pocket_gap / 2, 846, rail, 1);
    add(n, 510, 805, 1);
    // Warp guard: a short rail over the warp mouth that turns most balls away from the frame.
    add(n, 140, 500, 1);
    add(n, 153, 490, 1);
    // Attacker guide: solid only while the attacker is open, it turns the right-hand stream into the box.
    // Its top nail leaves no ball room against the rail; below it the guide runs steep, two balls and
    // more above the corner plate, so that no ball is squeezed between the two.
    line(n, 980, 650, 770, 806, 8, 3);
    // Tulip. Closed, the wings meet in front of the mouth and shed every ball to the left; opening,
    // wing a swings up off the housing so that balls rolling down it drop into the mouth, and wing b
    // becomes the lip that catches balls from the channel. The lower hinge is solid at every step; two
    // hidden nails inside the housing turn a ball that slipped in low towards the pocket, which would
    // otherwise miss it and lie in the bottom of the housing for good.
    const Wings closed = tulip_wings(0);
    add(n, closed.hinge_b.x, closed.hinge_b.y, 2);
    add(n, 927, 536, 2);
    add(n, 929, 550, 2);
    for (int step = 0; step < 4; ++step) {
        const Wings w = tulip_wings(step);
        for (int k = 1; k <= 5; ++k) {
            const double t = k / 5.0;
            if (step < 2 || k > 2)
                add(n, w.hinge_a.x + (w.tip_a.x - w.hinge_a.x) * t, w.hinge_a.y + (w.tip_a.y - w.hinge_a.y) * t,
                    4 + step);
            if (step > 0 || k < 5)  // closed, the tips meet: one nail for both
                add(n, w.hinge_b.x + (w.tip_b.x - w.hinge_b.x) * t, w.hinge_b.y + (w.tip_b.y - w.hinge_b.y) * t,
                    4 + step);
        }
    }
    // Guides that steer the right-hand stream onto the tulip's mouth.
    add(n, 872, 372, 1);
    add(n, 884, 398, 1);
    // Arcs over the LCD, inside the strength-99 path.
    arc(n, frame_centre.x, frame_centre.y, 372, 200, 250, 46);
    arc(n, frame_centre.x, frame_centre.y, 372, 290, 320, 46);
    // Fields: the left channel, the right channel, beside and under the tulip.
    field(n, 20, 230, 200, 690, 48, 30);
    field(n, 846, 250, 1010, 385, 48, 30);
    field(n, 846, 575, 1000, 700, 48, 30);
    field(n, 560, 690, 900, 770, 48, 30);
    // Under the road and below the attacker, where the balls drain.
    field(n, 130, 790, 440, 910, 48, 30);
    field(n, 590, 895, 740, 955, 48, 30);
    if (n.size() > 250) n.resize(250);
    return n;
}

bool write_stage(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "%s ", "ZENTORA-MAX Ver 1.1");
    for (const Nail& n : stage_nails()) std::fprintf(f, "%d %d %d ", n.x, n.y, n.kind);
    return std::fclose(f) == 0;
}

}  // namespace ag
