// The lotteries, the reserve queues' pop and the lamps.
#include "machine/lottery.h"

#include <iterator>

#include "machine/board_geometry.h"
#include "platform/kit.h"
#include "common/asset_handles.h"
#include "common/flow_records.h"
#include "common/messages.h"

horyu_queue_t horyu_queue;
dentyu_queue_t dentyu_queue;

namespace {

constexpr int32_t queue_size = 4;

// One lottery on a queue. Both pockets share it so that they stay twins in every case.
void chusen(int32_t kind, int32_t& num, int32_t* list) {
    if (num >= queue_size) {
        // The ball still consumes its value, so later draws do not depend on whether the queue was full.
        sys::rand();
        return;
    }
    int32_t result = 0;
    if (kind < 0) {
        const float v = static_cast<float>(sys::rand()) / 32767.0f * 299.999f;
        const int32_t t = static_cast<int32_t>(v);
        result = t <= 0 ? 3 : (t <= 2 ? 2 : 1);
    } else if (kind <= 2) {
        result = kind + 1;
    } else {
        // No such entry exists; storing kind + 1 would only end the run later at the lamps.
        return;
    }
    list[num] = result;
    const int handle = asset_sound.se_horyu[result - 1];
    kit_set_sound_pan(0, handle);
    kit_play_sound(handle, 1, 1);
    num += 1;
}

uint32_t lamp_color(int32_t value, int32_t error_code) {
    switch (value) {
    case 0: return kit_get_color(128, 128, 128);
    case 1: return kit_get_color(0, 127, 255);
    case 2: return kit_get_color(0, 255, 0);
    case 3: return kit_get_color(255, 0, 0);
    default: error_exit(error_code);
    }
}

// One lamp: the coloured body, a white highlight above the left of centre for a result, a black rim.
void draw_lamp(int x, int y, int rx, int ry, int hx, int hy, int32_t value, int32_t error_code) {
    const uint32_t color = lamp_color(value, error_code);
    kit_draw_oval(x, y, rx, ry, color, 1, 1);
    if (value != 0) kit_draw_oval(hx, hy, 2, 4, kit_get_color(255, 255, 255), 1, 1);
    kit_draw_oval(x, y, rx, ry, kit_get_color(0, 0, 0), 0, 1);
}

}  // namespace

void reserve_queues_start_values() {
    horyu_queue.horyu_num1 = 0;
    dentyu_queue.dentyu_num1 = 0;
    for (int i = 0; i < queue_size; ++i) {
        horyu_queue.horyu_list[i] = 0;
        dentyu_queue.dentyu_list[i] = 0;
    }
}

void heso_chusen(int32_t kind) { chusen(kind, horyu_queue.horyu_num1, horyu_queue.horyu_list); }

void dentyu_chusen(int32_t kind) { chusen(kind, dentyu_queue.dentyu_num1, dentyu_queue.dentyu_list); }

void dentyu_horyu_pop() {
    if (dentyu_queue.dentyu_num1 == 0) return;
    play_counters.chusen_total += 1;
    play_counters.kaiten += 1;
    direc_state.st_result = dentyu_queue.dentyu_list[0];
    for (int i = 0; i < queue_size - 1; ++i) dentyu_queue.dentyu_list[i] = dentyu_queue.dentyu_list[i + 1];
    dentyu_queue.dentyu_list[queue_size - 1] = 0;
    dentyu_queue.dentyu_num1 -= 1;
}

void draw_horyu_lamp() {
    const int32_t shown = direc_state.migiuchi_flag == 1 ? direc_state.st_result : direc_state.atari_result;
    constexpr board::Oval r = board::result_lamp;
    draw_lamp(r.x, r.y, r.rx, r.ry, r.x - 2, r.y - 10, shown, 58);
    static_assert(std::size(board::heso_lamp_x) == queue_size && std::size(board::dentyu_lamp_x) == queue_size);
    constexpr int y = board::queue_lamp_y, rx = board::queue_lamp_rx, ry = board::queue_lamp_ry;
    for (int i = 0; i < queue_size; ++i) {
        const int x = board::heso_lamp_x[i];
        draw_lamp(x, y, rx, ry, x - 2, y - 5, horyu_queue.horyu_list[i], 59);
    }
    for (int i = 0; i < queue_size; ++i) {
        const int x = board::dentyu_lamp_x[i];
        draw_lamp(x, y, rx, ry, x - 2, y - 5, dentyu_queue.dentyu_list[i], 60);
    }
}
