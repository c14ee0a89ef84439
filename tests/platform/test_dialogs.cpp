// The in-window open and save dialogs, driven by scripted keys and mouse on the headless host: the
// filtered list, typing, the default extension, the replace question, cancelling, bounds, and the
// game's frame put back afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/kit.h"
#include "platform/win32.h"
#include "tests/support/headless_kit.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;
using headless::Event;

namespace {

// Input by flip, from the flip the dialog starts at: each key pressed in one frame, released in the next.
struct Script {
    // Two flips first, so that the releases scripted for the last dialog have landed.
    int t = (kit_flip_screen(), kit_flip_screen(), headless::flip_count());
    void at(Event::Type type, int a, int b = 0) { headless::push_event({t, type, a, b}); }
    void tap(int code, bool shift = false) {
        if (shift) at(Event::key_down, kit_key::lshift);
        at(Event::key_down, code);
        ++t;
        at(Event::key_up, code);
        if (shift) at(Event::key_up, kit_key::lshift);
        ++t;
    }
    void type(const std::string& text) {
        static const char* row1 = "qwertyuiop";
        static const char* row2 = "asdfghjkl";
        static const char* row3 = "zxcvbnm";
        for (char c : text) {
            const bool up = c >= 'A' && c <= 'Z';
            const char l = up ? static_cast<char>(c - 'A' + 'a') : c;
            int code = 0;
            bool shift = up;
            if (const char* p = std::strchr(row1, l); p && l) code = kit_key::q + static_cast<int>(p - row1);
            else if (const char* q = std::strchr(row2, l); q && l) code = kit_key::a + static_cast<int>(q - row2);
            else if (const char* r = std::strchr(row3, l); r && l) code = kit_key::z + static_cast<int>(r - row3);
            else if (l >= '1' && l <= '9') code = kit_key::key1 + (l - '1');
            else if (l == '0') code = kit_key::key0;
            else if (l == '.') code = kit_key::period;
            else if (l == '-') code = kit_key::minus;
            else if (l == '_') {
                code = kit_key::minus;
                shift = true;
            }
            ASSERT_NE(code, 0) << "no key for " << c;
            tap(code, shift);
        }
    }
    void click(int x, int y) {
        at(Event::mouse, x, y);
        ++t;
        at(Event::button_down, 1);
        ++t;
        at(Event::button_up, 1);
        ++t;
    }
};

constexpr char bdl_filter[] = "bdlファイル (*.bdl)\0*.bdl\0";
constexpr char two_filters[] = "bdlファイル (*.bdl)\0*.bdl\0text (*.bdl;*.TXT)\0*.bdl;*.TXT\0";

class DialogTest : public support::BareKit {
protected:
    void SetUp() override {
        for (const char* f : {"data/b.bdl", "data/A.BDL", "data/c.txt", "user_stage/old.bdl"}) {
            fs::create_directories((root_ / f).parent_path());
            std::ofstream(root_ / f) << "ZENTORA-MAX Ver 1.1 ";
        }
        fs::create_directories(root_ / "data/sub.bdl");  // a folder is never listed
        support::BareKit::SetUp();
    }
    // The record as the game fills it for the stage files.
    OPENFILENAMEA record(const char* dir, bool save, const char* filter = bdl_filter) {
        OPENFILENAMEA o{};
        o.lStructSize = sizeof o;
        o.lpstrFilter = filter;
        file_[0] = 0;
        o.lpstrFile = file_;
        o.nMaxFile = 264;
        o.lpstrInitialDir = dir;
        o.lpstrTitle =
            save ? "保存するステージファイルを選択してください" : "読み込むステージファイルを選択してください";
        o.Flags = save ? (OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR) : (OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
        o.lpstrDefExt = "bdl";
        return o;
    }
    const support::ScratchDir scratch_{"dialog_test"};
    const fs::path root_ = scratch_.path();
    const support::InFolder in_root_{root_};
    char file_[264] = {};
};

// The headless host has nobody at the keyboard: a dialog that gets no input gives up, cancelled, after a
// minute of frames rather than waiting for ever.
TEST_F(DialogTest, WithNobodyAtTheKeyboardTheDialogGivesUpAfterAMinute) {
    OPENFILENAMEA o = record("data", false);
    Script s;
    const uint32_t start = timeGetTime();
    EXPECT_EQ(GetOpenFileNameA(&o), 0);
    const uint32_t waited = timeGetTime() - start;
    EXPECT_GE(waited, 59000u);
    EXPECT_LE(waited, 61000u);
    EXPECT_STREQ(file_, "");
}

struct ListCase {
    const char* filter;
    int downs;
    const char* expected;
};

TEST_F(DialogTest, ArrowsChooseAmongTheMatchingFilesInNameOrder) {
    const ListCase cases[] = {
        {bdl_filter, 1, "data\\A.BDL"},
        {bdl_filter, 2, "data\\b.bdl"},
        {bdl_filter, 5, "data\\b.bdl"},   // the last file stays chosen; c.txt and the folder are not listed
        {two_filters, 5, "data\\b.bdl"},  // the first pair is the active one
    };
    for (const ListCase& c : cases) {
        OPENFILENAMEA o = record("data", false, c.filter);
        Script s;
        for (int i = 0; i < c.downs; ++i) s.tap(kit_key::down);
        s.tap(kit_key::enter);
        EXPECT_NE(GetOpenFileNameA(&o), 0) << c.expected;
        EXPECT_STREQ(file_, c.expected);
    }
    OPENFILENAMEA o = record("data", false, two_filters);
    o.nFilterIndex = 2;  // "*.bdl;*.TXT", matched without regard to case
    Script s;
    for (int i = 0; i < 3; ++i) s.tap(kit_key::down);
    s.tap(kit_key::up);
    s.tap(kit_key::down);
    s.tap(kit_key::enter);
    EXPECT_NE(GetOpenFileNameA(&o), 0);
    EXPECT_STREQ(file_, "data\\c.txt");
    EXPECT_EQ(o.nFileOffset, 5);
    EXPECT_EQ(o.nFileExtension, 7);
}

struct TypeCase {
    const char* typed;
    const char* expected;
};

TEST_F(DialogTest, TypedNamesGetTheDefaultExtensionWhenTheyHaveNone) {
    const std::string dir = root_.string() + "\\user_stage";
    const TypeCase cases[] = {
        {"stage_2", "\\user_stage\\stage_2.bdl"},
        {"Stage-9.dat", "\\user_stage\\Stage-9.dat"},
        {"NEW", "\\user_stage\\NEW.bdl"},
    };
    for (const TypeCase& c : cases) {
        OPENFILENAMEA o = record(dir.c_str(), true);
        Script s;
        s.type(c.typed);
        s.tap(kit_key::enter);
        EXPECT_NE(GetSaveFileNameA(&o), 0) << c.typed;
        EXPECT_EQ(std::string(file_), root_.string() + c.expected);
    }
    // The chosen path opens through fopen_s and lands in the folder the dialog showed.
    FILE* f = nullptr;
    ASSERT_EQ(fopen_s(&f, file_, "w"), 0);
    fclose(f);
    EXPECT_TRUE(fs::exists(root_ / "user_stage/NEW.bdl"));
    EXPECT_EQ(fs::current_path(), root_);  // the current folder never changes
}

TEST_F(DialogTest, BackspaceRemovesTheLastCharacterAndAChoiceFillsTheField) {
    OPENFILENAMEA o = record("user_stage", true);
    Script s;
    s.type("abx");
    s.tap(kit_key::back);
    s.type("c");
    s.tap(kit_key::enter);
    EXPECT_NE(GetSaveFileNameA(&o), 0);
    EXPECT_STREQ(file_, "user_stage\\abc.bdl");

    // A chosen file's name is in the field and can be edited.
    o = record("data", false);
    Script t;
    t.tap(kit_key::down);
    t.tap(kit_key::down);  // b.bdl
    t.tap(kit_key::back);
    t.tap(kit_key::back);
    t.tap(kit_key::back);
    t.tap(kit_key::back);  // "b"
    t.type("dl");
    t.tap(kit_key::enter);  // "bdl" -> "bdl.bdl", which does not exist: the open dialog stays
    t.tap(kit_key::escape);
    EXPECT_EQ(GetOpenFileNameA(&o), 0);
    EXPECT_STREQ(file_, "");
}

TEST_F(DialogTest, EscapeCancelsAndAnOpenNeedsAnExistingFile) {
    OPENFILENAMEA o = record("data", false);
    Script s;
    s.type("missing");
    s.tap(kit_key::enter);  // no data\missing.bdl: stays open
    s.tap(kit_key::escape);
    EXPECT_EQ(GetOpenFileNameA(&o), 0);
    EXPECT_STREQ(file_, "");

    o = record("DATA", false);
    Script t;
    t.type("a");  // a.bdl is A.BDL on disk
    t.tap(kit_key::enter);
    EXPECT_NE(GetOpenFileNameA(&o), 0);
    EXPECT_STREQ(file_, "DATA\\a.bdl");
}

TEST_F(DialogTest, SavingOverAFileAsksFirst) {
    struct Case {
        const char* what;
        std::vector<int> answers;  // keys after the first Enter
        bool accepted;
    } cases[] = {
        {"yes", {kit_key::y}, true},
        {"no, then cancel", {kit_key::n, kit_key::escape}, false},
        {"escape leaves the question, not the dialog", {kit_key::escape, kit_key::enter, kit_key::y}, true},
        {"enter does not answer", {kit_key::enter, kit_key::enter, kit_key::n, kit_key::escape}, false},
    };
    for (const Case& c : cases) {
        OPENFILENAMEA o = record("user_stage", true);
        Script s;
        s.type("old");
        s.tap(kit_key::enter);
        for (int k : c.answers) s.tap(k);
        EXPECT_EQ(GetSaveFileNameA(&o) != 0, c.accepted) << c.what;
        EXPECT_STREQ(file_, c.accepted ? "user_stage\\old.bdl" : "") << c.what;
    }
    // Without the flag the file is taken at once.
    OPENFILENAMEA o = record("user_stage", true);
    o.Flags = OFN_NOCHANGEDIR;
    Script s;
    s.type("old");
    s.tap(kit_key::enter);
    EXPECT_NE(GetSaveFileNameA(&o), 0);
    EXPECT_STREQ(file_, "user_stage\\old.bdl");
}

TEST_F(DialogTest, APathThatDoesNotFitTheBufferIsNotReturned) {
    const std::string expected = "user_stage\\abc.bdl";
    for (DWORD size : {static_cast<DWORD>(expected.size()), static_cast<DWORD>(expected.size() + 1)}) {
        OPENFILENAMEA o = record("user_stage", true);
        std::memset(file_, '#', sizeof file_);
        file_[0] = 0;
        o.nMaxFile = size;
        Script s;
        s.type("abc");
        s.tap(kit_key::enter);
        const bool fits = size > expected.size();
        EXPECT_EQ(GetSaveFileNameA(&o) != 0, fits) << size;
        EXPECT_STREQ(file_, fits ? expected.c_str() : "") << size;
        EXPECT_EQ(file_[expected.size() + 1], '#') << size;
    }
}

TEST_F(DialogTest, TheMouseChoosesARowAndPressesTheButtons) {
    OPENFILENAMEA o = record("data", false);
    Script s;
    s.click(400, 208 + 24 + 12);  // the second row
    s.click(690, 878);            // Open
    EXPECT_NE(GetOpenFileNameA(&o), 0);
    EXPECT_STREQ(file_, "data\\b.bdl");

    o = record("data", false);
    Script t;
    t.click(400, 208 + 12);  // a double click on the first row takes it
    t.click(400, 208 + 12);
    EXPECT_NE(GetOpenFileNameA(&o), 0);
    EXPECT_STREQ(file_, "data\\A.BDL");

    o = record("data", false);
    Script u;
    u.click(400, 208 + 12);
    u.click(840, 878);  // Cancel
    EXPECT_EQ(GetOpenFileNameA(&o), 0);
    EXPECT_STREQ(file_, "");
}

TEST_F(DialogTest, KeysHeldWhenItOpensDoNotAct) {
    Script s;
    s.at(Event::key_down, kit_key::enter);
    s.at(Event::key_down, kit_key::y);
    kit_process_messages();  // Enter and Y are down before the dialog, as the key that opened it would be
    OPENFILENAMEA o = record("user_stage", true);
    s.t = headless::flip_count() + 2;
    s.at(Event::key_up, kit_key::enter);
    s.at(Event::key_up, kit_key::y);
    s.t += 1;
    s.type("z");
    s.tap(kit_key::enter);
    EXPECT_NE(GetSaveFileNameA(&o), 0);
    EXPECT_STREQ(file_, "user_stage\\z.bdl");  // no 'y' typed, no early Enter with an empty name
}

TEST_F(DialogTest, TheGamesFrameIsPutBackAndTheDialogIsShownMeanwhile) {
    OPENFILENAMEA o = record("data", false);
    Script s;
    kit_draw_box(0, 0, 1024, 1024, kit_get_color(200, 0, 0), 1);
    std::vector<uint32_t> during;
    headless::set_flip_hook([&](int) {
        if (during.empty()) during = headless::last_frame();
    });
    s.t += 2;  // a few frames of the dialog first
    s.tap(kit_key::escape);
    EXPECT_EQ(GetOpenFileNameA(&o), 0);
    headless::set_flip_hook(nullptr);
    ASSERT_EQ(during.size(), 1024u * 1024u);
    EXPECT_EQ(during[500 * 1024 + 50], 0xC80000u);   // outside the panel the game's frame shows
    EXPECT_NE(during[500 * 1024 + 500], 0xC80000u);  // the list covers the middle
    EXPECT_NE(during[100 * 1024 + 100], 0xC80000u);
    kit_flip_screen();
    const std::vector<uint32_t>& after = headless::last_frame();
    for (int y = 0; y < 1024; y += 37) {
        for (int x = 0; x < 1024; x += 41) {
            ASSERT_EQ(after[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)], 0xC80000u) << x << "," << y;
        }
    }
}

TEST_F(DialogTest, AClosedWindowEndsTheDialogWithNothingChosen) {
    OPENFILENAMEA o = record("data", false);
    Script s;
    s.tap(kit_key::down);
    s.at(Event::close, 0);
    s.tap(kit_key::enter);
    EXPECT_EQ(GetOpenFileNameA(&o), 0);
    EXPECT_STREQ(file_, "");
    EXPECT_EQ(GetSaveFileNameA(&o), 0);  // and a new one does not open
}

TEST_F(DialogTest, BadRecordsAreRefused) {
    EXPECT_EQ(GetOpenFileNameA(nullptr), 0);
    OPENFILENAMEA o = record("data", false);
    o.lpstrFile = nullptr;
    EXPECT_EQ(GetOpenFileNameA(&o), 0);
    o = record("data", false);
    o.nMaxFile = 0;
    EXPECT_EQ(GetSaveFileNameA(&o), 0);
}

TEST_F(DialogTest, WithNobodyAtTheKeyboardTheHeadlessDialogGivesUp) {
    OPENFILENAMEA o = record("no_such_folder", false);  // an empty list is fine too
    EXPECT_EQ(GetOpenFileNameA(&o), 0);
    EXPECT_STREQ(file_, "");
}

}  // namespace
