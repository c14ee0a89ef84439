// stage.h: the default nail layout and its stage file.
#pragma once

#include <string>
#include <vector>

namespace ag {

struct Nail {
    int x, y, kind;
};

// The default layout: field nails, road nails, pocket nails, attacker nails (kind 3), the tulip's
// hinge nails (kind 2) and wing nails (kinds 4 to 7). At most 250 records.
std::vector<Nail> stage_nails();

// Writes the layout in the stage file form ("ZENTORA-MAX Ver 1.1 " and "x y kind " records, no line
// break). false when the file cannot be written.
bool write_stage(const std::string& path);

}  // namespace ag
