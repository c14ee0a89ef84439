// Windows-style names resolved against the disk: separators, letter case, CP932 names, missing parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/paths.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder made the current folder for the test, as the program's folder is in play.
class PathsTest : public ::testing::Test {
protected:
    void touch(const std::string& rel) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << "x";
    }
    const support::ScratchDir scratch_{"paths_test"};
    const fs::path root_ = scratch_.path();
    const support::InFolder in_root_{root_};
};

struct ResolveCase {
    const char* given;
    const char* expected;
};

TEST_F(PathsTest, ResolvesSeparatorsAndLetterCase) {
    touch("DATA/PIC_BASE/back004.png");
    touch("data2/sound/h0001.wav");
    fs::create_directories(root_ / "user_stage");
    const ResolveCase cases[] = {
        {"DATA\\PIC_BASE\\back004.png", "DATA/PIC_BASE/back004.png"},
        {"data\\pic_base\\BACK004.PNG", "DATA/PIC_BASE/back004.png"},
        {"Data/Pic_Base\\Back004.Png", "DATA/PIC_BASE/back004.png"},
        {"DATA2\\SOUND\\H0001.WAV", "data2/sound/h0001.wav"},
        {"DATA\\\\PIC_BASE\\back004.png", "DATA/PIC_BASE/back004.png"},  // doubled separator
        {"USER_STAGE\\", "user_stage/"},
        {".\\data\\PIC_BASE", "./DATA/PIC_BASE"},
        // Missing parts are kept as given after the existing ones are matched: a file to be created.
        {"data\\PIC_BASE\\New.BDL", "DATA/PIC_BASE/New.BDL"},
        {"data\\NoSuch\\Deeper\\f.txt", "DATA/NoSuch/Deeper/f.txt"},
        {"nothing.txt", "nothing.txt"},
        {"", ""},
    };
    for (const ResolveCase& c : cases) {
        EXPECT_EQ(kit_paths::resolve(c.given), c.expected) << "given: " << c.given;
    }
}

TEST_F(PathsTest, ExactNameWinsOverOtherCasesAndTiesAreDeterministic) {
    touch("data/a.txt");
    touch("DATA/b.txt");
    touch("Data/c.txt");
    EXPECT_EQ(kit_paths::resolve("data\\a.txt"), "data/a.txt");
    EXPECT_EQ(kit_paths::resolve("DATA\\b.txt"), "DATA/b.txt");
    // No exact "dAtA": of the three, the smallest by byte order, whatever order the folder lists.
    EXPECT_EQ(kit_paths::resolve("dAtA\\b.txt"), "DATA/b.txt");
    // The exact folder is taken even when the file lives in a sibling of another case.
    EXPECT_EQ(kit_paths::resolve("data\\b.txt"), "data/b.txt");
}

TEST_F(PathsTest, AbsolutePathsAsTheStartFolderGivesThem) {
    touch("user_stage/Stage1.bdl");
    const std::string base = root_.string();
    EXPECT_EQ(kit_paths::resolve((base + "\\USER_STAGE\\stage1.BDL").c_str()), base + "/user_stage/Stage1.bdl");
    EXPECT_EQ(kit_paths::resolve((base + "\\data").c_str()), base + "/data");
    EXPECT_EQ(kit_paths::resolve("/"), "/");
}

TEST_F(PathsTest, Cp932NamesAreFoundUnderTheirUtf8Names) {
    // "表示" in CP932 is 95 5C 8E A6: its second byte is '\', which must not split the name.
    touch("DATA/表示/画像.png");
    EXPECT_EQ(kit_paths::resolve("data\\\x95\x5c\x8e\xa6\\\x89\xe6\x91\x9c.PNG"), "DATA/表示/画像.png");
    EXPECT_EQ(kit_paths::resolve("data\\表示\\画像.png"), "DATA/表示/画像.png");
}

struct Utf8Case {
    const char* given;
    const char* expected;
    const char* why;
};

TEST(PathsText, ToUtf8ConvertsOnlyWhatIsNotUtf8) {
    const Utf8Case cases[] = {
        {"DATA\\x.png", "DATA\\x.png", "ASCII"},
        {"bdlファイル (*.bdl)", "bdlファイル (*.bdl)", "already UTF-8"},
        {"bdl\x83\x74\x83\x40\x83\x43\x83\x8b", "bdlファイル", "CP932 double-byte"},
        {"\xb1\xb2\xb3", "ｱｲｳ", "CP932 half-width katakana"},
        {"\xc0\xaf", "ﾀｯ", "overlong UTF-8 is no UTF-8"},
        {"\xed\xa0\x80", "恝?", "a UTF-8 surrogate is no UTF-8 (ED A0 is a CP932 kanji, 80 is nothing)"},
        {"a\xff"
         "b",
         "a?b", "a byte no code page has"},
        {"ab\x83", "ab?", "a lead byte cut off at the end"},
        {"", "", "empty"},
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(kit_paths::to_utf8(c.given), c.expected) << c.why;
    EXPECT_EQ(kit_paths::to_utf8(nullptr), "");
}

}  // namespace
