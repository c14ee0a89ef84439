// The order of one frame pass, recorded from the real frame_pass: this program is linked with the
// operations that a pass calls wrapped (ld --wrap, listed in tests/CMakeLists.txt), each wrapper noting
// its step and calling the real operation, so the game carries no hook for it. The game-flow step has
// no call of its own to wrap; an impossible game-flow state makes it end the run with error 20, and the
// steps noted up to that error show where it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/asset_handles.h"
#include "common/bgm_state.h"
#include "common/flow_records.h"
#include "common/input_state.h"
#include "common/messages.h"
#include "common/settings.h"
#include "lcd/script_state.h"
#include "machine/ball_table.h"
#include "machine/launcher.h"
#include "machine/lottery.h"
#include "machine/tulip_attacker.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "shell/game_main.h"
#include "tests/support/headless_kit.h"

namespace {

bool recording = false;
std::vector<std::string> steps;

// Drawing is one step however many calls it makes.
void note(const std::string& step) {
    if (!recording) return;
    if (step == "draw" && !steps.empty() && steps.back() == "draw") return;
    steps.push_back(step);
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

}  // namespace

// The wrappers, by the operations' linker names.
extern "C" {
void __real__Z11ball_launchv();
void __real__Z11ball_payoutv();
void __real__Z9ball_movev();
void __real__Z13check_messagev();
void __real__Z10bgm_updatev();
void __real__Z13dentyu_updatev();
void __real__Z10key_updatev();
void __real__Z12mouse_updatev();
int __real__Z24kit_set_background_coloriii(int, int, int);
int __real__Z16kit_draw_pictureiiii(int, int, int, int);
int __real__Z16kit_clear_screenv();
int __real__Z15kit_flip_screenv();
int __real__Z18kit_get_key_statesPc(char*);
int32_t __real__ZN3sys4randEv();
[[noreturn]] void __real__Z10error_exiti(int32_t);

void __wrap__Z11ball_launchv() {
    note("launch");
    __real__Z11ball_launchv();
}
void __wrap__Z11ball_payoutv() {
    note("payout");
    __real__Z11ball_payoutv();
}
void __wrap__Z9ball_movev() {
    note("move");
    __real__Z9ball_movev();
}
void __wrap__Z13check_messagev() {
    note("msg");
    __real__Z13check_messagev();
}
void __wrap__Z10bgm_updatev() {
    note("music");
    __real__Z10bgm_updatev();
}
void __wrap__Z13dentyu_updatev() {
    note("tulip");
    __real__Z13dentyu_updatev();
}
void __wrap__Z10key_updatev() {
    note("keys");
    __real__Z10key_updatev();
}
void __wrap__Z12mouse_updatev() {
    note("mouse");
    __real__Z12mouse_updatev();
}
int __wrap__Z24kit_set_background_coloriii(int r, int g, int b) {
    note("draw");
    return __real__Z24kit_set_background_coloriii(r, g, b);
}
int __wrap__Z16kit_draw_pictureiiii(int x, int y, int h, int t) {
    note("draw");
    return __real__Z16kit_draw_pictureiiii(x, y, h, t);
}
int __wrap__Z16kit_clear_screenv() {
    note("draw");
    return __real__Z16kit_clear_screenv();
}
int __wrap__Z15kit_flip_screenv() {
    note("flip");
    return __real__Z15kit_flip_screenv();
}
int __wrap__Z18kit_get_key_statesPc(char* keys) {
    note("key-states");
    return __real__Z18kit_get_key_statesPc(keys);
}
// In these passes nothing but automatic play draws a random value (no ball is launched or paid out).
int32_t __wrap__ZN3sys4randEv() {
    note("auto");
    return __real__ZN3sys4randEv();
}
[[noreturn]] void __wrap__Z10error_exiti(int32_t code) {
    if (recording) {
        recording = false;
        std::fprintf(stderr, "order: %s; error %d\n", joined(steps).c_str(), static_cast<int>(code));
    }
    __real__Z10error_exiti(code);
}
}

namespace {

class FrameOrder : public support::HeadlessKit {
protected:
    void SetUp() override {
        support::HeadlessKit::SetUp();
        hassha_state = {};
        haraidashi_state = {};
        horyu_queue = {};
        dentyu_queue = {};
        direc_state = {};
        play_counters = {};
        ball_table = {};
        attacker_state = {};
        dentyu_state = {};
        input_state = {};
        bgm_state = {-1, -1, -1};
        script_state = {};
        asset_pic = {};
        asset_canvas = {};
        asset_pic.pic_wakushita = kit_make_canvas(218, 23, 0);
        // Automatic play would draw a strength and, with no held balls, lend only after 2000 ms.
        hassha_state.hassha_f = 1;
        hassha_state.auto_kashidama_time = timeGetTime();
        steps.clear();
    }
    void TearDown() override {
        recording = false;
        support::HeadlessKit::TearDown();
    }

    // The pass's steps as the game must take them; "flow" stands for the game-flow step.
    static std::vector<std::string> expected(bool automatic, bool fast) {
        std::vector<std::string> v;
        if (automatic) v.push_back("auto");
        v.push_back("launch");
        v.push_back("payout");
        for (int i = 0; i < (fast ? 80 : 8); ++i) {
            v.push_back("move");
            v.push_back("msg");
        }
        for (const char* s :
             {"flow", "msg", "music", "msg", "tulip", "keys", "draw", "flip", "key-states", "mouse", "msg"})
            v.push_back(s);
        return v;
    }

    struct Case {
        int auto_mode, fast_mode;
    };
    static constexpr Case cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
};

// In the idle state with nothing queued the flow step calls none of the wrapped operations, so this
// record shows every step but the flow step.
TEST_F(FrameOrder, APassTakesItsStepsInOrder) {
    for (const Case& c : cases) {
        SCOPED_TRACE("auto_mode " + std::to_string(c.auto_mode) + " fast_mode " + std::to_string(c.fast_mode));
        game_settings.auto_mode = c.auto_mode;
        game_settings.fast_mode = c.fast_mode;
        hassha_state.hassha_f = 1;
        steps.clear();
        recording = true;
        ASSERT_TRUE(frame_pass());
        recording = false;
        std::vector<std::string> want = expected(c.auto_mode == 1, c.fast_mode == 1);
        want.erase(std::find(want.begin(), want.end(), "flow"));  // it calls nothing of the list
        EXPECT_EQ(joined(steps), joined(want));
    }
}

using FrameOrderDeathTest = FrameOrder;

TEST_F(FrameOrderDeathTest, TheGameFlowStepRunsAfterTheSubStepsAndBeforeTheMessageCheckAndMusic) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE("auto_mode " + std::to_string(c.auto_mode) + " fast_mode " + std::to_string(c.fast_mode));
        game_settings.auto_mode = c.auto_mode;
        game_settings.fast_mode = c.fast_mode;
        direc_state.direc_mode = 5;  // no such state: the flow step raises error 20
        std::vector<std::string> want = expected(c.auto_mode == 1, c.fast_mode == 1);
        want.erase(std::find(want.begin(), want.end(), "flow"), want.end());
        EXPECT_EXIT(
            {
                recording = true;
                frame_pass();
            },
            ::testing::ExitedWithCode(20), "order: " + joined(want) + "; error 20\n");
    }
}

}  // namespace
