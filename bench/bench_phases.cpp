// bench_phases: the real game's frames by phase, headless on the build's program folder. The program's
// own WinMain runs (start-up, loading, title, then the frame loop); a flip hook steers the machine between
// frames by real input (a right click on the handle for automatic play, the wheel, Enter, F, F1) and by
// setting the records a test sets (misses into the start-pocket queue, a big win with its performance
// chosen through the random state, the flow back to idle after a win), and times every frame that
// begins in the phase being measured: from the end of one flip to the end of the next, so the whole
// loop pass (play, flow, drawing, the headless present) is in it. Each timed frame starts on a 60 Hz
// tick of the real clock, as in the game, so that a movie's worker decodes between frames; frames
// between phases run unpaced and untimed. Background loads end when the loader gets to them, as in the
// game (not by the flip, as the replay harness has them). Every timed frame is checked against its
// phase first, and a phase that cannot be reached in its frame limit ends the run with exit 1.
//
// Fast mode lives in the developer build (test level 1, the F key in its editor view), so it runs in a
// second program run at test level 1. Start to title: the wall time from starting a new process of this
// program (fork and exec) to the title's first frame presented, found in the presented picture.
//
// Run from anywhere: bench_phases [--cpu N] [--frames N] [--title-runs N] [--shots DIR] (--shots: the
// last timed frame of each phase as a picture). It pins itself and every run it starts to one core with
// sched_setaffinity (by default the last core it may use), so no taskset is needed.
#include <sched.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_stats.h"
#include "common/flow_records.h"
#include "common/input_state.h"
#include "common/messages.h"
#include "common/settings.h"
#include "lcd/gimmick.h"
#include "lcd/lcd_pictures.h"
#include "lcd/reels.h"
#include "lcd/script_parser.h"
#include "lcd/script_state.h"
#include "machine/ball_table.h"
#include "machine/board_geometry.h"
#include "machine/launcher.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "panels/panel_state.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/kit.h"
#include "shell/startup.h"
#include "tests/support/rand_state.h"

int32_t build_fullscreen_f = 0;
int32_t build_test_mode = 0;

namespace {

using bench::Figures;
using bench::figures;
using bench::thread_cpu_ms;

using clock_type = std::chrono::steady_clock;

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(clock_type::now().time_since_epoch()).count();
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_phases: %s\n", why.c_str());
    std::fflush(nullptr);
    std::_Exit(1);
}

// ---- Steering ------------------------------------------------------------------------------------

int flip_now = 0;

void push(int after, headless::Event::Type type, int a = 0, int b = 0) {
    headless::Event e;
    e.flip = flip_now + after;
    e.type = type;
    e.a = a;
    e.b = b;
    headless::push_event(e);
}

// A key pressed a few frames on, after any click of the same moment has let the keyboard's lock go.
void press_key(int code) {
    push(6, headless::Event::key_down, code);
    push(8, headless::Event::key_up, code);
}

constexpr int handle_x = (board::handle_area.x1 + board::handle_area.x2) / 2;
constexpr int handle_y = (board::handle_area.y1 + board::handle_area.y2) / 2;

// A right click on the handle switches automatic play.
void right_click_handle() {
    push(0, headless::Event::mouse, handle_x, handle_y);
    push(1, headless::Event::button_down, 2);
    push(3, headless::Event::button_up, 2);
}

// The wheel over the handle turns the strength by its notches.
void wheel_on_handle(int notches) {
    push(0, headless::Event::mouse, handle_x, handle_y);
    push(1, headless::Event::wheel, notches);
}

int balls_in_play() {
    int n = 0;
    for (int i = 0; i < ball_slots; ++i) n += ball_table.ball_state[i] == 1 ? 1 : 0;
    return n;
}

bool reels_turning() {
    for (int i = 0; i < 3; ++i)
        if (num_reel.num_kaiten_f[i] != 0) return true;
    return false;
}

bool in_mode(int32_t mode, int32_t step) { return direc_state.direc_mode == mode && direc_state.direc_step == step; }

// Every start-pocket entry a miss, so that play goes on spinning and no natural win takes the flow
// elsewhere; with keep_one an entry is added when the queue is empty, so a spin follows a spin.
void misses_only(bool keep_one) {
    horyu_queue_t& q = horyu_queue;
    for (int i = 0; i < q.horyu_num1; ++i) q.horyu_list[i] = 1;
    if (keep_one && q.horyu_num1 == 0) {
        q.horyu_num1 = 1;
        q.horyu_list[0] = 1;
    }
}

// The flow and the attacker back to their start values after a win, the chain and the start-pocket queue
// emptied, the reels shown at rest; only between performances.
void back_to_idle() {
    if (script_state.script_shinkou != 0) fail("back to idle while a performance runs");
    game_flow_start_values();
    attacker_start_values();
    play_counters.renchan = 0;
    horyu_queue.horyu_num1 = 0;
    for (int i = 0; i < 4; ++i) horyu_queue.horyu_list[i] = 0;
    for (int i = 0; i < 3; ++i) {
        num_reel.num_disp_f[i] = 1;
        num_reel.num_kaiten_f[i] = 0;
    }
}

// The random state whose next draw makes the big win's performance choose block b.
uint32_t state_choosing(int b) {
    const int32_t* w = script_data[2].kakuritsu;
    int32_t before = 0;
    for (int i = 0; i < b; ++i) before += w[i];
    if (w[b] == 0) fail("the big win has no performance block " + std::to_string(b));
    const uint32_t keep = sys::rand_state();
    uint32_t found = 0;
    bool ok = false;
    for (int v = 0; v <= 32767 && !ok; ++v) {
        const uint32_t s = state_before(v);
        sys::set_rand_state(s);
        if (1 + get_rand(99) == before + 1) {
            found = s;
            ok = true;
        }
    }
    sys::set_rand_state(keep);
    if (!ok) fail("no random state chooses block " + std::to_string(b));
    return found;
}

// A big win performed again and again: automatic play stopped and the strength wheeled to 0 until the
// board is empty and the flow idle, then the win put into the queue with the random state that makes
// its performance choose `block` (nothing else draws in the two frames before the choice, as no ball
// moves), automatic play on again for the performance; at the end (the announcement, or with
// through_rounds the ST start after the rounds) the flow goes back to idle and the cycle starts over.
struct BigWinCycle {
    int block = -1;  // -1: whatever the performance draws
    bool through_rounds = false;
    enum Stage { stop, drain, choose, perform } stage = stop;
    int since = 0;

    void feed() {
        ++since;
        switch (stage) {
        case stop:
            if (game_settings.auto_mode == 1) right_click_handle();
            wheel_on_handle(-100);
            stage = drain;
            since = 0;
            break;
        case drain:
            misses_only(false);
            // A performance of the phase before ran to its end: no further through the flow.
            if (in_mode(direc::announcement, 1) || in_mode(direc::st_start, 1)) back_to_idle();
            if (since < 5 || game_settings.auto_mode != 0 || hassha_state.hassha_power != 0) break;
            if (balls_in_play() != 0 || haraidashi_state.haraidashi_count < haraidashi_state.haraidashi_total) break;
            if (!in_mode(direc::idle, 0) || horyu_queue.horyu_num1 != 0 || script_state.script_shinkou != 0) break;
            if (block >= 0) sys::set_rand_state(state_choosing(block));
            horyu_queue.horyu_num1 = 1;
            horyu_queue.horyu_list[0] = 3;
            stage = choose;
            since = 0;
            break;
        case choose:
            if (since > 5) fail("the big win was not taken from the queue");
            if (!in_mode(direc::medium_win, 2) || script_state.script_shinkou <= 1) break;
            if (block >= 0 && script_state.script_blocknum != block)
                fail("the big win chose performance " + std::to_string(script_state.script_blocknum) + ", not " +
                     std::to_string(block));
            right_click_handle();
            wheel_on_handle(45);
            stage = perform;
            break;
        case perform:
            misses_only(false);
            if (in_mode(direc::announcement, 1) && !through_rounds) {
                back_to_idle();
                stage = stop;
            } else if (in_mode(direc::st_start, 1)) {
                back_to_idle();
                stage = stop;
            }
            break;
        }
    }
};

// ---- Phases --------------------------------------------------------------------------------------

struct Phase {
    std::string name;
    std::function<void()> enter;          // once, as the phase begins
    std::function<void()> feed;           // after every flip of the phase, before the check
    std::function<std::string()> not_in;  // why the coming frame is not in the phase; empty: it is
    int frames = 0;
    int limit = 0;  // untimed frames allowed before the phase counts as unreachable
};

std::vector<Phase> phases;
size_t current = 0;
bool entered = false;
int untimed = 0;
bool timing = false;
int64_t frame_start = 0;
double cpu_start = 0;
clock_type::time_point tick;
std::vector<double> wall_ms, cpu_ms;
std::vector<int> balls_seen;
int reached_at_flip = 0;
int64_t first_timed_ns = 0;
std::string shots_dir;       // when set, the last timed frame of each phase is written there as a picture
bool print_windows = false;  // a run alone: each phase's span of the monotonic clock, for a profiler's time filter

const int64_t period_ns = 1000000000 / 60;

void print_row(const Phase& p) {
    const Figures w = figures(wall_ms), c = figures(cpu_ms);
    double balls = 0;
    for (int b : balls_seen) balls += b;
    balls /= static_cast<double>(std::max<size_t>(1, balls_seen.size()));
    std::printf("%-28s %6zu %8.3f %8.3f %8.3f | %8.3f %8.3f | %5.1f %7d\n", p.name.c_str(), wall_ms.size(), w.median,
                w.p99, w.max, c.median, c.p99, balls, reached_at_flip);
    std::fflush(stdout);
}

bool presents_only = false;

// The headless present alone (the kept copy of the frame and the mixer pulled by the virtual clock),
// paced as the frames are: what every timed frame holds beside the game's own work.
void print_present_row() {
    presents_only = true;
    std::vector<double> wall, cpu;
    auto t = clock_type::now();
    for (int i = 0; i < 600; ++i) {
        t += std::chrono::nanoseconds(period_ns);
        std::this_thread::sleep_until(t);
        const double c0 = thread_cpu_ms();
        const int64_t t0 = now_ns();
        kit_flip_screen();
        wall.push_back(static_cast<double>(now_ns() - t0) / 1e6);
        cpu.push_back(thread_cpu_ms() - c0);
    }
    const Figures w = figures(wall), c = figures(cpu);
    std::printf("%-28s %6zu %8.3f %8.3f %8.3f | %8.3f %8.3f |\n", "  of each: headless present", wall.size(), w.median,
                w.p99, w.max, c.median, c.p99);
    std::fflush(stdout);
}

void on_flip(int flip) {
    if (presents_only) return;
    const int64_t end = now_ns();
    const double cpu_end = thread_cpu_ms();
    flip_now = flip;
    // The game has started once its start values are set; the title's frames are not the game's.
    if (yaku_anime.yaku_x != 510) return;
    if (timing) {
        if (print_windows)
            std::fprintf(stderr, "frame %zu %.6f %.6f\n", current + 1, static_cast<double>(frame_start) / 1e9,
                         static_cast<double>(end) / 1e9);
        wall_ms.push_back(static_cast<double>(end - frame_start) / 1e6);
        cpu_ms.push_back(cpu_end - cpu_start);
        timing = false;
    }
    if (current < phases.size() && static_cast<int>(wall_ms.size()) >= phases[current].frames) {
        print_row(phases[current]);
        if (!shots_dir.empty()) {
            std::string file;
            for (char c : phases[current].name) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
            const std::string path =
                shots_dir + "/" + (build_test_mode ? "fast_" : "") + std::to_string(current + 1) + "_" + file + ".png";
            if (!headless::save_last_frame_png(path)) fail("cannot write " + path);
        }
        if (print_windows)
            std::fprintf(stderr, "window %s: %.6f,%.6f\n", phases[current].name.c_str(),
                         static_cast<double>(first_timed_ns) / 1e9, static_cast<double>(end) / 1e9);
        ++current;
        entered = false;
    }
    if (current >= phases.size()) {
        if (build_test_mode == 0) print_present_row();
        kit_shutdown();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    Phase& p = phases[current];
    if (!entered) {
        entered = true;
        untimed = 0;
        wall_ms.clear();
        cpu_ms.clear();
        balls_seen.clear();
        reached_at_flip = 0;
        if (p.enter) p.enter();
    }
    if (p.feed) p.feed();
    const std::string why = p.not_in();
    if (!why.empty()) {
        if (++untimed > p.limit)
            fail(p.name + ": not reached in " + std::to_string(p.limit) + " frames (" + why + "; mode " +
                 std::to_string(direc_state.direc_mode) + "/" + std::to_string(direc_state.direc_step) + ")");
        tick = clock_type::time_point{};
        return;
    }
    if (reached_at_flip == 0) {
        reached_at_flip = flip;
        first_timed_ns = now_ns();
    }
    balls_seen.push_back(balls_in_play());
    // Each timed frame starts on the next 60 Hz tick; after untimed frames, one whole period first.
    const auto period = std::chrono::nanoseconds(period_ns);
    const auto t = clock_type::now();
    tick = tick == clock_type::time_point{} ? t + period : tick + period;
    if (tick < t) tick = t;
    std::this_thread::sleep_until(tick);
    timing = true;
    cpu_start = thread_cpu_ms();
    frame_start = now_ns();
}

// Empty when every record holds as the plain game leaves it outside the phases that change it.
std::string plain(bool history_shown) {
    if (panel_state.rireki_disp_f != (history_shown ? 1 : 0)) return "history table shown or hidden";
    if (game_settings.fast_mode != 0) return "fast mode on";
    if (game_settings.disp_mode != 0) return "not the play display";
    return "";
}

std::string playing(bool history_shown) {
    std::string w = plain(history_shown);
    if (!w.empty()) return w;
    if (game_settings.auto_mode != 1) return "automatic play off";
    if (balls_in_play() == 0) return "no ball in play";
    return "";
}

void normal_phases(int frames) {
    const int limit = 60000;
    phases.push_back({"idle",
                      {},
                      {},
                      [] {
                          std::string w = plain(false);
                          if (!w.empty()) return w;
                          if (game_settings.auto_mode != 0) return std::string("automatic play on");
                          for (int i = 0; i < ball_slots; ++i)
                              if (ball_table.ball_state[i] != 0) return std::string("a ball on the board");
                          if (!in_mode(direc::idle, 0) || reels_turning()) return std::string("not idle");
                          if (yaku_anime.yaku_state != 0 || movie_layer.movie_disp_f != 0 ||
                              pic_layer1.pic1_disp_f != 0 || pic_layer2.pic2_disp_f != 0)
                              return std::string("the LCD is showing something");
                          return std::string();
                      },
                      frames,
                      limit});
    phases.push_back({"spin (reels turning)", [] { right_click_handle(); }, [] { misses_only(true); },
                      [] {
                          std::string w = playing(false);
                          if (!w.empty()) return w;
                          if (direc_state.direc_mode != direc::miss || !reels_turning()) return std::string("no spin");
                          return std::string();
                      },
                      frames, limit});
    phases.push_back({"history table shown", [] { press_key(kit_key::enter); }, [] { misses_only(true); },
                      [] { return playing(true); }, frames, limit});

    static BigWinCycle gimmick, movie, rounds;
    gimmick.block = 0;
    movie.block = 1;
    rounds.through_rounds = true;
    phases.push_back({"gimmick, stage 3", [] { press_key(kit_key::enter); }, [] { gimmick.feed(); },
                      [] {
                          std::string w = playing(false);
                          if (!w.empty()) return w;
                          if (!in_mode(direc::medium_win, 2) || script_state.script_blocknum != 0)
                              return std::string("not in the gimmick's performance");
                          if (yaku_anime.yaku_state < 7 || yaku_anime.yaku_state > 10)
                              return std::string("the gimmick is not in stage 3");
                          return std::string();
                      },
                      frames, limit});
    phases.push_back({"movie playing",
                      {},
                      [] { movie.feed(); },
                      [] {
                          std::string w = playing(false);
                          if (!w.empty()) return w;
                          if (!in_mode(direc::medium_win, 2) || script_state.script_blocknum != 1)
                              return std::string("not in the movie's performance");
                          if (movie_layer.movie_disp_f != 1 || movie_layer.movie_handle <= 0)
                              return std::string("no movie shown");
                          return std::string();
                      },
                      frames,
                      limit});
    phases.push_back({"rounds, attacker open",
                      {},
                      [] { rounds.feed(); },
                      [] {
                          std::string w = playing(false);
                          if (!w.empty()) return w;
                          if (!in_mode(direc::rounds, 2) || attacker_state.attacker_open != 1)
                              return std::string("the attacker is not open in the rounds");
                          return std::string();
                      },
                      frames,
                      limit});
}

// Test level 1 starts in its editor view: F there switches fast mode on, F1 goes to the play display.
void fast_phases(int frames) {
    const int limit = 20000;
    auto fast = [](int32_t disp) {
        if (game_settings.fast_mode != 1) return std::string("fast mode off");
        if (game_settings.disp_mode != disp) return std::string("not the view measured");
        if (game_settings.auto_mode != 1) return std::string("automatic play off");
        if (balls_in_play() == 0) return std::string("no ball in play");
        return std::string();
    };
    phases.push_back({"fast mode, editor view",
                      [] {
                          press_key(kit_key::f);
                          right_click_handle();
                      },
                      {},
                      [fast] { return fast(1); },
                      frames,
                      limit});
    phases.push_back(
        {"fast mode, play display", [] { press_key(kit_key::f1); }, {}, [fast] { return fast(0); }, frames, limit});
}

// ---- Start to title ------------------------------------------------------------------------------

// The title's first frame: its first line drawn in cyan (the colour's sweep starts there).
bool title_shown() {
    const std::vector<uint32_t>& f = headless::last_frame();
    if (f.size() != 1024u * 1024u) return false;
    for (int y = 400; y < 440; ++y)
        for (int x = 350; x < 700; ++x)
            if ((f[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)] & 0xFFFFFFu) == 0x00FFFFu) return true;
    return false;
}

struct TitleTimes {
    int64_t main_ns, first_flip_ns, title_ns;
    int32_t title_flip;
};

int title_fd = -1;
TitleTimes title_times{};

void on_title_flip(int flip) {
    if (flip == 1) title_times.first_flip_ns = now_ns();
    if (!title_shown()) {
        if (flip > 10) fail("no title in the first 10 frames");
        return;
    }
    title_times.title_ns = now_ns();
    title_times.title_flip = flip;
    if (write(title_fd, &title_times, sizeof title_times) != static_cast<ssize_t>(sizeof title_times))
        fail("cannot report the title's time");
    std::_Exit(0);
}

// ---- The runs ------------------------------------------------------------------------------------

int run_child(const std::string& what, int frames, int fd, int phase_count) {
    const int64_t entry = now_ns();
    print_windows = fd < 0;
    std::filesystem::current_path(ZENTORA_DIST_DIR);
    headless::enable(0);
    if (what == "title") {
        title_fd = fd;
        title_times.main_ns = entry;
        headless::set_flip_hook(on_title_flip);
    } else {
        if (what == "normal") normal_phases(frames);
        else fast_phases(frames);
        if (phase_count > 0 && static_cast<size_t>(phase_count) < phases.size()) phases.resize(phase_count);
        headless::set_flip_hook(on_flip);
    }
    build_test_mode = what == "fast" ? 1 : 0;
    return WinMain();
}

int spawn(const std::vector<std::string>& args, int pipe_write) {
    const pid_t pid = fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        std::_Exit(127);
    }
    if (pipe_write >= 0) close(pipe_write);
    return pid;
}

int wait_for(int pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void measure_title(const char* self, int runs) {
    std::vector<double> total, to_main, to_first, loading;
    for (int r = 0; r < runs; ++r) {
        int fds[2];
        if (pipe(fds) != 0) fail("pipe failed");
        const int64_t t0 = now_ns();
        const int pid = spawn({self, "--child", "title", "--fd", std::to_string(fds[1])}, fds[1]);
        TitleTimes t{};
        const ssize_t got = read(fds[0], &t, sizeof t);
        const int64_t t1 = now_ns();
        close(fds[0]);
        const int rc = wait_for(pid);
        if (got != static_cast<ssize_t>(sizeof t) || rc != 0) fail("the title run failed");
        total.push_back(static_cast<double>(t1 - t0) / 1e6);
        to_main.push_back(static_cast<double>(t.main_ns - t0) / 1e6);
        to_first.push_back(static_cast<double>(t.first_flip_ns - t.main_ns) / 1e6);
        loading.push_back(static_cast<double>(t.title_ns - t.first_flip_ns) / 1e6);
        if (r == 0) std::printf("start to title: the title is presented frame %d\n", t.title_flip);
    }
    const Figures a = figures(total), m = figures(to_main), f = figures(to_first), l = figures(loading);
    std::printf("start to title's first frame, %d runs: median %.1f ms, max %.1f ms (first run %.1f ms)\n", runs,
                a.median, a.max, total[0]);
    std::printf(
        "  of which (medians): exec to main %.1f, main to first frame (kit start) %.1f, "
        "first frame to title (loading, title drawn) %.1f ms\n",
        m.median, f.median, l.median);
}

int pin(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) fail("sched_getaffinity failed");
    if (cpu < 0)
        for (int i = 0; i < CPU_SETSIZE; ++i)
            if (CPU_ISSET(i, &set)) cpu = i;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) fail("cannot pin to cpu " + std::to_string(cpu));
    return cpu;
}

}  // namespace

int main(int argc, char** argv) {
    std::string child;
    int frames = 2000, title_runs = 10, cpu = -1, fd = -1, phase_count = 0;
    std::string shots;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        const int v = std::atoi(argv[i + 1]);
        if (opt == "--child") child = argv[i + 1];
        else if (opt == "--frames" && v > 0) frames = v;
        else if (opt == "--title-runs" && v > 0) title_runs = v;
        else if (opt == "--cpu" && v >= 0) cpu = v;
        else if (opt == "--fd") fd = v;
        else if (opt == "--shots") shots = std::filesystem::absolute(argv[i + 1]).string();
        else if (opt == "--phases" && v > 0) phase_count = v;
        else fail("usage: bench_phases [--cpu N] [--frames N] [--title-runs N] [--shots DIR]");
    }
    // A run alone, for a profiler: bench_phases --child normal|fast [--frames N] [--phases K] runs the
    // first K phases of that run, unpinned, and prints their rows, and on stderr each phase's span of
    // the monotonic clock and every timed frame's (perf record -k CLOCK_MONOTONIC, then perf script
    // --time START,END, or the frames' spans to keep only the timed frames' samples).
    if (!child.empty()) {
        shots_dir = shots;
        return run_child(child, frames, fd, phase_count);
    }

    cpu = pin(cpu);
    std::printf("bench_phases: the game's frames headless on %s, pinned to cpu %d (sched_setaffinity, every run)\n",
                ZENTORA_DIST_DIR, cpu);
    std::printf("each timed frame starts on a 60 Hz tick; wall: end of flip to end of next flip; cpu: main thread\n\n");
    std::printf("%-28s %6s %8s %8s %8s | %8s %8s | %5s %7s\n", "phase", "frames", "median", "p99", "max", "cpu med",
                "cpu p99", "balls", "at flip");
    std::fflush(stdout);
    const std::string frames_arg = std::to_string(frames);
    for (const char* what : {"normal", "fast"}) {
        std::vector<std::string> args = {argv[0], "--child", what, "--frames", frames_arg, "--fd", "0"};
        if (!shots.empty()) args.insert(args.end(), {"--shots", shots});
        const int pid = spawn(args, -1);
        const int rc = wait_for(pid);
        if (rc != 0) fail(std::string("the ") + what + " run ended with " + std::to_string(rc));
    }
    std::printf("(ms; balls: mean balls in play over the timed frames; at flip: the first timed frame)\n\n");
    std::fflush(stdout);
    measure_title(argv[0], title_runs);
    return 0;
}
