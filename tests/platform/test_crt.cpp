// The bounded C-library functions: fopen_s (Windows names, text-mode reading), fscanf_s (sizes after
// string arguments, C's conversion rules), strcpy_s and strcat_s (no overrun, emptied on overflow).
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/crt.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own scratch folder. Files are written under root_ by path, and read back
// through fopen_s with relative Windows-style names such as "data\\scan.txt", which are expected
// to resolve against that same folder.
class CrtFileTest : public ::testing::Test {
protected:
    // SetUp runs after the members are initialised, so root_ already names the scratch folder.
    // Every fopen_s test below uses the "data" subfolder made here.
    void SetUp() override { fs::create_directories(root_ / "data"); }
    // Binary mode writes the bytes exactly as given. The carriage-return tests depend on "\r\n"
    // reaching the disk untranslated.
    void write(const std::string& rel, const std::string& bytes) {
        // The temporary stream is flushed and closed at the end of this statement, so the whole
        // file exists before any later fopen_s reads it.
        std::ofstream(root_ / rel, std::ios::binary) << bytes;
    }
    // Reading one byte at a time through fgetc shows exactly what the stream delivers after any
    // text-mode translation, including lone '\r' bytes.
    std::string read_all(FILE* f) {
        std::string s;
        int c;
        while ((c = fgetc(f)) != EOF) s += static_cast<char>(c);
        return s;
    }
    // Opens content as a text-mode file and runs the scan on it.
    void with_text(const std::string& content, const std::function<void(FILE*)>& scan) {
        write("data/scan.txt", content);
        FILE* f = nullptr;
        // The ASSERT returns only from with_text, so when the open fails the scan never runs and
        // no fclose is attempted on a null stream.
        ASSERT_EQ(fopen_s(&f, "data\\scan.txt", "r"), 0);
        scan(f);
        fclose(f);
    }
    // Declaration order matters: root_ is initialised from scratch_ and in_root_ from root_.
    // Moving these members would read an uninitialised path.
    const support::ScratchDir scratch_{"crt_test"};
    const fs::path root_ = scratch_.path();
    const support::InFolder in_root_{root_};
};

// ---- fopen_s ----

TEST_F(CrtFileTest, TextReadDropsTheCarriageReturnBeforeANewlineOnly) {
    // Only a CR that is directly followed by LF is dropped. So "a\r\n" becomes "a\n", "b\r\r\n"
    // keeps its first CR as "b\r\n", the lone CR in "c\rd" stays, and the final "\n\r" is kept
    // whole.
    const std::string raw = "a\r\nb\r\r\nc\rd\n\r";
    // The file is written as Text.TXT in "data" but opened as "DATA\\text.txt", so folder and file
    // names match regardless of case and separator.
    write("data/Text.TXT", raw);
    struct Case {
        const char* mode;
        std::string expected;
    } cases[] = {
        {"r", "a\nb\r\nc\rd\n\r"},
        {"rt", "a\nb\r\nc\rd\n\r"},
        {"rb", raw},
    };
    // "r" and "rt" both translate; "rb" must return the bytes unchanged.
    for (const Case& c : cases) {
        FILE* f = nullptr;
        ASSERT_EQ(fopen_s(&f, "DATA\\text.txt", c.mode), 0) << c.mode;
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(read_all(f), c.expected) << c.mode;
        fclose(f);
    }
}

TEST_F(CrtFileTest, FgetsReadsCrLfLinesAsLfLines) {
    std::string long_line(600, 'x');
    // Three short CRLF lines, then a 600-character line, to test the fgets limit against a line
    // longer than the buffer.
    write("data/lines.kvq", "BEGIN 100\r\n  WAIT 10\r\nEND\r\n" + long_line + "\r\n");
    FILE* f = nullptr;
    ASSERT_EQ(fopen_s(&f, "data\\lines.kvq", "r"), 0);
    char line[512];
    ASSERT_NE(fgets(line, 512, f), nullptr);
    EXPECT_STREQ(line, "BEGIN 100\n");
    ASSERT_NE(fgets(line, 512, f), nullptr);
    EXPECT_STREQ(line, "  WAIT 10\n");
    ASSERT_NE(fgets(line, 512, f), nullptr);
    EXPECT_STREQ(line, "END\n");
    ASSERT_NE(fgets(line, 512, f), nullptr);
    EXPECT_EQ(std::strlen(line), 511u);  // bounded by the limit, the rest on the next call
    ASSERT_NE(fgets(line, 512, f), nullptr);
    // The 600-character line was split: 600 − 511 = 89 characters remain, and the CR before the
    // final LF is dropped.
    EXPECT_EQ(std::string(line), std::string(89, 'x') + "\n");
    // Nothing is left, so fgets reports end of file with nullptr.
    EXPECT_EQ(fgets(line, 512, f), nullptr);
    fclose(f);
}

TEST_F(CrtFileTest, TextStreamRewindsAndTellsDeliveredBytes) {
    write("data/t.txt", "ab\r\ncd\r\n");
    FILE* f = nullptr;
    ASSERT_EQ(fopen_s(&f, "data\\t.txt", "r"), 0);
    char line[16];
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    // The disk offset after "ab\r\n" is 4, but ftell counts the 3 bytes delivered.
    EXPECT_EQ(ftell(f), 3);  // "ab\n"
    rewind(f);
    EXPECT_EQ(read_all(f), "ab\ncd\n");
    // Seek offsets also count delivered bytes. In "ab\ncd\n", offset 4 is the 'd'.
    ASSERT_EQ(fseek(f, 4, SEEK_SET), 0);
    EXPECT_EQ(read_all(f), "d\n");
    fclose(f);
}

TEST_F(CrtFileTest, FailuresGiveErrnoAndNoFile) {
    // A non-null sentinel proves that fopen_s writes nullptr on failure rather than leaving the
    // old value.
    FILE* f = reinterpret_cast<FILE*>(1);
    EXPECT_EQ(fopen_s(&f, "data\\missing.txt", "r"), ENOENT);
    EXPECT_EQ(f, nullptr);
    f = reinterpret_cast<FILE*>(1);
    // Writing does not create a missing folder; it fails with ENOENT.
    EXPECT_EQ(fopen_s(&f, "nofolder\\x.bdl", "w"), ENOENT);
    EXPECT_EQ(f, nullptr);
    f = reinterpret_cast<FILE*>(1);
    // An unknown mode is refused with EINVAL even though the path exists.
    EXPECT_EQ(fopen_s(&f, "data", "q"), EINVAL);
    EXPECT_EQ(f, nullptr);
    // A null out-pointer is refused before anything is opened.
    EXPECT_EQ(fopen_s(nullptr, "data\\x", "r"), EINVAL);
}

TEST_F(CrtFileTest, WritingCreatesTheFileInTheExistingFolderOfAnyCase) {
    FILE* f = nullptr;
    // "DATA" finds the existing "data" folder, and the new file keeps the case it was given, as
    // the read through root_ / "data/New.bdl" shows.
    ASSERT_EQ(fopen_s(&f, "DATA\\New.bdl", "w"), 0);
    fprintf(f, "%s ", "ZENTORA-MAX Ver 1.1");
    fclose(f);
    std::ifstream in(root_ / "data/New.bdl", std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "ZENTORA-MAX Ver 1.1 ");
    // "w" replaces what was there.
    ASSERT_EQ(fopen_s(&f, "data\\new.BDL", "w"), 0);
    fclose(f);
    // A size of 0 on New.bdl shows that "new.BDL" reopened the same file. A separate new file
    // would have left the 20 bytes in place.
    EXPECT_EQ(fs::file_size(root_ / "data/New.bdl"), 0u);
}

// ---- fscanf_s ----

struct RecordCase {
    const char* input;
    int count;
    float x, y;
    int kind;
};

TEST_F(CrtFileTest, ScansRecordsOfTwoFloatsAndAnInteger) {
    // A hex float 0x1p4 is 16. "4294967297" read as a float rounds to 2^32, and since input then
    // ends, the count is 1 rather than -1. Read by %d, 4294967297 mod 2^32 = 1, and 2147483648
    // wraps to INT_MIN. Input that is empty or only whitespace gives -1, because end of file comes
    // before any conversion.
    const RecordCase cases[] = {
        {"100 200 1", 3, 100.0f, 200.0f, 1},
        {"  -3.7e1\n+.5\t-12 ", 3, -37.0f, 0.5f, -12},
        {"1.25E-2 7. 0009", 3, 0.0125f, 7.0f, 9},
        {"0x1p4 inf 5", 3, 16.0f, INFINITY, 5},
        {"4294967297", 1, 4294967296.0f, -9, -9},  // a float may be as long as it likes
        {"1 2 4294967297", 3, 1.0f, 2.0f, 1},      // %d wraps modulo 2^32
        {"1 2 -2147483648", 3, 1.0f, 2.0f, INT_MIN},
        {"1 2 2147483648", 3, 1.0f, 2.0f, INT_MIN},
        {"1.5 2.5", 2, 1.5f, 2.5f, -9},  // ends inside the record: what was read
        {"1 x 3", 1, 1.0f, -9, -9},      // a token that is no number
        {"1e 2 3", 0, -9, -9, -9},       // an exponent with no digits is no number
        {"- 2 3", 0, -9, -9, -9},
        {"", -1, -9, -9, -9},
        {" \r\n\t ", -1, -9, -9, -9},
    };
    for (const RecordCase& c : cases) {
        with_text(c.input, [&](FILE* f) {
            // The -9 presets let the test see which outputs the scan left untouched.
            float x = -9, y = -9;
            int kind = -9;
            EXPECT_EQ(fscanf_s(f, "%f%f%d", &x, &y, &kind), c.count) << "input: " << c.input;
            EXPECT_EQ(x, c.x) << "input: " << c.input;
            EXPECT_EQ(y, c.y) << "input: " << c.input;
            EXPECT_EQ(kind, c.kind) << "input: " << c.input;
        });
    }
}

TEST_F(CrtFileTest, ScansAStageFileToItsEnd) {
    // The header is read word by word, then two records: (100, -3, 1) and (250.5, 300, 9). The
    // trailing space leaves only end of file, so the third scan returns -1.
    with_text("ZENTORA-MAX Ver 1.1 100 -3 1 250.5 300 9 ", [](FILE* f) {
        char w1[30], w2[30], w3[30];
        EXPECT_EQ(fscanf_s(f, "%s", w1, 30), 1);
        EXPECT_EQ(fscanf_s(f, "%s", w2, 30), 1);
        EXPECT_EQ(fscanf_s(f, "%s", w3, 30), 1);
        EXPECT_STREQ(w1, "ZENTORA-MAX");
        EXPECT_STREQ(w2, "Ver");
        EXPECT_STREQ(w3, "1.1");
        float x, y;
        int k;
        EXPECT_EQ(fscanf_s(f, "%f%f%d", &x, &y, &k), 3);
        EXPECT_EQ(k, 1);
        EXPECT_EQ(fscanf_s(f, "%f%f%d", &x, &y, &k), 3);
        EXPECT_EQ(x, 250.5f);
        EXPECT_EQ(k, 9);
        EXPECT_EQ(fscanf_s(f, "%f%f%d", &x, &y, &k), -1);
    });
}

TEST_F(CrtFileTest, AWordThatDoesNotFitIsAFailureAndIsConsumed) {
    // With size 30, at most 29 characters plus the terminator fit, so the 29-character word fits
    // and the 30-character word does not.
    const std::string fits(29, 'A'), too_long(30, 'B');
    with_text(fits + " " + too_long + " next", [&](FILE* f) {
        char buf[40];
        // The '#' fill shows which bytes each scan writes.
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(fscanf_s(f, "%s", buf, 30), 1);
        EXPECT_EQ(std::string(buf), fits);
        std::memset(buf, '#', sizeof buf);
        // The oversized word gives a count of 0 and empties buf[0]. Bytes from the size onward (30
        // to 39) stay '#'.
        EXPECT_EQ(fscanf_s(f, "%s", buf, 30), 0);
        EXPECT_STREQ(buf, "");
        for (int i = 30; i < 40; ++i) EXPECT_EQ(buf[i], '#') << "byte " << i << " beyond the size";
        EXPECT_EQ(fscanf_s(f, "%s", buf, 30), 1);  // the rest of the long word is gone
        EXPECT_STREQ(buf, "next");
    });
}

struct MixedCase {
    const char* format;
    const char* input;
    int count;
    int a;
    std::string s;
};

TEST_F(CrtFileTest, ScansMixedFormatsWithCsRules) {
    // In "%d,%s" on "3;x", the literal comma fails to match, so only the int counts. "%3d" takes
    // 123 and leaves "45" for %s. "%i" reads 0x as hex (31) and a leading 0 as octal (-010 is -8).
    // "%x" stops at the g. A scanset stops at the first character outside it. "x%d%s" returns 0 on
    // a mismatched literal but -1 on empty input.
    const MixedCase cases[] = {
        {"%d%s", "12abc", 2, 12, "abc"},
        {"%d,%s", "3,x", 2, 3, "x"},
        {"%d,%s", "3;x", 1, 3, ""},
        {"%*d %d %s", "5 6 w", 2, 6, "w"},
        {"%3d%s", "12345", 2, 123, "45"},
        {"%d %3s", "1 abcdef", 2, 1, "abc"},
        {"%i %s", "0x1F z", 2, 31, "z"},
        {"%i %s", "-010 z", 2, -8, "z"},
        {"%x%s", "ffg", 2, 255, "g"},
        {"%d %%%s", "7 %q", 2, 7, "q"},
        {"%d %[a-c]", "7 abcd", 2, 7, "abc"},
        {"%d %[^\n]", "7 two words\nrest", 2, 7, "two words"},
        {"%d%s", "", -1, -1, ""},
        {"%*d%s", "9", 0, -1, ""},  // a suppressed field counts as converted: no -1
        {"x%d%s", "y1", 0, -1, ""},
        {"x%d%s", "", -1, -1, ""},
    };
    for (const MixedCase& c : cases) {
        with_text(c.input, [&](FILE* f) {
            int a = -1;
            char s[16] = "";
            // A suppressed first field takes no argument.
            const bool int_arg = std::strcmp(c.format, "%*d%s") != 0;
            // The 16 after s is its size, matching char s[16], as fscanf_s needs after each string
            // argument.
            const int got = int_arg ? fscanf_s(f, c.format, &a, s, 16) : fscanf_s(f, c.format, s, 16);
            EXPECT_EQ(got, c.count) << c.format << " on \"" << c.input << "\"";
            EXPECT_EQ(a, c.a) << c.format << " on \"" << c.input << "\"";
            EXPECT_EQ(std::string(s), c.s) << c.format << " on \"" << c.input << "\"";
        });
    }
}

TEST_F(CrtFileTest, CharactersAndCountsTakeTheirArguments) {
    with_text("ab  cd", [](FILE* f) {
        char two[2];
        char one = 0;
        int n = -1;
        // "%2c" fills both bytes with no terminator, and 2 is its size. %n takes only &n, adds
        // nothing to the count, and stores 2, the characters consumed so far. " %c" skips the two
        // spaces and reads 'c' with size 1.
        EXPECT_EQ(fscanf_s(f, "%2c%n %c", two, 2, &n, &one, 1), 2);
        EXPECT_EQ(std::string(two, 2), "ab");
        EXPECT_EQ(n, 2);
        EXPECT_EQ(one, 'c');
        char small[1] = {'#'};
        // The requested width of 2 exceeds the size of 1, so nothing converts and the first byte
        // is cleared to 0.
        EXPECT_EQ(fscanf_s(f, "%2c", small, 1), 0);  // two characters do not fit one
        EXPECT_EQ(small[0], 0);
    });
}

// ---- strcpy_s, strcat_s ----

struct BoundCase {
    const char* what;
    bool cat;
    size_t size;
    const char* start;
    const char* src;
    bool ok;
    const char* result;
};

TEST(CrtBounds, CopyAndAppendNeverPassTheSize) {
    const BoundCase cases[] = {
        {"copy fits", false, 8, "", "1234567", true, "1234567"},
        {"copy one too long", false, 8, "old", "12345678", false, ""},
        {"copy empty", false, 1, "", "", true, ""},
        {"copy replaces", false, 8, "zzzzzzz", "ab", true, "ab"},
        {"append fits", true, 8, "abc", "defg", true, "abcdefg"},
        {"append one too long", true, 8, "abc", "defgh", false, ""},
        {"append to empty", true, 4, "", "xyz", true, "xyz"},
        {"append nothing to full", true, 4, "xyz", "", true, "xyz"},
        {"the start folder plus \\user_stage", true, 20, "/work/dist", "\\user_stage", false, ""},
        {"the start folder plus \\data", true, 20, "/work/dist", "\\data", true, "/work/dist\\data"},
    };
    for (const BoundCase& c : cases) {
        char buf[32];
        // The buffer is prefilled with '#' and then given start with its terminator, so any write
        // past the allowed area shows up as a changed byte.
        std::memset(buf, '#', sizeof buf);
        std::memcpy(buf, c.start, std::strlen(c.start) + 1);
        errno_t r = c.cat ? strcat_s(buf, c.size, c.src) : strcpy_s(buf, c.size, c.src);
        EXPECT_EQ(r == 0, c.ok) << c.what;
        EXPECT_STREQ(buf, c.result) << c.what;
        // Checking starts at whichever is later: the size, or the end of the start text. For "copy
        // replaces" that is max(8, 7 + 1) = 8.
        for (size_t i = std::max(c.size, std::strlen(c.start) + 1); i < sizeof buf; ++i) {
            EXPECT_EQ(buf[i], '#') << c.what << ": byte " << i << " beyond the size";
        }
    }
}

TEST(CrtBounds, BadArgumentsAreRefused) {
    char buf[8] = "abc";
    // A null destination is refused.
    EXPECT_NE(strcpy_s(nullptr, 8, "x"), 0);
    EXPECT_NE(strcpy_s(buf, 0, "x"), 0);
    // With size 0, not even the terminator may be written, so "abc" survives.
    EXPECT_STREQ(buf, "abc");  // size 0: nothing may be written
    EXPECT_NE(strcpy_s(buf, 8, nullptr), 0);
    // A null source with a valid destination fails and still empties the destination.
    EXPECT_STREQ(buf, "");
    std::memset(buf, 'z', sizeof buf);  // no terminator within the size
    EXPECT_NE(strcat_s(buf, 8, "x"), 0);
    // strcat_s finds no terminator within 8 bytes, fails, and clears the first byte.
    EXPECT_EQ(buf[0], 0);
    // static_cast<size_t>(-1) is SIZE_MAX, and such a size is refused.
    EXPECT_NE(strcat_s(buf, static_cast<size_t>(-1), "x"), 0);  // a negative size passed by mistake
}

}  // namespace
