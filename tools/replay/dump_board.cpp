// The harness's dump of the board's three tables.
#include "machine/board.h"
#include "tools/replay/dump.h"

namespace {

// Each writer writes only the fields, and the registry adds the braces. The static_assert holds
// only when the listed members' sizes add up to sizeof(nail_table), so a member added to the table
// but not listed here stops the build.
void dump_nail_table(replay::JsonOut& out) {
    static_assert(replay::covers(nail_table, nail_table.nail_kind, nail_table.nail_x, nail_table.nail_y,
                                 nail_table.nail_disp_num));
    out.field("nail_kind", nail_table.nail_kind);
    out.field("nail_x", nail_table.nail_x);
    out.field("nail_y", nail_table.nail_y);
    out.field("nail_disp_num", nail_table.nail_disp_num);
}

void dump_wall_table(replay::JsonOut& out) {
    static_assert(replay::covers(wall_table, wall_table.wall_x, wall_table.wall_y, wall_table.wall_r));
    out.field("wall_x", wall_table.wall_x);
    out.field("wall_y", wall_table.wall_y);
    out.field("wall_r", wall_table.wall_r);
}

void dump_gate_table(replay::JsonOut& out) {
    static_assert(replay::covers(gate_table, gate_table.gate_x1, gate_table.gate_y1, gate_table.gate_x2,
                                 gate_table.gate_y2, gate_table.gate_speed));
    out.field("gate_x1", gate_table.gate_x1);
    out.field("gate_y1", gate_table.gate_y1);
    out.field("gate_x2", gate_table.gate_x2);
    out.field("gate_y2", gate_table.gate_y2);
    out.field("gate_speed", gate_table.gate_speed);
}

// dump_json sorts records by name, so the order of these lines does not matter: gate_table comes
// before nail_table, then wall_table. These names are the JSON keys and the names --trace accepts.
const replay::RecordRegistrar nail_registrar("nail_table", dump_nail_table);
const replay::RecordRegistrar wall_registrar("wall_table", dump_wall_table);
const replay::RecordRegistrar gate_registrar("gate_table", dump_gate_table);

}  // namespace
