// The mouse and the keyboard driven through the headless host's scripted input: the screen areas with
// every bound, presses as edges, the wheel, the strength's clamp, automatic play's switch, the lend
// button and its limit, the performance button, the instruction overlay, and the key lock.
#include <gtest/gtest.h>

#include <initializer_list>

#include "machine/launcher.h"
#include "panels/panel_state.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/kit.h"
#include "common/flow_records.h"
#include "shell/input.h"
#include "common/settings.h"
#include "tests/support/headless_kit.h"

namespace {

using headless::Event;

// Each test starts from zeroed shared records, so a value changed by one test cannot leak into the
// next one. The instruction overlay starts at step 2, which is the step before any lend.
class Input : public support::HeadlessKit {
protected:
    // The headless clock for these tests starts at 100000 instead of the kit helper's default.
    uint32_t clock_start() const override { return 100000; }
    void SetUp() override {
        support::HeadlessKit::SetUp();
        hassha_state = {};
        haraidashi_state = {};
        play_counters = {};
        panel_state = {};
        input_state = {};
        // With step 2 the first lend moves the overlay to step 1, and the first strength above 0
        // moves it to step 0.
        panel_state.setsumei_step = 2;
    }

    // Events that reach the kit at the next flip; then the flip.
    static void flip_with(std::initializer_list<Event> events) {
        // Each event is tagged with the number of the flip that kit_flip_screen is about to
        // perform, so the kit delivers it during that very flip.
        const int next = headless::flip_count() + 1;
        for (Event e : events) {
            e.flip = next;
            headless::push_event(e);
        }
        kit_flip_screen();
    }
    // One frame's end as the frame loop runs it: flip, key states, mouse.
    static void mouse_frame(std::initializer_list<Event> events) {
        flip_with(events);
        // mouse_update reads the button and wheel states that the flip has just delivered, as the
        // frame loop does after its flip.
        mouse_update();
    }
    static void move(int x, int y) { mouse_frame({{0, Event::mouse, x, y}}); }
    static Event down(int b) { return {0, Event::button_down, b, 0}; }
    static Event up(int b) { return {0, Event::button_up, b, 0}; }
    // A full click at (x, y): move, press, release, one frame each.
    static void click(int x, int y, int b = 1) {
        move(x, y);
        // The press and the release come in separate frames, so mouse_update sees the button go
        // down in one frame and up in the next.
        mouse_frame({down(b)});
        mouse_frame({up(b)});
    }
    // One key frame: the events, the flip, the key states, then key_update as in the next pass.
    static void key_frame(std::initializer_list<Event> events) {
        flip_with(events);
        // The key states are copied into key_buf before key_update runs, because key_update works
        // from that buffer.
        kit_get_key_states(input_state.key_buf);
        key_update();
    }
    static Event key_dn(int code) { return {0, Event::key_down, code, 0}; }
    static Event key_up(int code) { return {0, Event::key_up, code, 0}; }
};

// The handle covers x 885..975 and y 888..972 with both ends included. Its upper part runs down to
// row 930 and its lower part starts at row 931. The lend button covers 100..120 by 830..850, and
// the LCD covers 192..832 by 200..680.
TEST_F(Input, LeftClicksActOnlyInsideEachAreaWithEveryBoundIncluded) {
    struct Case {
        const char* what;
        int x, y;
        int power_change;
        bool lends, button;
    };
    const Case cases[] = {
        {"handle centre row 930 is the upper part", 930, 930, +1, false, false},
        {"row 931 is the lower part", 930, 931, -1, false, false},
        {"handle top left", 885, 888, +1, false, false},
        {"handle top right", 975, 888, +1, false, false},
        {"handle bottom left", 885, 972, -1, false, false},
        {"handle bottom right", 975, 972, -1, false, false},
        {"left of the handle", 884, 900, 0, false, false},
        {"right of the handle", 976, 900, 0, false, false},
        {"above the handle", 930, 887, 0, false, false},
        {"below the handle", 930, 973, 0, false, false},
        {"lend top left", 100, 830, 0, true, false},
        {"lend bottom right", 120, 850, 0, true, false},
        {"left of lend", 99, 840, 0, false, false},
        {"right of lend", 121, 840, 0, false, false},
        {"above lend", 110, 829, 0, false, false},
        {"below lend", 110, 851, 0, false, false},
        {"LCD top left", 192, 200, 0, false, true},
        {"LCD bottom right", 832, 680, 0, false, true},
        {"right of the LCD", 833, 680, 0, false, false},
        {"below the LCD", 832, 681, 0, false, false},
        {"left of the LCD", 191, 400, 0, false, false},
        {"above the LCD", 500, 199, 0, false, false},
    };
    // Every counter the click might change is reset before each case, so each case's expectations
    // hold on their own.
    for (const Case& c : cases) {
        hassha_state.hassha_power = 50;
        play_counters.toshigaku = 0;
        haraidashi_state.haraidashi_total = 0;
        input_state.button_f = 0;
        click(c.x, c.y);
        EXPECT_EQ(input_state.mouse_x, c.x) << c.what;
        EXPECT_EQ(input_state.mouse_y, c.y) << c.what;
        EXPECT_EQ(hassha_state.hassha_power, 50 + c.power_change) << c.what;
        // One lend adds 500 to toshigaku and 125 balls to haraidashi_total.
        EXPECT_EQ(play_counters.toshigaku, c.lends ? 500 : 0) << c.what;
        EXPECT_EQ(haraidashi_state.haraidashi_total, c.lends ? 125 : 0) << c.what;
        EXPECT_EQ(input_state.button_f, c.button ? 1 : 0) << c.what;
    }
}

TEST_F(Input, AHeldButtonActsOnceAndTheNextPressAgain) {
    hassha_state.hassha_power = 10;
    move(930, 900);
    mouse_frame({down(1)});
    EXPECT_EQ(input_state.mouse_left_f, 1);
    EXPECT_EQ(input_state.mouse_button & 1, 1);
    // The button stays down for five more frames. The strength moved only on the frame the press
    // began, so it is 11 and not 16.
    for (int i = 0; i < 5; ++i) mouse_frame({});
    EXPECT_EQ(hassha_state.hassha_power, 11);
    mouse_frame({up(1)});
    EXPECT_EQ(input_state.mouse_left_f, 0);
    mouse_frame({down(1)});
    EXPECT_EQ(hassha_state.hassha_power, 12);

    // A press is counted when the button goes down, not when the pointer enters an area. Arriving
    // over the lend button while the button is held therefore counts nothing.
    move(110, 840);  // moving onto the lend button with the button still down is no press
    mouse_frame({});
    EXPECT_EQ(play_counters.toshigaku, 0);
    mouse_frame({up(1)});
    mouse_frame({down(1)});
    // The press comes in one frame and an empty frame follows it, yet only one lend is counted:
    // 500 and 125.
    mouse_frame({});
    EXPECT_EQ(play_counters.toshigaku, 500);
    EXPECT_EQ(haraidashi_state.haraidashi_total, 125);
}

TEST_F(Input, TheWheelTurnsTheStrengthOnlyOverTheHandleByWholeNotchesOnce) {
    hassha_state.hassha_power = 40;
    move(930, 960);  // the lower part: the wheel does not care which part
    // Three notches raise the strength by 3, from 40 to 43. The lower part of the handle counts
    // the same as the upper part here.
    mouse_frame({{0, Event::wheel, 3, 0}});
    EXPECT_EQ(input_state.mouse_wheel, 3);
    EXPECT_EQ(hassha_state.hassha_power, 43);
    mouse_frame({});  // the count was emptied
    EXPECT_EQ(hassha_state.hassha_power, 43);
    mouse_frame({{0, Event::wheel, -2, 0}});
    EXPECT_EQ(hassha_state.hassha_power, 41);
    // Away from the handle the wheel changes nothing, and the strength stays 41.
    move(500, 500);
    mouse_frame({{0, Event::wheel, 3, 0}});
    EXPECT_EQ(hassha_state.hassha_power, 41);
}

TEST_F(Input, TheStrengthIsKeptWithin0To99) {
    struct Case {
        const char* what;
        int start;
        int x, y;
        int wheel;
        bool press;
        int want;
    };
    const Case cases[] = {
        {"99 and a click on the upper part", 99, 930, 900, 0, true, 99},
        {"0 and a click on the lower part", 0, 930, 950, 0, true, 0},
        {"97 and 5 notches", 97, 930, 900, 5, false, 99},
        {"2 and -5 notches", 2, 930, 900, -5, false, 0},
        {"strength set too high elsewhere", 150, 10, 10, 0, false, 99},
        {"strength set negative elsewhere", -7, 10, 10, 0, false, 0},
    };
    for (const Case& c : cases) {
        move(c.x, c.y);
        // The start value is set after the move, so the clamp that runs during the move's frame
        // cannot alter it first.
        hassha_state.hassha_power = c.start;
        if (c.press) {
            mouse_frame({down(1)});
            mouse_frame({up(1)});
        } else {
            mouse_frame({{0, Event::wheel, c.wheel, 0}});
        }
        EXPECT_EQ(hassha_state.hassha_power, c.want) << c.what;
    }
}

TEST_F(Input, ARightPressOnTheHandleTogglesAutomaticPlay) {
    click(500, 500, 2);
    EXPECT_EQ(game_settings.auto_mode, 0) << "outside the handle";
    // (885, 972) is the handle's bottom-left corner. A right press anywhere inside the handle
    // toggles automatic play.
    click(885, 972, 2);
    EXPECT_EQ(game_settings.auto_mode, 1);
    move(930, 930);
    mouse_frame({down(2)});
    EXPECT_EQ(input_state.mouse_right_f, 1);
    // The button is held for three more frames, but the toggle acted only on the press edge, so
    // automatic play goes from 1 back to 0 just once.
    for (int i = 0; i < 3; ++i) mouse_frame({});
    EXPECT_EQ(game_settings.auto_mode, 0) << "second press, held: once";
    mouse_frame({up(2)});
    // The strength is still the 0 that SetUp left.
    EXPECT_EQ(hassha_state.hassha_power, 0) << "a right press does not change the strength";
}

TEST_F(Input, TheInstructionOverlayFollowsTheFirstLendAndTheFirstStrength) {
    click(110, 840);
    EXPECT_EQ(panel_state.setsumei_step, 1) << "the first lend with strength 0";
    click(110, 840);
    EXPECT_EQ(panel_state.setsumei_step, 1) << "a second lend";
    click(930, 900);
    EXPECT_EQ(panel_state.setsumei_step, 0) << "the first strength above 0";
    click(110, 840);
    EXPECT_EQ(panel_state.setsumei_step, 0) << "a lend with strength above 0";

    panel_state.setsumei_step = 2;
    hassha_state.hassha_power = 0;
    // From step 2, a strength above 0 before any lend takes the overlay straight to step 0. It
    // never passes through step 1.
    click(930, 900);
    EXPECT_EQ(panel_state.setsumei_step, 0) << "strength before any lend: no strength instruction";

    panel_state.setsumei_step = 1;
    hassha_state.hassha_power = 45;  // automatic play set it
    // A strength set by something other than the mouse still ends step 1 on the next mouse frame.
    mouse_frame({});
    EXPECT_EQ(panel_state.setsumei_step, 0) << "strength from automatic play";

    move(930, 900);
    panel_state.setsumei_step = 2;
    hassha_state.hassha_power = 2;
    // Starting from 2, five notches down make -3, and the clamp turns that into 0. The overlay
    // check sees -3, which is not above 0, so step 2 stays.
    mouse_frame({{0, Event::wheel, -5, 0}});
    EXPECT_EQ(hassha_state.hassha_power, 0);
    EXPECT_EQ(panel_state.setsumei_step, 2) << "below 0 before the clamp: the overlay stays";
}

TEST_F(Input, TheLendButtonStopsAt90000HeldBallsButTheLcdStillWorks) {
    play_counters.mochidama = 89999;
    click(110, 840);
    EXPECT_EQ(play_counters.toshigaku, 500);
    EXPECT_EQ(haraidashi_state.haraidashi_total, 125);
    // The lend is refused from 90000 held balls upward, while 89999 still lends.
    play_counters.mochidama = 90000;
    click(110, 840);
    EXPECT_EQ(play_counters.toshigaku, 500);
    EXPECT_EQ(haraidashi_state.haraidashi_total, 125);
    // Only the first lend happened, and it came with strength 0, so the overlay moved to step 1.
    EXPECT_EQ(panel_state.setsumei_step, 1) << "only the lend that happened changed the overlay";
    click(500, 500);
    EXPECT_EQ(input_state.button_f, 1);
}

TEST_F(Input, EachKeyActsOncePerPressAndOnlyAfterEverythingWasReleased) {
    // While key_lock is set, a key that goes down does nothing. The lock is cleared only in a
    // frame where every key and mouse button is up.
    input_state.key_lock = 1;  // as at start-up
    key_frame({key_dn(kit_key::enter)});
    EXPECT_EQ(panel_state.rireki_disp_f, 0) << "keys held when play begins do nothing";
    key_frame({key_up(kit_key::enter)});
    EXPECT_EQ(input_state.key_lock, 0);
    EXPECT_EQ(panel_state.rireki_disp_f, 0);

    // Enter toggles the history table and sets the lock again, so holding Enter for four more
    // frames leaves the table shown.
    key_frame({key_dn(kit_key::enter)});
    EXPECT_EQ(panel_state.rireki_disp_f, 1);
    EXPECT_EQ(input_state.key_lock, 1);
    for (int i = 0; i < 4; ++i) key_frame({});
    EXPECT_EQ(panel_state.rireki_disp_f, 1) << "held Enter shows the table once";

    // Enter up while the left button is down: still locked.
    key_frame({key_up(kit_key::enter), down(1)});
    key_frame({key_dn(kit_key::enter)});
    EXPECT_EQ(input_state.key_lock, 1);
    EXPECT_EQ(panel_state.rireki_disp_f, 1);
    // This frame clears the lock and acts on nothing else. The Enter press after it toggles the
    // table back to 0.
    key_frame({key_up(kit_key::enter), up(1)});
    EXPECT_EQ(input_state.key_lock, 0) << "the frame with nothing down unlocks";
    EXPECT_EQ(panel_state.rireki_disp_f, 1) << "and does nothing else";
    key_frame({key_dn(kit_key::enter)});
    EXPECT_EQ(panel_state.rireki_disp_f, 0);
}

TEST_F(Input, F1EnterAndSpaceActTogetherInOneFrame) {
    game_settings.disp_mode = 2;
    game_settings.disp_page = 3;
    // All three keys go down in the same unlocked frame, so each acts before the lock is set. F1
    // resets disp_mode and disp_page to 0, Enter shows the table, and Space sets button_f.
    key_frame({key_dn(kit_key::f1), key_dn(kit_key::enter), key_dn(kit_key::space)});
    EXPECT_EQ(game_settings.disp_mode, 0);
    EXPECT_EQ(game_settings.disp_page, 0);
    EXPECT_EQ(panel_state.rireki_disp_f, 1);
    EXPECT_EQ(input_state.button_f, 1);
    EXPECT_EQ(input_state.key_lock, 1);
}

TEST_F(Input, EachPlayKeyAloneDoesOnlyItsOwnThing) {
    struct Case {
        const char* what;
        int code;
        int disp_mode, rireki, button, lock;
    };
    const Case cases[] = {
        {"F1", kit_key::f1, 0, 0, 0, 1},
        {"Enter", kit_key::enter, 2, 1, 0, 1},
        {"Space", kit_key::space, 2, 0, 1, 1},
        {"another key", kit_key::a, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // An empty frame releases everything, and then the lock is cleared by hand, so each case
        // starts unlocked whatever the previous case left.
        key_frame({});  // everything released: unlock
        input_state.key_lock = 0;
        game_settings.disp_mode = 2;
        panel_state.rireki_disp_f = 0;
        input_state.button_f = 0;
        key_frame({key_dn(c.code)});
        EXPECT_EQ(game_settings.disp_mode, c.disp_mode) << c.what;
        EXPECT_EQ(panel_state.rireki_disp_f, c.rireki) << c.what;
        EXPECT_EQ(input_state.button_f, c.button) << c.what;
        EXPECT_EQ(input_state.key_lock, c.lock) << c.what;
        // The key is released so that the next case's key arrives as a fresh press.
        key_frame({key_up(c.code)});
    }
}

}  // namespace
