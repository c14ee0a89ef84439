// headless.h: control of the headless host, for the tests and the replay harness. Calling enable()
// before kit_startup makes the kit run with no window and no audio device, on a virtual clock, with
// input from a script and the presented frames kept in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace headless {

void enable(uint32_t clock_start_ms = 0);
bool enabled();

struct Event {
    enum Type { key_down, key_up, mouse, button_down, button_up, wheel, close };
    int flip = 0;  // takes effect before the frame after this flip is read (0: from the start)
    Type type = key_down;
    int a = 0, b = 0;  // key: DirectInput code; mouse: x, y; button: 1 left, 2 right; wheel: notches
};

void push_event(const Event& e);
// Reads "FLIP key down|up NAME", "FLIP mouse X Y", "FLIP button left|right down|up", "FLIP wheel N",
// "FLIP close" lines. false with *error set (line number and text) on a line it cannot read.
bool load_input_file(const std::string& path, std::string* error);
// The DirectInput code of a key name (ESCAPE, RETURN, SPACE, F1..F12, A..Z, 0..9, ...), or -1.
int key_code(const std::string& name);

// Presented frames so far.
int flip_count();
// On: every flip first waits until each background load started before it has ended, so that a run
// does not depend on the loader thread's speed (the replay harness). Off (the default): loads end
// whenever the loader thread gets to them.
void set_loads_end_by_flip(bool on);
// Off: nothing is drawn into the back buffer (canvases still are) and presented frames are not kept,
// for runs that need the records but no picture; every drawing operation still checks its arguments
// and gives the result it gives when drawing. On (the default): frames are drawn and kept.
void set_rendering(bool on);
bool rendering();
// Called right after every flip with its number (from 1).
void set_flip_hook(std::function<void(int flip)> hook);
// The last presented frame, 0x00RRGGBB, screen_w x screen_h row-major; empty before the first flip.
const std::vector<uint32_t>& last_frame();
// Writes the last presented frame as PNG. false on failure.
bool save_last_frame_png(const std::string& path);
// The console's lines as they stand.
std::vector<std::string> console_lines();
// The virtual clock (ms).
uint32_t clock_ms();
void advance_clock(uint32_t ms);

}  // namespace headless
