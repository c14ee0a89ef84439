// replay_main.cpp: zentora-replay, which runs the program's own WinMain on the headless host in a data
// folder, feeds it a script of input events, and writes pictures of chosen frames, JSON dumps of the
// shared records, traces of chosen records at every flip and the text console. Its exit status is the program's, or 200 when the frame budget
// runs out first.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "common/messages.h"
#include "tools/replay/dump.h"

// The build constants that the four programs define in their own main; here from the command line.
int32_t build_fullscreen_f = 0;
int32_t build_test_mode = 0;

int WinMain();

namespace {

constexpr int budget_exit = 200;
constexpr int usage_exit = 201;  // like 200, no code of the system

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
};

Options opts;

void usage(const char* why) {
    std::fprintf(stderr,
                 "zentora-replay: %s\n"
                 "usage: zentora-replay --data DIR [--test-mode 0|1|2] [--clock-start MS] [--frames N]\n"
                 "                      [--input FILE] [--shot FLIP:PATH.png]... [--dump FLIP:PATH.json]...\n"
                 "                      [--trace PATH:RECORD[,RECORD...]]... [--console PATH.txt]\n",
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

void on_flip(int flip) {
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
    if (opts.frames > 0 && flip >= opts.frames) {
        write_console();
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
    build_fullscreen_f = 0;
    build_test_mode = opts.test_mode;
    headless::set_flip_hook(on_flip);
    std::atexit(write_console);
    return WinMain();
}
