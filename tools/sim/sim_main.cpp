// sim_main.cpp: zentora-sim, long play measured. It starts the program as start-up does (without the
// title), runs the game start and then the frame loop's own passes on the headless host, whose clock is
// virtual and whose drawing does nothing, so that hours of play take minutes and every figure is the
// machine's own. It prints one table on stdout and a progress line on stderr.
//
//   zentora-sim [--data DIR] [--hours H] [--strength auto|0..99] [--clock-start MS]
//               [--mode play|physics|attacker|tulip]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/messages.h"
#include "common/settings.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "shell/game_main.h"
#include "shell/startup.h"
#include "tools/sim/sim_stats.h"

// The build constants that each program's main defines: a windowed build outside test mode.
int32_t build_fullscreen_f = 0;
int32_t build_test_mode = 0;

namespace {

constexpr int usage_exit = 2;
constexpr int lost_exit = 3;
constexpr double passes_per_hour = 60.0 * 3600.0;

sim::Options opts;
uint64_t passes_done = 0;
bool finished = false;

[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr,
                 "zentora-sim: %s\n"
                 "usage: zentora-sim [--data DIR] [--hours H] [--strength auto|0..99] [--clock-start MS]\n"
                 "                   [--mode play|physics|attacker|tulip]\n",
                 why.c_str());
    std::exit(usage_exit);
}

bool parse_number(const std::string& s, double max, double* out) {
    if (s.empty() || s.size() > 20) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (*end != '\0' || !(v >= 0) || v > max) return false;
    *out = v;
    return true;
}

void parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) usage(opt + " needs a value");
        const std::string arg = argv[++i];
        double v = 0;
        if (opt == "--data") {
            opts.data = arg;
        } else if (opt == "--hours") {
            if (!parse_number(arg, 10000, &v) || v <= 0) usage("--hours wants a number above 0, at most 10000");
            opts.hours = v;
        } else if (opt == "--strength") {
            if (arg == "auto") opts.strength = -1;
            else if (parse_number(arg, 99, &v) && v == static_cast<int>(v)) opts.strength = static_cast<int>(v);
            else usage("--strength wants auto or a whole number 0 to 99");
        } else if (opt == "--clock-start") {
            if (!parse_number(arg, 4294967295.0, &v) || v != static_cast<double>(static_cast<uint32_t>(v)))
                usage("--clock-start wants milliseconds, 0 to 4294967295");
            opts.clock_start = static_cast<uint32_t>(v);
        } else if (opt == "--mode") {
            if (arg == "play") opts.mode = sim::Mode::play;
            else if (arg == "physics") opts.mode = sim::Mode::physics;
            else if (arg == "attacker") opts.mode = sim::Mode::attacker;
            else if (arg == "tulip") opts.mode = sim::Mode::tulip;
            else usage("--mode is play, physics, attacker or tulip");
        } else {
            usage("unknown option " + opt);
        }
    }
}

// The game ends the process itself on a fatal error; say where.
void note_early_end() {
    if (!finished)
        std::fprintf(stderr, "\nzentora-sim: the game ended the run after %llu passes (%.3f h)\n",
                     static_cast<unsigned long long>(passes_done), passes_done / passes_per_hour);
}

}  // namespace

int main(int argc, char** argv) {
    parse(argc, argv);
    if (chdir(opts.data.c_str()) != 0) {
        std::fprintf(stderr, "zentora-sim: cannot enter the data folder %s\n", opts.data.c_str());
        return usage_exit;
    }
    const auto t0 = std::chrono::steady_clock::now();
    std::atexit(note_early_end);
    headless::enable(opts.clock_start);
    // Nothing reaches the back buffer, and background loads end by the flip after they start, so that
    // a run does not depend on the loader thread's speed.
    headless::set_rendering(false);
    headless::set_loads_end_by_flip(true);
    start_up();
    game_start();
    game_settings.auto_mode = 1;

    sim::Observer obs(opts);
    const uint64_t passes = static_cast<uint64_t>(opts.hours * passes_per_hour + 0.5);
    auto last_report = t0;
    const bool tty = isatty(2) != 0;
    for (passes_done = 0; passes_done < passes;) {
        obs.before_pass();
        if (!frame_pass()) break;
        ++passes_done;
        if (!obs.after_pass()) {
            std::fprintf(stderr, "\nzentora-sim: the ball ledger breaks at pass %llu: %s\n",
                         static_cast<unsigned long long>(passes_done), obs.why_broken().c_str());
            finished = true;
            return lost_exit;
        }
        if ((passes_done & 1023) == 0 || passes_done == passes) {
            const auto t = std::chrono::steady_clock::now();
            if (t - last_report >= std::chrono::seconds(1) || passes_done == passes) {
                last_report = t;
                const double wall = std::chrono::duration<double>(t - t0).count();
                const double simulated = passes_done / 60.0;
                std::fprintf(stderr, "%szentora-sim: %.2f of %.2f h, %llu balls, %.0f s, %.0fx real time%s",
                             tty ? "\r" : "", simulated / 3600.0, opts.hours,
                             static_cast<unsigned long long>(obs.launched()), wall, simulated / std::max(wall, 1e-9),
                             tty ? "  " : "\n");
            }
        }
    }
    if (tty) std::fputc('\n', stderr);
    finished = true;
    obs.print_table(stdout, passes_done / passes_per_hour);
    std::fflush(stdout);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "zentora-sim: run time %.1f s, %.0fx real time\n", wall, passes_done / 60.0 / wall);
    release_sequence();
    kit_shutdown();
    return 0;
}
