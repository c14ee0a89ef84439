// script_run.cpp: the performance interpreter's state machine.
#include "lcd/script_run.h"

#include "common/input_state.h"
#include "common/messages.h"
#include "common/settings.h"
#include "lcd/gimmick.h"
#include "lcd/lcd_pictures.h"
#include "lcd/reels.h"
#include "lcd/script_parser.h"
#include "lcd/script_state.h"
#include "platform/kit.h"
#include "platform/win32.h"

// PLAY_RAND picks one of these through get_rand(2); a failed load ends the program with 48 plus
// the index.
const char* const play_rand_files[3] = {
    "data\\bgm\\bgm_velmora_acoustic01b.mp3",
    "data\\bgm\\bgm_velmora_acoustic04.mp3",
    "data\\bgm\\bgm_velmora_acoustic07.mp3",
};

namespace {

// Interpreter states: the block choice, the fetch, the end of a block and each command's states.
enum state : int32_t {
    // State 0, which block_end leaves, has no case in script_run; calling script_run in it reaches
    // the default and ends the program with 57.
    choose = 1,
    fetch = 2,
    disppic1 = 5,
    disppic1_show = 6,
    playsound = 7,
    playsound_start = 8,
    wait = 9,
    wait_time = 10,
    stopsound = 11,
    waitsound = 12,
    num_off = 13,
    num_off_wait = 14,
    num_turn_off = 15,
    num_turn_off_wait = 16,
    num_turn_on = 17,
    num_turn_on_wait = 18,
    num_disp_off = 19,
    num_on = 20,
    num_on_wait = 21,
    disp_off1 = 23,
    num_on2 = 25,
    num_on2_wait = 26,
    num_on3 = 27,
    num_on3_wait = 28,
    num_disp_on = 30,
    num_on4 = 32,
    num_on4_wait = 33,
    play_rand = 34,
    play_rand_start = 35,
    num_turn_on2 = 36,
    num_turn_on2_wait = 37,
    yaku_on = 40,
    waityaku_start = 41,
    waityaku_end = 42,
    num_turn_on3 = 43,
    num_turn_on3_wait = 44,
    play_movie = 46,
    play_movie_start = 47,
    stop_movie = 48,
    disppic2 = 50,
    disppic2_show = 51,
    waitbutton = 52,
    waitbutton_wait = 53,
    disp_off2 = 55,
    block_end = 100,
};

// The first state of each command code 0..25.
constexpr int32_t first_state[26] = {
    block_end,   disppic1,       playsound,    wait,       stopsound,  waitsound,   num_off,    num_on,    num_turn_off,
    num_turn_on, num_disp_off,   disp_off1,    num_on2,    num_on3,    num_disp_on, num_on4,    play_rand, num_turn_on2,
    yaku_on,     waityaku_start, num_turn_on3, play_movie, stop_movie, disppic2,    waitbutton, disp_off2,
};

// Short alias for the shared interpreter state, which the reel, picture and sound steps below all
// update.
script_state_t& st = script_state;

// The last step of every command: the next slot is fetched on the next call.
void complete() {
    st.script_line += 1;
    st.script_shinkou = fetch;
}

const char* the_file() { return get_script_filename(st.script_blocknum, st.script_line); }

// Only a result of 1 counts as still loading; any other result lets the waiting state go on.
bool still_loading(int32_t handle) { return kit_is_loading(handle) == 1; }

// Each load is started in the background, so the load call returns a handle at once and the next
// state polls it each frame until it is ready.
void switch_on_background_loading(int32_t code) {
    if (kit_set_async_load(1) != 0) error_exit(code);
}

// Called before every new script sound and by STOPSOUND, so only the latest sound handle is kept.
void drop_script_sound() {
    st.script_sound_f = 1;
    kit_stop_sound(st.script_sound);
    kit_delete_handle(st.script_sound);
}

void load_script_sound(const char* file, int32_t code) {
    st.script_sound = kit_load_sound(file, 3);
    if (st.script_sound == -1) error_exit(code);
}

// The loaded script sound starts once, in the background, from the top.
void start_script_sound(int32_t code) {
    // Retried on each call until the handle has finished loading.
    if (still_loading(st.script_sound)) return;
    kit_set_sound_volume(game_settings.sound_volume, st.script_sound);
    if (kit_play_sound(st.script_sound, 1, 1) != 0) error_exit(code);
    complete();
}

void choose_block() {
    if (st.script_type_num < 0 || st.script_type_num >= script_type_count) error_exit(78);
    const int32_t* weight = script_data[st.script_type_num].kakuritsu;
    // The loop counts r down through the block weights; with weights 30 and 70, r = 45 passes
    // block 0 (45 > 30), becomes 15 and stops at block 1.
    int32_t r = 1 + get_rand(99);
    int32_t b = 0;
    for (; b < script_block_max; ++b) {
        if (r <= weight[b]) break;
        r -= weight[b];
        // r stays at least 1 while it is counted down, so reaching a weight of 0 means the weights
        // ran out before r did: fatal 40.
        if (weight[b] == 0) error_exit(40);
    }
    st.script_shinkou = fetch;
    st.script_blocknum = b;
    st.script_line = 0;
}

void fetch_command() {
    const int32_t code = get_script_command();
    // first_state has 26 entries, so codes outside 0..25 must end the program (41) before
    // indexing.
    if (code < 0 || code > 25) error_exit(41);
    st.script_shinkou = first_state[code];
}

// The shown flags a reel command starts with, by reel index.
constexpr int32_t all_shown[3] = {1, 1, 1};
// Index order is right, middle, left, so {0, 0, 1} draws only the left reel when the spin starts.
constexpr int32_t left_only[3] = {0, 0, 1};
constexpr int32_t left_and_right[3] = {1, 0, 1};

// The left reel of NUM_ON, NUM_ON2 and NUM_ON3 passes eight alignments before it may stop.
constexpr int32_t left_passes = 8;

// How a reel command starts the reels: these shown, every scroll (or size) at scroll, in mode.
struct reel_setup {
    // Bound to one of the constant flag arrays above; each reel_setup is built at the call and
    // used at once.
    const int32_t (&shown)[3];
    int32_t scroll;
    reel::mode mode;
};

// Every reel spinning with one pass to go, as the set-up says.
void set_reels(const reel_setup& s) {
    for (int i = 0; i < 3; ++i) {
        num_reel.num_disp_f[i] = s.shown[i];
        num_reel.num_kaiten_f[i] = 1;
        num_reel.num_loop[i] = 1;
        num_reel.num_scroll[i] = s.scroll;
    }
    num_reel.num_mode = s.mode;
}

// The spins of NUM_ON, NUM_ON2 and NUM_ON3, onto new targets.
void start_spin(const int32_t (&shown)[3], reel::mode mode, int32_t next) {
    set_reels({.shown = shown, .scroll = reel::scroll_in, .mode = mode});
    // Set after set_reels has given every reel one pass, so only the left reel gets eight.
    num_reel.num_loop[reel::left] = left_passes;
    // Copied before set_num_mokuhyo, which reads the rule from script_state.script_value.
    st.script_value = get_script_value();
    set_num_mokuhyo();
    st.script_shinkou = next;
}

// The growths of NUM_TURN_ON and NUM_TURN_ON2, from nothing onto new targets.
void start_growth(const int32_t (&shown)[3], int32_t next) {
    set_reels({.shown = shown, .scroll = reel::size_none, .mode = reel::grow});
    st.script_value = get_script_value();
    set_num_mokuhyo();
    st.script_shinkou = next;
}

// A waiting reel state: one reel step, completed once the reels have left the mode.
void reel_wait(reel::mode mode) {
    // The step runs before the test, so the command completes in the same frame in which the reel
    // code leaves the mode.
    num_update();
    if (num_reel.num_mode != mode) complete();
}

void hide_reels() {
    for (int i = 0; i < 3; ++i) num_reel.num_disp_f[i] = 0;
}

}  // namespace

void script_run() {
    // Read once per call; the unsigned differences against it stay right across the clock's wrap:
    // script_time 0xFFFFFF00 and now 0x100 give 512 ms.
    const uint32_t now = timeGetTime();
    switch (st.script_shinkou) {
    case choose: choose_block(); break;
    case fetch: fetch_command(); break;

    case disppic1:
        switch_on_background_loading(42);
        // The old picture's handle is released before the new one replaces it.
        kit_delete_handle(pic_layer1.pic1_handle);
        pic_layer1.pic1_handle = kit_load_picture(the_file());
        if (pic_layer1.pic1_handle == -1) error_exit(43);
        st.script_shinkou = disppic1_show;
        break;
    case disppic1_show:
        // The layer fields are set only once the picture has loaded, because the size is read from
        // the handle.
        if (still_loading(pic_layer1.pic1_handle)) break;
        pic_layer1.pic1_disp_f = 1;
        pic_layer1.pic1_mode = get_script_value();
        pic_layer1.pic1_time = now;
        pic_layer1.pic1_x = 0;
        pic_layer1.pic1_dir = 1;
        kit_get_picture_size(pic_layer1.pic1_handle, &pic_layer1.pic1_w, &pic_layer1.pic1_h);
        complete();
        break;

    case playsound:
        drop_script_sound();
        switch_on_background_loading(44);
        load_script_sound(the_file(), 45);
        st.script_shinkou = playsound_start;
        break;
    case playsound_start: start_script_sound(46); break;

    case wait:
        st.script_value = get_script_value();
        st.script_time = now;
        st.script_shinkou = wait_time;
        break;
    case wait_time:
        // Fast mode ends the wait at once; otherwise it ends after the stored ms, which the parser
        // never lets be 0.
        if (game_settings.fast_mode != 0 || now - st.script_time >= static_cast<uint32_t>(st.script_value)) complete();
        break;

    case stopsound:
        drop_script_sound();
        complete();
        break;
    case waitsound:
        // Any result other than 1 ends the wait, including that of a handle already deleted by
        // STOPSOUND.
        if (kit_is_sound_playing(st.script_sound) != 1) complete();
        break;

    case num_off:
        for (int i = 0; i < 3; ++i) {
            num_reel.num_kaiten_f[i] = 1;
            num_reel.num_loop[i] = 1;
            // Old and current digits are set to the target, so the window starts on the shown
            // result before it rolls away from 480.
            num_reel.num_old[i] = num_reel.num_now[i] = num_reel.num_mokuhyo[i];
            num_reel.num_scroll[i] = reel::scroll_in;
        }
        num_reel.num_mode = reel::roll_away;
        st.script_shinkou = num_off_wait;
        break;
    case num_off_wait:
        num_update();
        // The reels are hidden only after the roll-away has left its mode.
        if (num_reel.num_mode == reel::roll_away) break;
        hide_reels();
        complete();
        break;

    case num_turn_off:
        // In the zoom modes the target digit is drawn, so it is set to the current digit and the
        // shrink keeps showing what was there.
        for (int i = 0; i < 3; ++i) num_reel.num_mokuhyo[i] = num_reel.num_now[i];
        set_reels({.shown = all_shown, .scroll = reel::size_full, .mode = reel::shrink});
        st.script_shinkou = num_turn_off_wait;
        break;
    case num_turn_off_wait:
        num_update();
        if (num_reel.num_mode == reel::shrink) break;
        hide_reels();
        complete();
        break;

    case num_turn_on: start_growth(all_shown, num_turn_on_wait); break;
    case num_turn_on_wait: reel_wait(reel::grow); break;

    // Hides and stops all reels at once, with no motion to wait for.
    case num_disp_off:
        for (int i = 0; i < 3; ++i) {
            num_reel.num_disp_f[i] = 0;
            num_reel.num_kaiten_f[i] = 0;
        }
        complete();
        break;

    case num_on: start_spin(all_shown, reel::spin, num_on_wait); break;
    case num_on_wait: reel_wait(reel::spin); break;

    case disp_off1:
        pic_layer1.pic1_disp_f = 0;
        complete();
        break;

    case num_on2: start_spin(left_only, reel::spin, num_on2_wait); break;
    case num_on2_wait: reel_wait(reel::spin); break;

    case num_on3: start_spin(left_only, reel::left_right_spin, num_on3_wait); break;
    case num_on3_wait: reel_wait(reel::left_right_spin); break;

    case num_disp_on:
        for (int i = 0; i < 3; ++i) {
            num_reel.num_disp_f[i] = 1;
            num_reel.num_kaiten_f[i] = 0;
            // The reels show their targets standing still and aligned.
            num_reel.num_old[i] = num_reel.num_now[i] = num_reel.num_mokuhyo[i];
        }
        complete();
        break;

    case num_on4:
        // No rule is read and set_num_mokuhyo is not called, so the reels spin onto the targets
        // set earlier, every reel with one pass.
        set_reels({.shown = all_shown, .scroll = reel::scroll_in, .mode = reel::spin});
        st.script_shinkou = num_on4_wait;
        break;
    case num_on4_wait: reel_wait(reel::spin); break;

    case play_rand: {
        drop_script_sound();
        switch_on_background_loading(47);
        const int32_t k = get_rand(2);
        load_script_sound(play_rand_files[k], 48 + k);
        st.script_shinkou = play_rand_start;
        break;
    }
    case play_rand_start: start_script_sound(51); break;

    case num_turn_on2: start_growth(left_and_right, num_turn_on2_wait); break;
    case num_turn_on2_wait: reel_wait(reel::grow); break;

    case yaku_on:
        // Starts the gimmick; WAITYAKU waits for yaku_state to return to 0.
        yaku_anime.yaku_state = 1;
        complete();
        break;
    case waityaku_start:
        // Only YAKU_ON and the test key start the gimmick, and both set yaku_state at once: one at rest
        // here was never started for this wait, which would otherwise hold the game for good.
        if (yaku_anime.yaku_state == 0) complete();
        else st.script_shinkou = waityaku_end;
        break;
    case waityaku_end:
        if (yaku_anime.yaku_state == 0) complete();
        break;

    case num_turn_on3:
        // Like NUM_TURN_ON but with no new targets: all reels grow onto the digits already set.
        set_reels({.shown = all_shown, .scroll = reel::size_none, .mode = reel::grow});
        st.script_shinkou = num_turn_on3_wait;
        break;
    case num_turn_on3_wait: reel_wait(reel::grow); break;

    case play_movie:
        switch_on_background_loading(52);
        kit_delete_handle(movie_layer.movie_handle);
        movie_layer.movie_handle = kit_load_picture(the_file());
        if (movie_layer.movie_handle == -1) error_exit(53);
        st.script_shinkou = play_movie_start;
        break;
    case play_movie_start:
        if (still_loading(movie_layer.movie_handle)) break;
        // The movie plays only after it has loaded; a -1 from the start ends the program with 54.
        if (kit_play_movie(movie_layer.movie_handle, 1) == -1) error_exit(54);
        kit_get_picture_size(movie_layer.movie_handle, &movie_layer.movie_w, &movie_layer.movie_h);
        movie_layer.movie_disp_f = 1;
        complete();
        break;
    case stop_movie:
        // The handle is released; the layer is hidden in the same step so that it does not draw
        // from the deleted handle.
        kit_delete_handle(movie_layer.movie_handle);
        movie_layer.movie_disp_f = 0;
        complete();
        break;

    case disppic2:
        switch_on_background_loading(55);
        kit_delete_handle(pic_layer2.pic2_handle);
        pic_layer2.pic2_handle = kit_load_picture(the_file());
        if (pic_layer2.pic2_handle == -1) error_exit(56);
        st.script_shinkou = disppic2_show;
        break;
    case disppic2_show:
        if (still_loading(pic_layer2.pic2_handle)) break;
        pic_layer2.pic2_disp_f = 1;
        pic_layer2.pic2_mode = get_script_value();
        pic_layer2.pic2_time = now;
        pic_layer2.pic2_x = 0;
        pic_layer2.pic2_dir = 1;
        kit_get_picture_size(pic_layer2.pic2_handle, &pic_layer2.pic2_w, &pic_layer2.pic2_h);
        complete();
        break;

    case waitbutton:
        st.script_value = get_script_value();
        st.script_time = now;
        // Cleared first, so only a press after the command starts can end the wait.
        input_state.button_f = 0;
        st.script_shinkou = waitbutton_wait;
        break;
    case waitbutton_wait:
        // Whichever comes first ends the wait: fast mode, the stored ms, or a press.
        if (game_settings.fast_mode != 0 || now - st.script_time >= static_cast<uint32_t>(st.script_value) ||
            input_state.button_f == 1)
            complete();
        break;

    case disp_off2:
        pic_layer2.pic2_disp_f = 0;
        complete();
        break;

    case block_end:
        // The block's end hides both picture layers and the movie; the movie handle itself is not
        // released here.
        st.script_sound_f = 0;
        pic_layer1.pic1_disp_f = 0;
        pic_layer2.pic2_disp_f = 0;
        movie_layer.movie_disp_f = 0;
        st.script_shinkou = 0;
        break;

    // Any state not listed, 0 included, ends the program with 57.
    default: error_exit(57);
    }
}
