// The two lotteries and their reserve queues: the result for each random value, the value a full queue
// still consumes, forced entries, the sound of each result, the pop of the tulip queue, and the lamps
// read back from presented pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/lottery.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/kit.h"
#include "common/asset_handles.h"
#include "common/flow_records.h"
#include "common/messages.h"
#include "common/settings.h"
#include "tests/support/headless_kit.h"
#include "tests/support/rand_state.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wav.h"

namespace {

// Tests the two lotteries that append a result code from 1 to 3 to their pocket's four-slot
// reserve queue, either drawn from one random value (kind -1) or forced (kinds 0 to 2, entering
// kind + 1), and play that result's sound. The tulip queue's pop moves its oldest entry into
// direc_state.st_result and counts one spin. draw_horyu_lamp paints the result lamp and both
// queues' lamps, which are read back from the presented frame. SetUp clears every global these
// calls share and loads three 500 ms sounds into the result-sound handles, so each test starts
// from empty queues and silence.
class Lottery : public support::HeadlessKit {
protected:
    uint32_t clock_start() const override { return 100000; }
    void SetUp() override {
        support::HeadlessKit::SetUp();
        horyu_queue = {};
        dentyu_queue = {};
        direc_state = {};
        play_counters = {};
        asset_sound = {};
        // Sound i belongs to result code i + 1; a handle of 0 or less would mean the load failed,
        // and every sound check would then be meaningless.
        for (int i = 0; i < 3; ++i) {
            const std::string path = dir_ / ("se" + std::to_string(i) + ".wav");
            ASSERT_TRUE(support::write_wav(path, 500));
            asset_sound.se_horyu[i] = kit_load_sound(path.c_str(), 3);
            ASSERT_GT(asset_sound.se_horyu[i], 0);
        }
    }
    // Which of the three result sounds play, by result code: "1--" the miss's alone, "---" none.
    static std::string sounds_playing() {
        std::string s;
        // Position i shows digit i + 1 when result code i + 1's sound plays and '-' otherwise, so
        // an entered 2 gives "-2-".
        for (int i = 0; i < 3; ++i) s += kit_is_sound_playing(asset_sound.se_horyu[i]) == 1 ? "123"[i] : '-';
        return s;
    }

    const support::ScratchDir dir_{"lottery_test"};
};

// Both pockets' lotteries, so every case runs on each twin.
struct Pocket {
    // num points at the queue's entry count and list at its four entries, so one loop body can
    // drive either global queue.
    const char* name;
    void (*chusen)(int32_t);
    int32_t* num;
    int32_t* list;
};
const Pocket pockets[] = {
    {"start pocket", heso_chusen, &horyu_queue.horyu_num1, horyu_queue.horyu_list},
    {"tulip", dentyu_chusen, &dentyu_queue.dentyu_num1, dentyu_queue.dentyu_list},
};

// ---- the drawn result ---------------------------------------------------------------------------------

TEST_F(Lottery, DrawnResultFollowsTheRandomValueAndPlaysItsSound) {
    struct Case {
        int r, result;
        const char* sounds;
    };
    // The draw maps 0..109 to result 3, 110..327 to result 2 and 328..32767 to result 1; each
    // boundary is tried from both sides, e.g. 109 gives 3 and 110 gives 2.
    const Case cases[] = {
        {0, 3, "--3"},   {109, 3, "--3"}, {110, 2, "-2-"},   {200, 2, "-2-"},
        {327, 2, "-2-"}, {328, 1, "1--"}, {16384, 1, "1--"}, {32767, 1, "1--"},
    };
    for (const Pocket& p : pockets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + " r=" + std::to_string(c.r));
            for (int i = 0; i < 3; ++i) kit_stop_sound(asset_sound.se_horyu[i]);
            // Both queues are cleared on every pass so the check on the other queue after the loop
            // covers all eight cases.
            horyu_queue = {};
            dentyu_queue = {};
            *p.num = 1;
            p.list[0] = 1;
            // The state is chosen so that the one value the lottery draws is c.r; rand_step(s) is
            // the state after exactly one draw.
            const uint32_t s = state_before(c.r);
            sys::set_rand_state(s);
            p.chusen(-1);
            EXPECT_EQ(*p.num, 2);
            EXPECT_EQ(p.list[0], 1) << "an older entry was overwritten";
            EXPECT_EQ(p.list[1], c.result);
            EXPECT_EQ(p.list[2], 0);
            EXPECT_EQ(sys::rand_state(), rand_step(s)) << "exactly one value is drawn";
            EXPECT_EQ(sounds_playing(), c.sounds);
        }
        // Picks the queue of the other pocket: its count must still be zero after all the draws on
        // this one.
        EXPECT_EQ(pockets[0].num == p.num ? dentyu_queue.dentyu_num1 : horyu_queue.horyu_num1, 0)
            << p.name << " wrote the other queue";
    }
}

// ---- full queues ------------------------------------------------------------------------------------------

TEST_F(Lottery, FullQueueConsumesOneValueAndChangesNothingElse) {
    for (const Pocket& p : pockets) {
        for (int kind : {-1, 0, 1, 2}) {
            SCOPED_TRACE(std::string(p.name) + " kind=" + std::to_string(kind));
            // With four entries the queue is full. Every kind, forced ones included, still
            // advances the random state by one value, yet no entry changes and no sound plays.
            const int32_t full[4] = {3, 1, 2, 1};
            *p.num = 4;
            for (int i = 0; i < 4; ++i) p.list[i] = full[i];
            // Drawing 0 would enter result 3, so any change to the queue would show.
            const uint32_t s = state_before(0);  // a big win, had it been entered
            sys::set_rand_state(s);
            p.chusen(kind);
            EXPECT_EQ(*p.num, 4);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(p.list[i], full[i]) << "entry " << i;
            EXPECT_EQ(sys::rand_state(), rand_step(s));
            EXPECT_EQ(sounds_playing(), "---");
        }
    }
}

TEST_F(Lottery, CountNeverPassesFourAndKeepsTheFirstFourInOrder) {
    for (const Pocket& p : pockets) {
        SCOPED_TRACE(p.name);
        // Each forced kind enters kind + 1, giving 3, 2, 1, 2. The fifth and sixth calls, which
        // would enter 3 and 1, find the queue full and are dropped.
        for (int kind : {2, 1, 0, 1, 2, 0}) p.chusen(kind);
        EXPECT_EQ(*p.num, 4);
        const int32_t want[4] = {3, 2, 1, 2};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p.list[i], want[i]) << "entry " << i;
    }
}

// ---- forced entries -------------------------------------------------------------------------------------------

TEST_F(Lottery, ForcedKindsEnterTheirResultWithoutADraw) {
    struct Case {
        int kind, result;
        const char* sounds;
    };
    const Case cases[] = {{0, 1, "1--"}, {1, 2, "-2-"}, {2, 3, "--3"}};
    for (const Pocket& p : pockets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + " kind=" + std::to_string(c.kind));
            for (int i = 0; i < 3; ++i) kit_stop_sound(asset_sound.se_horyu[i]);
            horyu_queue = {};
            dentyu_queue = {};
            // A forced entry must leave this state untouched, unlike the full queue above.
            sys::set_rand_state(12345u);
            p.chusen(c.kind);
            EXPECT_EQ(*p.num, 1);
            EXPECT_EQ(p.list[0], c.result);
            EXPECT_EQ(sys::rand_state(), 12345u) << "a forced entry drew a value";
            EXPECT_EQ(sounds_playing(), c.sounds);
        }
    }
}

TEST_F(Lottery, AResultSoundPlaysOnceAndEnds) {
    // The sounds last 500 ms: played once they are over after 600 ms, looped they would still sound.
    for (const Pocket& p : pockets) {
        for (int kind : {-1, 0, 1, 2}) {
            SCOPED_TRACE(std::string(p.name) + " kind=" + std::to_string(kind));
            for (int i = 0; i < 3; ++i) kit_stop_sound(asset_sound.se_horyu[i]);
            horyu_queue = {};
            dentyu_queue = {};
            p.chusen(kind);
            ASSERT_EQ(*p.num, 1);
            // A result code of r selects sound handle r - 1.
            const int handle = asset_sound.se_horyu[p.list[0] - 1];
            EXPECT_EQ(kit_is_sound_playing(handle), 1);
            // At 400 ms a 500 ms sound started at the call is still playing. At 600 ms it has
            // ended, which a looping sound would not have.
            headless::advance_clock(400);
            EXPECT_EQ(kit_is_sound_playing(handle), 1) << "played from its start";
            headless::advance_clock(200);
            EXPECT_EQ(sounds_playing(), "---");
        }
    }
}

TEST_F(Lottery, KindAboveTwoEntersNothing) {
    for (const Pocket& p : pockets) {
        SCOPED_TRACE(p.name);
        sys::set_rand_state(777u);
        // Kinds above 2 neither enter a result nor draw a value nor play a sound.
        p.chusen(3);
        EXPECT_EQ(*p.num, 0);
        EXPECT_EQ(p.list[0], 0);
        EXPECT_EQ(sys::rand_state(), 777u);
        EXPECT_EQ(sounds_playing(), "---");
    }
}

// ---- the tulip queue's pop --------------------------------------------------------------------------------------

TEST_F(Lottery, PopTakesTheOldestEntryAndCountsOneSpin) {
    // Forced kinds 0, 1 and 2 fill the tulip queue with 1, 2, 3.
    for (int kind : {0, 1, 2}) dentyu_chusen(kind);
    play_counters.chusen_total = 10;
    play_counters.kaiten = 5;
    // The pop gives st_result the front entry, shifts the rest down, zeroes the freed slot and
    // adds one to both chusen_total and kaiten. The start-pocket queue stays untouched.
    dentyu_horyu_pop();
    EXPECT_EQ(direc_state.st_result, 1);
    EXPECT_EQ(dentyu_queue.dentyu_num1, 2);
    const int32_t want[4] = {2, 3, 0, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dentyu_queue.dentyu_list[i], want[i]) << "entry " << i;
    EXPECT_EQ(play_counters.chusen_total, 11);
    EXPECT_EQ(play_counters.kaiten, 6);
    EXPECT_EQ(horyu_queue.horyu_num1, 0);

    // A full queue empties in the order it was filled, its last slot cleared each time.
    dentyu_queue = {4, {3, 1, 2, 1}};
    const int32_t order[4] = {3, 1, 2, 1};
    // From {3, 1, 2, 1} the pops yield 3, 1, 2, 1 and leave counts 3, 2, 1, 0.
    for (int n = 0; n < 4; ++n) {
        dentyu_horyu_pop();
        EXPECT_EQ(direc_state.st_result, order[n]) << "pop " << n;
        EXPECT_EQ(dentyu_queue.dentyu_num1, 3 - n);
        EXPECT_EQ(dentyu_queue.dentyu_list[3], 0);
    }
}

TEST_F(Lottery, PopOfAnEmptyQueueChangesNothing) {
    direc_state.st_result = 2;
    play_counters.chusen_total = 10;
    play_counters.kaiten = 5;
    // With no entries the pop leaves st_result and both counters as they were.
    dentyu_horyu_pop();
    EXPECT_EQ(direc_state.st_result, 2);
    EXPECT_EQ(dentyu_queue.dentyu_num1, 0);
    EXPECT_EQ(play_counters.chusen_total, 10);
    EXPECT_EQ(play_counters.kaiten, 5);
}

// ---- lamps ----------------------------------------------------------------------------------------------------------

uint32_t pixel(int x, int y) {
    const std::vector<uint32_t>& f = headless::last_frame();
    // Returns a value that no masked pixel can equal when the frame is not 1024 by 1024, so every
    // pixel check then fails. The mask drops the top byte.
    if (f.size() != 1024u * 1024u) return 0xFFFFFFFFu;
    return f[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)] & 0xFFFFFFu;
}

constexpr uint32_t background = 0x402010;
// Indexed by the lamp's value; index 0 is the colour of an empty slot or no result.
constexpr uint32_t lamp_rgb[4] = {0x808080, 0x007FFF, 0x00FF00, 0xFF0000};

void draw_lamps_and_present() {
    // Matches the background constant, so the checks outside a lamp's rim compare against it.
    kit_set_background_color(0x40, 0x20, 0x10);
    kit_clear_screen();
    draw_horyu_lamp();
    kit_flip_screen();
}

// Checks one lamp: its body colour, the white highlight only for a result, the black rim and the
// background beyond it.
void expect_lamp(int x, int rx, int ry, int hx, int hy, int32_t value, const std::string& what) {
    SCOPED_TRACE(what);
    // The lamp is centred at (x, 700) with radii rx and ry. The body is sampled halfway down, and
    // the last pixel inside the vertical radius must still be body.
    EXPECT_EQ(pixel(x, 700 + ry / 2), lamp_rgb[value]) << "body";
    // The highlight pixel is white only when the value is non-zero; for value 0 it keeps the body
    // colour.
    EXPECT_EQ(pixel(hx, hy), value == 0 ? lamp_rgb[0] : 0xFFFFFFu) << "highlight";
    EXPECT_EQ(pixel(hx + 3, hy), lamp_rgb[value]) << "beside the highlight";
    EXPECT_EQ(pixel(x, 700 + ry - 1), lamp_rgb[value]) << "inside the rim";
    EXPECT_EQ(pixel(x, 700 + ry), 0x000000u) << "rim below";
    EXPECT_EQ(pixel(x - rx, 700), 0x000000u) << "rim left";
    EXPECT_EQ(pixel(x, 700 + ry + 1), background) << "outside below";
    EXPECT_EQ(pixel(x - rx - 1, 700), background) << "outside left";
}

// Entry 0 of each queue sits nearest the result lamp at x 510. Start-pocket lamps step 30 to the
// left and tulip lamps 30 to the right.
const int heso_x[4] = {460, 430, 400, 370};
const int dentyu_x[4] = {560, 590, 620, 650};

void expect_reserve_lamps(const int32_t* heso, const int32_t* dentyu) {
    for (int i = 0; i < 4; ++i) {
        // Every reserve lamp has radii 8 by 15 with its highlight 2 left of centre at y 695.
        expect_lamp(heso_x[i], 8, 15, heso_x[i] - 2, 695, heso[i], "start-pocket lamp " + std::to_string(i));
        expect_lamp(dentyu_x[i], 8, 15, dentyu_x[i] - 2, 695, dentyu[i], "tulip lamp " + std::to_string(i));
    }
}

TEST_F(Lottery, EmptyQueuesShowGreyLamps) {
    draw_lamps_and_present();
    const int32_t none[4] = {0, 0, 0, 0};
    // The result lamp is a circle of radius 30 at (510, 700) with its highlight at (508, 690).
    expect_lamp(510, 30, 30, 508, 690, 0, "result lamp");
    expect_reserve_lamps(none, none);
}

TEST_F(Lottery, FullQueuesShowTheirEntriesFromTheCentreOutwards) {
    horyu_queue = {4, {3, 2, 1, 3}, 0};
    dentyu_queue = {4, {1, 3, 2, 2}};
    draw_lamps_and_present();
    expect_reserve_lamps(horyu_queue.horyu_list, dentyu_queue.dentyu_list);
}

TEST_F(Lottery, PartlyFilledQueueAfterAPopShowsGreyBeyondItsEntries) {
    for (int kind : {0, 1, 2}) dentyu_chusen(kind);
    // After the pop the tulip queue holds {2, 3}, so its third and fourth lamps must be grey.
    dentyu_horyu_pop();
    draw_lamps_and_present();
    const int32_t none[4] = {0, 0, 0, 0};
    const int32_t left[4] = {2, 3, 0, 0};
    expect_reserve_lamps(none, left);
}

TEST_F(Lottery, ResultLampShowsAtariResultOrWhileShootingRightStResult) {
    struct Case {
        int migiuchi, atari, st, shown;
    };
    // shown is st when migiuchi_flag is set and atari_result otherwise. For example {1, 3, 0, 0}
    // shows 0 although atari_result is 3.
    const Case cases[] = {
        {0, 0, 3, 0}, {0, 1, 3, 1}, {0, 2, 0, 2}, {0, 3, 1, 3}, {1, 3, 0, 0}, {1, 3, 1, 1}, {1, 0, 2, 2}, {1, 1, 3, 3},
    };
    for (const Case& c : cases) {
        direc_state.migiuchi_flag = c.migiuchi;
        direc_state.atari_result = c.atari;
        direc_state.st_result = c.st;
        draw_lamps_and_present();
        expect_lamp(510, 30, 30, 508, 690, c.shown,
                    "migiuchi " + std::to_string(c.migiuchi) + " atari " + std::to_string(c.atari) + " st " +
                        std::to_string(c.st));
    }
}

using LotteryDeathTest = Lottery;

TEST_F(LotteryDeathTest, ImpossibleLampValuesEndTheRun) {
    // Each expected exit runs in a freshly started child, and the case's value is written only
    // there, so the parent's globals stay as SetUp left them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        int32_t* field;
        int32_t value;
        int code;
    };
    // Values outside 0..3 in the result or in any queue entry end the process. Each source gives
    // its own exit code, and both ends of the range are tried.
    const Case cases[] = {
        {"result lamp 4", &direc_state.atari_result, 4, 58},
        {"result lamp -1", &direc_state.atari_result, -1, 58},
        {"start-pocket entry 4", &horyu_queue.horyu_list[2], 4, 59},
        {"tulip entry -1", &dentyu_queue.dentyu_list[3], -1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty pattern accepts any stderr output; only the exit code is checked.
        EXPECT_EXIT(
            {
                *c.field = c.value;
                headless::push_event({headless::flip_count() + 1, headless::Event::key_down, kit_key::space, 0});
                draw_horyu_lamp();
            },
            ::testing::ExitedWithCode(c.code), "");
    }
}

}  // namespace
