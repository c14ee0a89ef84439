// The seven performance scripts the game ships: they read without a message, name only the media the
// program ships, and their reel commands show the result that each file performs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "script_fixture.h"

namespace {

using script_test::script_file;
using script_test::ScriptFolder;
using script_test::fs::path;

// Checks the seven shipped script files in two ways. The fixture test writes each listed media
// path as an empty file and copies each script from the source tree's content folder. It loads
// each script with no message expected, runs block_faults over every weighted block and gathers
// the command codes used. block_faults walks one block's slots in order, carrying flags for set
// targets, a hidden middle reel, a started YAKU_ON and a playing PLAY_RAND song, and reports them
// at each slot and at the block's end. The second test loads the same files from the program
// folder and expects only the loading line on the console.
const char* const shipped_media[] = {
    "data/lcd/reach.png",      "data/lcd/chance.png",  "data/lcd/super_reach.png", "data/lcd/sweep_wide.png",
    "data/lcd/win_banner.png", "data/lcd/st_logo.png", "data/lcd/round_start.png", "data/se/reach.wav",
    "data/se/chance.wav",      "data/se/win.wav",      "data/se/fanfare.mp3",      "data/se/st_start.wav",
    "data/se/miss.wav",        "data/se/hit.wav",      "data/movie/win_big.ogv",   "data/movie/st_start.ogv",
};

// Only these five codes carry a reel rule in their value; NUM_ON4 and NUM_TURN_ON3 take none, so
// they are checked separately below.
bool is_rule_command(int32_t code) {
    return code == code_num_on || code == code_num_turn_on || code == code_num_on2 || code == code_num_on3 ||
           code == code_num_turn_on2;
}

// The reel rules that show each type's result: misses 0 or 3, medium wins 1, big wins 2; the ST
// start sets no result.
const std::set<int32_t> fitting_rules[7] = {{0, 3}, {1}, {2}, {0, 3}, {}, {1}, {2}};

// The faults a block can have that the reader cannot see. Empty when there is none.
std::vector<std::string> block_faults(const script_data_t& t, int32_t type, int32_t b) {
    std::vector<std::string> faults;
    // Type 4's rule set is empty, so it alone needs no rule command, while any rule command in it
    // still fails the count check below.
    const bool has_result = type != 4;
    // Set by the first rule command and never cleared, so NUM_ON4 or NUM_TURN_ON3 passes anywhere
    // after one.
    bool targets_set = false;
    bool middle_stale = false;  // NUM_ON3 leaves the middle reel hidden and its current digit behind
    bool gimmick_started = false;
    bool song_playing = false;
    for (int32_t s = 0; s < script_slot_max && t.command[b][s] != code_end; ++s) {
        const int32_t code = t.command[b][s];
        const std::string where = " at slot " + std::to_string(s);
        if (is_rule_command(code)) {
            // count is 0 when the value lies outside the type's set, so for type 1 a NUM_ON 0
            // reports rule 0.
            if (fitting_rules[type].count(t.value[b][s]) == 0)
                faults.push_back("rule " + std::to_string(t.value[b][s]) + " does not fit" + where);
            targets_set = true;
        }
        if ((code == code_num_on4 || code == code_num_turn_on3) && has_result && !targets_set)
            faults.push_back("reels moved to the previous performance's digits" + where);
        // Checked before the flag update below, and NUM_TURN_OFF does not clear the flag, so two
        // in a row after NUM_ON3 are reported twice.
        if (code == code_num_turn_off && middle_stale)
            faults.push_back("NUM_TURN_OFF would shrink the hidden middle reel's old digit" + where);
        // Only commands that show the middle reel again clear the flag; NUM_OFF, NUM_TURN_OFF and
        // the rest leave it as it is.
        if (code == code_num_on3) middle_stale = true;
        else if (code == code_num_disp_on || code == code_num_turn_on3 || code == code_num_on4 || code == code_num_on ||
                 code == code_num_on2 || code == code_num_turn_on || code == code_num_turn_on2)
            middle_stale = false;
        if (code == code_yaku_on) gimmick_started = true;
        if (code == code_waityaku) {
            if (!gimmick_started) faults.push_back("WAITYAKU without YAKU_ON waits for ever" + where);
            // Each WAITYAKU uses up one YAKU_ON, so a second WAITYAKU after a single YAKU_ON is
            // reported.
            gimmick_started = false;
        }
        if (code == code_play_rand) song_playing = true;
        // Only STOPSOUND or PLAYSOUND ends the PLAY_RAND song; WAITSOUND leaves the flag set.
        if (code == code_stopsound || code == code_playsound) song_playing = false;
    }
    if (has_result && !targets_set) faults.push_back("the reels never show this performance's result");
    if (middle_stale) faults.push_back("the middle reel is never shown after NUM_ON3");
    if (song_playing) faults.push_back("a PLAY_RAND song plays on after the performance");
    return faults;
}

class ShippedScripts : public ScriptFolder {};

TEST_F(ShippedScripts, FitTheirResultsAndUseTheWholeCommandSet) {
    // Empty files pass the loader's open checks, as FileCheckOpensFilesOnly shows for an empty
    // picture.
    for (const char* m : shipped_media) script_test::write_file(m, "");
    std::set<int32_t> used;
    for (int32_t type = 0; type < 7; ++type) {
        const path source = path(ZENTORA_SOURCE_DIR) / "content" / script_file[type];
        ASSERT_TRUE(script_test::fs::exists(source)) << source;
        script_test::fs::copy_file(source, script_file[type], script_test::fs::copy_options::overwrite_existing);
        ASSERT_EQ(load_existing(type), 0) << script_file[type];
        EXPECT_EQ(messages(type), std::vector<std::string>{}) << script_file[type];

        const script_data_t& t = tables(type);
        int32_t blocks = 0;
        // The loader leaves weight 0 after the last block, so the first zero ends the walk.
        for (int32_t b = 0; b < script_block_max && t.kakuritsu[b] != 0; ++b, ++blocks) {
            for (const std::string& f : block_faults(t, type, b))
                ADD_FAILURE() << script_file[type] << " block " << b << ": " << f;
            for (int32_t s = 0; t.command[b][s] != code_end; ++s) used.insert(t.command[b][s]);
        }
        EXPECT_GE(blocks, 2) << script_file[type];
    }
    // Codes 1 to 25 are the whole keyword set, so each must be used by at least one of the seven
    // files.
    for (int32_t code = 1; code <= 25; ++code) EXPECT_EQ(used.count(code), 1u) << "code " << code << " unused";
}

TEST(ShippedScriptsInProgramFolder, ReadWithoutAMessage) {
    const path dist = ZENTORA_DIST_DIR;
    std::string missing;
    for (const char* m : shipped_media)
        if (!script_test::fs::exists(dist / m)) missing += std::string(" ") + m;
    for (const char* f : script_file)
        if (!script_test::fs::exists(dist / f)) missing += std::string(" ") + f;
    if (!missing.empty()) GTEST_SKIP() << "the program folder lacks its generated files:" << missing;

    ASSERT_TRUE(support::start_headless_kit());
    const support::InFolder in_dist(dist);
    for (int32_t type = 0; type < 7; ++type) {
        kit_console_clear();
        script_state.script_type_num = type;
        EXPECT_EQ(script_load(), 0) << script_file[type];
        const std::vector<std::string> lines = script_test::console_text_lines();
        ASSERT_EQ(lines.size(), 1u) << script_file[type] << ": " << (lines.size() > 1 ? lines[1] : "");
        EXPECT_EQ(lines[0], "Loading [data\\" + path(script_file[type]).filename().string() + "]");
    }
    kit_shutdown();
}

}  // namespace
