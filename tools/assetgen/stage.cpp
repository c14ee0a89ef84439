// stage.cpp: the default nail layout. The hand-placed structures come first (pocket nails, road
// nails, the attacker's guide, the tulip's wings); the staggered fields fill the open board around
// them, each field nail kept clear of walls, pictures, panels and the launch lane.
#include "stage.h"

#include "geometry.h"

#include <cmath>
#include <cstdio>

namespace ag {

namespace {

double dist(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

bool in_box(double x, double y, double x1, double y1, double x2, double y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// A field nail must leave a ball's width between itself and every wall and stay off the pictures.
bool field_ok(double x, double y, const std::vector<Nail>& placed) {
    const double clear = 27;
    if (dist(x, y, walls[0].x, walls[0].y) > walls[0].r - clear) return false;
    for (int i = 1; i < 8; ++i)
        if (dist(x, y, walls[i].x, walls[i].y) < walls[i].r + clear) return false;
    // Launch lane along the outer rail at the upper left.
    double a = std::atan2(y - walls[0].y, x - walls[0].x) * 180 / M_PI;
    if (a < 0) a += 360;
    if (a > 130 && a < 236 && dist(x, y, walls[0].x, walls[0].y) > 450) return false;
    if (dist(x, y, launch_x, launch_y) < 60) return false;
    if (in_box(x, y, 590, 770, 800, 880)) return false;   // attacker
    if (in_box(x, y, 850, 395, 1024, 575)) return false;  // tulip
    if (in_box(x, y, 440, 855, 580, 1024)) return false;  // start pocket
    if (in_box(x, y, 820, 0, 1024, 250)) return false;    // counter panels
    if (y > 960) return false;
    if (dist(x, y, handle_x, handle_y) < handle_r + 20) return false;
    if (in_box(x, y, 160, 490, 230, 580)) return false;   // warp entrance
    for (const Nail& n : placed)
        if (dist(x, y, n.x, n.y) < 24) return false;
    return true;
}

void line(std::vector<Nail>& out, double x1, double y1, double x2, double y2, double pitch, int kind) {
    int n = int(std::lround(dist(x1, y1, x2, y2) / pitch));
    for (int i = 0; i <= n; ++i) {
        double t = n ? double(i) / n : 0;
        out.push_back({int(std::lround(x1 + (x2 - x1) * t)), int(std::lround(y1 + (y2 - y1) * t)), kind});
    }
}

void field(std::vector<Nail>& out, double x1, double y1, double x2, double y2, double px, double py) {
    int row = 0;
    for (double y = y1; y <= y2; y += py, ++row)
        for (double x = x1 + ((row & 1) ? px / 2 : 0); x <= x2; x += px)
            if (field_ok(x, y, out)) out.push_back({int(std::lround(x)), int(std::lround(y)), 1});
}

}  // namespace

std::vector<Nail> stage_nails() {
    std::vector<Nail> n;
    // Start pocket: the two pocket nails and the funnel above them.
    for (int s : {-1, 1}) {
        n.push_back({510 + s * 17, 846, 1});
        n.push_back({510 + s * 37, 830, 1});
        n.push_back({510 + s * 56, 814, 1});
    }
    // Road nails: a slope from the left channel towards the pocket, a little wider than a ball so
    // that some balls drop through.
    line(n, 84, 712, 436, 824, 25, 1);
    // Attacker guide: solid only while the attacker is open, it turns the right-hand stream into the box.
    line(n, 978, 716, 758, 812, 12, 3);
    // Tulip: hinge nails always solid; each wing step has its own wing nails.
    const Wings closed = tulip_wings(0);
    n.push_back({int(closed.hinge_a.x), int(closed.hinge_a.y), 2});
    n.push_back({int(closed.hinge_b.x), int(closed.hinge_b.y), 2});
    for (int step = 0; step < 4; ++step) {
        Wings w = tulip_wings(step);
        for (int k = 1; k <= 5; ++k) {
            double t = k / 5.0;
            n.push_back({int(std::lround(w.hinge_a.x + (w.tip_a.x - w.hinge_a.x) * t)),
                         int(std::lround(w.hinge_a.y + (w.tip_a.y - w.hinge_a.y) * t)), 4 + step});
            n.push_back({int(std::lround(w.hinge_b.x + (w.tip_b.x - w.hinge_b.x) * t)),
                         int(std::lround(w.hinge_b.y + (w.tip_b.y - w.hinge_b.y) * t)), 4 + step});
        }
    }
    // Guides that steer the right-hand stream onto the tulip's mouth.
    n.push_back({872, 372, 1});
    n.push_back({884, 398, 1});
    // Fields: the top band over the LCD, the left channel, the right channel and the lower right.
    std::vector<Nail> fixed = n;
    field(n, 214, 42, 830, 120, 36, 30);
    field(n, 230, 130, 420, 200, 36, 30);
    field(n, 600, 130, 800, 200, 36, 30);
    field(n, 30, 190, 175, 660, 34, 30);
    field(n, 846, 250, 1010, 380, 34, 28);
    field(n, 846, 575, 915, 700, 34, 30);
    field(n, 560, 690, 900, 760, 38, 32);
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
