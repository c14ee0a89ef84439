// sim_stats.cpp: the observer of zentora-sim. Every ball is followed from its launch (a slot that was
// free before the pass and holds a launched ball after it: the launcher fires before the physics, so a
// slot never empties and refills in one pass) to the pass that frees it; where it stood when freed
// tells which pocket took it, as the pocket tests run on that position (the ball ledger's reading, which
// also keeps the account of every ball after every pass: when it breaks, the simulator stops).
#include "tools/sim/sim_stats.h"

#include <algorithm>
#include <cmath>

#include "common/flow_records.h"
#include "common/settings.h"
#include "lcd/script_state.h"
#include "machine/ball_table.h"
#include "machine/launcher.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "platform/win32.h"

namespace sim {

namespace {

// Wins per spin by the lottery's odds: 110 big (12 rounds) and 218 medium (6 rounds) of 32768 values.
constexpr double win_odds = 328.0 / 32768.0;
constexpr double rounds_per_win = (110.0 * 12 + 218.0 * 6) / 328.0;
// The length of an ST in spins, used as the exponent of q in print_table.
constexpr int st_spins = 100;
// A ball still in play this many milliseconds after its launch is counted once in over_60_.
constexpr uint32_t sixty_s = 60000;

// Indexed by script_state.script_type_num; count_flow records only types 0 to 6, and print_table
// prints a row for each of the seven.
const char* const script_names[7] = {"miss",     "medium win",    "big win",   "ST miss",
                                     "ST start", "ST medium win", "ST big win"};

// Gives NaN when there is nothing to divide by, and row then prints "-". For example, ratio(5, 0)
// shows as "-".
double ratio(double a, double b) { return b > 0 ? a / b : NAN; }

}  // namespace

// Returns the same words that --mode accepts; "?" is returned only for a value outside the four
// cases.
const char* mode_name(Mode m) {
    switch (m) {
    case Mode::play: return "play";
    case Mode::physics: return "physics";
    case Mode::attacker: return "attacker";
    case Mode::tulip: return "tulip";
    }
    return "?";
}

// Takes a snapshot of the slots, the win counters and the spin total when it is built. A ball
// already in play is then not read as a launch, and only wins and spins that come afterwards are
// counted.
Observer::Observer(const Options& opts) : opts_(opts) {
    for (int i = 0; i < ball_slots; ++i) prev_state_[i] = ball_table.ball_state[i];
    prev_wins_ = play_counters.ooatari_count + play_counters.tyuatari_count;
    spins_at_start_ = play_counters.chusen_total;
}

// Applies what the mode forces before the pass, then saves the state that after_pass compares
// against. Because the saves come after the forcing, after_pass does not see a forced change as
// something the game did in this pass.
void Observer::before_pass() {
    pass_start_ms_ = timeGetTime();
    // An explicit --strength always wins. Under auto, attacker mode uses 99 and every other mode
    // uses -1, which leaves automatic play to choose. For example, --strength auto --mode attacker
    // gives 99.
    const int strength = opts_.strength >= 0 ? opts_.strength : opts_.mode == Mode::attacker ? 99 : -1;
    if (strength >= 0) {
        // Automatic play keeps the strength it finds while it is not asked to pick one; its own rules
        // (0 with a full queue, 99 while shooting right or in the rounds) still apply.
        hassha_state.hassha_f = 0;
        hassha_state.hassha_power = strength;
    }
    // Set again before every pass, so the game cannot clear the right-shoot flag for long in tulip
    // mode.
    if (opts_.mode == Mode::tulip) direc_state.migiuchi_flag = 1;
    if (opts_.mode == Mode::attacker && !sim_round_open_ &&
        (rounds_done_ == 0 || pass_start_ms_ - sim_round_shut_ms_ >= 1000)) {
        attacker_state.attacker_open = 1;
        attacker_state.attacker_count = 0;
        sim_round_open_ = true;
    }
    prev_mode_ = direc_state.direc_mode;
    prev_migiuchi_ = direc_state.migiuchi_flag;
    prev_attacker_open_ = attacker_state.attacker_open;
    // Paired with horyu_num1 after the pass to find how many start-pocket entries the queue took.
    prev_horyu_ = horyu_queue.horyu_num1;
}

// Uses the ledger's reading of the slot's exit position; any exit other than the three pockets
// counts as out.
Observer::Fate Observer::fate_of(int i) const {
    switch (ledger::exit_of(i)) {
    case ledger::Exit::start_pocket: return heso;
    case ledger::Exit::tulip_pocket: return tulip;
    case ledger::Exit::attacker: return attacker;
    default: return out;
    }
}

// Returns the ledger's verdict, and main stops the run when it is false. The per-slot tallies and
// the lost-entry count are taken before the non-play modes empty the queues, so each one sees the
// queue as the game left it.
bool Observer::after_pass() {
    const uint32_t now = timeGetTime();
    // The context comes from the state before the pass. A ball launched in the same pass that
    // rounds start is therefore still counted as normal play.
    Context ctx = normal;
    if (opts_.mode == Mode::attacker || prev_mode_ == direc::rounds) ctx = rounds;
    else if (prev_migiuchi_ == 1) ctx = right;

    // This counts start-pocket exits of every freed ball, tray balls included, because the sum
    // comes before the continue.
    uint64_t heso_now = 0;
    for (int i = 0; i < ball_slots; ++i) {
        const int32_t s = ball_table.ball_state[i], p = prev_state_[i];
        prev_state_[i] = s;
        if (p != 0 && s == 0) {
            const Fate f = fate_of(i);
            heso_now += f == heso;
            if (p != 1) continue;  // a tray ball
            Ball& b = balls_[i];
            // A freed launched ball counts in the tally of its launch context and in the total,
            // and also in the strength-99 tally when it was fired at 99; the null entry is
            // skipped.
            for (Tally* t : {&ctx_[b.ctx], &total_, b.strength == 99 ? &s99_ : nullptr}) {
                if (!t) continue;
                t->heso += f == heso;
                t->tulip += f == tulip;
                t->attacker += f == attacker;
                t->out += f == out;
            }
            if (b.chain >= 0)
                chains_[static_cast<size_t>(b.chain)].paid += f == heso ? 3 : f == tulip ? 2 : f == attacker ? 15 : 0;
            longest_ms_ = std::max(longest_ms_, now - b.launched_ms);
        } else if (p == 0 && s == 1) {
            Ball& b = balls_[i];
            // Clears the record so that over_60 and the chain of the slot's previous ball do not
            // carry over.
            b = Ball{};
            // Timed from the launcher's own time of firing, not from the start of the pass.
            b.launched_ms = hassha_state.hassha_time;
            b.ctx = ctx;
            b.strength = hassha_state.hassha_power;
            // Normal-play balls belong to no chain. Other balls join chain_, which is -1 and so
            // joins no chain when no chain is open.
            b.chain = ctx == normal ? -1 : chain_;
            ++ctx_[ctx].launched;
            ++total_.launched;
            if (b.strength == 99) ++s99_.launched;
            if (b.chain >= 0) ++chains_[static_cast<size_t>(b.chain)].launched;
        } else if (s == 1 && !balls_[i].over_60 && now - balls_[i].launched_ms > sixty_s) {
            balls_[i].over_60 = true;
            ++over_60_;
            if (over_60_at_.size() < 8)
                over_60_at_.emplace_back(static_cast<int>(ball_table.ball_x[i]),
                                         static_cast<int>(ball_table.ball_y[i]));
        }
    }

    const bool consistent = ledger_.check();

    // A spin that started in this pass took one entry off the queue. For example, with the queue
    // at 4 before and after, a spin started and two start-pocket exits, entered is 1 and one entry
    // is counted as lost.
    const bool popped = prev_mode_ == direc::idle && direc_state.direc_mode != direc::idle;
    const int64_t entered = horyu_queue.horyu_num1 - prev_horyu_ + (popped ? 1 : 0);
    if (static_cast<int64_t>(heso_now) > entered)
        heso_lost_ += static_cast<uint64_t>(static_cast<int64_t>(heso_now) - entered);
    count_flow(now);

    // In every mode but play, the queued entries are added to emptied_ and both queues are
    // cleared, count and all four slots, so no spin or win can start.
    if (opts_.mode != Mode::play) {
        emptied_ += static_cast<uint64_t>(horyu_queue.horyu_num1 + dentyu_queue.dentyu_num1);
        horyu_queue.horyu_num1 = 0;
        dentyu_queue.dentyu_num1 = 0;
        for (int k = 0; k < 4; ++k) horyu_queue.horyu_list[k] = dentyu_queue.dentyu_list[k] = 0;
    }
    // The round closes at 10 or more entries. If several entries land in the same pass, more than
    // 10 are recorded, and the closing time starts the 1 s gap.
    if (opts_.mode == Mode::attacker && sim_round_open_ && attacker_state.attacker_count >= 10) {
        attacker_state.attacker_open = 0;
        ++rounds_done_;
        round_entries_ += static_cast<uint64_t>(attacker_state.attacker_count);
        sim_round_shut_ms_ = now;
        sim_round_open_ = false;
    }
    return consistent;
}

void Observer::count_flow(uint32_t now) {
    const int32_t mode = direc_state.direc_mode;
    // Any change from idle is a spin taken from the start pocket. A medium or big win among them
    // opens a new chain, whose index is its position in chains_ before the push.
    if (prev_mode_ == direc::idle && mode != direc::idle) {
        ++spins_heso_;
        if (mode == direc::medium_win || mode == direc::big_win) {
            ++first_wins_;
            chain_ = static_cast<int>(chains_.size());
            chains_.push_back({});
        }
    }
    const int32_t wins = play_counters.ooatari_count + play_counters.tyuatari_count;
    // Every rise in the two win counters is counted, and it is added to the open chain when there
    // is one, so wins in the ST extend that chain.
    if (wins > prev_wins_) {
        wins_ += static_cast<uint64_t>(wins - prev_wins_);
        if (chain_ >= 0) chains_[static_cast<size_t>(chain_)].wins += wins - prev_wins_;
    }
    prev_wins_ = wins;
    // Entering st_over completes and closes the chain; only complete chains enter the chain rows
    // of the table.
    if (prev_mode_ != direc::st_over && mode == direc::st_over && chain_ >= 0) {
        chains_[static_cast<size_t>(chain_)].complete = true;
        chain_ = -1;
    }
    if (opts_.mode == Mode::play && prev_mode_ == direc::rounds && prev_attacker_open_ == 1 &&
        attacker_state.attacker_open == 0) {
        ++rounds_done_;
        round_entries_ += static_cast<uint64_t>(attacker_state.attacker_count);
    }
    const int32_t shinkou = script_state.script_shinkou;
    // A performance is timed from the pass its progress turns nonzero to the pass it returns to
    // zero, under the type read at its start.
    if (prev_shinkou_ == 0 && shinkou != 0) {
        prev_type_ = script_state.script_type_num;
        script_start_ms_ = now;
    } else if (prev_shinkou_ != 0 && shinkou == 0 && prev_type_ >= 0 && prev_type_ < 7) {
        ++script_count_[prev_type_];
        script_ms_[prev_type_] += now - script_start_ms_;
    }
    prev_shinkou_ = shinkou;
}

void Observer::print_table(std::FILE* out, double hours_run) const {
    const char* mode_note = "";
    switch (opts_.mode) {
    case Mode::play: mode_note = "the game's own flow"; break;
    case Mode::physics:
        mode_note =
            "PHYSICS ONLY: the simulator empties both reserve queues after every pass, so spins, wins, "
            "rounds and the ST do not happen";
        break;
    case Mode::attacker:
        mode_note =
            "MEASUREMENT: the simulator opens the attacker for rounds of 10 entries, 1 s apart, and "
            "empties the reserve queues; not the game's flow";
        break;
    case Mode::tulip:
        mode_note =
            "MEASUREMENT: the simulator holds the right-shoot flag on (the tulip opens and closes by "
            "itself, strength 99) and empties the reserve queues; not the game's flow";
        break;
    }
    std::fprintf(out, "zentora-sim: %.2f h simulated, clock start %u, %s, mode %s\n", hours_run, opts_.clock_start,
                 opts_.strength < 0 ? "automatic play" : ("strength " + std::to_string(opts_.strength)).c_str(),
                 mode_name(opts_.mode));
    std::fprintf(out, "  (%s)\n", mode_note);
    // A figure that cannot be had from this run (nothing to divide by) shows as "-".
    auto row = [&](const char* name, const char* fmt, auto... v) {
        char text[256];
        std::snprintf(text, sizeof text, fmt, v...);
        std::string line = text;
        for (size_t at = line.find("nan"); at != std::string::npos; at = line.find("nan", at + 1))
            line.replace(at, 3, "  -");
        std::fprintf(out, "  %-50s %s\n", name, line.c_str());
    };
    const Tally& n = ctx_[normal];
    const Tally& r = ctx_[rounds];
    const Tally& st = ctx_[right];
    row("balls launched", "%10llu   (normal play %llu, rounds %llu, right-shoot period %llu)",
        static_cast<unsigned long long>(total_.launched), static_cast<unsigned long long>(n.launched),
        static_cast<unsigned long long>(r.launched), static_cast<unsigned long long>(st.launched));
    row("yen invested", "%10d", play_counters.toshigaku);
    row("start-pocket entries per 1000 yen of normal play",
        "%10.2f   (%llu entries of %llu balls; %llu found the queue full)",
        250.0 * ratio(static_cast<double>(n.heso), static_cast<double>(n.launched)),
        static_cast<unsigned long long>(n.heso), static_cast<unsigned long long>(n.launched),
        static_cast<unsigned long long>(heso_lost_));
    row("spins taken from the start pocket", "%10llu   (entries emptied by the simulator %llu)",
        static_cast<unsigned long long>(spins_heso_), static_cast<unsigned long long>(emptied_));
    row("first wins", "%10llu", static_cast<unsigned long long>(first_wins_));
    int complete = 0, chain_wins = 0;
    double chain_net = 0;
    for (const Chain& c : chains_) {
        if (!c.complete) continue;
        ++complete;
        chain_wins += c.wins;
        chain_net += static_cast<double>(c.paid - c.launched);
    }
    row("wins per chain", "%10.2f   (%d wins in %d complete chains; %llu wins in all)", ratio(chain_wins, complete),
        chain_wins, complete, static_cast<unsigned long long>(wins_));
    const double per_round = ratio(static_cast<double>(round_entries_), static_cast<double>(rounds_done_));
    // 15 balls for each attacker entry; 10.2 entries a round shows 153.0.
    row("balls paid per round", "%10.1f   (%.2f attacker entries a round, %llu rounds)", 15.0 * per_round, per_round,
        static_cast<unsigned long long>(rounds_done_));
    row("launched balls per round of 10 attacker entries", "%10.2f",
        ratio(static_cast<double>(r.launched), static_cast<double>(rounds_done_)));
    row("tulip entries per launched ball in the ST", "%10.3f   (%llu of %llu)",
        ratio(static_cast<double>(st.tulip), static_cast<double>(st.launched)),
        static_cast<unsigned long long>(st.tulip), static_cast<unsigned long long>(st.launched));
    row("strength-99 balls into the start pocket", "%10.2f %% (%llu of %llu)",
        100.0 * ratio(static_cast<double>(s99_.heso), static_cast<double>(s99_.launched)),
        static_cast<unsigned long long>(s99_.heso), static_cast<unsigned long long>(s99_.launched));
    row("normal-play balls into the tulip or the attacker", "%10.2f %% (%llu of %llu)",
        100.0 * ratio(static_cast<double>(n.tulip + n.attacker), static_cast<double>(n.launched)),
        static_cast<unsigned long long>(n.tulip + n.attacker), static_cast<unsigned long long>(n.launched));
    // Balls still in play at printing count too, measured up to the time of printing.
    uint32_t longest = longest_ms_;
    const uint32_t now = timeGetTime();
    for (int i = 0; i < ball_slots; ++i)
        if (prev_state_[i] == 1) longest = std::max(longest, now - balls_[i].launched_ms);
    std::string where;
    for (const auto& [x, y] : over_60_at_) where += " " + std::to_string(x) + "," + std::to_string(y);
    row("longest time a ball stayed in play", "%10.1f s (%llu balls over 60 s%s%s)", longest / 1000.0,
        static_cast<unsigned long long>(over_60_), where.empty() ? "" : ", at", where.c_str());
    for (int t = 0; t < 7; ++t) {
        const std::string name = "average performance, script type " + std::to_string(t) + " " + script_names[t];
        row(name.c_str(), "%10.1f s (%llu)",
            ratio(static_cast<double>(script_ms_[t]), 1000.0 * static_cast<double>(script_count_[t])),
            static_cast<unsigned long long>(script_count_[t]));
    }
    row("payback, balls returned / balls launched", "%10.3f",
        ratio(static_cast<double>(total_.paid()), static_cast<double>(total_.launched)));
    // A chain by the odds: an ST of 100 spins goes on to another win with q, so a chain has 1 / (1 - q)
    // wins and q / p spins of ST each; its worth follows from the measured net of a round and of an ST
    // spin (every ball launched while shooting right, the performances and announcements in it included).
    const double round_net =
        ratio(static_cast<double>(r.paid()) - static_cast<double>(r.launched), static_cast<double>(rounds_done_));
    // ST spins are all spins since the observer was built, minus those taken from the start
    // pocket.
    const double spins_st =
        static_cast<double>(play_counters.chusen_total - spins_at_start_) - static_cast<double>(spins_heso_);
    const double spin_net = ratio(static_cast<double>(st.paid()) - static_cast<double>(st.launched), spins_st);
    // With p of 328/32768, (1 - p)^100 is about 0.366, so q is about 0.634. That gives about 2.73
    // wins and 2.73 × 0.634 / p, about 173 ST spins, to a chain.
    const double q = 1.0 - std::pow(1.0 - win_odds, st_spins);
    const double odds_wins = 1.0 / (1.0 - q), chain_spins = odds_wins * q / win_odds;
    const double chain_by_odds = odds_wins * rounds_per_win * round_net + chain_spins * spin_net;
    row("net balls of a round (paid - launched)", "%10.1f", round_net);
    row("net balls of an ST spin (paid - launched)", "%10.2f   (%.0f ST spins)", spin_net, spins_st);
    row("net balls of a complete chain (paid - launched)", "%10.0f   (%d chains)", ratio(chain_net, complete),
        complete);
    row("net balls of a chain by the odds", "%10.0f   (%.2f wins of %.2f rounds, %.1f ST spins)", chain_by_odds,
        odds_wins, rounds_per_win, chain_spins);
    row("break-even spins per 1000 yen", "%10.2f   (250 / (3 + chain x 328/32768); %.2f from the complete chains)",
        250.0 / (3.0 + win_odds * chain_by_odds), 250.0 / (3.0 + win_odds * ratio(chain_net, complete)));
}

}  // namespace sim
