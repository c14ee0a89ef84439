// The game-flow state table, one step at a time: for each state and step a start record, one call of
// the dispatch and the record it must leave; the waits on the unsigned clock difference; the two game
// sounds; and every fatal error of the flow from its impossible value.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/asset_handles.h"
#include "common/bgm_state.h"
#include "common/flow_records.h"
#include "common/settings.h"
#include "lcd/reels.h"
#include "lcd/script_state.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "shell/game_flow.h"
#include "tests/support/headless_kit.h"
#include "tests/support/mixer_output.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wav.h"

namespace {

// Runs the game-flow step function through table-driven cases. Each Case first edits the base()
// record into a start record, then edits a copy of that start into the wanted record. run() writes
// the start into the shared globals with World::put, calls game_flow_step once, and compares
// World::taken() with the wanted record as text. The fixture starts the headless clock at
// start_clock, so wait cases set direc_time to now minus the elapsed milliseconds; 100000 leaves
// room to subtract the longest wait used here, 6000 ms, without wrapping. A derived fixture
// repeats the waits across the 32-bit clock wrap, one test hears the two game sounds through the
// mixer, and a death test expects each impossible state to exit with its code.
constexpr uint32_t start_clock = 100000;

// Every value the flow reads or writes, taken from and put into the shared records.
struct World {
    direc_state_t d{};
    play_counters_t c{};
    horyu_queue_t h{};
    dentyu_queue_t q{};
    attacker_state_t a{};
    // Reel flags for the three reels, copied to and from num_reel.num_disp_f and
    // num_reel.num_kaiten_f.
    int32_t disp[3]{}, spin[3]{};
    int32_t script_type = 0, shinkou = 0;
    // -1 stands for no round song chosen yet; the announcement cases show it leads to song 0.
    int32_t bgm_round = -1;
    int32_t renchan[3]{}, hatsuatari0 = 0, toshigaku0 = 0, mochidama0 = 0;  // history rows 0..2 and row 0
    // Mirror game_settings.fast_mode and test_mode, which shorten waits and change round and spin
    // counts in the cases below.
    int32_t fast = 0, test_level = 0;

    // Reads back only history rows 0..2 of rireki_renchan and row 0 of the other history columns,
    // so a change elsewhere in the history table does not show in the text comparison;
    // ANewChainMovesEveryRowDownAndDropsTheOldest checks the whole table directly.
    static World taken() {
        World w;
        w.d = direc_state;
        w.c = play_counters;
        w.h = horyu_queue;
        w.q = dentyu_queue;
        w.a = attacker_state;
        for (int i = 0; i < 3; ++i) {
            w.disp[i] = num_reel.num_disp_f[i];
            w.spin[i] = num_reel.num_kaiten_f[i];
            w.renchan[i] = rireki_table.rireki_renchan[i];
        }
        w.script_type = script_state.script_type_num;
        w.shinkou = script_state.script_shinkou;
        w.bgm_round = bgm_state.bgm_round;
        w.hatsuatari0 = rireki_table.rireki_hatsuatari[0];
        w.toshigaku0 = rireki_table.rireki_toshigaku[0];
        w.mochidama0 = rireki_table.rireki_mochidama[0];
        w.fast = game_settings.fast_mode;
        w.test_level = game_settings.test_mode;
        return w;
    }

    // Writes every field back and rebuilds the whole history table, so each case starts from the
    // same table whatever the previous case left there.
    void put() const {
        direc_state = d;
        play_counters = c;
        horyu_queue = h;
        dentyu_queue = q;
        attacker_state = a;
        for (int i = 0; i < rireki_rows; ++i) {
            // Rows 3 and up get renchan -1, the value base() also uses for its unused rows 1 and
            // 2.
            rireki_table.rireki_renchan[i] = i < 3 ? renchan[i] : -1;
            rireki_table.rireki_hatsuatari[i] = rireki_table.rireki_toshigaku[i] = rireki_table.rireki_mochidama[i] = 0;
        }
        // Row 0 is set after the loop has cleared every row; in the other order, the loop would
        // wipe it.
        rireki_table.rireki_hatsuatari[0] = hatsuatari0;
        rireki_table.rireki_toshigaku[0] = toshigaku0;
        rireki_table.rireki_mochidama[0] = mochidama0;
        for (int i = 0; i < 3; ++i) {
            num_reel.num_disp_f[i] = disp[i];
            num_reel.num_kaiten_f[i] = spin[i];
        }
        script_state.script_type_num = script_type;
        script_state.script_shinkou = shinkou;
        bgm_state.bgm_round = bgm_round;
        game_settings.fast_mode = fast;
        game_settings.test_mode = test_level;
    }

    // One field a line, so that a failure shows the fields that differ.
    std::string text() const {
        std::ostringstream o;
        // Prints n values, separated by spaces, inside brackets after the name, so an array
        // differs in one line of the diff.
        auto list = [&o](const char* name, const int32_t* v, int n) {
            o << name << " [";
            for (int i = 0; i < n; ++i) o << (i ? " " : "") << v[i];
            o << "]\n";
        };
        // play_counters' toshigaku and mochidama are not printed; their values reach the
        // comparison only through history row 0, where the win-end cases copy them.
        o << "mode/step " << d.direc_mode << "/" << d.direc_step << "\ndirec_time " << d.direc_time << "\natari_result "
          << d.atari_result << " st_result " << d.st_result << "\nmigiuchi_flag " << d.migiuchi_flag << "\nround_max "
          << d.round_max << " round_num " << d.round_num << "\nstmode_count " << d.stmode_count << "\nkaiten "
          << c.kaiten << " chusen_total " << c.chusen_total << " hatsuatari_kaiten " << c.hatsuatari_kaiten
          << "\nooatari " << c.ooatari_count << " tyuatari " << c.tyuatari_count << " renchan " << c.renchan
          << "\nhoryu_num1 " << h.horyu_num1 << " horyu_num2 " << h.horyu_num2 << "\n";
        list("horyu_list", h.horyu_list, 4);
        o << "dentyu_num1 " << q.dentyu_num1 << "\n";
        list("dentyu_list", q.dentyu_list, 4);
        o << "attacker open " << a.attacker_open << " count " << a.attacker_count << "\n";
        list("num_disp_f", disp, 3);
        list("num_kaiten_f", spin, 3);
        o << "script type " << script_type << " shinkou " << shinkou << "\nbgm_round " << bgm_round << "\n";
        list("rireki_renchan 0..2", renchan, 3);
        o << "row 0 hatsuatari " << hatsuatari0 << " toshigaku " << toshigaku0 << " mochidama " << mochidama0 << "\n";
        return o.str();
    }
};

// The interpreter states that the cases start a running performance in: a long WAIT still waiting,
// and the end of a block, which ends the performance in this call.
constexpr int32_t performing = 10, last_step = 100;

// One row of a table test; what is printed when the comparison fails.
struct Case {
    const char* what;
    std::function<void(World&)> start;   // changes to the base record before the call
    std::function<void(World&)> expect;  // changes the call must make to the start record
};

// The base: a chain under way in the middle of the machine's life, reels shown and still.
World base() {
    World w;
    w.c = {400, 12000, 37, 20, 250, 2, 3, 0};
    for (int i = 0; i < 3; ++i) {
        w.disp[i] = 1;
        w.renchan[i] = i == 0 ? 3 : -1;
    }
    w.hatsuatari0 = 11;
    w.toshigaku0 = 9000;
    w.mochidama0 = 200;
    // Round song 1, so a finished announcement wait in this record moves on to song 2.
    w.bgm_round = 1;
    return w;
}

// Sets state and step together, as every case names its place in the table as mode/step.
void at(World& w, int32_t mode, int32_t step) {
    w.d.direc_mode = mode;
    w.d.direc_step = step;
}

// Both flags cleared: not displayed and not spinning.
void reels_hidden(World& w) {
    for (int i = 0; i < 3; ++i) w.disp[i] = w.spin[i] = 0;
}

// Displayed and still.
void reels_shown(World& w) {
    for (int i = 0; i < 3; ++i) {
        w.disp[i] = 1;
        w.spin[i] = 0;
    }
}

// Gives the reels display flags 1 0 1 and spin flags 1 0 0, so a step that puts all reels one way
// must change at least one flag of the start.
void reels_odd(World& w) {
    for (int i = 0; i < 3; ++i) {
        w.disp[i] = i == 1 ? 0 : 1;
        w.spin[i] = i == 0 ? 1 : 0;
    }
}

// The record a performance start leaves: the script type chosen, the interpreter at its step 1,
// and the flow at step 2, waiting for the end.
void started(World& w, int32_t type) {
    w.script_type = type;
    w.shinkou = 1;
    w.d.direc_step = 2;
}

// Fills the list from its front and zeroes the rest of the four places, setting the count to the
// number of entries; each list has four places.
void queue(int32_t* list, int32_t* num, std::initializer_list<int32_t> entries) {
    *num = static_cast<int32_t>(entries.size());
    int i = 0;
    for (int32_t e : entries) list[i++] = e;
    for (; i < 4; ++i) list[i] = 0;
}

// pocket fills the horyu queue and tulip the dentyu queue.
void pocket(World& w, std::initializer_list<int32_t> entries) { queue(w.h.horyu_list, &w.h.horyu_num1, entries); }
void tulip(World& w, std::initializer_list<int32_t> entries) { queue(w.q.dentyu_list, &w.q.dentyu_num1, entries); }

// Each queue entry taken adds one to both kaiten and chusen_total; n covers the drain, which takes
// several entries in one step.
void spin_counted(World& w, int n = 1) {
    w.c.kaiten += n;
    w.c.chusen_total += n;
}

// The win end of a chain's first win: rows move down, row 0 takes the win.
void first_win_end(World& w) {
    // Both result lamps go back to 0 at the end of a win.
    w.d.atari_result = w.d.st_result = 0;
    w.renchan[2] = w.renchan[1];
    w.renchan[1] = w.renchan[0];
    w.renchan[0] = 1;
    // Row 0 takes the spin count at first win and the two totals from the counters; row 0's old
    // values moved down to row 1 above.
    w.hatsuatari0 = w.c.hatsuatari_kaiten;
    w.toshigaku0 = w.c.toshigaku;
    w.mochidama0 = w.c.mochidama;
    // The spin count restarts and the chain counts its first win, then the flow goes to the
    // announcement at step 1.
    w.c.kaiten = 0;
    w.c.renchan = 1;
    at(w, direc::announcement, 1);
}

// Fixture over the headless kit, whose clock starts at start_clock, so timeGetTime() in a test
// equals start_clock until a test advances it.
class GameFlow : public support::HeadlessKit {
protected:
    uint32_t clock_start() const override { return start_clock; }
    // Clears the reels, script state and sound handles before each test, so that only what a
    // case's start record puts is in place.
    void SetUp() override {
        support::HeadlessKit::SetUp();
        num_reel = {};
        script_state = {};
        script_state.script_value = 1000000;  // the running WAIT of a performance under way
        // The WAIT is stamped with the current clock so that a performance under way keeps waiting
        // during the one step a case runs.
        script_state.script_time = timeGetTime();
        // All sound handles start at 0; only the sound test loads real ones.
        asset_sound = {};
    }

    // Runs every case of the table in order, each from its own fresh base(), so one case's result
    // never feeds the next.
    void run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            World start = base();
            c.start(start);
            // want starts as a copy of start, so expect lists only the fields the step must
            // change; every other field must come out as it went in.
            World want = start;
            want.shinkou = start.shinkou == last_step ? 0 : start.shinkou;  // the interpreter's own step
            c.expect(want);
            // The globals are written only after both records are built, so the expect lambdas
            // work on plain records and never see what the step does.
            start.put();
            game_flow_step();
            // The text form turns a mismatch into a line diff of the fields that differ, labelled
            // with the case's what.
            EXPECT_EQ(World::taken().text(), want.text()) << c.what;
        }
    }
};

// Idle takes the first entry of the horyu queue: 1 is a miss, 2 a medium win and 3 a big win, each
// with its atari_result lamp.
TEST_F(GameFlow, IdleShowsTheReelsAndTakesTheOldestStartPocketEntry) {
    run({
        {"empty queue: stay, grey lamp, reels shown and still",
         [](World& w) {
             at(w, direc::idle, 0);
             reels_odd(w);
             w.d.atari_result = 2;
         },
         [](World& w) {
             reels_shown(w);
             w.d.atari_result = 0;
         }},
        {"a miss: state 1 at step 1, the rest move up",
         [](World& w) {
             at(w, direc::idle, 0);
             reels_odd(w);
             // With {1, 2, 3} the step takes the 1, counts a spin, leaves {2, 3} and records 3,
             // the count before the entry was taken, in horyu_num2.
             pocket(w, {1, 2, 3});
         },
         [](World& w) {
             reels_shown(w);
             spin_counted(w);
             w.h.horyu_num2 = 3;
             pocket(w, {2, 3});
             w.d.atari_result = 1;
             at(w, direc::miss, 1);
         }},
        {"a medium win: spins to the first win taken",
         [](World& w) {
             at(w, direc::idle, 0);
             pocket(w, {2});
         },
         [](World& w) {
             spin_counted(w);
             // For a win, hatsuatari_kaiten takes the spin count after this spin has been added.
             w.c.hatsuatari_kaiten = w.c.kaiten;
             w.h.horyu_num2 = 1;
             pocket(w, {});
             w.d.atari_result = 2;
             at(w, direc::medium_win, 1);
         }},
        {"a big win from a full queue: horyu_num2 4 for the fast reels",
         [](World& w) {
             at(w, direc::idle, 0);
             // A full queue of four: the big win is taken and horyu_num2 records 4.
             pocket(w, {3, 1, 1, 2});
         },
         [](World& w) {
             spin_counted(w);
             w.c.hatsuatari_kaiten = w.c.kaiten;
             w.h.horyu_num2 = 4;
             pocket(w, {1, 1, 2});
             w.d.atari_result = 3;
             at(w, direc::big_win, 1);
         }},
    });
}

// Each miss state starts its performance at step 1 and waits at step 2 until the interpreter's
// step reaches last_step.
TEST_F(GameFlow, MissesStartTheirPerformanceAndReturnAtItsEnd) {
    run({
        {"1/1 starts the miss performance",
         [](World& w) {
             at(w, direc::miss, 1);
             w.d.atari_result = 1;
         },
         [](World& w) { started(w, 0); }},
        {"1/2 while it runs: nothing else",
         [](World& w) {
             at(w, direc::miss, 2);
             w.d.atari_result = 1;
             // performing means the interpreter has not finished, so the record must come out
             // unchanged.
             w.shinkou = performing;
         },
         [](World&) {}},
        {"1/2 at its end: idle, grey lamp",
         [](World& w) {
             at(w, direc::miss, 2);
             w.d.atari_result = 1;
             w.shinkou = last_step;
         },
         [](World& w) {
             w.d.atari_result = 0;
             at(w, direc::idle, 0);
         }},
        {"8/1 starts the ST miss performance",
         [](World& w) {
             at(w, direc::st_miss, 1);
             w.d.st_result = 1;
             // The right-shooting flag stays set through an ST miss, as the ST keeps it until it
             // ends.
             w.d.migiuchi_flag = 1;
         },
         [](World& w) { started(w, 3); }},
        {"8/2 at its end: back to the ST at step 1",
         [](World& w) {
             at(w, direc::st_miss, 2);
             w.d.st_result = 1;
             w.d.migiuchi_flag = 1;
             w.shinkou = last_step;
         },
         [](World& w) {
             w.d.st_result = 0;
             at(w, direc::st, 1);
         }},
    });
}

// Wins set round_max (6 for a medium win, 12 for a big win) and start their performance; the end
// pairs 12 with the big-win count and 6 with the medium-win count.
TEST_F(GameFlow, WinsPerformAndEndWithTheHistoryAndCounters) {
    run({
        {"2/1: 6 rounds, the medium win's performance",
         [](World& w) {
             at(w, direc::medium_win, 1);
             w.d.atari_result = 2;
         },
         [](World& w) {
             w.d.round_max = 6;
             started(w, 1);
         }},
        {"3/1: 12 rounds, the big win's performance, continued as 2/2",
         [](World& w) {
             at(w, direc::big_win, 1);
             w.d.atari_result = 3;
         },
         [](World& w) {
             // The big win starts script type 2 and hands its waiting step to state 2, so one end
             // step serves both win kinds.
             w.d.round_max = 12;
             w.script_type = 2;
             w.shinkou = 1;
             at(w, direc::medium_win, 2);
         }},
        {"2/2 while it runs: nothing else",
         [](World& w) {
             at(w, direc::medium_win, 2);
             w.d.round_max = 12;
             w.shinkou = performing;
         },
         [](World&) {}},
        {"2/2 end of a chain's first big win: rows move down",
         [](World& w) {
             // migiuchi_flag 0 and renchan 0 mark a first win, so the rows move down.
             at(w, direc::medium_win, 2);
             w.d.round_max = 12;
             w.d.atari_result = 3;
             w.shinkou = last_step;
         },
         [](World& w) {
             first_win_end(w);
             w.c.ooatari_count += 1;
         }},
        {"2/2 end of a first medium win",
         [](World& w) {
             at(w, direc::medium_win, 2);
             w.d.round_max = 6;
             w.shinkou = last_step;
         },
         [](World& w) {
             first_win_end(w);
             w.c.tyuatari_count += 1;
         }},
        {"2/2 end of a drained win in a chain: row 0 rewritten, no row moves",
         [](World& w) {
             at(w, direc::medium_win, 2);
             w.d.round_max = 6;
             w.d.st_result = 2;
             w.d.migiuchi_flag = 1;
             w.c.renchan = 3;
             w.shinkou = last_step;
         },
         [](World& w) {
             // st_result is cleared while migiuchi_flag is kept; the right-shooting flag is
             // cleared only when the ST ends.
             w.d.st_result = 0;
             w.hatsuatari0 = w.c.hatsuatari_kaiten;
             w.toshigaku0 = w.c.toshigaku;
             w.mochidama0 = w.c.mochidama;
             w.c.tyuatari_count += 1;
             w.c.kaiten = 0;
             w.c.renchan = 4;
             w.renchan[0] = 4;
             at(w, direc::announcement, 1);
         }},
        {"12/1: 6 rounds, the ST medium win's performance",
         [](World& w) {
             // ST wins use their own script types, 5 and 6, and the ST big win also continues in
             // the medium state's step 2.
             at(w, direc::st_medium_win, 1);
             w.d.st_result = 2;
         },
         [](World& w) {
             w.d.round_max = 6;
             started(w, 5);
         }},
        {"13/1: 12 rounds, the ST big win's performance, continued as 12/2",
         [](World& w) {
             at(w, direc::st_big_win, 1);
             w.d.st_result = 3;
         },
         [](World& w) {
             w.d.round_max = 12;
             w.script_type = 6;
             w.shinkou = 1;
             at(w, direc::st_medium_win, 2);
         }},
        {"12/2 end of an ST big win: the chain goes on",
         [](World& w) {
             // ST big win in a chain of 1: ooatari_count is counted and both the counter and row 0
             // become 2.
             at(w, direc::st_medium_win, 2);
             w.d.round_max = 12;
             w.d.st_result = 3;
             w.d.migiuchi_flag = 1;
             w.c.renchan = 1;
             w.shinkou = last_step;
         },
         [](World& w) {
             w.d.st_result = 0;
             w.hatsuatari0 = w.c.hatsuatari_kaiten;
             w.toshigaku0 = w.c.toshigaku;
             w.mochidama0 = w.c.mochidama;
             w.c.ooatari_count += 1;
             w.c.kaiten = 0;
             w.c.renchan = 2;
             w.renchan[0] = 2;
             at(w, direc::announcement, 1);
         }},
    });
}

// A round opens the attacker with its count at 0 and closes it at 10 entries. There is a 1000 ms
// pause between rounds; after the last round, the flow leaves for the ST start.
TEST_F(GameFlow, RoundsOpenTheAttackerForTenEntriesEachWithPausesBetween) {
    const uint32_t now = start_clock;
    run({
        {"4/1: round 1 opens",
         [](World& w) {
             at(w, direc::rounds, 1);
             w.d.round_max = 12;
             // A stale count of 7 shows that the round start resets the count to 0.
             w.a.attacker_count = 7;
         },
         [](World& w) {
             w.d.round_num = 1;
             w.a = {1, 0};
             w.d.direc_step = 2;
         }},
        {"4/1 in test level 2: one round",
         [](World& w) {
             at(w, direc::rounds, 1);
             w.d.round_max = 12;
             // Test level 2 cuts round_max to one round; level 1 leaves it.
             w.test_level = 2;
         },
         [](World& w) {
             w.d.round_num = 1;
             w.d.round_max = 1;
             w.a = {1, 0};
             w.d.direc_step = 2;
         }},
        {"4/1 in test level 1: every round",
         [](World& w) {
             at(w, direc::rounds, 1);
             w.d.round_max = 12;
             w.test_level = 1;
         },
         [](World& w) {
             w.d.round_num = 1;
             w.a = {1, 0};
             w.d.direc_step = 2;
         }},
        {"4/2 at 9 entries: open on",
         [](World& w) {
             at(w, direc::rounds, 2);
             w.d.round_max = 12;
             w.d.round_num = 3;
             // Nine entries are below the ten that close a round, so nothing changes.
             w.a = {1, 9};
         },
         [](World&) {}},
        {"4/2 at 10 entries: closed, the pause shows the next round",
         [](World& w) {
             at(w, direc::rounds, 2);
             w.d.round_max = 12;
             w.d.round_num = 3;
             // Ten entries close round 3, move the number to 4, stamp the pause start with now and
             // go to the pause.
             w.a = {1, 10};
         },
         [now](World& w) {
             w.a.attacker_open = 0;
             w.d.round_num = 4;
             w.d.direc_time = now;
             w.d.direc_step = 3;
         }},
        {"4/2 after the last round, at 12 entries: step 4",
         [](World& w) {
             at(w, direc::rounds, 2);
             w.d.round_max = 6;
             w.d.round_num = 6;
             // Round 6 of 6: the number still moves on, to 7, but no pause starts, so direc_time
             // keeps its start value and step 4 follows.
             w.a = {1, 12};
         },
         [](World& w) {
             w.a.attacker_open = 0;
             w.d.round_num = 7;
             w.d.direc_step = 4;
         }},
        {"4/3 after 999 ms: still paused",
         [now](World& w) {
             at(w, direc::rounds, 3);
             w.d.round_num = 4;
             w.a = {0, 10};
             // 999 ms is one short of the pause, which ends at elapsed >= 1000.
             w.d.direc_time = now - 999;
         },
         [](World&) {}},
        {"4/3 after 1000 ms: reopened with the count 0",
         [now](World& w) {
             at(w, direc::rounds, 3);
             w.d.round_num = 4;
             w.a = {0, 10};
             w.d.direc_time = now - 1000;
         },
         [](World& w) {
             w.a = {1, 0};
             w.d.direc_step = 2;
         }},
        {"4/3 in fast mode: reopened at once",
         [now](World& w) {
             at(w, direc::rounds, 3);
             w.a = {0, 11};
             w.d.direc_time = now;
             // Fast mode skips the pause even at 0 ms elapsed.
             w.fast = 1;
         },
         [](World& w) {
             w.a = {1, 0};
             w.d.direc_step = 2;
         }},
        {"4/4: the ST start, attacker still closed",
         [](World& w) {
             at(w, direc::rounds, 4);
             w.d.round_max = 12;
             w.d.round_num = 13;
         },
         [](World& w) { at(w, direc::st_start, 1); }},
    });
}

// The ST hides the reels, plays its start, and counts spins down from 100 (5 in test level 2),
// taking one dentyu entry per step. At 0 spins left it goes to step 20, which takes the queue's
// entries until a win or the queue's end.
TEST_F(GameFlow, TheStTakesOneTulipEntryASpinAndDrainsTheQueueAtItsEnd) {
    run({
        {"6/1: right shooting on, reels hidden, the ST start performance",
         [](World& w) {
             at(w, direc::st_start, 1);
             reels_odd(w);
         },
         [](World& w) {
             w.d.migiuchi_flag = 1;
             reels_hidden(w);
             started(w, 4);
         }},
        {"6/2 at its end: 100 spins",
         [](World& w) {
             at(w, direc::st_start, 2);
             w.d.migiuchi_flag = 1;
             w.shinkou = last_step;
         },
         [](World& w) {
             w.d.stmode_count = 100;
             at(w, direc::st, 1);
         }},
        {"6/2 at its end in test level 2: 5 spins",
         [](World& w) {
             at(w, direc::st_start, 2);
             w.test_level = 2;
             w.shinkou = last_step;
         },
         [](World& w) {
             w.d.stmode_count = 5;
             at(w, direc::st, 1);
         }},
        {"6/2 at its end in test level 1: 100 spins",
         [](World& w) {
             at(w, direc::st_start, 2);
             w.test_level = 1;
             w.shinkou = last_step;
         },
         [](World& w) {
             w.d.stmode_count = 100;
             at(w, direc::st, 1);
         }},
        {"7/1: reels shown",
         [](World& w) {
             at(w, direc::st, 1);
             reels_odd(w);
             w.d.stmode_count = 100;
         },
         [](World& w) {
             reels_shown(w);
             w.d.direc_step = 2;
         }},
        {"7/2 with an empty queue: wait, grey lamp",
         [](World& w) {
             at(w, direc::st, 2);
             w.d.stmode_count = 40;
             w.d.st_result = 1;
         },
         [](World& w) { w.d.st_result = 0; }},
        {"7/2 a miss: one spin used, state 8",
         [](World& w) {
             at(w, direc::st, 2);
             w.d.stmode_count = 40;
             // Taking the 1 from {1, 3}: one spin counted, stmode_count 40 to 39, and {3} left.
             tulip(w, {1, 3});
         },
         [](World& w) {
             spin_counted(w);
             w.d.stmode_count = 39;
             w.d.st_result = 1;
             tulip(w, {3});
             at(w, direc::st_miss, 1);
         }},
        {"7/2 a medium win on the last spin: state 12",
         [](World& w) {
             at(w, direc::st, 2);
             // The last spin still takes its entry: stmode_count goes 1 to 0 and the medium win
             // goes to state 12.
             w.d.stmode_count = 1;
             tulip(w, {2});
         },
         [](World& w) {
             spin_counted(w);
             w.d.stmode_count = 0;
             w.d.st_result = 2;
             tulip(w, {});
             at(w, direc::st_medium_win, 1);
         }},
        {"7/2 a big win: state 13",
         [](World& w) {
             at(w, direc::st, 2);
             w.d.stmode_count = 60;
             tulip(w, {3, 1});
         },
         [](World& w) {
             spin_counted(w);
             w.d.stmode_count = 59;
             w.d.st_result = 3;
             tulip(w, {1});
             at(w, direc::st_big_win, 1);
         }},
        {"7/2 with no spin left: the drain, entries untouched",
         [](World& w) {
             at(w, direc::st, 2);
             // stmode_count is 0 in base(), so the step moves to the drain and takes nothing yet.
             tulip(w, {1, 2});
         },
         [](World& w) { w.d.direc_step = 20; }},
        {"7/20 miss, medium win, big win: the miss counted, the medium win performed as an ordinary win",
         [](World& w) {
             at(w, direc::st, 20);
             w.d.migiuchi_flag = 1;
             w.c.renchan = 2;
             // The drain counts the 1 and then the 2 as two spins, stops at the win and leaves
             // {3}; the win goes to the ordinary state 2, not the ST win state.
             tulip(w, {1, 2, 3});
         },
         [](World& w) {
             spin_counted(w, 2);
             w.d.st_result = 2;
             tulip(w, {3});
             at(w, direc::medium_win, 1);
         }},
        {"7/20 a big win first: state 3",
         [](World& w) {
             at(w, direc::st, 20);
             w.d.migiuchi_flag = 1;
             tulip(w, {3, 1});
         },
         [](World& w) {
             spin_counted(w);
             w.d.st_result = 3;
             tulip(w, {1});
             at(w, direc::big_win, 1);
         }},
        {"7/20 only misses: all counted, the ST over in the same step",
         [](World& w) {
             at(w, direc::st, 20);
             w.d.migiuchi_flag = 1;
             w.c.renchan = 2;
             w.d.st_result = 1;
             // Four misses are all counted, then the chain ends in this same step: renchan,
             // st_result and migiuchi_flag go to 0 and the ST over starts.
             tulip(w, {1, 1, 1, 1});
         },
         [](World& w) {
             spin_counted(w, 4);
             w.c.renchan = 0;
             w.d.st_result = 0;
             w.d.migiuchi_flag = 0;
             tulip(w, {});
             at(w, direc::st_over, 1);
         }},
        {"7/20 a full queue ending in a medium win: every place emptied",
         [](World& w) {
             at(w, direc::st, 20);
             w.d.migiuchi_flag = 1;
             w.c.renchan = 2;
             // Four entries taken means the win was the last place, so the list comes out empty
             // with count 0.
             tulip(w, {1, 1, 1, 2});
         },
         [](World& w) {
             spin_counted(w, 4);
             w.d.st_result = 2;
             tulip(w, {});
             at(w, direc::medium_win, 1);
         }},
        {"7/20 an empty queue: the ST over",
         [](World& w) {
             at(w, direc::st, 20);
             w.d.migiuchi_flag = 1;
             w.c.renchan = 1;
         },
         [](World& w) {
             w.c.renchan = 0;
             w.d.migiuchi_flag = 0;
             at(w, direc::st_over, 1);
         }},
    });
}

// The announcement hides the reels and waits 5000 ms, then picks the next round song and starts
// the rounds. The ST over waits 2000 ms and then 5000 ms more before it shows the reels and
// returns to idle; fast mode skips each wait.
TEST_F(GameFlow, TheAnnouncementAndTheStOverWaitAndShowOrHideTheReels) {
    const uint32_t now = start_clock;
    run({
        {"10/1: reels hidden, the wait starts",
         [](World& w) {
             at(w, direc::announcement, 1);
             reels_odd(w);
         },
         [now](World& w) {
             reels_hidden(w);
             w.d.direc_time = now;
             w.d.direc_step = 2;
         }},
        {"10/2 after 4999 ms: waiting",
         [now](World& w) {
             at(w, direc::announcement, 2);
             w.d.direc_time = now - 4999;
         },
         [](World&) {}},
        {"10/2 after 5000 ms: the next round song, the rounds",
         [now](World& w) {
             at(w, direc::announcement, 2);
             w.d.direc_time = now - 5000;
             // Song 1 becomes 2; the next case shows 2 becoming 0.
             w.bgm_round = 1;
         },
         [](World& w) {
             w.bgm_round = 2;
             at(w, direc::rounds, 1);
         }},
        {"10/2 after round song 2 comes 0",
         [now](World& w) {
             at(w, direc::announcement, 2);
             w.d.direc_time = now - 6000;
             w.bgm_round = 2;
         },
         [](World& w) {
             w.bgm_round = 0;
             at(w, direc::rounds, 1);
         }},
        {"10/2 the first announcement gives song 0",
         [now](World& w) {
             at(w, direc::announcement, 2);
             w.d.direc_time = now;
             w.bgm_round = -1;
             // Fast mode lets the wait end at 0 ms; a bgm_round of -1 gives song 0.
             w.fast = 1;
         },
         [](World& w) {
             w.bgm_round = 0;
             at(w, direc::rounds, 1);
         }},
        {"11/1: reels hidden, the wait starts", [](World& w) { at(w, direc::st_over, 1); },
         [now](World& w) {
             reels_hidden(w);
             w.d.direc_time = now;
             w.d.direc_step = 2;
         }},
        {"11/2 after 1999 ms: waiting",
         [now](World& w) {
             at(w, direc::st_over, 2);
             reels_hidden(w);
             w.d.direc_time = now - 1999;
         },
         [](World&) {}},
        {"11/2 after 2000 ms: the second wait starts",
         [now](World& w) {
             at(w, direc::st_over, 2);
             reels_hidden(w);
             w.d.direc_time = now - 2000;
         },
         [now](World& w) {
             // The second wait restarts its timing from now.
             w.d.direc_time = now;
             w.d.direc_step = 3;
         }},
        {"11/3 after 4999 ms: waiting",
         [now](World& w) {
             at(w, direc::st_over, 3);
             reels_hidden(w);
             w.d.direc_time = now - 4999;
         },
         [](World&) {}},
        {"11/3 after 5000 ms: reels shown (spinning flags untouched), idle",
         [now](World& w) {
             at(w, direc::st_over, 3);
             reels_odd(w);
             // Reel 0 starts with display 0 and spin 1; the step sets only the display flags, so
             // the spin flags 1 0 0 stay as they were.
             w.disp[0] = 0;
             w.d.direc_time = now - 5000;
         },
         [](World& w) {
             for (int i = 0; i < 3; ++i) w.disp[i] = 1;
             at(w, direc::idle, 0);
         }},
        {"11/3 in fast mode: at once",
         [now](World& w) {
             at(w, direc::st_over, 3);
             reels_hidden(w);
             w.d.direc_time = now;
             w.fast = 1;
         },
         [](World& w) {
             for (int i = 0; i < 3; ++i) w.disp[i] = 1;
             at(w, direc::idle, 0);
         }},
    });
}

// Fills every history row with distinct values, ends a chain's first medium win, and checks that
// each row i from 1 on holds the old row i-1, so the old last row is dropped.
TEST_F(GameFlow, ANewChainMovesEveryRowDownAndDropsTheOldest) {
    World w = base();
    at(w, direc::medium_win, 2);
    w.d.round_max = 6;
    w.shinkou = last_step;
    // put rebuilds the table, so the distinct values are written after it.
    w.put();
    for (int i = 0; i < rireki_rows; ++i) {
        rireki_table.rireki_renchan[i] = 1000 + i;
        rireki_table.rireki_hatsuatari[i] = 2000 + i;
        rireki_table.rireki_toshigaku[i] = 3000 + i;
        rireki_table.rireki_mochidama[i] = 4000 + i;
    }
    game_flow_step();
    for (int i = 1; i < rireki_rows; ++i) {
        ASSERT_EQ(rireki_table.rireki_renchan[i], 1000 + i - 1) << i;
        ASSERT_EQ(rireki_table.rireki_hatsuatari[i], 2000 + i - 1) << i;
        ASSERT_EQ(rireki_table.rireki_toshigaku[i], 3000 + i - 1) << i;
        ASSERT_EQ(rireki_table.rireki_mochidama[i], 4000 + i - 1) << i;
    }
    // Row 0 takes the new chain of 1 and the counters' total.
    EXPECT_EQ(rireki_table.rireki_renchan[0], 1);
    EXPECT_EQ(rireki_table.rireki_toshigaku[0], play_counters.toshigaku);
}

// Same cases' machinery with the clock starting at 0xFFFFFFF6, so the table below is checked on
// both sides of the 32-bit wrap.
class GameFlowAtTheWrap : public GameFlow {
protected:
    uint32_t clock_start() const override { return 0xFFFFFFF6u; }  // 10 ms before the clock wraps
};

// Each wait is checked at 0, 1, limit-1 and limit milliseconds; only limit must finish it.
// direc_time = now - elapsed wraps in unsigned arithmetic: at now 500 and elapsed 1000 it is
// 4294966796, and now - direc_time is 1000 again.
TEST_F(GameFlowAtTheWrap, WaitsMeasureTheUnsignedDifference) {
    struct Wait {
        int32_t mode, step;
        uint32_t limit;
        int32_t next_mode, next_step;
    };
    // Each row gives a waiting state, its limit in ms and the state that must follow once the
    // limit is reached.
    const Wait waits[] = {
        {direc::rounds, 3, 1000, direc::rounds, 2},
        {direc::announcement, 2, 5000, direc::rounds, 1},
        {direc::st_over, 2, 2000, direc::st_over, 3},
        {direc::st_over, 3, 5000, direc::idle, 0},
    };
    // Before the wrap a wait's end time lies past it; after the wrap its start lies before it.
    struct Clock {
        const char* what;
        uint32_t now;
    };
    for (const Clock& clock : {Clock{"10 ms before the wrap", 0xFFFFFFF6u}, Clock{"500 ms after the wrap", 500u}}) {
        const uint32_t now = timeGetTime();
        // Steps do not move the clock, so the clock changes only by the 510 ms advance at the end
        // of each pass: 0xFFFFFFF6 + 510 wraps to 500.
        ASSERT_EQ(now, clock.now) << clock.what;
        for (const Wait& w : waits)
            for (uint32_t elapsed : {0u, 1u, w.limit - 1, w.limit}) {
                World start = base();
                at(start, w.mode, w.step);
                // Round 2 of 12 keeps the rounds pause on its reopen path to step 2, not the step
                // taken after the last round.
                start.d.round_num = 2;
                start.d.round_max = 12;
                start.d.direc_time = now - elapsed;
                start.put();
                game_flow_step();
                // The wait ends at elapsed >= limit, the same boundary as the 999/1000 and
                // 4999/5000 cases above.
                const bool over = elapsed >= w.limit;
                EXPECT_EQ(direc_state.direc_mode, over ? w.next_mode : w.mode)
                    << clock.what << ", " << w.mode << "/" << w.step << " after " << elapsed << " ms";
                EXPECT_EQ(direc_state.direc_step, over ? w.next_step : w.step)
                    << clock.what << ", " << w.mode << "/" << w.step << " after " << elapsed << " ms";
            }
        headless::advance_clock(510);
    }
}

// Loads two 3000 ms WAVs into the game-sound slots. Each sound is first left playing off-centre
// and 2000 ms in, then the flow step must restart it centred from the top.
TEST_F(GameFlow, TheAnnouncementAndTheStOverPlayTheirSoundsOnceCentredFromTheStart) {
    support::ScratchDir dir("game_flow_sounds");
    ASSERT_TRUE(support::write_wav(dir / "right.wav", 3000));
    ASSERT_TRUE(support::write_wav(dir / "left.wav", 3000));
    int32_t& right = asset_sound.se_game[se_game_slot::shoot_right];
    int32_t& left = asset_sound.se_game[se_game_slot::back_to_left];
    right = kit_load_sound((dir / "right.wav").c_str(), 1);
    left = kit_load_sound((dir / "left.wav").c_str(), 1);
    ASSERT_GT(right, 0);
    ASSERT_GT(left, 0);
    // Off-centre and 2000 ms into a play when the flow plays it: only a play from the top, centred,
    // lasts the sound's 3000 ms again and gives the same samples on both sides.
    auto half_played_off_centre = [](int slot) {
        ASSERT_EQ(kit_set_sound_pan(5000, asset_sound.se_game[slot]), 0);
        ASSERT_EQ(kit_play_sound(asset_sound.se_game[slot], 1, 1), 0);
        headless::advance_clock(2000);
    };
    auto played_once_centred_from_the_start = [](int slot, const char* what) {
        const int h = asset_sound.se_game[slot];
        EXPECT_EQ(kit_is_sound_playing(h), 1) << what;
        // The mixer output is read as left/right pairs, and any pair whose two samples differ
        // counts as off-centre.
        const std::vector<float> out = support::mixer_output(480);
        int off_centre = 0;
        for (size_t i = 0; i < out.size(); i += 2) off_centre += out[i] != out[i + 1];
        EXPECT_GT(support::peak(out), 0.05f) << what << ": silent in the mixer";
        EXPECT_EQ(off_centre, 0) << what << ": frames louder on one side";
        // At 2500 ms a play resumed at 2000 ms would have ended at 3000 ms, so a sound still
        // playing here was restarted.
        headless::advance_clock(2500);
        EXPECT_EQ(kit_is_sound_playing(h), 1) << what << ": not played from its start";
        // At 3100 ms a single 3000 ms play is over; a sound still playing here is looping.
        headless::advance_clock(600);
        EXPECT_EQ(kit_is_sound_playing(h), 0) << what << ": played in a loop";
    };

    half_played_off_centre(se_game_slot::shoot_right);
    World w = base();
    at(w, direc::announcement, 1);
    w.put();
    game_flow_step();
    played_once_centred_from_the_start(se_game_slot::shoot_right, "shoot right");
    // The announcement plays only the shoot-right sound.
    EXPECT_EQ(kit_is_sound_playing(left), 0);

    w = base();
    at(w, direc::st_over, 1);
    w.put();
    game_flow_step();
    // ST over step 1 only starts the 2000 ms wait; the back-to-left sound belongs to its step 2.
    EXPECT_EQ(kit_is_sound_playing(left), 0) << "not before the 2000 ms";
    // 2000 ms here plus the 2000 ms of half_played_off_centre make 4000 ms elapsed, past the 2000
    // ms limit of step 2 and short of step 3's 5000 ms, so the step must stop at 3.
    headless::advance_clock(2000);
    half_played_off_centre(se_game_slot::back_to_left);
    game_flow_step();
    EXPECT_EQ(direc_state.direc_step, 3);
    played_once_centred_from_the_start(se_game_slot::back_to_left, "back to the left");
}

using GameFlowDeathTest = GameFlow;

// Each impossible start must end the process with its exit code: 20 for an unknown state, and a
// code for each state's bad step or bad value.
TEST_F(GameFlowDeathTest, EveryImpossibleValueEndsTheRunWithItsCode) {
    struct Fatal {
        const char* what;
        std::function<void(World&)> start;
        int code;
    };
    const Fatal cases[] = {
        {"mode 5", [](World& w) { at(w, 5, 1); }, 20},
        {"mode 9", [](World& w) { at(w, 9, 1); }, 20},
        {"mode 14", [](World& w) { at(w, 14, 1); }, 20},
        {"mode -1", [](World& w) { at(w, -1, 0); }, 20},
        {"start-pocket entry 0",
         [](World& w) {
             at(w, direc::idle, 0);
             // Entries 0 and 4 lie outside the 1 to 3 the idle cases take and share code 21.
             pocket(w, {0});
         },
         21},
        {"start-pocket entry 4",
         [](World& w) {
             at(w, direc::idle, 0);
             pocket(w, {4});
         },
         21},
        {"1/3", [](World& w) { at(w, direc::miss, 3); }, 22},
        {"1/0", [](World& w) { at(w, direc::miss, 0); }, 22},
        {"win end with round_max 1",
         [](World& w) {
             at(w, direc::medium_win, 2);
             // round_max 1 is neither 6 nor 12, so the win end cannot count it; the ST win end
             // fails the same way with 7, under code 32.
             w.d.round_max = 1;
             w.shinkou = last_step;
         },
         23},
        {"2/3", [](World& w) { at(w, direc::medium_win, 3); }, 24},
        {"3/2", [](World& w) { at(w, direc::big_win, 2); }, 25},
        {"3/0", [](World& w) { at(w, direc::big_win, 0); }, 25},
        {"4/5", [](World& w) { at(w, direc::rounds, 5); }, 26},
        {"4/0", [](World& w) { at(w, direc::rounds, 0); }, 26},
        {"6/3", [](World& w) { at(w, direc::st_start, 3); }, 27},
        {"7/3", [](World& w) { at(w, direc::st, 3); }, 28},
        {"7/2 tulip entry 0",
         [](World& w) {
             at(w, direc::st, 2);
             w.d.stmode_count = 5;
             // A dentyu entry of 0 exits with 28, the same code as the bad step 7/3.
             tulip(w, {0});
         },
         28},
        {"8/3", [](World& w) { at(w, direc::st_miss, 3); }, 29},
        {"10/3", [](World& w) { at(w, direc::announcement, 3); }, 30},
        {"11/4", [](World& w) { at(w, direc::st_over, 4); }, 31},
        {"11/0", [](World& w) { at(w, direc::st_over, 0); }, 31},
        {"ST win end with round_max 7",
         [](World& w) {
             at(w, direc::st_medium_win, 2);
             w.d.round_max = 7;
             w.shinkou = last_step;
         },
         32},
        {"12/3", [](World& w) { at(w, direc::st_medium_win, 3); }, 33},
        {"13/2", [](World& w) { at(w, direc::st_big_win, 2); }, 34},
        {"13/20", [](World& w) { at(w, direc::st_big_win, 20); }, 34},
    };
    for (const Fatal& f : cases) {
        World w = base();
        f.start(w);
        w.put();
        // EXPECT_EXIT runs the step in a child process, and the empty pattern accepts any error
        // output, so only the exit code is checked.
        EXPECT_EXIT(game_flow_step(), ::testing::ExitedWithCode(f.code), "") << f.what;
    }
}

}  // namespace
