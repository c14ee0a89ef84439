// sim_stats.h: what zentora-sim measures. The observer looks at the game's records after every pass of
// the frame loop (and steers them before it in the measuring modes) and prints the table at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/replay/ball_ledger.h"

namespace sim {

enum class Mode {
    play,      // the game as it is: its own flow takes every entry
    physics,   // the simulator empties both reserve queues after every pass: no spin is performed
    attacker,  // physics, and the simulator plays rounds itself: attacker open until 10 entries, 1 s shut
    tulip,     // physics, and the right-shoot flag held on, so the tulip opens and closes by itself
};

struct Options {
    std::string data = ".";
    double hours = 20.0;
    int strength = -1;  // -1 automatic play; else the strength held in normal play
    uint32_t clock_start = 0;
    Mode mode = Mode::play;
};

const char* mode_name(Mode m);

class Observer {
public:
    explicit Observer(const Options& opts);
    // Before each pass: the fixed strength and the measuring modes' settings.
    void before_pass();
    // After each pass: launches, the balls that left, the flow's transitions, performances. false when
    // the ball ledger breaks (why_broken says how).
    bool after_pass();
    const std::string& why_broken() const { return ledger_.why(); }
    void print_table(std::FILE* out, double hours_run) const;
    uint64_t launched() const { return total_.launched; }

private:
    enum Context { normal, rounds, right, contexts };
    enum Fate { in_play, heso, tulip, attacker, out };

    struct Ball {
        uint32_t launched_ms = 0;
        Context ctx = normal;
        int strength = 0;
        int chain = -1;
        bool over_60 = false;
    };
    struct Tally {
        uint64_t launched = 0, heso = 0, tulip = 0, attacker = 0, out = 0;
        uint64_t paid() const { return 3 * heso + 2 * tulip + 15 * attacker; }
    };
    struct Chain {
        int64_t launched = 0, paid = 0;
        int wins = 0;
        bool complete = false;
    };

    Fate fate_of(int slot) const;
    void count_flow(uint32_t now);

    Options opts_;
    int32_t prev_state_[30] = {};
    Ball balls_[30];
    int32_t prev_mode_ = 0, prev_migiuchi_ = 0, prev_attacker_open_ = 0, prev_shinkou_ = 0, prev_type_ = 0;
    int32_t prev_wins_ = 0, prev_horyu_ = 0;
    ledger::BallLedger ledger_;
    int32_t spins_at_start_ = 0;
    uint32_t pass_start_ms_ = 0;

    Tally ctx_[contexts];
    Tally total_;
    Tally s99_;                // balls launched at strength 99, any context
    uint64_t heso_lost_ = 0;   // start-pocket entries that found the queue full
    uint64_t emptied_ = 0;     // entries the simulator took out of the queues itself
    uint64_t spins_heso_ = 0;  // entries the flow took from the start-pocket queue
    uint64_t first_wins_ = 0, wins_ = 0, rounds_done_ = 0, round_entries_ = 0;
    uint64_t over_60_ = 0;
    std::vector<std::pair<int, int>> over_60_at_;  // where the first few stood when they passed 60 s
    uint32_t longest_ms_ = 0;
    std::vector<Chain> chains_;
    int chain_ = -1;
    uint64_t script_count_[7] = {};
    uint64_t script_ms_[7] = {};
    uint32_t script_start_ms_ = 0;

    // attacker mode: the simulator's rounds
    bool sim_round_open_ = false;
    uint32_t sim_round_shut_ms_ = 0;
};

}  // namespace sim
