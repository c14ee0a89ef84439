// backend_headless.cpp: the host with no window and no audio device. Time is a virtual millisecond clock
// that moves only with flips (1/60 s each) and waits; the mixer is pulled by that clock; input comes from
// a script of events keyed by flip number; each presented frame is kept in memory. The tests and the
// replay harness run the kit on it, and it is the template a new host starts from.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/keycodes.h"

namespace {

using headless::Event;
using kit_internal::kit;

struct HeadlessState {
    bool enabled = false;
    uint32_t clock_start = 0;
    uint64_t clock_x60 = 0;       // virtual time since enable() in 1/60 ms, so 60 flips make 1000 ms exactly
    uint64_t samples_pulled = 0;  // mixer frames rendered since enable()
    bool running = false;
    int flips = 0;
    std::vector<Event> events;  // ordered by flip, stable
    size_t next_event = 0;
    std::vector<uint32_t> frame;  // 0x00RRGGBB
    int frame_w = 0, frame_h = 0;
    std::function<void(int)> hook;
    std::vector<float> mix_scratch;
    bool loads_end_by_flip = false;
    bool rendering = true;
};

HeadlessState hs;

uint32_t virtual_ms() { return hs.clock_start + static_cast<uint32_t>(hs.clock_x60 / 60); }

// Renders the mixer for the virtual time that has passed, as the audio device would have.
void pull_mixer() {
    uint64_t due = hs.clock_x60 * kit_internal::mixer_rate / 60000;
    if (!hs.running) {
        hs.samples_pulled = due;  // nothing can play while the kit is down
        return;
    }
    constexpr int chunk = 1024;
    if (hs.mix_scratch.size() < 2 * chunk) hs.mix_scratch.resize(2 * chunk);
    while (hs.samples_pulled < due) {
        int n = static_cast<int>(std::min<uint64_t>(chunk, due - hs.samples_pulled));
        kit_internal::mixer_render(hs.mix_scratch.data(), n);
        hs.samples_pulled += static_cast<uint64_t>(n);
    }
}

void advance_x60(uint64_t x60) {
    hs.clock_x60 += x60;
    pull_mixer();
}

void apply(const Event& e) {
    switch (e.type) {
    case Event::key_down:
    case Event::key_up:
        if (e.a > 0 && e.a < 256) kit.keys[e.a] = e.type == Event::key_down ? 1 : 0;
        break;
    case Event::mouse:
        kit.mouse_x = e.a;
        kit.mouse_y = e.b;
        break;
    case Event::button_down: kit.mouse_buttons |= e.a; break;
    case Event::button_up: kit.mouse_buttons &= ~e.a; break;
    case Event::wheel: kit.wheel_accum += e.a * 120; break;
    case Event::close: kit.closed = true; break;
    }
}

// Applies every scripted event due by the current flip count.
void apply_due_events() {
    while (hs.next_event < hs.events.size() && hs.events[hs.next_event].flip <= hs.flips)
        apply(hs.events[hs.next_event++]);
}

void keep_frame(cairo_surface_t* frame) {
    if (!frame || cairo_surface_status(frame) != CAIRO_STATUS_SUCCESS) {
        // Nothing drawable: the screen shows black.
        hs.frame_w = kit.screen_w;
        hs.frame_h = kit.screen_h;
        hs.frame.assign(static_cast<size_t>(hs.frame_w) * static_cast<size_t>(hs.frame_h), 0);
        return;
    }
    cairo_surface_flush(frame);
    hs.frame_w = cairo_image_surface_get_width(frame);
    hs.frame_h = cairo_image_surface_get_height(frame);
    int stride = cairo_image_surface_get_stride(frame);
    const unsigned char* data = cairo_image_surface_get_data(frame);
    hs.frame.resize(static_cast<size_t>(hs.frame_w) * static_cast<size_t>(hs.frame_h));
    for (int y = 0; y < hs.frame_h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        uint32_t* out = hs.frame.data() + static_cast<size_t>(y) * static_cast<size_t>(hs.frame_w);
        for (int x = 0; x < hs.frame_w; ++x) out[x] = row[x] & 0x00FFFFFFu;
    }
}

bool ends_wait(const Event& e) {
    return e.type == Event::key_down || e.type == Event::button_down || e.type == Event::close;
}

class HeadlessBackend final : public kit_internal::Backend {
public:
    bool start() override {
        hs.running = true;
        apply_due_events();
        return true;
    }
    void stop() override { hs.running = false; }
    void pump() override { apply_due_events(); }
    void present(cairo_surface_t* frame) override {
        if (hs.loads_end_by_flip) kit_internal::loader_wait_idle();
        if (hs.rendering) keep_frame(frame);
        ++hs.flips;
        advance_x60(1000);
        apply_due_events();
        if (hs.hook) hs.hook(hs.flips);
    }
    uint32_t now_ms() override { return virtual_ms(); }
    void sleep_ms(uint32_t ms) override {
        advance_x60(static_cast<uint64_t>(ms) * 60);
        apply_due_events();
    }
    void set_cursor_visible(bool) override {}
    // The script stands for the person at the keyboard: the next press in it is the key pressed, taken
    // ahead of its flip with everything before it; with no press left nobody will ever press one, so the
    // wait ends at once.
    int wait_key() override {
        apply_due_events();
        size_t end = hs.next_event;
        while (end < hs.events.size() && !ends_wait(hs.events[end])) ++end;
        if (kit.closed || end == hs.events.size()) return 0;  // the rest of the script stays for its flips
        while (hs.next_event <= end) apply(hs.events[hs.next_event++]);
        const Event& e = hs.events[end];
        return e.type == Event::key_down ? e.a : 0;
    }
    void audio_lock() override {}
    void audio_unlock() override {}
    // Nobody is at the keyboard: a dialog left without input for a minute of virtual time is cancelled, so
    // that a script that forgot it cannot hang.
    int dialog_idle_frames() const override { return 3600; }
};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Parses one script line into e; false when it is not an event line.
bool parse_event(const std::string& line, Event* e) {
    std::istringstream in(line);
    std::string kind;
    if (!(in >> e->flip) || e->flip < 0 || !(in >> kind)) return false;
    kind = upper(kind);
    std::string word, extra;
    if (kind == "KEY") {
        std::string name;
        if (!(in >> word >> name)) return false;
        word = upper(word);
        if (word != "DOWN" && word != "UP") return false;
        e->type = word == "DOWN" ? Event::key_down : Event::key_up;
        e->a = headless::key_code(name);
        if (e->a < 0) return false;
    } else if (kind == "MOUSE") {
        e->type = Event::mouse;
        if (!(in >> e->a >> e->b)) return false;
    } else if (kind == "BUTTON") {
        std::string which;
        if (!(in >> which >> word)) return false;
        which = upper(which);
        word = upper(word);
        e->a = which == "LEFT" ? 1 : which == "RIGHT" ? 2 : which == "MIDDLE" ? 4 : 0;
        if (e->a == 0 || (word != "DOWN" && word != "UP")) return false;
        e->type = word == "DOWN" ? Event::button_down : Event::button_up;
    } else if (kind == "WHEEL") {
        e->type = Event::wheel;
        if (!(in >> e->a)) return false;
    } else if (kind == "CLOSE") {
        e->type = Event::close;
    } else {
        return false;
    }
    return !(in >> extra);
}

}  // namespace

namespace kit_internal {
Backend* make_headless_backend() { return new HeadlessBackend(); }
}  // namespace kit_internal

namespace headless {

void enable(uint32_t clock_start_ms) {
    bool was_running = hs.running;
    hs = HeadlessState{};
    hs.running = was_running;
    hs.enabled = true;
    hs.clock_start = clock_start_ms;
}

bool enabled() { return hs.enabled; }

void push_event(const Event& e) {
    // Keep the order by flip; events of one flip stay in the order they were given.
    auto pos = std::upper_bound(hs.events.begin() + static_cast<ptrdiff_t>(hs.next_event), hs.events.end(), e,
                                [](const Event& a, const Event& b) { return a.flip < b.flip; });
    hs.events.insert(pos, e);
}

bool load_input_file(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path + ": cannot open";
        return false;
    }
    std::vector<Event> read;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        Event e;
        if (!parse_event(line, &e)) {
            if (error) *error = path + ":" + std::to_string(number) + ": " + line;
            return false;
        }
        read.push_back(e);
    }
    for (const Event& e : read) push_event(e);
    return true;
}

int key_code(const std::string& name) {
    const std::string n = upper(name);
#define KIT_KEY_NAME(id, dik, usb, sdl, key_name, alias) \
    if (n == key_name || (*alias != '\0' && n == alias)) return dik;
    KIT_KEYS(KIT_KEY_NAME)
#undef KIT_KEY_NAME
    return -1;
}

int flip_count() { return hs.flips; }
void set_loads_end_by_flip(bool on) { hs.loads_end_by_flip = on; }
void set_rendering(bool on) { hs.rendering = on; }
bool rendering() { return !hs.enabled || hs.rendering; }
void set_flip_hook(std::function<void(int flip)> hook) { hs.hook = std::move(hook); }
const std::vector<uint32_t>& last_frame() { return hs.frame; }

bool save_last_frame_png(const std::string& path) {
    if (hs.frame.empty()) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, hs.frame_w, hs.frame_h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < hs.frame_h; ++y)
        std::copy_n(hs.frame.data() + static_cast<size_t>(y) * static_cast<size_t>(hs.frame_w), hs.frame_w,
                    reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride));
    cairo_surface_mark_dirty(s);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

std::vector<std::string> console_lines() { return kit.console_lines; }
uint32_t clock_ms() { return virtual_ms(); }

void advance_clock(uint32_t ms) { advance_x60(static_cast<uint64_t>(ms) * 60); }

}  // namespace headless
