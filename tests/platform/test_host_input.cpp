// Scripted input on the headless host: events reach the kit's input state after the flip they name,
// the event file is read exactly, and the input queries (wheel, any-input, wait-key) behave as the game
// relies on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/keycodes.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "tests/support/headless_kit.h"
#include "tests/support/scratch_dir.h"

namespace {

using headless::Event;

// A started kit with a scratch folder for event scripts.
class HostInput : public support::BareKit {
protected:
    // kit_get_key_states fills all 256 DirectInput codes, and a 1 means held.
    static bool key_down(int code) {
        char keys[256];
        kit_get_key_states(keys);
        return keys[code] == 1;
    }

    // Every call writes the same file name, replacing the script before it.
    std::string write_script(const std::string& text) { return scratch_.write("script.txt", text); }
    support::ScratchDir scratch_{"host_input"};
};

// An event is tagged with a flip number and applied during that flip. After flip 1 nothing has
// changed; after flip 2 Escape is held and the mouse is at 300,700.
TEST_F(HostInput, EventsTakeEffectAfterTheirFlip) {
    headless::push_event({2, Event::key_down, kit_key::escape, 0});
    headless::push_event({2, Event::mouse, 300, 700});
    headless::push_event({3, Event::button_down, 1, 0});
    headless::push_event({4, Event::key_up, kit_key::escape, 0});
    headless::push_event({4, Event::button_up, 1, 0});
    struct Row {
        int flip;
        bool esc;
        int x, y, buttons;
    };
    // Each row is the state expected after that flip. The mouse position stays where it was once
    // set.
    const Row rows[] = {{1, false, 0, 0, 0}, {2, true, 300, 700, 0}, {3, true, 300, 700, 1}, {4, false, 300, 700, 0}};
    for (const Row& r : rows) {
        kit_flip_screen();
        ASSERT_EQ(headless::flip_count(), r.flip);
        int x = -1, y = -1;
        kit_get_mouse_pos(&x, &y);
        EXPECT_EQ(key_down(kit_key::escape), r.esc) << "after flip " << r.flip;
        EXPECT_EQ(x, r.x) << "after flip " << r.flip;
        EXPECT_EQ(y, r.y) << "after flip " << r.flip;
        EXPECT_EQ(kit_get_mouse_buttons(), r.buttons) << "after flip " << r.flip;
    }
}

// Before the close flip, messages report 0. The flip that applies the close returns -1, later
// message calls report non-zero, and wait_key answers 0 at once.
TEST_F(HostInput, CloseIsReportedByMessagesAndFlip) {
    headless::push_event({1, Event::close, 0, 0});
    EXPECT_EQ(kit_process_messages(), 0);
    EXPECT_EQ(kit_flip_screen(), -1);
    EXPECT_NE(kit_process_messages(), 0);
    EXPECT_EQ(kit_wait_key(), 0);
}

// Events tagged flip 0 are applied by start-up itself, before any flip.
TEST(HostInputStart, FlipZeroEventsApplyAtStartup) {
    headless::enable(0);
    headless::push_event({0, Event::key_down, kit_key::space, 0});
    headless::push_event({0, Event::mouse, 10, 20});
    ASSERT_EQ(kit_startup(), 0);
    char keys[256];
    kit_get_key_states(keys);
    EXPECT_EQ(keys[kit_key::space], 1);
    int x = 0, y = 0;
    kit_get_mouse_pos(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    kit_shutdown();
}

// Comment lines and blank lines are skipped, and a "\r\n" ending is accepted. RETURN and ENTER
// name the same key, so ENTER's release undoes RETURN's press.
TEST_F(HostInput, EventFileIsReadLineByLine) {
    std::string path = write_script(
        "# a comment, then blank lines\n\n"
        "1 key down RETURN\n"
        "1 mouse 930 931\n"
        "2 button right down\n"
        "2 wheel -3\n"
        "3 key up ENTER\r\n"
        "3 button right up\n"
        "5 close\n");
    std::string error;
    ASSERT_TRUE(headless::load_input_file(path, &error)) << error;
    kit_flip_screen();
    EXPECT_TRUE(key_down(kit_key::enter));
    int x = 0, y = 0;
    kit_get_mouse_pos(&x, &y);
    EXPECT_EQ(x, 930);
    EXPECT_EQ(y, 931);
    kit_flip_screen();
    // The right button reads as 2 in the button mask.
    EXPECT_EQ(kit_get_mouse_buttons(), 2);
    EXPECT_EQ(kit_get_wheel_notches(1), -3);
    kit_flip_screen();
    EXPECT_FALSE(key_down(kit_key::enter));
    EXPECT_EQ(kit_get_mouse_buttons(), 0);
    kit_flip_screen();
    // After flip 4 the close, tagged flip 5, is not yet seen; the next flip applies it.
    EXPECT_EQ(kit_process_messages(), 0);
    kit_flip_screen();
    EXPECT_NE(kit_process_messages(), 0);
}

TEST_F(HostInput, BadEventLinesAreReportedWithTheirLineNumber) {
    const char* bad[] = {"x key down A",
                         "1 key down NOSUCHKEY",
                         "1 key press A",
                         "1 mouse 10",
                         "1 button middle sideways",
                         "1 wheel",
                         "1 jump",
                         "-1 close",
                         "1 close now"};
    for (const char* line : bad) {
        std::string path = write_script(std::string("1 key down A\n") + line + "\n");
        std::string error;
        EXPECT_FALSE(headless::load_input_file(path, &error)) << line;
        EXPECT_NE(error.find(":2: "), std::string::npos) << error;
        EXPECT_NE(error.find(line), std::string::npos) << error;
    }
    std::string error;
    // A file that can't be opened also fails, with a message.
    EXPECT_FALSE(headless::load_input_file("/nonexistent/script.txt", &error));
    EXPECT_FALSE(error.empty());
    // A file with a bad line adds none of its events.
    kit_flip_screen();
    EXPECT_FALSE(key_down(kit_key::a));
}

// Lookup ignores case, as "escape" shows. An unknown name, or an empty one, gives -1.
TEST(HostKeyNames, NamesMapToDirectInputCodes) {
    struct Row {
        const char* name;
        int code;
    };
    const Row rows[] = {{"ESCAPE", 0x01}, {"RETURN", 0x1C}, {"ENTER", 0x1C}, {"SPACE", 0x39},  {"F1", 0x3B},
                        {"F10", 0x44},    {"F11", 0x57},    {"F12", 0x58},   {"A", 0x1E},      {"S", 0x1F},
                        {"K", 0x25},      {"Z", 0x2C},      {"1", 0x02},     {"0", 0x0B},      {"UP", 0xC8},
                        {"DOWN", 0xD0},   {"LEFT", 0xCB},   {"RIGHT", 0xCD}, {"LSHIFT", 0x2A}, {"escape", 0x01},
                        {"F13", -1},      {"", -1},         {"AA", -1}};
    for (const Row& r : rows) EXPECT_EQ(headless::key_code(r.name), r.code) << r.name;
}

// A name listed twice in the key table would reach only the first key of it.
TEST(HostKeyNames, EveryKeyOfTheTableAnswersToItsOwnNames) {
// KIT_KEYS expands the macro once per key, passing its DirectInput code, its name and an optional
// alias. An empty alias is skipped.
#define KIT_KEY_NAMED(id, dik, usb, sdl, name, alias)       \
    EXPECT_EQ(headless::key_code(name), dik) << name;       \
    if (*alias != '\0') {                                   \
        EXPECT_EQ(headless::key_code(alias), dik) << alias; \
    }
    KIT_KEYS(KIT_KEY_NAMED)
#undef KIT_KEY_NAMED
}

// Each row sets the raw wheel count and reads whole notches of 120. 400 gives 3 notches and leaves
// 40. -250 gives -2 and leaves -10. With clear at 0 the count is left as it was.
TEST_F(HostInput, WheelCountsWholeNotchesAndKeepsThePart) {
    using kit_internal::kit;
    struct Row {
        int accum;
        int clear;
        int notches;
        int left;
    };
    const Row rows[] = {
        {360, 1, 3, 0}, {400, 1, 3, 40}, {119, 1, 0, 119}, {-250, 1, -2, -10}, {250, 0, 2, 250}, {0, 1, 0, 0},
    };
    for (const Row& r : rows) {
        kit.wheel_accum = r.accum;
        EXPECT_EQ(kit_get_wheel_notches(r.clear), r.notches) << r.accum;
        EXPECT_EQ(kit.wheel_accum, r.left) << r.accum;
    }
    // Part notches from two scripted turns add up.
    kit.wheel_accum = 60;
    headless::push_event({1, Event::wheel, 2, 0});
    kit_flip_screen();
    EXPECT_EQ(kit_get_wheel_notches(1), 2);
    EXPECT_EQ(kit.wheel_accum, 60);
}

TEST_F(HostInput, AnyInputSeesKeysAndButtonsButNotLockKeys) {
    using kit_internal::kit;
    EXPECT_EQ(kit_any_input(7), 0);
    // These lock keys never count as input. A held F1 counts under mask 7 but not under 4, and
    // button 2 counts under 7 but not under 1.
    for (int lock : {0x3A, 0x70, 0x94}) {
        kit.keys[lock] = 1;
        EXPECT_EQ(kit_any_input(7), 0) << lock;
        kit.keys[lock] = 0;
    }
    kit.keys[kit_key::f1] = 1;
    EXPECT_NE(kit_any_input(7), 0);
    EXPECT_EQ(kit_any_input(4), 0);
    kit.keys[kit_key::f1] = 0;
    kit.mouse_buttons = 2;
    EXPECT_NE(kit_any_input(7), 0);
    EXPECT_EQ(kit_any_input(1), 0);
    kit.mouse_buttons = 0;
}

// wait_key applies queued events up to the next key or button press and does not flip. It returns
// the key's code for a key press and 0 for a button press.
TEST_F(HostInput, WaitKeyTakesTheNextScriptedPress) {
    headless::push_event({5, Event::mouse, 40, 50});
    headless::push_event({8, Event::key_down, kit_key::space, 0});
    headless::push_event({9, Event::button_down, 1, 0});
    headless::push_event({12, Event::key_up, kit_key::space, 0});
    EXPECT_EQ(kit_wait_key(), kit_key::space);
    int x = 0, y = 0;
    kit_get_mouse_pos(&x, &y);
    EXPECT_EQ(x, 40);                       // events before the press were applied
    EXPECT_EQ(kit_get_mouse_buttons(), 0);  // the ones after it were not
    EXPECT_EQ(kit_wait_key(), 0);           // the button press
    EXPECT_EQ(kit_get_mouse_buttons(), 1);
    // Only the key release is left in the queue, so wait_key returns 0 at once. No flip has
    // happened.
    EXPECT_EQ(kit_wait_key(), 0);  // no press left: at once
    EXPECT_EQ(headless::flip_count(), 0);
    // The events it took are not applied again at their flips; the later ones still come at theirs.
    kit_internal::kit.mouse_x = 0;
    kit_internal::kit.mouse_buttons = 0;
    for (int i = 0; i < 11; ++i) kit_flip_screen();
    EXPECT_EQ(kit_internal::kit.mouse_x, 0);
    EXPECT_EQ(kit_get_mouse_buttons(), 0);
    char keys[256];
    kit_get_key_states(keys);
    EXPECT_EQ(keys[kit_key::space], 1);
    kit_flip_screen();
    kit_get_key_states(keys);
    EXPECT_EQ(keys[kit_key::space], 0);
}

// The close at flip 3 comes before the key press at flip 4. wait_key stops at the close, and the
// key press is never applied.
TEST_F(HostInput, WaitKeyReturnsAtOnceWhenTheWindowClosesFirst) {
    headless::push_event({3, Event::close, 0, 0});
    headless::push_event({4, Event::key_down, kit_key::a, 0});
    EXPECT_EQ(kit_wait_key(), 0);
    EXPECT_NE(kit_process_messages(), 0);
    char keys[256];
    kit_get_key_states(keys);
    EXPECT_EQ(keys[kit_key::a], 0);
}

}  // namespace
