// messages.cpp: the fatal error screen, the one-line message screen, the message check, the release
// sequence and the system's own random generator. Reads game_settings; draws through the kit.
#include "common/messages.h"

#include <cstdlib>
#include <cstring>

#include "platform/kit.h"
#include "common/settings.h"

namespace {
// The generator's state; 1 at process start, as a C library leaves an unseeded rand.
uint32_t rand_seed_state = 1;

// The big font's size for the screen: screen_w / 1024 x 32 in single precision, truncated.
int32_t big_font_size() { return static_cast<int32_t>(static_cast<float>(game_settings.screen_w) / 1024.0f * 32.0f); }
}  // namespace

void release_sequence() {
    kit_delete_all_shaders();
    kit_delete_all_masks();
    kit_delete_all_sounds(0);
}

void error_exit(int32_t code) {
    kit_set_background_color(0, 0, 0);
    kit_clear_screen();
    const uint32_t green = kit_get_color(0, 255, 0);
    const int32_t size = big_font_size();
    const int32_t half = size / 2;
    // "ERROR: %d" is centred as if it were eight characters wide: four half-size cells left of centre.
    const int32_t x = game_settings.screen_w / 2 - static_cast<int32_t>(static_cast<float>(half) * 4.0f);
    const int32_t y = game_settings.screen_h / 2 - half;
    kit_draw_text_font(x, y, green, game_settings.font_big, "ERROR: %d", code);
    kit_draw_text_font(x, y + 2 * size, green, game_settings.font_big, "push any key");
    kit_flip_screen();
    kit_wait_key();
    release_sequence();
    kit_shutdown();
    std::exit(code);
}

void disp_message(const char* text) {
    if (!text) text = "";
    const int32_t size = big_font_size();
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    const int32_t x = game_settings.screen_w / 2 - (size * length) / 4;
    const int32_t y = game_settings.screen_h / 2 - 3 * (size / 2);
    kit_set_background_color(0, 0, 0);
    kit_clear_screen();
    // Through "%s": the text is shown as it is, a '%' in it included.
    kit_draw_text_font(x, y, static_cast<uint32_t>(game_settings.color_white), game_settings.font_big, "%s", text);
    kit_flip_screen();
    if (kit_process_messages() != 0) error_exit(90);
}

void check_message() {
    if (kit_process_messages() != 0) error_exit(90);
}

int32_t get_rand(int32_t n) {
    const int32_t r = sys::rand();
    const float v = (static_cast<float>(r) / 32767.0f) * (static_cast<float>(n) + 0.999f);
    // For n near 2^31 the product passes the int32 range, where a plain conversion is undefined.
    int32_t t = v >= 2147483648.0f ? INT32_MAX : static_cast<int32_t>(v);
    if (t > n) t = n;
    if (t < 0) t = 0;
    return t;
}

namespace sys {

int32_t rand() {
    rand_seed_state = rand_seed_state * 214013u + 2531011u;
    return static_cast<int32_t>((rand_seed_state >> 16) & 0x7FFFu);
}

uint32_t rand_state() { return rand_seed_state; }

void set_rand_state(uint32_t state) { rand_seed_state = state; }

}  // namespace sys
