// The harness's dump of the performance interpreter's state.
#include "lcd/script_state.h"
#include "tools/replay/dump.h"

namespace {

void dump_script_state(replay::JsonOut& out) {
    const script_state_t& s = script_state;
    out.field("script_type_num", s.script_type_num);
    out.field("script_shinkou", s.script_shinkou);
    out.field("script_blocknum", s.script_blocknum);
    out.field("script_line", s.script_line);
    out.field("script_value", s.script_value);
    out.field("script_time", s.script_time);
    out.field("script_sound", s.script_sound);
    out.field("script_sound_f", s.script_sound_f);
}

const replay::RecordRegistrar script_state_registrar("script_state", dump_script_state);

}  // namespace
