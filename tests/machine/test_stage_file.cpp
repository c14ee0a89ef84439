// The stage file: the reader's header test, records and limits, the writer's exact bytes, the dialogs'
// records, the messages and the fatal errors.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "common/messages.h"

namespace {

// Stands in for a file dialog: remembers what it was given and answers with a scripted path.
struct FakeDialog {
    // Incremented on every call, so a test can tell whether a dialog was opened and how often.
    int calls = 0;
    DWORD struct_size = 0;
    bool owner_set = false;
    std::string filter;  // every byte up to and including the list's final empty text
    // True only when lpstrFile points at file_buffers.file_name itself; equal contents would not
    // count.
    bool file_is_file_name = false;
    std::string file_at_entry;
    DWORD max_file = 0;
    std::string initial_dir;
    // True only when lpstrInitialDir points at the file_dir buffer.
    bool initial_dir_is_file_dir = false;
    std::string title;
    DWORD flags = 0;
    std::string def_ext;
    // Non-zero means a file was chosen; 0 acts as Cancel.
    BOOL answer = 1;
    std::string path;  // written into lpstrFile when answer is non-zero
};
// A plain function pointer cannot carry state, so the fake keeps its record in this one object,
// which SetUp resets for each test.
FakeDialog fake;

// Records each field of the dialog record, then answers like the real dialog: on success it writes
// the scripted path into the caller's buffer.
BOOL fake_dialog(OPENFILENAMEA* ofn) {
    ++fake.calls;
    fake.struct_size = ofn->lStructSize;
    fake.owner_set = ofn->hwndOwner != nullptr;
    fake.filter.clear();
    if (ofn->lpstrFilter) {
        const char* p = ofn->lpstrFilter;
        // The filter is a sequence of NUL-terminated texts ended by an empty one. Each text is
        // copied with its NUL, and the final push_back adds the closing empty text.
        while (*p) {
            size_t n = std::strlen(p);
            fake.filter.append(p, n + 1);
            p += n + 1;
        }
        fake.filter.push_back('\0');
    }
    fake.file_is_file_name = ofn->lpstrFile == file_buffers.file_name;
    // A null pointer is recorded as an empty string, so tests cannot tell null from empty.
    fake.file_at_entry = ofn->lpstrFile ? ofn->lpstrFile : "";
    fake.max_file = ofn->nMaxFile;
    fake.initial_dir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    fake.initial_dir_is_file_dir = ofn->lpstrInitialDir == file_buffers.file_dir;
    fake.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    fake.flags = ofn->Flags;
    fake.def_ext = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    // The path is copied only when it fits, including its terminator, within nMaxFile. An
    // over-long path leaves the buffer untouched while the answer still reports success.
    if (fake.answer && fake.path.size() < ofn->nMaxFile)
        std::memcpy(ofn->lpstrFile, fake.path.c_str(), fake.path.size() + 1);
    return fake.answer;
}

class StageFileTest : public BoardTest {
protected:
    // BoardTest::SetUp runs first. Both stage dialog hooks are then pointed at the fake, so no
    // real dialog opens.
    void SetUp() override {
        BoardTest::SetUp();
        fake = FakeDialog{};
        stage_open_dialog = fake_dialog;
        stage_save_dialog = fake_dialog;
    }

    // Loads a file placed in the test's data folder through the (fake) open dialog.
    int32_t load_bytes(const std::string& bytes) {
        write_file("data/t.bdl", bytes);
        // Given with backslashes, as a dialog would return it.
        fake.path = "data\\t.bdl";
        // With stage_dialog_f at 1, stage_load asks the dialog for a file; at 0 it loads the
        // default file without one.
        game_settings.stage_dialog_f = 1;
        return stage_load();
    }

    // Saves through the (fake) save dialog and returns the file's bytes.
    std::string save_bytes() {
        fake.path = "user_stage\\out.bdl";
        stage_save();
        return read_file("user_stage/out.bdl");
    }

    // The frame disp_message(text) presents, to compare the message a stage operation showed.
    static std::vector<uint32_t> message_frame(const char* text) {
        // Draws the message itself and returns that frame. Calling it replaces the last frame, so
        // callers must capture what was shown first.
        disp_message(text);
        return headless::last_frame();
    }

    // Ranges are half-open; 0xFFFFFF is pure white.
    static bool has_white_in(int x1, int x2, int y1, int y2) {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                if (frame_pixel(x, y) == 0xFFFFFFu) return true;
        return false;
    }

    // The last frame shows text (white in the message line) and is the very frame of that message.
    void expect_message_shown(const char* text) {
        // Taken before message_frame, which draws over it.
        std::vector<uint32_t> shown = headless::last_frame();
        // Rows 464..499 across the full width are where the message line is expected.
        EXPECT_TRUE(has_white_in(0, 1024, 464, 500)) << "no message text on the screen, wanted " << text;
        EXPECT_TRUE(shown == message_frame(text)) << "the screen is not the message " << text;
    }
};

// ---- the header ----------------------------------------------------------------------------------------

struct HeaderCase {
    const char* name;
    std::string bytes;
    int32_t result;
};

class StageHeaderTest : public StageFileTest, public ::testing::WithParamInterface<HeaderCase> {};

// Loads every header case over stale nails and balls. A rejected header must change neither table
// and must show the error for at least 2000 ms.
TEST_P(StageHeaderTest, AcceptsOnlyTheElevenLeadingCharacters) {
    const HeaderCase& c = GetParam();
    fill_stale_nails();
    fill_balls();
    const nail_table_t nails_before = nail_table;
    const ball_table_t balls_before = ball_table;
    const uint32_t clock_before = headless::clock_ms();

    EXPECT_EQ(load_bytes(c.bytes), c.result) << c.name;

    if (c.result == -2) {
        EXPECT_EQ(std::memcmp(&nail_table, &nails_before, sizeof nail_table), 0) << "nails changed";
        EXPECT_EQ(std::memcmp(&ball_table, &balls_before, sizeof ball_table), 0) << "balls changed";
        EXPECT_GE(headless::clock_ms() - clock_before, 2000u) << "message not held for 2000 ms";
        expect_message_shown("DATA ERROR !");
    } else {
        EXPECT_EQ(nail_table.nail_kind[0], 1);
        EXPECT_EQ(nail_table.nail_x[0], 10.0f);
        EXPECT_EQ(nail_table.nail_y[0], 20.0f);
        EXPECT_EQ(nail_table.nail_kind[1], 0);
        // An accepted file frees every ball as well as loading the nails.
        for (int i = 0; i < ball_slots; ++i) EXPECT_EQ(ball_table.ball_state[i], 0) << "ball " << i;
    }
}

// 11 + 18 = 29 characters; w30 below is 30, the first length rejected.
const std::string w29 = "ZENTORA-MAX" + std::string(18, 'x');
const std::string w30 = "ZENTORA-MAX" + std::string(19, 'x');

// The first word only needs to begin with the eleven characters, case-sensitively. Any whitespace,
// line breaks included, separates words. Words of 30 characters or more in any of the three header
// places reject the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageHeaderTest,
    ::testing::Values(
        HeaderCase{"exact caption", "ZENTORA-MAX Ver 1.1 10 20 1 ", 0},
        HeaderCase{"longer first word", "ZENTORA-MAXIMUM anything at-all 10 20 1", 0},
        HeaderCase{"line breaks between tokens", "ZENTORA-MAX\r\nVer\n1.1\n10\n20\n1\n", 0},
        HeaderCase{"first word of 29 characters", w29 + " a b 10 20 1", 0},
        HeaderCase{"ten of the eleven characters", "ZENTORA-MA Ver 1.1 10 20 1", -2},
        HeaderCase{"other letter case", "zentora-max Ver 1.1 10 20 1", -2},
        HeaderCase{"one character differs", "ZENTORA_MAX Ver 1.1 10 20 1", -2}, HeaderCase{"empty file", "", -2},
        HeaderCase{"first word of 30 characters", w30 + " a b 10 20 1", -2},
        HeaderCase{"second word of 30 characters", "ZENTORA-MAX " + std::string(30, 'v') + " c 10 20 1", -2},
        HeaderCase{"third word of 2000 characters", "ZENTORA-MAX a " + std::string(2000, 'w') + " 10 20 1", -2}),
    [](const ::testing::TestParamInfo<HeaderCase>& i) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_'.
        std::string n = i.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The header is always the first three words, whatever they contain.
TEST_F(StageFileTest, FewerThanThreeHeaderWordsTakeTheFirstNumbers) {
    fill_stale_nails();
    // "100" and "200" become the second and third header words; the records start at "1".
    EXPECT_EQ(load_bytes("ZENTORA-MAX 100 200 1 300 400 1 50"), 0);
    EXPECT_EQ(nail_table.nail_x[0], 1.0f);
    EXPECT_EQ(nail_table.nail_y[0], 300.0f);
    EXPECT_EQ(nail_table.nail_kind[0], 400);
    EXPECT_EQ(nail_table.nail_kind[1], 0) << "the record cut off after 1 50 is dropped";
}

// Both a full header and the bare first word give an empty table.
TEST_F(StageFileTest, HeaderAloneEmptiesTheTableAndFreesTheBalls) {
    fill_stale_nails();
    fill_balls();
    for (const char* bytes : {"ZENTORA-MAX Ver 1.1 ", "ZENTORA-MAX"}) {
        EXPECT_EQ(load_bytes(bytes), 0) << bytes;
        for (int i = 0; i < nail_slots; ++i) ASSERT_EQ(nail_table.nail_kind[i], 0) << bytes << " slot " << i;
        // fill_stale_nails leaves slot i at x 1000 + i. Loading clears the kinds but keeps these
        // positions.
        EXPECT_EQ(nail_table.nail_x[5], 1005.0f) << "positions of free slots stay";
        for (int i = 0; i < ball_slots; ++i) ASSERT_EQ(ball_table.ball_state[i], 0) << bytes;
    }
}

// ---- records -----------------------------------------------------------------------------------------------

TEST_F(StageFileTest, ThreeHundredRecordsFillTheTwoHundredFiftySlots) {
    // 300 records against nail_slots slots. Only the first nail_slots are loaded, the rest are
    // ignored, and the load still returns 0.
    std::string bytes = "ZENTORA-MAX Ver 1.1 ";
    for (int r = 0; r < 300; ++r) bytes += std::to_string(r) + " " + std::to_string(r + 1000) + " 1 ";
    EXPECT_EQ(load_bytes(bytes), 0);
    for (int i = 0; i < nail_slots; ++i) {
        ASSERT_EQ(nail_table.nail_kind[i], 1) << i;
        ASSERT_EQ(nail_table.nail_x[i], static_cast<float>(i)) << i;
        ASSERT_EQ(nail_table.nail_y[i], static_cast<float>(i + 1000)) << i;
    }
}

// Coordinates accept a sign, a leading dot and an exponent in either case. The kind takes a sign
// too (-2).
TEST_F(StageFileTest, NumbersTakeSignsFractionsAndExponents) {
    EXPECT_EQ(load_bytes("ZENTORA-MAX Ver 1.1 -3.5 +2.25e2 7 1.5E1 .5 -2"), 0);
    EXPECT_EQ(nail_table.nail_x[0], -3.5f);
    EXPECT_EQ(nail_table.nail_y[0], 225.0f);
    EXPECT_EQ(nail_table.nail_kind[0], 7);
    EXPECT_EQ(nail_table.nail_x[1], 15.0f);
    EXPECT_EQ(nail_table.nail_y[1], 0.5f);
    // Every record is three words: x, y, kind.
    EXPECT_EQ(nail_table.nail_kind[1], -2);
}

struct MalformedCase {
    const char* name;
    // Appended after the valid first record, so slot 0 is always filled and slot 1 is where the
    // bad record would have gone.
    std::string records;  // after the header; the first record is always "10 20 1"
};

class StageMalformedTest : public StageFileTest, public ::testing::WithParamInterface<MalformedCase> {};

// Reading stops at the bad record: the good ones before it stay, the bad one leaves no trace (its
// slot keeps its stale position and is free), nothing after it is read.
TEST_P(StageMalformedTest, StopsAtTheBadRecordAndDropsItWhole) {
    const MalformedCase& c = GetParam();
    fill_stale_nails();
    fill_balls();
    EXPECT_EQ(load_bytes("ZENTORA-MAX Ver 1.1 10 20 1 " + c.records), 0) << c.name;
    EXPECT_EQ(nail_table.nail_kind[0], 1);
    EXPECT_EQ(nail_table.nail_x[0], 10.0f);
    for (int i = 1; i < nail_slots; ++i) {
        ASSERT_EQ(nail_table.nail_kind[i], 0) << c.name << " slot " << i;
        // Stale positions from fill_stale_nails are 1000 + i and 2000 + i; seeing them shows the
        // bad record wrote nothing.
        ASSERT_EQ(nail_table.nail_x[i], 1000.0f + static_cast<float>(i)) << c.name << " slot " << i;
        ASSERT_EQ(nail_table.nail_y[i], 2000.0f + static_cast<float>(i)) << c.name << " slot " << i;
    }
    for (int i = 0; i < ball_slots; ++i) EXPECT_EQ(ball_table.ball_state[i], 0);
}

// NaN, infinity and 1e39 (beyond float's largest finite value) count as bad numbers, as does a
// sign with no digits. The binary case gives its length, 10, so the NUL byte and the bytes after
// it reach the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageMalformedTest,
    ::testing::Values(MalformedCase{"word_for_x", "abc 30 2 40 50 3"}, MalformedCase{"word_for_y", "30 abc 2 40 50 3"},
                      MalformedCase{"word_for_kind", "30 40 abc 40 50 3"},
                      MalformedCase{"sign_alone_for_kind", "30 40 - 40 50 3"},
                      MalformedCase{"sign_alone_for_x", "+ 40 2 40 50 3"}, MalformedCase{"ends_after_x", "30"},
                      MalformedCase{"ends_after_y", "30 40"}, MalformedCase{"ends_after_y_with_blank", "30 40 \n"},
                      MalformedCase{"not_a_number", "nan 40 2 40 50 3"}, MalformedCase{"infinity", "30 inf 2 40 50 3"},
                      MalformedCase{"beyond_single_precision", "1e39 40 2 40 50 3"},
                      MalformedCase{"long_garbage_word", std::string(5000, 'z') + " 40 50 3"},
                      MalformedCase{"binary_bytes", std::string("\x01\xff\x80\x00 7 8 9", 10)}),
    [](const ::testing::TestParamInfo<MalformedCase>& i) { return std::string(i.param.name); });

// Kinds outside those the tests place elsewhere are kept as read and written back unchanged.
TEST_F(StageFileTest, KindNineIsKeptAndWrittenBack) {
    EXPECT_EQ(load_bytes("ZENTORA-MAX Ver 1.1 10 20 9 30 40 1"), 0);
    EXPECT_EQ(nail_table.nail_kind[0], 9);
    // The writer separates every token with one blank and ends with a blank, even after the last
    // record.
    EXPECT_EQ(save_bytes(), "ZENTORA-MAX Ver 1.1 10 20 9 30 40 1 ");
}

// ---- the writer ----------------------------------------------------------------------------------------

TEST_F(StageFileTest, EmptyTableWritesTheCaptionAndOneBlank) {
    // A slot whose kind is 0 is skipped whatever its position.
    nail_table.nail_x[3] = 55.0f;  // a free slot's stale position is not written
    EXPECT_EQ(save_bytes(), "ZENTORA-MAX Ver 1.1 ");
    expect_message_shown("DATA SAVE OK");
}

// Slots with a non-zero kind are written in slot order, up to the last slot 249. Positions are
// truncated toward zero: 100.9 to 100, -3.7 to -3, -0.5 to 0 (printed without a sign), 1023.99 to
// 1023.
TEST_F(StageFileTest, WritesUsedSlotsInOrderTruncatedTowardZero) {
    nail_table.nail_kind[2] = 1;
    nail_table.nail_x[2] = 100.9f;
    nail_table.nail_y[2] = -3.7f;
    nail_table.nail_kind[7] = 3;
    nail_table.nail_x[7] = -0.5f;
    nail_table.nail_y[7] = 1023.99f;
    nail_table.nail_kind[249] = 6;
    nail_table.nail_x[249] = 5.0f;
    nail_table.nail_y[249] = 6.0f;
    EXPECT_EQ(save_bytes(), "ZENTORA-MAX Ver 1.1 100 -3 1 0 1023 3 5 6 6 ");
}

// A 500-byte file is replaced entirely, with no old bytes left after the new content.
TEST_F(StageFileTest, OverwritesAnExistingFile) {
    write_file("user_stage/out.bdl", std::string(500, 'q'));
    nail_table.nail_kind[0] = 1;
    nail_table.nail_x[0] = 1.0f;
    nail_table.nail_y[0] = 2.0f;
    EXPECT_EQ(save_bytes(), "ZENTORA-MAX Ver 1.1 1 2 1 ");
}

// 3e9 and -3e9 become the int32 limits, and NaN becomes 0.
TEST_F(StageFileTest, PositionsBeyondTheIntegerRangeAreClamped) {
    nail_table.nail_kind[0] = 1;
    nail_table.nail_x[0] = 3e9f;
    nail_table.nail_y[0] = -3e9f;
    nail_table.nail_kind[1] = 1;
    nail_table.nail_x[1] = std::nanf("");
    nail_table.nail_y[1] = 4.0f;
    EXPECT_EQ(save_bytes(), "ZENTORA-MAX Ver 1.1 2147483647 -2147483648 1 0 4 1 ");
}

// Five nails in scattered slots are saved and loaded back. They land in slots 0..4 in their
// original order with truncated positions; all other slots are free and all balls are freed. Slot
// 11's -0.9 comes back as -0.0, which compares equal to 0.
TEST_F(StageFileTest, RoundTripPacksHolesAndTruncates) {
    struct Nail {
        int slot;
        float x, y;
        int32_t kind;
    };
    const Nail nails[] = {{3, 100.9f, -3.7f, 1},
                          {10, 512.0f, 300.25f, 2},
                          {11, -0.9f, 7.0f, 5},
                          {120, 64.5f, 900.0f, 9},
                          {249, 1.0f, 2.0f, 3}};
    for (const Nail& n : nails) {
        nail_table.nail_kind[n.slot] = n.kind;
        nail_table.nail_x[n.slot] = n.x;
        nail_table.nail_y[n.slot] = n.y;
    }
    save_bytes();
    fill_balls();
    nail_table = {};
    fill_stale_nails();
    fake.path = "user_stage\\out.bdl";
    // Loads through the dialog the same file the save wrote.
    game_settings.stage_dialog_f = 1;
    ASSERT_EQ(stage_load(), 0);

    int slot = 0;
    for (const Nail& n : nails) {
        EXPECT_EQ(nail_table.nail_kind[slot], n.kind) << "slot " << slot;
        EXPECT_EQ(nail_table.nail_x[slot], std::trunc(n.x)) << "slot " << slot;
        EXPECT_EQ(nail_table.nail_y[slot], std::trunc(n.y)) << "slot " << slot;
        ++slot;
    }
    EXPECT_EQ(nail_table.nail_x[0], 100.0f);
    EXPECT_EQ(nail_table.nail_y[0], -3.0f);
    for (int i = slot; i < nail_slots; ++i) ASSERT_EQ(nail_table.nail_kind[i], 0) << i;
    for (int i = 0; i < ball_slots; ++i) EXPECT_EQ(ball_table.ball_state[i], 0);
}

// ---- the dialogs -------------------------------------------------------------------------------------------

struct DialogCase {
    const char* name;
    bool save;
    const char* folder;
    const char* title;
    DWORD flags;
};

// Opens whichever dialog the case names, through the same calls a user's load or save makes.
class StageDialogTest : public StageFileTest, public ::testing::WithParamInterface<DialogCase> {
protected:
    void run(const DialogCase& c) {
        if (c.save) {
            stage_save();
        } else {
            game_settings.stage_dialog_f = 1;
            stage_load();
        }
    }
};

TEST_P(StageDialogTest, PassesTheRecord) {
    const DialogCase& c = GetParam();
    // Stale text is put in file_name; the dialog must still see an empty buffer.
    std::strcpy(file_buffers.file_name, "left over from before");
    write_file("data/x.bdl", "ZENTORA-MAX Ver 1.1 ");
    fake.path = c.save ? "user_stage\\x.bdl" : "data\\x.bdl";
    run(c);

    ASSERT_EQ(fake.calls, 1);
    EXPECT_EQ(fake.struct_size, sizeof(OPENFILENAMEA));
    EXPECT_FALSE(fake.owner_set);
    // The literal holds its own NULs; sizeof - 1 drops only the trailing terminator the compiler
    // adds, matching the bytes fake_dialog collected.
    EXPECT_EQ(fake.filter, std::string("bdlファイル (*.bdl)\0*.bdl\0\0", sizeof("bdlファイル (*.bdl)\0*.bdl\0\0") - 1));
    EXPECT_TRUE(fake.file_is_file_name);
    EXPECT_EQ(fake.file_at_entry, "");
    EXPECT_EQ(fake.max_file, 264u);
    EXPECT_TRUE(fake.initial_dir_is_file_dir);
    // The start folder is current_dir with the case's sub-folder appended, passed in the file_dir
    // buffer.
    EXPECT_EQ(fake.initial_dir, std::string(file_buffers.current_dir) + c.folder);
    EXPECT_EQ(fake.title, c.title);
    EXPECT_EQ(fake.flags, c.flags);
    EXPECT_EQ(fake.def_ext, "bdl");
}

// Cancelling either dialog must leave the tables and the existing file untouched. It shows
// "Canceled" for at least 2000 ms, and load returns -1.
TEST_P(StageDialogTest, CancelShowsCanceledAndChangesNothing) {
    const DialogCase& c = GetParam();
    write_file("user_stage/x.bdl", "kept");
    fill_stale_nails();
    fill_balls();
    const nail_table_t nails_before = nail_table;
    const ball_table_t balls_before = ball_table;
    fake.answer = 0;
    const uint32_t clock_before = headless::clock_ms();

    if (c.save) {
        stage_save();
    } else {
        game_settings.stage_dialog_f = 1;
        EXPECT_EQ(stage_load(), -1);
    }
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(std::memcmp(&nail_table, &nails_before, sizeof nail_table), 0);
    EXPECT_EQ(std::memcmp(&ball_table, &balls_before, sizeof ball_table), 0);
    EXPECT_EQ(read_file("user_stage/x.bdl"), "kept");
    EXPECT_GE(headless::clock_ms() - clock_before, 2000u);
    expect_message_shown("Canceled");
}

// Each case fixes the folder, title and flags of one dialog; the other fields are checked the same
// for both.
INSTANTIATE_TEST_SUITE_P(
    Both, StageDialogTest,
    ::testing::Values(DialogCase{"load", false, "\\data", "読み込むステージファイルを選択してください", 0x1008},
                      DialogCase{"save", true, "\\user_stage", "保存するステージファイルを選択してください", 0x000A}),
    [](const ::testing::TestParamInfo<DialogCase>& i) { return std::string(i.param.name); });

// The default file is data\daidata_01.bdl, and its name is left in file_name.
TEST_F(StageFileTest, DefaultFileNeedsNoDialog) {
    write_file("data/daidata_01.bdl", "ZENTORA-MAX Ver 1.1 10 20 1 ");
    game_settings.stage_dialog_f = 0;
    EXPECT_EQ(stage_load(), 0);
    EXPECT_EQ(fake.calls, 0);
    EXPECT_STREQ(file_buffers.file_name, "data\\daidata_01.bdl");
    EXPECT_EQ(nail_table.nail_kind[0], 1);
}

// current_dir is filled to 255 characters, so the start folder with its sub-folder added does not
// fit. Both dialogs then open with no initial directory.
TEST_F(StageFileTest, StartFolderTooLongOpensTheDialogWithoutOne) {
    std::memset(file_buffers.current_dir, 'a', 255);
    file_buffers.current_dir[255] = '\0';
    fake.answer = 0;
    stage_save();
    ASSERT_EQ(fake.calls, 1);
    EXPECT_EQ(fake.initial_dir, "");
    game_settings.stage_dialog_f = 1;
    EXPECT_EQ(stage_load(), -1);
    EXPECT_EQ(fake.initial_dir, "");
}

// ---- the kit's own dialogs, driven by keys ---------------------------------------------------------------

// Types "stg" and Enter into whichever dialog opens next.
void type_stg_and_enter() {
    // Events are queued by flip number: the first key arrives two flips ahead, and each key spends
    // one flip down and one up, so the dialog opened by the next stage call receives them in
    // order.
    int flip = headless::flip_count() + 2;
    for (int code : {kit_key::s, kit_key::t, kit_key::g, kit_key::enter}) {
        headless::push_event({flip, headless::Event::key_down, code, 0});
        headless::push_event({flip + 1, headless::Event::key_up, code, 0});
        flip += 2;
    }
}

// A BoardTest, not a StageFileTest, so the dialog hooks keep the kit's own dialogs. The typed name
// gets ".bdl" added, and the save goes to user_stage.
TEST_F(BoardTest, KitDialogsSaveAndLoadByTypedName) {
    nail_table.nail_kind[4] = 1;
    nail_table.nail_x[4] = 40.5f;
    nail_table.nail_y[4] = 50.0f;
    type_stg_and_enter();
    stage_save();
    EXPECT_EQ(read_file("user_stage/stg.bdl"), "ZENTORA-MAX Ver 1.1 40 50 1 ");

    // Loading looks in data, so the saved file is copied there first.
    std::filesystem::copy_file(dir_.path() / "user_stage/stg.bdl", dir_.path() / "data/stg.bdl");
    nail_table = {};
    type_stg_and_enter();
    game_settings.stage_dialog_f = 1;
    EXPECT_EQ(stage_load(), 0);
    EXPECT_EQ(nail_table.nail_kind[0], 1);
    EXPECT_EQ(nail_table.nail_x[0], 40.0f);
}

// Esc in the kit's open dialog cancels: stage_load returns -1 and the nails stay as they were.
TEST_F(BoardTest, KitDialogEscapeCancels) {
    fill_stale_nails();
    const nail_table_t before = nail_table;
    int flip = headless::flip_count() + 2;
    headless::push_event({flip, headless::Event::key_down, kit_key::escape, 0});
    headless::push_event({flip + 1, headless::Event::key_up, kit_key::escape, 0});
    game_settings.stage_dialog_f = 1;
    EXPECT_EQ(stage_load(), -1);
    // Reaching the Esc event's flip shows the dialog stayed open until the key arrived.
    EXPECT_GE(headless::flip_count(), flip) << "the dialog closed before Esc";
    EXPECT_EQ(std::memcmp(&nail_table, &before, sizeof nail_table), 0);
}

// ---- fatal errors ----------------------------------------------------------------------------------------

BOOL dialog_must_not_open(OPENFILENAMEA*) { std::_Exit(55); }

using StageFileDeathTest = StageFileTest;

TEST_F(StageFileDeathTest, MissingDefaultFileEndsWith71) {
    // The threadsafe style runs the death test in a fresh process, which lets it use the kit state
    // SetUp prepared.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    game_settings.stage_dialog_f = 0;
    // Space is pressed after the next flip so that a wait for a key on the error screen ends; the
    // process must then exit with 71.
    EXPECT_EXIT(
        {
            press_after_next_flip(kit_key::space);
            stage_load();
        },
        ::testing::ExitedWithCode(71), "");
}

// The dialog returns a path whose file does not exist; this ends the same way as a missing default
// file.
TEST_F(StageFileDeathTest, ChosenFileVanishedEndsWith71) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fake.path = "data\\gone.bdl";
    game_settings.stage_dialog_f = 1;
    EXPECT_EXIT(
        {
            press_after_next_flip(kit_key::space);
            stage_load();
        },
        ::testing::ExitedWithCode(71), "");
}

// A path into folders that do not exist cannot be written, and the process exits with 70.
TEST_F(StageFileDeathTest, UnwritableFileEndsWith70) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fake.path = "no_such_folder\\deeper\\out.bdl";
    EXPECT_EXIT(
        {
            press_after_next_flip(kit_key::space);
            stage_save();
        },
        ::testing::ExitedWithCode(70), "");
}

// A close event is queued for the next flip, and kit_flip_screen takes it before the load.
// stage_load must then exit with 90 without opening a dialog, since the replacement hook would
// exit with 55 instead.
TEST_F(StageFileDeathTest, WindowClosedBeforeTheOpenDialogEndsWith90) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    stage_open_dialog = dialog_must_not_open;
    game_settings.stage_dialog_f = 1;
    EXPECT_EXIT(
        {
            headless::push_event({headless::flip_count() + 1, headless::Event::close, 0, 0});
            kit_flip_screen();
            stage_load();
        },
        ::testing::ExitedWithCode(90), "");
}

}  // namespace
