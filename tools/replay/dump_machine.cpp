// The harness's dump of the machine's records: balls, launcher, payout, reserve queues, attacker, tulip.
#include "machine/ball_table.h"
#include "machine/launcher.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "tools/replay/dump.h"

namespace {

// --ledger-fault edits this table directly. break_one_count takes ball_state 0 as a free slot, and
// its tray fault sets a slot to state 2 at 118, 906, which appear here as 118 and 906.
void dump_ball_table(replay::JsonOut& out) {
    const ball_table_t& b = ball_table;
    static_assert(replay::covers(b, b.ball_state, b.ball_x, b.ball_y, b.ball_vx, b.ball_vy, b.ball_hit_kind,
                                 b.ball_hit_no, b.ball_bumped, b.hit_f));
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

// replay_main counts a round each time attacker_open changes to 1 between flips, reading the same
// member written here.
void dump_attacker_state(replay::JsonOut& out) {
    static_assert(replay::covers(attacker_state, attacker_state.attacker_open, attacker_state.attacker_count));
    out.field("attacker_open", attacker_state.attacker_open);
    out.field("attacker_count", attacker_state.attacker_count);
}

void dump_dentyu_state(replay::JsonOut& out) {
    const dentyu_state_t& d = dentyu_state;
    static_assert(replay::covers(d, d.dentyu_open, d.dentyu_step, d.dentyu_count, d.dentyu_time, d.dentyu_step_time));
    out.field("dentyu_open", d.dentyu_open);
    out.field("dentyu_step", d.dentyu_step);
    out.field("dentyu_count", d.dentyu_count);
    out.field("dentyu_time", d.dentyu_time);
    out.field("dentyu_step_time", d.dentyu_step_time);
}

// The static_assert compares the total size of the four launcher members with
// sizeof(hassha_state).
void dump_hassha_state(replay::JsonOut& out) {
    static_assert(replay::covers(hassha_state, hassha_state.hassha_power, hassha_state.hassha_f,
                                 hassha_state.hassha_time, hassha_state.auto_kashidama_time));
    out.field("hassha_power", hassha_state.hassha_power);
    out.field("hassha_f", hassha_state.hassha_f);
    out.field("hassha_time", hassha_state.hassha_time);
    out.field("auto_kashidama_time", hassha_state.auto_kashidama_time);
}

// The owed fault adds 1 to haraidashi_total, so a dump or trace taken at or after that flip shows
// the raised total. On a ledger break this record is written by the name haraidashi_state.
void dump_haraidashi_state(replay::JsonOut& out) {
    static_assert(replay::covers(haraidashi_state, haraidashi_state.haraidashi_total, haraidashi_state.haraidashi_count,
                                 haraidashi_state.haraidashi_time, haraidashi_state.haraidashi_x));
    out.field("haraidashi_total", haraidashi_state.haraidashi_total);
    out.field("haraidashi_count", haraidashi_state.haraidashi_count);
    out.field("haraidashi_time", haraidashi_state.haraidashi_time);
    out.field("haraidashi_x", haraidashi_state.haraidashi_x);
}

// horyu_list is written whole, every slot, whatever values the counts beside it hold.
void dump_horyu_queue(replay::JsonOut& out) {
    static_assert(replay::covers(horyu_queue, horyu_queue.horyu_num1, horyu_queue.horyu_list, horyu_queue.horyu_num2));
    out.field("horyu_num1", horyu_queue.horyu_num1);
    out.field("horyu_list", horyu_queue.horyu_list);
    out.field("horyu_num2", horyu_queue.horyu_num2);
}

// This follows the horyu_queue pattern, with a single count.
void dump_dentyu_queue(replay::JsonOut& out) {
    static_assert(replay::covers(dentyu_queue, dentyu_queue.dentyu_num1, dentyu_queue.dentyu_list));
    out.field("dentyu_num1", dentyu_queue.dentyu_num1);
    out.field("dentyu_list", dentyu_queue.dentyu_list);
}

// When the ledger breaks, replay_main looks up ball_table, haraidashi_state and play_counters by
// name, and trace_json leaves out names with no writer. Renaming one of these registrations
// therefore removes that record from the report without any error.
const replay::RecordRegistrar hassha_registrar("hassha_state", dump_hassha_state);
const replay::RecordRegistrar haraidashi_registrar("haraidashi_state", dump_haraidashi_state);
const replay::RecordRegistrar horyu_registrar("horyu_queue", dump_horyu_queue);
const replay::RecordRegistrar dentyu_queue_registrar("dentyu_queue", dump_dentyu_queue);
const replay::RecordRegistrar ball_registrar("ball_table", dump_ball_table);
const replay::RecordRegistrar attacker_registrar("attacker_state", dump_attacker_state);
const replay::RecordRegistrar dentyu_registrar("dentyu_state", dump_dentyu_state);

}  // namespace
