// The harness's dump of the script tables, compact: for each script type 0..6 the weights of its
// stored blocks, and for each of those blocks its commands up to the first code 0. The fields keep the
// tables' names and are indexed [type][block] and [type][block][slot].
#include "lcd/script_parser.h"
#include "tools/replay/dump.h"

namespace {

int32_t stored_blocks(const script_data_t& t) {
    int32_t n = 0;
    while (n < script_block_max && t.kakuritsu[n] != 0) ++n;
    return n;
}

int32_t stored_commands(const script_data_t& t, int32_t block) {
    int32_t n = 0;
    while (n < script_slot_max && t.command[block][n] != code_end) ++n;
    return n;
}

// Writes one array over the types, of arrays over their stored blocks, of each block's commands.
template <class Slot>
void slots_field(replay::JsonOut& out, const char* name, Slot slot) {
    out.key(name);
    out.begin_array();
    for (const script_data_t& t : script_data) {
        out.begin_array();
        for (int32_t b = 0; b < stored_blocks(t); ++b) {
            out.begin_array();
            for (int32_t s = 0; s < stored_commands(t, b); ++s) slot(out, t, b, s);
            out.end_array();
        }
        out.end_array();
    }
    out.end_array();
}

void dump_script_data(replay::JsonOut& out) {
    const script_data_t& first = script_data[0];
    static_assert(replay::covers(first, first.kakuritsu, first.command, first.value, first.filename));
    out.key("kakuritsu");
    out.begin_array();
    for (const script_data_t& t : script_data) {
        out.begin_array();
        for (int32_t b = 0; b < stored_blocks(t); ++b) out.value(t.kakuritsu[b]);
        out.end_array();
    }
    out.end_array();
    slots_field(out, "command",
                [](replay::JsonOut& o, const script_data_t& t, int32_t b, int32_t s) { o.value(t.command[b][s]); });
    slots_field(out, "value",
                [](replay::JsonOut& o, const script_data_t& t, int32_t b, int32_t s) { o.value(t.value[b][s]); });
    slots_field(out, "filename",
                [](replay::JsonOut& o, const script_data_t& t, int32_t b, int32_t s) { o.value(t.filename[b][s]); });
}

const replay::RecordRegistrar script_data_registrar("script_data", dump_script_data);

}  // namespace
