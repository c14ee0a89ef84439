// replay_main.cpp: zentora-replay, which runs the program's own WinMain on the headless host in a data
// folder, feeds it a script of input events, and writes pictures of chosen frames, JSON dumps of the
// shared records, traces of chosen records at every flip and the text console; on request it keeps the
// ball ledger at every flip (and, to prove the ledger, breaks one count at a chosen flip) and samples its
// own resident memory. Its exit status is the program's, or 200 when the frame budget runs out first, 202
// when the ball ledger breaks.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "common/flow_records.h"
#include "common/messages.h"
#include "machine/ball_table.h"
#include "machine/launcher.h"
#include "machine/tulip_attacker.h"
#include "tools/replay/ball_ledger.h"
#include "tools/replay/dump.h"

// The build constants that the four programs define in their own main; here from the command line.
int32_t build_fullscreen_f = 0;
int32_t build_test_mode = 0;

int WinMain();

namespace {

constexpr int budget_exit = 200;
constexpr int usage_exit = 201;  // like 200, no code of the system
constexpr int ledger_exit = 202;
constexpr int memory_every = 3600;  // flips: a minute of play

// The counts --ledger-fault can break, one in each record the ledger reads.
enum class Fault { none, held, owed, tray, vanish };

struct AtFlip {
    int flip;
    std::string path;
};

// A trace: one line a flip with the named records, written through stdio so that the budget's quick
// exit (which flushes stdio) keeps every line.
struct Trace {
    std::string path;
    std::vector<std::string> records;
    std::FILE* out = nullptr;
};

struct Options {
    std::string data;
    int test_mode = 0;
    uint32_t clock_start = 0;
    int frames = 0;  // 0: no budget
    std::string input;
    std::vector<AtFlip> shots, dumps;
    std::vector<Trace> traces;
    std::string console;
    std::string ledger;  // where the ledger's account goes; empty: no ledger
    std::string memory;  // where the resident memory samples go; empty: none
    int fault_flip = 0;
    Fault fault = Fault::none;
};

Options opts;

void usage(const char* why) {
    std::fprintf(stderr,
                 "zentora-replay: %s\n"
                 "usage: zentora-replay --data DIR [--test-mode 0|1|2] [--clock-start MS] [--frames N]\n"
                 "                      [--input FILE] [--shot FLIP:PATH.png]... [--dump FLIP:PATH.json]...\n"
                 "                      [--trace PATH:RECORD[,RECORD...]]... [--console PATH.txt]\n"
                 "                      [--ledger PATH.json] [--ledger-fault FLIP:held|owed|tray|vanish]\n"
                 "                      [--memory PATH.txt]\n",
                 why);
    std::exit(usage_exit);
}

bool parse_uint(const std::string& s, unsigned long long max, unsigned long long* out) {
    if (s.empty() || s.size() > 20) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (v > max) return false;
    *out = v;
    return true;
}

// Output paths are taken relative to where the harness was started, not to the data folder.
std::string absolute(const std::string& path) { return std::filesystem::absolute(path).string(); }

AtFlip parse_at_flip(const std::string& opt, const std::string& arg) {
    size_t colon = arg.find(':');
    unsigned long long flip = 0;
    if (colon == std::string::npos || !parse_uint(arg.substr(0, colon), 0x7FFFFFFF, &flip) || flip == 0 ||
        colon + 1 == arg.size())
        usage((opt + " wants FLIP:PATH with FLIP from 1, got \"" + arg + "\"").c_str());
    return {static_cast<int>(flip), absolute(arg.substr(colon + 1))};
}

// PATH:RECORD[,RECORD...]; the path ends at the last ':', as record names hold none.
Trace parse_trace(const std::string& arg) {
    size_t colon = arg.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == arg.size())
        usage(("--trace wants PATH:RECORD[,RECORD...], got \"" + arg + "\"").c_str());
    Trace t;
    t.path = absolute(arg.substr(0, colon));
    std::string list = arg.substr(colon + 1);
    for (size_t at = 0; at <= list.size();) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        std::string name = list.substr(at, comma - at);
        if (!replay::has_record(name)) usage(("--trace: no record named \"" + name + "\"").c_str());
        t.records.push_back(name);
        at = comma + 1;
    }
    return t;
}

void parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        if (i + 1 >= argc) usage((opt + " needs a value").c_str());
        std::string arg = argv[++i];
        unsigned long long v = 0;
        if (opt == "--data") {
            opts.data = arg;
        } else if (opt == "--test-mode") {
            if (!parse_uint(arg, 2, &v)) usage("--test-mode is 0, 1 or 2");
            opts.test_mode = static_cast<int>(v);
        } else if (opt == "--clock-start") {
            if (!parse_uint(arg, 0xFFFFFFFFull, &v)) usage("--clock-start wants milliseconds, 0 to 4294967295");
            opts.clock_start = static_cast<uint32_t>(v);
        } else if (opt == "--frames") {
            if (!parse_uint(arg, 0x7FFFFFFF, &v) || v == 0) usage("--frames wants a count from 1");
            opts.frames = static_cast<int>(v);
        } else if (opt == "--input") {
            opts.input = absolute(arg);
        } else if (opt == "--shot") {
            opts.shots.push_back(parse_at_flip(opt, arg));
        } else if (opt == "--dump") {
            opts.dumps.push_back(parse_at_flip(opt, arg));
        } else if (opt == "--trace") {
            opts.traces.push_back(parse_trace(arg));
        } else if (opt == "--console") {
            opts.console = absolute(arg);
        } else if (opt == "--ledger") {
            opts.ledger = absolute(arg);
        } else if (opt == "--ledger-fault") {
            const size_t colon = arg.find(':');
            const std::string kind = colon == std::string::npos ? "" : arg.substr(colon + 1);
            opts.fault = kind == "held"     ? Fault::held
                         : kind == "owed"   ? Fault::owed
                         : kind == "tray"   ? Fault::tray
                         : kind == "vanish" ? Fault::vanish
                                            : Fault::none;
            if (opts.fault == Fault::none || !parse_uint(arg.substr(0, colon), 0x7FFFFFFF, &v) || v == 0)
                usage(
                    ("--ledger-fault wants FLIP:held|owed|tray|vanish with FLIP from 1, got \"" + arg + "\"").c_str());
            opts.fault_flip = static_cast<int>(v);
        } else if (opt == "--memory") {
            opts.memory = absolute(arg);
        } else {
            usage(("unknown option " + opt).c_str());
        }
    }
    if (opts.data.empty()) usage("--data is required");
}

void write_console() {
    if (opts.console.empty()) return;
    std::ofstream out(opts.console, std::ios::binary | std::ios::trunc);
    std::vector<std::string> lines = headless::console_lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out << '\n';
        out << lines[i];
    }
}

ledger::BallLedger* balls = nullptr;  // made before the program starts, while every record is at 0
int last_flip = 0;
std::FILE* memory_out = nullptr;
const auto started = std::chrono::steady_clock::now();

// Beside the ledger, for the account: the attacker's openings (one a round) and the wins' counts.
int64_t rounds_seen = 0;
int32_t attacker_was_open = 0;

// The resident memory of the process in kB, from the kernel's status file; -1 when it cannot be read.
long resident_kb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    long kb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

// The ledger's account: {"flip": N, "holds": 1|0, "why": ..., every term, the wins and rounds seen}, and
// on a break the records it reads as they stood.
void write_ledger(bool holds) {
    if (!balls) return;
    const ledger::Terms& t = balls->terms();
    const play_counters_t& pc = play_counters;
    replay::JsonOut out;
    out.begin_object();
    out.field("flip", last_flip);
    out.field("holds", holds ? 1 : 0);
    out.field("why", balls->why().c_str());
    for (const auto& [name, v] : {std::pair<const char*, int64_t>{"lends", t.lends},
                                  {"paid", t.paid},
                                  {"held", t.held},
                                  {"owed", t.owed},
                                  {"tray", t.tray},
                                  {"in_play", t.in_play},
                                  {"lost", t.lost},
                                  {"swallowed", t.swallowed},
                                  {"start_pocket", t.start_pocket},
                                  {"tulip_pocket", t.tulip_pocket},
                                  {"attacker", t.attacker},
                                  {"launched", t.launched},
                                  {"emitted", t.emitted},
                                  {"to_held", t.to_held},
                                  {"spins", pc.chusen_total},
                                  {"big_wins", pc.ooatari_count},
                                  {"medium_wins", pc.tyuatari_count},
                                  {"rounds", rounds_seen}})
        out.field(name, v);
    out.end_object();
    std::string text = out.text();
    if (!holds) {
        text.pop_back();
        text += ", \"records\": " +
                replay::trace_json(last_flip, timeGetTime(), sys::rand_state(),
                                   {"ball_table", "haraidashi_state", "play_counters"}) +
                "}";
    }
    std::ofstream file(opts.ledger, std::ios::binary | std::ios::trunc);
    file << text << '\n';
    if (!file) std::fprintf(stderr, "zentora-replay: cannot write %s\n", opts.ledger.c_str());
}

// One line a sample: the flip, the resident memory in kB and the seconds since the harness started.
void sample_memory(int flip) {
    if (!memory_out) return;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(memory_out, "%d %ld %.1f\n", flip, resident_kb(), wall);
    std::fflush(memory_out);  // a long run can be watched as it goes
}

// The chosen fault, between the frame and the ledger's look: a held ball, or a ball owed, from nothing; a
// tray ball from nothing in the lowest free slot; the lowest live ball taken off the board where it is.
void break_one_count() {
    switch (opts.fault) {
    case Fault::held: play_counters.mochidama += 1; return;
    case Fault::owed: haraidashi_state.haraidashi_total += 1; return;
    case Fault::tray:
    case Fault::vanish:
        for (int i = 0; i < ball_slots - 1; ++i) {
            if ((ball_table.ball_state[i] == 0) != (opts.fault == Fault::tray)) continue;
            if (opts.fault == Fault::tray) {
                ball_table.ball_state[i] = 2;
                ball_table.ball_x[i] = 118.0f;
                ball_table.ball_y[i] = 906.0f;
            } else {
                ball_table.ball_state[i] = 0;
            }
            return;
        }
        std::fprintf(stderr, "zentora-replay: --ledger-fault finds no %s slot at flip %d\n",
                     opts.fault == Fault::tray ? "free" : "live", last_flip);
        kit_shutdown();
        std::fflush(nullptr);
        std::_Exit(usage_exit);
    case Fault::none: return;
    }
}

void at_exit() {
    write_console();
    write_ledger(true);
}

void on_flip(int flip) {
    last_flip = flip;
    for (const AtFlip& s : opts.shots)
        if (s.flip == flip && !headless::save_last_frame_png(s.path))
            std::fprintf(stderr, "zentora-replay: cannot write %s\n", s.path.c_str());
    for (const AtFlip& d : opts.dumps) {
        if (d.flip != flip) continue;
        std::ofstream out(d.path, std::ios::binary | std::ios::trunc);
        out << replay::dump_json(sys::rand_state(), timeGetTime()) << '\n';
        if (!out) std::fprintf(stderr, "zentora-replay: cannot write %s\n", d.path.c_str());
    }
    for (Trace& t : opts.traces) {
        if (!t.out) continue;
        const std::string line = replay::trace_json(flip, timeGetTime(), sys::rand_state(), t.records);
        std::fwrite(line.data(), 1, line.size(), t.out);
        std::fputc('\n', t.out);
    }
    if (attacker_state.attacker_open != attacker_was_open) rounds_seen += attacker_state.attacker_open == 1;
    attacker_was_open = attacker_state.attacker_open;
    if (balls && flip == opts.fault_flip) break_one_count();
    if (balls && !balls->check()) {
        std::fprintf(stderr, "zentora-replay: the ball ledger breaks at flip %d: %s\n", flip, balls->why().c_str());
        write_console();
        write_ledger(false);
        kit_shutdown();
        std::fflush(nullptr);
        std::_Exit(ledger_exit);
    }
    if (flip == 1 || flip % memory_every == 0 || flip == opts.frames) sample_memory(flip);
    if (opts.frames > 0 && flip >= opts.frames) {
        write_console();
        write_ledger(true);
        // Stopped in the middle of a frame: release the kit (its threads and files) and leave without
        // running the program's own exit path.
        kit_shutdown();
        std::fflush(nullptr);
        std::_Exit(budget_exit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    parse(argc, argv);
    if (chdir(opts.data.c_str()) != 0) {
        std::fprintf(stderr, "zentora-replay: cannot enter the data folder %s\n", opts.data.c_str());
        return usage_exit;
    }
    headless::enable(opts.clock_start);
    headless::set_loads_end_by_flip(true);  // the same flips on a busy machine as on an idle one
    // A run that takes no shot needs no picture: it runs several times faster undrawn. A test level
    // draws anyway: its F6 saves the presented frame as a picture.
    headless::set_rendering(!opts.shots.empty() || opts.test_mode != 0);
    if (!opts.input.empty()) {
        std::string error;
        if (!headless::load_input_file(opts.input, &error)) {
            std::fprintf(stderr, "zentora-replay: bad input script: %s\n", error.c_str());
            return usage_exit;
        }
    }
    for (Trace& t : opts.traces) {
        t.out = std::fopen(t.path.c_str(), "wb");
        if (!t.out) {
            std::fprintf(stderr, "zentora-replay: cannot write %s\n", t.path.c_str());
            return usage_exit;
        }
    }
    if (!opts.memory.empty() && !(memory_out = std::fopen(opts.memory.c_str(), "wb"))) {
        std::fprintf(stderr, "zentora-replay: cannot write %s\n", opts.memory.c_str());
        return usage_exit;
    }
    if (opts.fault != Fault::none && opts.ledger.empty()) usage("--ledger-fault needs --ledger");
    if (!opts.ledger.empty()) balls = new ledger::BallLedger;
    build_fullscreen_f = 0;
    build_test_mode = opts.test_mode;
    headless::set_flip_hook(on_flip);
    std::atexit(at_exit);
    return WinMain();
}
