// Reading a performance script file: what is stored, which lines are reported with which number, and
// where the limits stop the reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_fixture.h"
#include "common/settings.h"

namespace {

using script_test::ScriptFolder;
using script_test::write_file;
using Lines = std::vector<std::string>;

// Drives the script loader through the ScriptFolder fixture: each test writes a text as one script
// type's file, loads it, and compares the result, the messages printed after the loading line and
// the stored tables. A reported line is the message, a full-width colon, the line number and a
// suffix, as at builds it; the total-weight message has no number. The cases trace how lines are
// numbered and split, how arguments are read, and where the limits on blanks, line length, lines,
// slots, blocks and name length stop the reading. The getters, file_check and the exit codes for a
// type outside 0 to 6 close the file.
std::string at(const char* message, int line) { return std::string(message) + "：" + std::to_string(line) + " 行目"; }

const char* const weight_error = "確率数字エラー";
const char* const command_error = "コマンドエラー";
const char* const mode_error = "表示モードエラー";
const char* const picture_name_error = "画像ファイル名エラー";
const char* const picture_open_error = "画像ファイルＯＰＥＮエラー";
const char* const sound_name_error = "音楽ファイル名エラー";
const char* const sound_open_error = "音楽ファイルＯＰＥＮエラー";
const char* const movie_open_error = "動画ファイルＯＰＥＮエラー";
const char* const ms_missing_error = "待ち時間指定エラー";
const char* const ms_value_error = "待ち時間数値エラー";
const char* const rule_error = "ナンバー指定エラー";
// Kept as a std::string so it stands directly in Lines lists beside the at() results.
const std::string sum_error = "合計確率エラー";

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// A file text, the messages after the loading line, the result.
struct LoadCase {
    const char* label;
    std::string text;
    // Excludes the loading line, so a faultless load expects an empty list.
    Lines messages;
    // 0 or -1 in every case here.
    int32_t result;
};

// Runs a list of LoadCases against the fixture's default type, checking each case's result and
// messages under its label and going on after a mismatch.
class ScriptLoad : public ScriptFolder {
protected:
    // Each case loads a new file, and ReloadReplacesTheWholeTable shows a load replaces the whole
    // table, so earlier cases leave nothing behind.
    void run_cases(const std::vector<LoadCase>& cases) {
        for (const LoadCase& c : cases) {
            EXPECT_EQ(load(c.text), c.result) << c.label;
            EXPECT_EQ(messages(), c.messages) << c.label;
        }
    }
};

TEST_F(ScriptLoad, FaultlessFileIsStoredAndPrintsOnlyTheLoadingLine) {
    const std::string text =
        "// a miss with a picture, a sound and a movie\n"
        "BEGIN 30\n"
        "  DISPPIC1 data\\lcd\\reach.png\n"
        "\tDISPPIC2 5 data\\lcd\\reach.png   a note after the arguments\n"
        "  WAIT 1500\n"
        "\n"
        "  // a comment inside the block\n"
        "  NUM_ON 3\n"
        "  PLAYSOUND data\\se\\hit.wav\n"
        "  PLAY_MOVIE data\\movie\\m.ogv\n"
        "  WAITBUTTON 3000\n"
        "  YAKU_ON\n"
        "END\n"
        "BEGIN 70\n"
        "END\n";
    // Type 2 is read from data\ooatari.kvq, which file_buffers.file_name holds afterwards.
    ASSERT_EQ(load(text, 2), 0);
    EXPECT_EQ(messages(2), Lines{});
    EXPECT_STREQ(file_buffers.file_name, "data\\ooatari.kvq");

    const script_data_t& t = tables(2);
    EXPECT_EQ(t.kakuritsu[0], 30);
    EXPECT_EQ(t.kakuritsu[1], 70);
    // The weight after the last block stays 0, which marks the end of the blocks.
    EXPECT_EQ(t.kakuritsu[2], 0);
    struct Slot {
        int32_t code, value;
        const char* name;
    };
    // Blank lines and comments take no slot, the note after DISPPIC2's name is dropped, commands
    // without a value store 0 and an empty name, and code_end follows the eighth command.
    const Slot expected[] = {
        {code_disppic1, 0, "data\\lcd\\reach.png"},
        {code_disppic2, 5, "data\\lcd\\reach.png"},
        {code_wait, 1500, ""},
        {code_num_on, 3, ""},
        {code_playsound, 0, "data\\se\\hit.wav"},
        {code_play_movie, 0, "data\\movie\\m.ogv"},
        {code_waitbutton, 3000, ""},
        {code_yaku_on, 0, ""},
        {code_end, 0, ""},
    };
    for (int s = 0; s < 9; ++s) {
        EXPECT_EQ(t.command[0][s], expected[s].code) << "slot " << s;
        EXPECT_EQ(t.value[0][s], expected[s].value) << "slot " << s;
        EXPECT_STREQ(t.filename[0][s], expected[s].name) << "slot " << s;
    }
    EXPECT_EQ(t.command[1][0], code_end);
}

// The console as printed, blank lines included: the loading line starts with a line break of its own
// and every message ends its line.
TEST_F(ScriptLoad, ConsoleShowsTheLoadingLineAfterABreakAndOneLinePerMessage) {
    using headless::console_lines;
    EXPECT_EQ(load("BEGIN 60\nWAIT 0\nEND\n", 1), -1);
    EXPECT_EQ(console_lines(), (Lines{"", "Loading [data\\tyuatari.kvq]", at(ms_value_error, 2), sum_error, ""}));

    script_test::fs::remove(script_test::script_file[1]);
    EXPECT_EQ(load_existing(1), -1);
    // A file that cannot be opened prints its message without a line number and no total message.
    EXPECT_EQ(console_lines(), (Lines{"", "Loading [data\\tyuatari.kvq]", "KVQファイル、ＯＰＥＮエラー", ""}));

    ASSERT_EQ(load("BEGIN 100\nEND\n", 5), 0);
    EXPECT_EQ(console_lines(), (Lines{"", "Loading [data\\st_tyuatari.kvq]", ""}));
}

TEST_F(ScriptLoad, EveryKeywordIsStoredUnderItsCode) {
    const char* const lines[] = {
        "DISPPIC1 data\\lcd\\reach.png",
        "PLAYSOUND data\\se\\hit.wav",
        "WAIT 1",
        "STOPSOUND",
        "WAITSOUND",
        "NUM_OFF",
        "NUM_ON 0",
        "NUM_TURN_OFF",
        "NUM_TURN_ON 1",
        "NUM_DISP_OFF",
        "DISP_OFF1",
        "NUM_ON2 2",
        "NUM_ON3 3",
        "NUM_DISP_ON",
        "NUM_ON4",
        "PLAY_RAND",
        "NUM_TURN_ON2 0",
        "YAKU_ON",
        "WAITYAKU",
        "NUM_TURN_ON3",
        "PLAY_MOVIE data\\movie\\m.ogv",
        "STOP_MOVIE",
        "DISPPIC2 data\\lcd\\reach.png",
        "WAITBUTTON 1",
        "DISP_OFF2",
    };
    std::string text = "BEGIN 100\n";
    for (const char* l : lines) text += std::string(l) + "\n";
    ASSERT_EQ(load(text), 0);
    // Every argument is valid, so each line takes one slot and slot code - 1 holds code.
    for (int32_t code = 1; code <= 25; ++code) EXPECT_EQ(tables().command[0][code - 1], code) << lines[code - 1];
    EXPECT_EQ(tables().command[0][25], code_end);
}

TEST_F(ScriptLoad, MissingFileReportsOpenErrorOnlyAndLeavesTablesCleared) {
    ASSERT_EQ(load("BEGIN 100\nWAIT 5\nEND\n", 3), 0);
    ASSERT_EQ(tables(3).kakuritsu[0], 100);
    // Removing the file after a good load shows that a failed open clears what that load stored.
    script_test::fs::remove(script_test::script_file[3]);

    EXPECT_EQ(load_existing(3), -1);
    EXPECT_EQ(messages(3), Lines{"KVQファイル、ＯＰＥＮエラー"});
    EXPECT_EQ(tables(3).kakuritsu[0], 0);
    EXPECT_EQ(tables(3).command[0][0], code_end);
    EXPECT_EQ(tables(3).value[0][0], 0);
}

// The second load leaves block 1 at weight 0, no file name in slot 0 and value 0 after its last
// command, though the first load had filled all three.
TEST_F(ScriptLoad, ReloadReplacesTheWholeTable) {
    ASSERT_EQ(load("BEGIN 40\nPLAYSOUND data\\se\\hit.wav\nWAIT 9\nEND\nBEGIN 60\nWAIT 7\nEND\n"), 0);
    ASSERT_EQ(load("BEGIN 100\nNUM_ON 1\nEND\n"), 0);
    const script_data_t& t = tables();
    EXPECT_EQ(t.kakuritsu[0], 100);
    EXPECT_EQ(t.kakuritsu[1], 0);
    EXPECT_EQ(t.command[0][0], code_num_on);
    EXPECT_STREQ(t.filename[0][0], "");
    EXPECT_EQ(t.command[0][1], code_end);
    EXPECT_EQ(t.value[0][1], 0);
    EXPECT_EQ(t.command[1][0], code_end);
}

TEST_F(ScriptLoad, BlockOpeningAndWeights) {
    // A block opens only on BEGIN, a blank and a weight above 0; a refused weight skips the lines
    // up to the next BEGIN, lines outside a block are ignored without a message, and the accepted
    // weights must sum to exactly 100.
    run_cases({
        {"BEGIN glued to its weight is no BEGIN", "BEGIN100\nWAIT 0\nFOO\nEND\n", {sum_error}, -1},
        {"weight 0: its lines are ignored until the next BEGIN",
         "BEGIN 0\nWAIT 0\nFOO\nEND\nBEGIN 100\nEND\n",
         {at(weight_error, 1)},
         -1},
        {"BEGIN alone", "BEGIN\nEND\nBEGIN 100\nEND\n", {at(weight_error, 1)}, -1},
        {"BEGIN and a comment", "BEGIN // half\nBEGIN 100\nEND\n", {at(weight_error, 1)}, -1},
        {"BEGIN and a word", "BEGIN half\nBEGIN 100\nEND\n", {at(weight_error, 1)}, -1},
        {"END, commands and text outside a block", "END\nWAIT 0\nfree text\nBEGIN 100\nEND\nFOO\n", {}, 0},
        {"a note after the weight", "BEGIN 100 the only block\nEND\n", {}, 0},
        {"weights summing to 100", "BEGIN 30\nEND\nBEGIN 70\nEND\n", {}, 0},
        {"weights not summing to 100", "BEGIN 30\nEND\nBEGIN 60\nEND\n", {sum_error}, -1},
        {"no valid block", "// nothing\n", {sum_error}, -1},
        {"empty file", "", {sum_error}, -1},
        {"weight that wraps to 100", "BEGIN 4294967396\nEND\n", {}, 0},
        // Sound behaviour: a wrapped negative weight is refused like 0, and the sum is not taken modulo
        // 2^32, so no pair of huge weights passes for 100.
        {"weight that wraps negative", "BEGIN 4294967196\nEND\nBEGIN 200\nEND\n", {at(weight_error, 1), sum_error}, -1},
        {"weights whose 32-bit sum wraps to 100",
         "BEGIN 2147483647\nEND\nBEGIN 2147483647\nEND\nBEGIN 102\nEND\n",
         {sum_error},
         -1},
        {"BEGIN inside a block is a command error", "BEGIN 50\nBEGIN 50\nEND\n", {at(command_error, 2), sum_error}, -1},
    });
    // 4294967396 is 2^32 + 100, so read into 32 bits it wraps to 100; 4294967196 wraps to -100 and
    // is refused, and 2 × 2147483647 + 102 also wraps to 100 but the sum is compared unwrapped.
    ASSERT_EQ(load("BEGIN 4294967396\nEND\n"), 0);
    EXPECT_EQ(tables().kakuritsu[0], 100);
}

TEST_F(ScriptLoad, CommandsAndTheirArguments) {
    const std::string b = "BEGIN 100\n";
    // Keywords match case-sensitively and must end at a blank or the line end; WAIT needs a number
    // above 0 and 2^32 reads as 0; rule commands need a rule from 0 to 3, and a word reads as rule
    // 0; file names open in any letter case, and a '/' ends a name.
    run_cases({
        {"lower case keyword", b + "wait 10\n", {at(command_error, 2)}, -1},
        {"characters glued to a keyword", b + "WAITX 10\nWAIT10\n", {at(command_error, 2), at(command_error, 3)}, -1},
        {"WAIT alone", b + "WAIT\n", {at(ms_missing_error, 2)}, -1},
        {"WAIT and a comment", b + "WAIT // later\n", {at(ms_missing_error, 2)}, -1},
        {"WAIT 0", b + "WAIT 0\n", {at(ms_value_error, 2)}, -1},
        {"WAIT and a word", b + "WAIT long\n", {at(ms_value_error, 2)}, -1},
        {"WAIT 2^32 wraps to 0", b + "WAIT 4294967296\n", {at(ms_value_error, 2)}, -1},
        {"WAITBUTTON alone", b + "WAITBUTTON\n", {at(ms_missing_error, 2)}, -1},
        {"NUM_ON 4", b + "NUM_ON 4\n", {at(rule_error, 2)}, -1},
        {"NUM_ON -1 read unsigned", b + "NUM_ON 4294967295\n", {at(rule_error, 2)}, -1},
        {"NUM_ON alone", b + "NUM_ON\n", {at(rule_error, 2)}, -1},
        {"NUM_TURN_ON2 9", b + "NUM_TURN_ON2 9\n", {at(rule_error, 2)}, -1},
        {"NUM_ON and a word runs rule 0", b + "NUM_ON x\n", {}, 0},
        {"DISPPIC1 alone", b + "DISPPIC1\n", {at(mode_error, 2)}, -1},
        {"DISPPIC2 and a mode only", b + "DISPPIC2 5\n", {at(picture_name_error, 2)}, -1},
        {"DISPPIC1 of a missing picture", b + "DISPPIC1 data\\lcd\\none.png\n", {at(picture_open_error, 2)}, -1},
        {"DISPPIC2 of a folder", b + "DISPPIC2 0 data\\lcd\n", {at(picture_open_error, 2)}, -1},
        {"PLAYSOUND alone", b + "PLAYSOUND\n", {at(sound_name_error, 2)}, -1},
        {"PLAYSOUND of a missing sound", b + "PLAYSOUND data\\se\\none.wav\n", {at(sound_open_error, 2)}, -1},
        {"PLAY_MOVIE alone reports the sound message", b + "PLAY_MOVIE\n", {at(sound_name_error, 2)}, -1},
        {"PLAY_MOVIE of a missing movie", b + "PLAY_MOVIE data\\movie\\none.ogv\n", {at(movie_open_error, 2)}, -1},
        {"file names in any letter case", b + "PLAYSOUND DATA\\SE\\HIT.WAV\n", {}, 0},
        {"a '/' inside a file name ends it", b + "PLAYSOUND data\\se\\hit.wav/a note\n", {}, 0},
        {"a '/' inside a file name cuts it to a folder",
         b + "PLAYSOUND data\\se/hit.wav\n",
         {at(sound_open_error, 2)},
         -1},
    });
}

TEST_F(ScriptLoad, StoredArgumentsFollowTheTokenRules) {
    // Numbers are read from their leading digits and wrap at 32 bits; a word reads as 0.
    ASSERT_EQ(load("BEGIN 100\n"
                   "WAIT 12abc\n"
                   "WAIT 4294967297\n"
                   "NUM_ON x\n"
                   "NUM_TURN_ON 4294967298\n"
                   "DISPPIC1 12data\\lcd\\reach.png\n"
                   "DISPPIC2 4294967295 data\\lcd\\reach.png\n"
                   "PLAYSOUND data\\se\\hit.wav/a note\n"),
              0);
    const script_data_t& t = tables();
    // In slot order: 12 from 12abc, 4294967297 = 2^32 + 1 wraps to 1, x reads 0, 4294967298 wraps
    // to 2, DISPPIC1 takes the 12 glued to its name, 4294967295 is -1, and PLAYSOUND stores 0.
    const int32_t values[] = {12, 1, 0, 2, 12, -1, 0};
    for (int s = 0; s < 7; ++s) EXPECT_EQ(t.value[0][s], values[s]) << "slot " << s;
    EXPECT_STREQ(t.filename[0][4], "data\\lcd\\reach.png");
    EXPECT_STREQ(t.filename[0][6], "data\\se\\hit.wav");
}

TEST_F(ScriptLoad, FaultyCommandTakesNoSlotButLeavesItsCode) {
    // Each faulty WAIT writes its code to the current slot without moving on, so NUM_ON 2
    // overwrites the first and the second stays in slot 1.
    EXPECT_EQ(load("BEGIN 100\nWAIT 0\nNUM_ON 2\nWAIT 0\nEND\n"), -1);
    EXPECT_EQ(messages(), (Lines{at(ms_value_error, 2), at(ms_value_error, 4)}));
    EXPECT_EQ(tables().command[0][0], code_num_on);
    EXPECT_EQ(tables().value[0][0], 2);
    EXPECT_EQ(tables().command[0][1], code_wait);
}

TEST_F(ScriptLoad, SeveralFaultsAreReportedInLineOrderCountingEveryLine) {
    run_cases({{"comments, empty lines and faults",
                "// header\n"
                "\n"
                "BEGIN 50\n"
                "  WAIT 0\n"
                "\n"
                "  // note\n"
                "  BOGUS\n"
                "  NUM_ON 7\n"
                "END\n"
                "BEGIN 0\n"
                "BEGIN 20\n"
                "  PLAYSOUND\n",
                {at(ms_value_error, 4), at(command_error, 7), at(rule_error, 8), at(weight_error, 10),
                 at(sound_name_error, 12), sum_error},
                -1}});
}

// A keyword may follow 50 blanks but not 51, while a line of blanks alone counts as empty only up
// to 49; an argument may follow 50 blanks, and after 51 it reads as 0.
TEST_F(ScriptLoad, LeadingAndArgumentBlanksAreSkippedUpToFifty) {
    const std::string b = "BEGIN 100\n";
    run_cases({
        {"keyword after 50 blanks", b + blanks(50) + "WAIT 5\n", {}, 0},
        {"keyword after 51 blanks", b + blanks(51) + "WAIT 5\n", {at(command_error, 2)}, -1},
        {"BEGIN after 51 blanks outside a block", blanks(51) + "BEGIN 100\nEND\n", {sum_error}, -1},
        {"49 blanks only: an empty line", b + blanks(49) + "\n", {}, 0},
        {"50 blanks only: a command error", b + blanks(50) + "\n", {at(command_error, 2)}, -1},
        {"comment after 50 blanks", b + blanks(50) + "// note\n", {}, 0},
        {"comment after 51 blanks", b + blanks(51) + "// note\n", {at(command_error, 2)}, -1},
        {"tabs are blanks", b + "\t\tWAIT\t5\n", {}, 0},
        {"argument after 50 blanks", b + "WAIT" + blanks(50) + "5\n", {}, 0},
        {"argument after 51 blanks", b + "WAIT" + blanks(51) + "5\n", {at(ms_value_error, 2)}, -1},
        {"only blanks after a keyword", b + "WAIT" + blanks(49) + "\n", {at(ms_missing_error, 2)}, -1},
    });
}

// At the end of the file a missing argument reads as 0 or an empty name instead of the
// missing-argument message: NUM_ON alone runs rule 0 here but is a rule error before a newline.
TEST_F(ScriptLoad, LastLineWithoutNewline) {
    const std::string b = "BEGIN 100\n";
    run_cases({
        {"END", b + "WAIT 5\nEND", {}, 0},
        {"a command without arguments", b + "NUM_DISP_ON", {}, 0},
        {"NUM_ON alone runs rule 0", b + "NUM_ON", {}, 0},
        {"WAIT alone reads 0", b + "WAIT", {at(ms_value_error, 2)}, -1},
        {"PLAYSOUND alone opens an empty name", b + "PLAYSOUND", {at(sound_open_error, 2)}, -1},
        {"DISPPIC1 alone opens an empty name", b + "DISPPIC1", {at(picture_open_error, 2)}, -1},
        {"a line of blanks", b + "   ", {at(command_error, 2)}, -1},
        {"an open block at the end is valid", "BEGIN 100", {}, 0},
        {"BEGIN alone", "BEGIN", {at(weight_error, 1), sum_error}, -1},
    });
    ASSERT_EQ(load(b + "NUM_ON"), 0);
    EXPECT_EQ(tables().command[0][0], code_num_on);
    EXPECT_EQ(tables().value[0][0], 0);
}

// The '\r' before each newline is dropped, so the stored name ends at .wav.
TEST_F(ScriptLoad, CarriageReturnsBeforeNewlinesAreNotPartOfTheLine) {
    ASSERT_EQ(load("BEGIN 100\r\n  PLAYSOUND data\\se\\hit.wav\r\n  WAIT 5\r\nEND\r\n"), 0);
    EXPECT_EQ(messages(), Lines{});
    EXPECT_STREQ(tables().filename[0][0], "data\\se\\hit.wav");
}

TEST_F(ScriptLoad, LongLinesAreReadAsNumberedPiecesOf511Bytes) {
    const std::string b = "BEGIN 100\n";
    run_cases({
        {"511 bytes with the newline: one line",
         b + "WAIT 5 " + std::string(503, 'x') + "\n" + "WAIT 0\n",
         {at(ms_value_error, 3)},
         -1},
        {"512 bytes: the newline is a line of its own",
         b + "WAIT 5 " + std::string(504, 'x') + "\n" + "WAIT 0\n",
         {at(ms_value_error, 4)},
         -1},
        {"the rest of a long comment is a command",
         b + "//" + std::string(600, 'a') + "\nWAIT 0\n",
         {at(command_error, 3), at(ms_value_error, 4)},
         -1},
        {"a keyword at the start of a piece",
         b + "//" + std::string(509, 'a') + "WAIT 0\n",
         {at(ms_value_error, 3)},
         -1},
        {"three pieces",
         b + "//" + std::string(1100, 'a') + "\nWAIT 0\n",
         {at(command_error, 3), at(command_error, 4), at(ms_value_error, 5)},
         -1},
    });
}

TEST_F(ScriptLoad, AtMost1000LinesAreRead) {
    run_cases({
        {"line 1000 is read",
         "BEGIN 100\n" + repeat("// c\n", 998) + "WAIT 0\nWAIT 0\n",
         {at(ms_value_error, 1000)},
         -1},
        {"line 1001 is not read", repeat("// c\n", 999) + "BEGIN 100\nWAIT 0\nBEGIN 5\n", {}, 0},
        {"pieces count as lines",
         "BEGIN 100\n" + repeat("// c\n", 997) + "//" + std::string(520, 'a') + "\nWAIT 0\n",
         {at(command_error, 1000)},
         -1},
    });
}

TEST_F(ScriptLoad, ABlockHoldsAtMost100SlotsAndTheReadingStopsThere) {
    // Reading stops once slot 99 is filled, whether by a command or by END's code_end: 99 commands
    // and END stop before BEGIN 50, 98 commands with END in slot 98 go on to BEGIN 10, and a
    // faulty line takes no slot.
    run_cases({
        {"99 commands and END", "BEGIN 100\n" + repeat("WAIT 5\n", 99) + "END\nBEGIN 50\nEND\n", {}, 0},
        {"100 commands", "BEGIN 100\n" + repeat("WAIT 5\n", 100) + "WAIT 0\nBEGIN 50\n", {}, 0},
        {"a faulty line takes no slot",
         "BEGIN 100\n" + repeat("WAIT 5\n", 98) + "WAIT 0\nWAIT 6\nEND\nBEGIN 50\n",
         {at(ms_value_error, 100)},
         -1},
        {"98 commands and END go on", "BEGIN 90\n" + repeat("WAIT 5\n", 98) + "END\nBEGIN 10\nEND\n", {}, 0},
    });

    ASSERT_EQ(load("BEGIN 100\n" + repeat("WAIT 5\n", 99) + "END\nBEGIN 50\nEND\n"), 0);
    EXPECT_EQ(tables().command[0][98], code_wait);
    EXPECT_EQ(tables().command[0][99], code_end);
    EXPECT_EQ(tables().kakuritsu[1], 0);

    ASSERT_EQ(load("BEGIN 100\n" + repeat("WAIT 5\n", 100) + "WAIT 0\n"), 0);
    EXPECT_EQ(tables().command[0][99], code_wait);
    EXPECT_EQ(tables().command[0][100], code_end);
}

TEST_F(ScriptLoad, AFileHoldsAtMost100Blocks) {
    // Blocks after the 100th are not read, so BEGIN 5 and its faulty WAIT 0 bring no message; an
    // open 100th block is valid.
    run_cases({
        {"100 blocks, then no more", repeat("BEGIN 1\nEND\n", 100) + "BEGIN 5\nWAIT 0\nEND\n", {}, 0},
        {"99 blocks and an open one", repeat("BEGIN 1\nEND\n", 99) + "BEGIN 1\nWAIT 5\n", {}, 0},
    });
    ASSERT_EQ(load(repeat("BEGIN 1\nWAIT 3\nEND\n", 100) + "BEGIN 5\nEND\n"), 0);
    EXPECT_EQ(tables().kakuritsu[99], 1);
    EXPECT_EQ(tables().command[99][0], code_wait);
    EXPECT_EQ(tables().kakuritsu[100], 0);
}

TEST_F(ScriptLoad, FileNamesOf259CharactersFitAndLongerOnesFailToOpen) {
    const std::string folder(200, 'd');
    // Names of up to 259 characters are stored whole; a 260-character name fails its open check
    // and leaves the slot's name empty, and keywords of 260 or 300 characters are only command
    // errors.
    const std::string fits = folder + "\\" + std::string(58, 'f');      // 259 characters
    const std::string too_long = folder + "\\" + std::string(59, 'f');  // 260 characters
    // Written with '/' and named in the script with '\', and the loads below open them under those
    // names.
    write_file(folder + "/" + std::string(58, 'f'), "x");
    write_file(folder + "/" + std::string(59, 'f'), "x");

    ASSERT_EQ(load("BEGIN 100\nPLAYSOUND " + fits + "\n"), 0);
    EXPECT_EQ(std::string(tables().filename[0][0]), fits);

    EXPECT_EQ(load("BEGIN 100\nDISPPIC1 0 " + too_long + "\n"), -1);
    EXPECT_EQ(messages(), Lines{at(picture_open_error, 2)});
    EXPECT_STREQ(tables().filename[0][0], "");

    EXPECT_EQ(load("BEGIN 100\nPLAY_MOVIE " + too_long + "xyz\n"), -1);
    EXPECT_EQ(messages(), Lines{at(movie_open_error, 2)});

    EXPECT_EQ(load("BEGIN 100\n" + std::string(260, 'W') + "\n" + std::string(300, 'W') + " 5\n"), -1);
    EXPECT_EQ(messages(), (Lines{at(command_error, 2), at(command_error, 3)}));
}

TEST_F(ScriptLoad, FileCheckOpensFilesOnly) {
    write_file("data/empty.png", "");
    struct Case {
        const char* name;
        int32_t result;
    };
    // Any file that opens returns 0, an empty one included and in any letter case; a missing file,
    // a folder, an empty name and the path climbing to dev\null return -1.
    const Case cases[] = {
        {"data\\se\\hit.wav", 0},
        {"DATA\\SE\\Hit.Wav", 0},
        {"data\\empty.png", 0},
        {"data\\se\\none.wav", -1},
        {"data\\se", -1},
        {"", -1},
        {"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\dev\\null", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(file_check(c.name), c.result) << c.name;
}

TEST_F(ScriptLoad, GettersReadTheInterpretersBlockAndSlot) {
    ASSERT_EQ(load("BEGIN 60\nWAIT 100\nEND\nBEGIN 40\nNUM_ON 1\nDISPPIC2 7 data\\lcd\\reach.png\n", 5), 0);
    // The getters read the block and slot that script_state names under its script type;
    // get_script_filename takes them as arguments instead.
    script_state.script_type_num = 5;
    script_state.script_blocknum = 1;
    script_state.script_line = 1;
    EXPECT_EQ(get_script_command(), code_disppic2);
    EXPECT_EQ(get_script_value(), 7);
    EXPECT_STREQ(get_script_filename(1, 1), "data\\lcd\\reach.png");
    script_state.script_line = 2;
    // Block 1 ends after two commands, so slot 2 holds code_end.
    EXPECT_EQ(get_script_command(), code_end);
    script_state.script_blocknum = 0;
    script_state.script_line = 0;
    EXPECT_EQ(get_script_command(), code_wait);
    EXPECT_EQ(get_script_value(), 100);
    EXPECT_EQ(script_state.script_type_num, 5);
}

using ScriptLoadDeathTest = ScriptLoad;

TEST_F(ScriptLoadDeathTest, ScriptTypeOutsideZeroToSixEndsWithItsErrorCode) {
    // The threadsafe style runs each death statement in a newly started child process rather than
    // a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* label;
        void (*call)();
        int code;
    };
    // Each setter and getter exits with its own code, the loader and set_script_kakuritsu sharing
    // 74.
    const Case cases[] = {
        {"script_load", [] { script_load(); }, 74},
        {"set_script_kakuritsu", [] { set_script_kakuritsu(0, 1); }, 74},
        {"set_script_command", [] { set_script_command(0, 0, 1); }, 75},
        {"set_script_value", [] { set_script_value(0, 0, 1); }, 76},
        {"set_script_filename", [] { set_script_filename(0, 0, "x"); }, 77},
        {"get_script_command", [] { get_script_command(); }, 80},
        {"get_script_value", [] { get_script_value(); }, 81},
        {"get_script_filename", [] { get_script_filename(0, 0); }, 82},
    };
    for (const int32_t type : {7, -1}) {
        for (const Case& c : cases) {
            script_state.script_type_num = type;
            EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(c.code), "") << c.label << " type " << type;
        }
    }
}

TEST_F(ScriptLoadDeathTest, ClosedWindowEndsTheLoadWith90) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    write_file(script_test::script_file[0], "BEGIN 100\nEND\n");
    // A close event queued before the load ends the process with code 90, although the file itself
    // is valid.
    EXPECT_EXIT(
        {
            headless::push_event({0, headless::Event::close, 0, 0});
            load_existing(0);
        },
        ::testing::ExitedWithCode(90), "");
}

}  // namespace
