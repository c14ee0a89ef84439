// The test keys, by key: the views and their pages, the nail editor's snap grid, slots and deletion
// rule, the grid switch, stage files, forced results into the active queue, the switches, the jump to
// the ST start, the key lock, which view each key needs, and a delivered build ignoring them all.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/messages.h"
#include "shell/game_flow.h"
#include "testmode/keys.h"
#include "tests/support/rand_state.h"
#include "test_keys_fixture.h"

namespace {

using testkeys::TestKeys;

// Holds display mode, page and grid together, so one expectation checks the whole view and a
// failure prints all three values.
struct View {
    int32_t mode, page, grid;
};
// EXPECT_EQ needs this equality and the stream operator below to compare and print a View.
bool operator==(const View& a, const View& b) { return a.mode == b.mode && a.page == b.page && a.grid == b.grid; }
std::ostream& operator<<(std::ostream& o, const View& v) {
    return o << "{mode " << v.mode << ", page " << v.page << ", grid " << v.grid << "}";
}
// Reads the live view from game_settings in the same field order the cases use.
View view_now() { return {game_settings.disp_mode, game_settings.disp_page, game_settings.grid_mode}; }

// F2 flips the editor between pages 0 and 1. F3 steps the check view through pages 0, 1 and 2 and
// then wraps. Entering the editor from another view resets the page to 0 and the grid to 2, while
// paging inside the editor keeps whatever grid it had.
TEST_F(TestKeys, F2AndF3EnterTheirViewOrTurnItsPage) {
    struct Case {
        const char* what;
        View from;
        std::vector<int> keys;    // one press each
        std::vector<View> after;  // the view after each press
    };
    using namespace kit_key;
    // Each case is a start view {mode, page, grid}, a key sequence and the expected view after
    // each key. For example, from {1,0,2}, F2 gives {1,1,2} and a second F2 gives {1,0,2}.
    const Case cases[] = {
        {"F2 twice in the editor: page 1, then 0", {1, 0, 2}, {f2, f2}, {{1, 1, 2}, {1, 0, 2}}},
        {"F3 three times from the editor: check pages 0, 1, 2",
         {1, 1, 2},
         {f3, f3, f3},
         {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}}},
        {"a fourth F3 goes back to page 0", {2, 2, 1}, {f3}, {{2, 0, 1}}},
        {"F2 from the check view: editor page 0, grid 10", {2, 2, 0}, {f2}, {{1, 0, 2}}},
        {"F2 from the play display", {0, 0, 1}, {f2}, {{1, 0, 2}}},
        {"F2 paging keeps the grid", {1, 0, 0}, {f2, f2}, {{1, 1, 0}, {1, 0, 0}}},
        {"F1 returns to play, F3 then enters the check view", {1, 1, 2}, {f1, f3}, {{0, 0, 2}, {2, 0, 2}}},
    };
    // The loop runs the cases in sequence on the same global state, so each case sets all three
    // fields itself instead of trusting what the last case left.
    for (const Case& c : cases) {
        game_settings.disp_mode = c.from.mode;
        game_settings.disp_page = c.from.page;
        game_settings.grid_mode = c.from.grid;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            // press unlocks the keyboard and clears every other key first, so each entry in keys
            // is a separate frame.
            press({c.keys[i]});
            EXPECT_EQ(view_now(), c.after[i]) << c.what << ", press " << i + 1;
        }
    }
    // The last case left page 0 and grid 2, so only the mode needs changing to start from the
    // check view.
    game_settings.disp_mode = 2;
    press({kit_key::f2, kit_key::f3});
    // With both keys down in one frame, F2's editor entry is the only change; F3 does not then
    // move the view on to the check view.
    EXPECT_EQ(view_now(), (View{1, 0, 2})) << "F2 and F3 together: F2 alone acts";
}

// F3 runs before F6 in the same frame, so F6 already sees the check view and saves the screen
// through shot_dialog rather than a stage through save_dialog.
TEST_F(TestKeys, F6SavesTheScreenInTheFrameInWhichF3EntersOrTurnsTheCheckView) {
    struct Case {
        const char* what;
        View from, after;
    };
    const Case cases[] = {
        {"F3 from the editor view", {1, 1, 2}, {2, 0, 2}},
        {"F3 from the play display", {0, 0, 1}, {2, 0, 1}},
        {"F3 turning the check view's page", {2, 1, 2}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        game_settings.disp_mode = c.from.mode;
        game_settings.disp_page = c.from.page;
        game_settings.grid_mode = c.from.grid;
        // The recorders are reset per case so each case's call counts start at zero; their default
        // answer 0 cancels, so nothing is written.
        testkeys::shot_dialog = testkeys::Dialog{};
        testkeys::save_dialog = testkeys::Dialog{};
        press({kit_key::f3, kit_key::f6});
        EXPECT_EQ(view_now(), c.after) << c.what;
        EXPECT_EQ(testkeys::shot_dialog.calls, 1) << c.what << ": the screen is saved";
        EXPECT_EQ(testkeys::save_dialog.calls, 0) << c.what << ": no stage is saved";
    }
}

// Grid 1 rounds to the nearest multiple of 5 and grid 2 to the nearest 10, with a half going up
// (125 becomes 130 on grid 2). Grid 0 leaves the pointer unchanged, so 127,128 stays 127,128 and
// 1023 rounds down to 1020.
TEST_F(TestKeys, KSnapsThePointerToTheGrid) {
    struct Case {
        int grid, x, y;
        float want_x, want_y;
    };
    const Case cases[] = {
        {1, 127, 128, 125, 130}, {2, 127, 128, 130, 130},     {0, 127, 128, 127, 128}, {1, 2, 3, 0, 5},
        {2, 124, 125, 120, 130}, {2, 1019, 1023, 1020, 1020}, {1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        nail_table = {};
        game_settings.grid_mode = c.grid;
        point(c.x, c.y);
        press({kit_key::k});
        // Kind 1 in slot 0 and slot 1 still free show that K added exactly one nail.
        EXPECT_EQ(nail_table.nail_kind[0], 1);
        EXPECT_EQ(nail_table.nail_x[0], c.want_x) << "grid " << c.grid << " at " << c.x << "," << c.y;
        EXPECT_EQ(nail_table.nail_y[0], c.want_y) << "grid " << c.grid << " at " << c.x << "," << c.y;
        EXPECT_EQ(nail_table.nail_kind[1], 0);
    }
}

// K, J and H add kinds 1, 2 and 3 whatever the wing step. D adds 4 plus dentyu_step, so steps 0 to
// 3 give kinds 4 to 7.
TEST_F(TestKeys, KJHAndDAddTheirKindsToTheLowestFreeSlot) {
    struct Case {
        int key, wing_step;
        int32_t kind;
    };
    using namespace kit_key;
    const Case cases[] = {{k, 0, 1}, {j, 0, 2}, {h, 3, 3}, {d, 0, 4}, {d, 1, 5}, {d, 2, 6}, {d, 3, 7}};
    for (const Case& c : cases) {
        nail_table = {};
        // Slots 0, 1 and 3 are filled, leaving slot 2 as the lowest free slot and slot 4 as a
        // second free slot that must stay empty.
        put_nail(0, 1, 1, 1);
        put_nail(1, 9, 2, 2);  // a kind no editor key makes still holds its slot
        put_nail(3, 1, 3, 3);
        dentyu_state.dentyu_step = c.wing_step;
        point(300, 400);
        press({c.key});
        EXPECT_EQ(nail_table.nail_kind[2], c.kind) << "wing step " << c.wing_step;
        EXPECT_EQ(nail_table.nail_x[2], 300.0f);
        EXPECT_EQ(nail_table.nail_kind[4], 0);
        // An added nail locks the keyboard for the rest of the frame.
        EXPECT_EQ(input_state.key_lock, 1);
    }
    // Two nails at one place are allowed; two keys in one frame add two nails.
    nail_table = {};
    // K is handled before J: K takes slot 0 and J takes slot 1, and both get the same snapped
    // pointer position.
    press({kit_key::k, kit_key::j});
    EXPECT_EQ(nail_table.nail_kind[0], 1);
    EXPECT_EQ(nail_table.nail_kind[1], 2);
    EXPECT_EQ(nail_table.nail_x[1], nail_table.nail_x[0]);
}

// The search for a free slot stops at 248, so a free slot 249 is never used and a full table takes
// nothing.
TEST_F(TestKeys, TheEditorFillsSlots0To248Only) {
    struct Case {
        const char* what;
        int free_slot;  // the one free slot, -1 for none
        bool added;
    };
    const Case cases[] = {
        {"only slot 249 free", 249, false}, {"only slot 248 free", 248, true}, {"no slot free", -1, false}};
    for (const Case& c : cases) {
        // Every slot is rewritten with kind 2 or 0, so leftovers from the previous case cannot
        // matter.
        for (int i = 0; i < nail_slots; ++i) put_nail(i, i == c.free_slot ? 0 : 2, 5, 5);
        const nail_table_t before = nail_table;
        point(500, 500);
        press({kit_key::k});
        if (c.added) {
            EXPECT_EQ(nail_table.nail_kind[c.free_slot], 1) << c.what;
            EXPECT_EQ(nail_table.nail_x[c.free_slot], 500.0f) << c.what;
        } else {
            // Comparing the whole table byte for byte also catches a changed position, not only a
            // changed kind.
            EXPECT_EQ(std::memcmp(&nail_table, &before, sizeof nail_table), 0) << c.what;
        }
    }
}

// Slots are scanned in order. A nail with kind non-zero replaces the current pick when its offset
// on each axis is no larger than the pick's, and the starting bound is 20 on both axes. So a tie
// goes to the later slot, and (5,5) does not beat (0,10) because 5 is larger than 0.
TEST_F(TestKeys, LDeletesTheLastNailNoFartherOnEitherAxisWithin20Pixels) {
    struct Nail {
        int slot;
        float dx, dy;  // offset from the pointer at (400, 400)
    };
    struct Case {
        const char* what;
        std::vector<Nail> nails;
        int deleted;  // slot, -1 for none
    };
    // The truncation cases show positions are cut to integers before the offset is taken: 420.9
    // becomes 420, which is 20 away, and 379.5 becomes 379, which is 21 away.
    const Case cases[] = {
        {"(10,0) in slot 0, (0,10) in slot 1", {{0, 10, 0}, {1, 0, 10}}, 0},
        {"(0,10) in slot 0, (10,0) in slot 1", {{0, 0, 10}, {1, 10, 0}}, 0},
        {"not the nearest by distance: (0,10) before (5,5)", {{0, 0, 10}, {1, 5, 5}}, 0},
        {"a later nail nearer on both axes", {{0, 10, 10}, {1, -3, 3}}, 1},
        {"equal offsets: the later slot", {{3, -7, 2}, {7, 7, -2}}, 7},
        {"21 pixels on one axis", {{0, 21, 0}}, -1},
        {"21 pixels below", {{0, 0, 21}}, -1},
        {"20 pixels on both axes", {{5, -20, 20}}, 5},
        {"positions truncated: 420.9 is 20 away", {{0, 20.9f, 0}}, 0},
        {"positions truncated: 379.5 is 21 away", {{0, -20.5f, 0}}, -1},
        {"free slots are passed over", {{0, 15, 15}}, 0},
    };
    for (const Case& c : cases) {
        nail_table = {};
        // Slot 9 has kind 0 but sits on the pointer, so picking it would mean free slots were not
        // skipped.
        put_nail(9, 0, 400, 400);  // a free slot exactly at the pointer
        for (const Nail& n : c.nails) put_nail(n.slot, 1, 400 + n.dx, 400 + n.dy);
        point(400, 400);
        press({kit_key::l});
        for (const Nail& n : c.nails) {
            EXPECT_EQ(nail_table.nail_kind[n.slot], n.slot == c.deleted ? 0 : 1) << c.what << ", slot " << n.slot;
            // Deletion only clears the kind, so the position check holds for deleted and kept
            // nails alike.
            EXPECT_EQ(nail_table.nail_x[n.slot], 400 + n.dx) << "a deleted nail keeps its position";
        }
    }
}

// C clears every kind and keeps every position. G then cycles the grid 2 to 0, 0 to 1 and 1 back
// to 2.
TEST_F(TestKeys, CDeletesEveryNailAndGCyclesTheGrid) {
    for (int i = 0; i < nail_slots; ++i) put_nail(i, 1 + i % 7, static_cast<float>(i), 2);
    press({kit_key::c});
    for (int i = 0; i < nail_slots; ++i) {
        ASSERT_EQ(nail_table.nail_kind[i], 0) << i;
        ASSERT_EQ(nail_table.nail_x[i], static_cast<float>(i)) << "positions stay";
    }
    game_settings.grid_mode = 2;
    for (int32_t want : {0, 1, 2}) {
        press({kit_key::g});
        EXPECT_EQ(game_settings.grid_mode, want);
    }
}

TEST_F(TestKeys, F5LoadsAStageChosenInTheOpenDialogAndF6SavesOne) {
    // After the header text, the file holds one x y kind triple per nail: (100,200,1) goes to slot
    // 0 and (300,400,3) to slot 1.
    dir_.write("data/one.bdl", "ZENTORA-MAX Ver 1.1 100 200 1 300 400 3");
    testkeys::open_dialog.answer = 1;
    // The path is relative, and the fixture's InFolder makes the scratch folder current, so it
    // resolves inside dir_.
    testkeys::open_dialog.path = "data\\one.bdl";
    ball_table.ball_state[4] = 1;
    press({kit_key::f5});
    EXPECT_EQ(testkeys::open_dialog.calls, 1);
    EXPECT_EQ(game_settings.stage_dialog_f, 1);
    EXPECT_EQ(nail_table.nail_kind[1], 3);
    EXPECT_EQ(nail_table.nail_y[1], 400.0f);
    EXPECT_EQ(ball_table.ball_state[4], 0) << "a loaded stage frees the balls";

    point(131, 139);
    // On grid 2, K at 131,139 adds kind 1 at 130,140 in slot 2, the lowest free slot after the
    // load.
    press({kit_key::k});
    testkeys::save_dialog.answer = 1;
    testkeys::save_dialog.path = "user_stage\\out.bdl";
    press({kit_key::f6});
    EXPECT_EQ(testkeys::save_dialog.calls, 1);
    EXPECT_EQ(testkeys::shot_dialog.calls, 0) << "F6 in the editor saves the stage, not the screen";
    // The save writes the header text and then "x y kind " for each nail in slot order, each
    // triple followed by a space.
    EXPECT_EQ(dir_.read("user_stage/out.bdl"), "ZENTORA-MAX Ver 1.1 100 200 1 300 400 3 130 140 1 ");
}

// With migiuchi_flag 0 the key's code goes to the horyu queue, and with 1 it goes to the dentyu
// queue. The other queue stays empty, and only the matching result sound plays.
TEST_F(TestKeys, Keys1To3ForceResultsIntoTheActiveQueueWithTheirSounds) {
    struct Case {
        int key;
        int32_t migiuchi, code;
        const char* sounds;
    };
    using namespace kit_key;
    const Case cases[] = {{key1, 0, 1, "1--"}, {key2, 0, 2, "-2-"}, {key3, 0, 3, "--3"},
                          {key1, 1, 1, "1--"}, {key2, 1, 2, "-2-"}, {key3, 1, 3, "--3"}};
    for (const Case& c : cases) {
        horyu_queue = {};
        dentyu_queue = {};
        // Stopping all three sounds first makes sounds_playing show only what this press started.
        for (int i = 0; i < 3; ++i) kit_stop_sound(asset_sound.se_horyu[i]);
        direc_state.migiuchi_flag = c.migiuchi;
        // The random state is read before the press so a forced entry can be shown to draw no
        // value.
        const uint32_t state = sys::rand_state();
        press({c.key});
        const int32_t* active = c.migiuchi ? dentyu_queue.dentyu_list : horyu_queue.horyu_list;
        const int32_t active_num = c.migiuchi ? dentyu_queue.dentyu_num1 : horyu_queue.horyu_num1;
        const int32_t other_num = c.migiuchi ? horyu_queue.horyu_num1 : dentyu_queue.dentyu_num1;
        EXPECT_EQ(active_num, 1) << "code " << c.code << " shooting right " << c.migiuchi;
        EXPECT_EQ(active[0], c.code);
        EXPECT_EQ(other_num, 0);
        EXPECT_EQ(sounds_playing(), c.sounds);
        EXPECT_EQ(sys::rand_state(), state) << "a forced entry draws nothing";
    }
}

// A full queue of 4 takes no forced code and plays no sound, but the random state still moves on
// by exactly one rand_step.
TEST_F(TestKeys, AForcedResultIntoAFullQueueEntersNothingAndConsumesOneValue) {
    for (int32_t migiuchi : {0, 1}) {
        // Both queues are full whichever one is active, so the test also shows the inactive queue
        // is left alone.
        horyu_queue = {4, {1, 1, 1, 1}, 0};
        dentyu_queue = {4, {1, 1, 1, 1}};
        for (int i = 0; i < 3; ++i) kit_stop_sound(asset_sound.se_horyu[i]);
        direc_state.migiuchi_flag = migiuchi;
        const uint32_t state = sys::rand_state();
        press({kit_key::key2});
        EXPECT_EQ(horyu_queue.horyu_num1, 4);
        EXPECT_EQ(dentyu_queue.dentyu_num1, 4);
        // Each first-four entry was 1, so a sum of 2 in both lists means neither list changed.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(horyu_queue.horyu_list[i] + dentyu_queue.dentyu_list[i], 2);
        EXPECT_EQ(sounds_playing(), "---");
        EXPECT_EQ(sys::rand_state(), rand_step(state)) << "shooting right " << migiuchi;
    }
}

// Keys 4 and 5 and F each toggle one flag, 0 to 1 in the first round and back to 0 in the second.
TEST_F(TestKeys, Keys4To6AndFSwitchTheAttackerTheTulipTheGimmickAndFastMode) {
    using namespace kit_key;
    for (int round = 0; round < 2; ++round) {
        const int32_t want = round == 0 ? 1 : 0;
        press({key4});
        EXPECT_EQ(attacker_state.attacker_open, want);
        press({key5});
        EXPECT_EQ(dentyu_state.dentyu_open, want);
        press({f});
        EXPECT_EQ(game_settings.fast_mode, want);
    }
    yaku_anime.yaku_state = 0;
    press({key6});
    EXPECT_EQ(yaku_anime.yaku_state, 1);
    // Key 6 only sets yaku_state to 1; attacker_count stays at the 0 the fixture left.
    EXPECT_EQ(attacker_state.attacker_count, 0) << "the attacker's count is the rounds' business";
}

// key_update is called directly rather than through press, so S stays down and the lock stays 0
// across frames.
TEST_F(TestKeys, SHeldRestartsTheStStartInEveryFrameWithoutLockingTheKeyboard) {
    direc_state.direc_mode = direc::idle;
    input_state.key_lock = 0;
    std::memset(input_state.key_buf, 0, sizeof input_state.key_buf);
    input_state.key_buf[kit_key::s] = 1;
    for (int frame = 0; frame < 3; ++frame) {
        // Each frame S puts the flow back to st_start step 1 and leaves the keyboard unlocked, so
        // the next frame sees S again.
        key_update();
        EXPECT_EQ(input_state.key_lock, 0) << "frame " << frame;
        EXPECT_EQ(direc_state.direc_mode, direc::st_start) << "frame " << frame;
        EXPECT_EQ(direc_state.direc_step, 1) << "frame " << frame;
        // The flow's step of the ST start runs and moves on; S puts it back at its start.
        game_flow_step();
        // game_flow_step moves step 1 to step 2 and sets migiuchi_flag to 1. The next key_update
        // must then reset the step to 1.
        EXPECT_EQ(direc_state.direc_step, 2) << "frame " << frame;
        EXPECT_EQ(direc_state.migiuchi_flag, 1);
    }
}

TEST_F(TestKeys, EveryKeyThatActsLocksTheKeyboardButS) {
    using namespace kit_key;
    // With both recorders answering 0, F5 and F6 open and cancel, which still counts as acting and
    // locks.
    testkeys::open_dialog.answer = 0;
    testkeys::save_dialog.answer = 0;
    for (int key : {f2, f3, k, j, h, d, l, c, g, f5, f6, key1, key2, key3, key4, key5, key6, f, s}) {
        // The mode is reset each time because F2 and F3 move the view away from the editor.
        game_settings.disp_mode = 1;
        press({key});
        EXPECT_EQ(input_state.key_lock, key == s ? 0 : 1) << "key 0x" << std::hex << key;
    }
    // The shot recorder cancels, yet F6 in the check view still locks the keyboard.
    game_settings.disp_mode = 2;
    testkeys::shot_dialog.answer = 0;
    press({f6});
    EXPECT_EQ(input_state.key_lock, 1) << "F6 in the check view";
    // Keys of no use here act on nothing and lock nothing.
    for (int key : {a, q, f4, f7}) {
        game_settings.disp_mode = 1;
        press({key});
        EXPECT_EQ(input_state.key_lock, 0) << "key 0x" << std::hex << key;
    }
}

// The records the test keys write, to see that a key changed nothing.
struct Records {
    // Holds copies of the records the test keys can write, taken at one moment.
    game_settings_t settings;
    nail_table_t nails;
    horyu_queue_t horyu;
    dentyu_queue_t dentyu;
    attacker_state_t attacker;
    dentyu_state_t tulip;
    yaku_anime_t gimmick;
    direc_state_t flow;
    ball_table_t balls;
    uint32_t rand_state;
    // The sum of the three recorders' call counts, so any dialog opening changes it.
    int dialogs;
    // Takes a snapshot of the globals, the random state and the dialog total, to be compared after
    // a key.
    static Records now() {
        return {game_settings,
                nail_table,
                horyu_queue,
                dentyu_queue,
                attacker_state,
                dentyu_state,
                yaku_anime,
                direc_state,
                ball_table,
                sys::rand_state(),
                testkeys::open_dialog.calls + testkeys::save_dialog.calls + testkeys::shot_dialog.calls};
    }
    // Compares each record byte for byte with memcmp, then compares the random state and the
    // dialog total.
    bool operator==(const Records& o) const {
        return std::memcmp(&settings, &o.settings, sizeof settings) == 0 &&
               std::memcmp(&nails, &o.nails, sizeof nails) == 0 && std::memcmp(&horyu, &o.horyu, sizeof horyu) == 0 &&
               std::memcmp(&dentyu, &o.dentyu, sizeof dentyu) == 0 &&
               std::memcmp(&attacker, &o.attacker, sizeof attacker) == 0 &&
               std::memcmp(&tulip, &o.tulip, sizeof tulip) == 0 &&
               std::memcmp(&gimmick, &o.gimmick, sizeof gimmick) == 0 &&
               std::memcmp(&flow, &o.flow, sizeof flow) == 0 && std::memcmp(&balls, &o.balls, sizeof balls) == 0 &&
               rand_state == o.rand_state && dialogs == o.dialogs;
    }
};

// Ten nails in slots 0 to 9, at x 400 to 409 and y 400, give L and C something to change at the
// pointer used later. A full horyu queue and a ball in use give keys 1 to 3 and F5 something to
// change.
void fill_some_state() {
    for (int i = 0; i < 10; ++i) {
        nail_table.nail_kind[i] = 1;
        nail_table.nail_x[i] = 400.0f + static_cast<float>(i);
        nail_table.nail_y[i] = 400.0f;
    }
    horyu_queue.horyu_num1 = 4;  // key 1 would draw a value even here
    horyu_queue.horyu_list[0] = horyu_queue.horyu_list[1] = horyu_queue.horyu_list[2] = horyu_queue.horyu_list[3] = 1;
    ball_table.ball_state[3] = 1;
}

// In the play view (0) and the check view (2), on every page, each editor, result and switch key
// must leave every record unchanged. F2, F3 and F6 change the view or save, so they are tested
// apart.
TEST_F(TestKeys, EditorKeysActOnlyInTheEditorViewAndF6SavesTheScreenInTheCheckView) {
    using namespace kit_key;
    fill_some_state();
    point(405, 400);
    for (int32_t mode : {0, 2}) {
        for (int page : {0, 1, 2}) {
            for (int key : {k, j, h, d, l, c, g, f5, key1, key2, key3, key4, key5, key6, f, s}) {
                game_settings.disp_mode = mode;
                game_settings.disp_page = page;
                const Records before = Records::now();
                press({key});
                EXPECT_TRUE(Records::now() == before)
                    << "view " << mode << " page " << page << " key 0x" << std::hex << key;
            }
        }
    }
    game_settings.disp_mode = 0;
    press({f6});
    // In the play display, F6 opens neither the stage dialog nor the screen dialog.
    EXPECT_EQ(testkeys::save_dialog.calls + testkeys::shot_dialog.calls, 0) << "F6 in the play display";
    game_settings.disp_mode = 2;
    game_settings.disp_page = 1;
    press({f6});
    // In the check view, F6 saves the screen on any page, here page 1.
    EXPECT_EQ(testkeys::shot_dialog.calls, 1);
    EXPECT_EQ(testkeys::save_dialog.calls, 0);

    // F2 enters the editor in time for a key of the same frame; F3 leaves it first.
    press({f2, k});
    // Slots 0 to 9 are taken, so the K of the F2 frame lands in slot 10.
    EXPECT_EQ(nail_table.nail_kind[10], 1);
    press({f3, k});
    // F3 runs first and moves the view to the check view, so K in the same frame adds nothing to
    // slot 11.
    EXPECT_EQ(nail_table.nail_kind[11], 0);
    EXPECT_EQ(game_settings.disp_mode, 2);
    // F2 on page 1 of the editor still lets the editor keys act.
    game_settings.disp_mode = 1;
    game_settings.disp_page = 0;
    // F2 turns the editor to page 1, and the editor keys still act in that frame, so J puts kind 2
    // in slot 11.
    press({f2, j});
    EXPECT_EQ(game_settings.disp_page, 1);
    EXPECT_EQ(nail_table.nail_kind[11], 2);
}

// With test_mode 0, every test key changes no record and leaves the keyboard unlocked. This holds
// even with all three dialogs set to accept.
TEST_F(TestKeys, ADeliveredBuildIgnoresEveryTestKey) {
    using namespace kit_key;
    game_settings.test_mode = 0;
    game_settings.disp_mode = 0;
    game_settings.grid_mode = 0;
    fill_some_state();
    testkeys::open_dialog.answer = 1;
    testkeys::save_dialog.answer = 1;
    testkeys::shot_dialog.answer = 1;
    point(405, 400);
    for (int key : {f2, f3, k, j, h, d, l, c, g, f5, f6, key1, key2, key3, key4, key5, key6, f, s}) {
        const Records before = Records::now();
        press({key});
        EXPECT_TRUE(Records::now() == before) << "key 0x" << std::hex << key;
        EXPECT_EQ(input_state.key_lock, 0) << "key 0x" << std::hex << key;
    }
    // F1 only resets the display that is shown already.
    press({f1});
    // F1 leaves mode and page at 0, the play display this test started in.
    EXPECT_EQ(game_settings.disp_mode, 0);
    EXPECT_EQ(game_settings.disp_page, 0);
}

}  // namespace
