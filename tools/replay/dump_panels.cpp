// The harness's dump of the panels' record.
#include "panels/panel_state.h"
#include "tools/replay/dump.h"

namespace {

// The four members are written in this order. The build fails if panel_state gains a member not
// listed here, because the total size would no longer match.
void dump_panel_state(replay::JsonOut& out) {
    static_assert(replay::covers(panel_state, panel_state.setsumei_step, panel_state.rireki_disp_f,
                                 panel_state.round_blink, panel_state.round_blink_time));
    out.field("setsumei_step", panel_state.setsumei_step);
    out.field("rireki_disp_f", panel_state.rireki_disp_f);
    out.field("round_blink", panel_state.round_blink);
    out.field("round_blink_time", panel_state.round_blink_time);
}

const replay::RecordRegistrar panel_registrar("panel_state", dump_panel_state);

}  // namespace
