// The harness's dump of the machine's ball slots, attacker and electric tulip.
#include "machine/ball_table.h"
#include "machine/tulip_attacker.h"
#include "tools/replay/dump.h"

namespace {

void dump_ball_table(replay::JsonOut& out) {
    const ball_table_t& b = ball_table;
    out.field("ball_state", b.ball_state);
    out.field("ball_x", b.ball_x);
    out.field("ball_y", b.ball_y);
    out.field("ball_vx", b.ball_vx);
    out.field("ball_vy", b.ball_vy);
    out.field("ball_hit_kind", b.ball_hit_kind);
    out.field("ball_hit_no", b.ball_hit_no);
    out.field("ball_bumped", b.ball_bumped);
    out.field("hit_f", b.hit_f);
}

void dump_attacker_state(replay::JsonOut& out) {
    out.field("attacker_open", attacker_state.attacker_open);
    out.field("attacker_count", attacker_state.attacker_count);
}

void dump_dentyu_state(replay::JsonOut& out) {
    const dentyu_state_t& d = dentyu_state;
    out.field("dentyu_open", d.dentyu_open);
    out.field("dentyu_step", d.dentyu_step);
    out.field("dentyu_count", d.dentyu_count);
    out.field("dentyu_time", d.dentyu_time);
    out.field("dentyu_step_time", d.dentyu_step_time);
}

const replay::RecordRegistrar ball_registrar("ball_table", dump_ball_table);
const replay::RecordRegistrar attacker_registrar("attacker_state", dump_attacker_state);
const replay::RecordRegistrar dentyu_registrar("dentyu_state", dump_dentyu_state);

}  // namespace
