// The script reader's tokenizer: blanks, numbers and words over one line piece.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lcd/script_parser.h"

namespace {

// Fills the whole buffer with 'Z' before copying the text and its terminator, so a reader that
// runs past the end of the text meets letters rather than zeros or blanks, and the case shows it.
// A failed size check returns only from this helper, leaving the previous line in place.
void set_line(const std::string& text) {
    ASSERT_LT(text.size(), sizeof kvq_parse.kvq_line);
    std::memset(kvq_parse.kvq_line, 'Z', sizeof kvq_parse.kvq_line);  // garbage behind the terminator
    std::memcpy(kvq_parse.kvq_line, text.c_str(), text.size() + 1);
}

// Builds the runs of spaces for the cases on either side of the fifty-blank limit.
std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// start is the position handed in, result the return value and end the position left behind by the
// call.
struct SkipCase {
    const char* label;
    std::string line;
    int32_t start;
    int32_t result;
    int32_t end;
};

// The table shows that the fifty-blank limit wins over the newline check. From position 1 with 50
// blanks, the position stops at 51 after fifty blanks and 0 comes back, although a newline sits
// there. With 49 blanks the newline at 50 is reached first and gives -1. End of text also gives 0.
TEST(ScriptTokenizer, SkipSpaceStopsAtArgumentNewlineCommentOrFiftyBlanks) {
    const SkipCase cases[] = {
        {"blanks then text", "WAIT   5\n", 4, 0, 7},
        {"tab is a blank", "WAIT\t\t5\n", 4, 0, 6},
        {"no blank", "WAIT5\n", 4, 0, 4},
        {"newline: missing", "WAIT   \n", 4, -1, 7},
        {"comment: missing", "WAIT  // x\n", 4, -1, 6},
        {"end of text is not missing", "WAIT  ", 4, 0, 6},
        {"49 blanks then newline", "W" + blanks(49) + "\n", 1, -1, 50},
        {"50 blanks then newline", "W" + blanks(50) + "\n", 1, 0, 51},
        {"51 blanks then text", "W" + blanks(51) + "5\n", 1, 0, 51},
    };
    for (const SkipCase& c : cases) {
        set_line(c.line);
        int32_t pos = c.start;
        // The position is passed by reference and moved to the first character not skipped.
        EXPECT_EQ(kvq_skip_space(pos), c.result) << c.label;
        EXPECT_EQ(pos, c.end) << c.label;
    }
}

struct NumberCase {
    const char* label;
    std::string line;
    int32_t value;
    int32_t end;
};

// Only digits count, with no sign, and each case starts at 0. Reading stops after twenty digits,
// so a 21st is left for the next token. Values wrap modulo 2^32 into int32_t: 4294967297 is 2^32 +
// 1 and reads as 1.
TEST(ScriptTokenizer, NumbersTakeUpToTwentyDigitsAndWrapModulo2To32) {
    const NumberCase cases[] = {
        {"plain", "123 x", 123, 3},
        {"digits glued to letters", "12abc", 12, 2},
        {"no digit", "abc", 0, 0},
        {"sign is no digit", "-5", 0, 0},
        {"largest signed", "2147483647", 2147483647, 10},
        {"wraps to negative", "2147483648", INT32_MIN, 10},
        {"2^32 + 1 wraps to 1", "4294967297", 1, 10},
        {"2^32 - 1 wraps to -1", "4294967295", -1, 10},
        {"twenty nines", std::string(20, '9'), 1661992959, 20},
        {"21st digit left unread", std::string(20, '0') + "5", 0, 20},
        {"end of text", "", 0, 0},
    };
    for (const NumberCase& c : cases) {
        set_line(c.line);
        int32_t pos = 0;
        EXPECT_EQ(kvq_read_number(pos), c.value) << c.label;
        EXPECT_EQ(pos, c.end) << c.label;
    }
}

struct WordCase {
    const char* label;
    std::string line;
    std::string word;
    int32_t end;
};

// A backslash stays part of the word, but a forward slash ends it, as a comment start does in the
// skip cases. Bytes above 127 pass unchanged, so the ten-byte name is read whole. Words of 300
// characters are cut to 260, and the position stops there too.
TEST(ScriptTokenizer, WordsEndAtBlankSlashNewlineOrEndAndAreCutAt260) {
    const WordCase cases[] = {
        {"blank", "DISP_OFF1 x", "DISP_OFF1", 9},
        {"tab", "a\tb", "a", 1},
        {"slash inside", "data\\se/hit.wav", "data\\se", 7},
        {"newline", "abc\n", "abc", 3},
        {"end of text", "abc", "abc", 3},
        {"empty at blank", " abc", "", 0},
        {"empty at comment", "/abc", "", 0},
        {"multibyte text passes", "\xe7\x94\xbb\xe5\x83\x8f.png x", "\xe7\x94\xbb\xe5\x83\x8f.png", 10},
        {"260 characters", std::string(260, 'w') + " x", std::string(260, 'w'), 260},
        {"cut after 260", std::string(300, 'w'), std::string(260, 'w'), 260},
    };
    for (const WordCase& c : cases) {
        set_line(c.line);
        int32_t pos = 0;
        kvq_read_word(pos);
        // The word is read back as a C string from kvq_parse.kvq_word, so kvq_read_word must
        // terminate it, also for an empty word where the position stays at 0.
        EXPECT_EQ(std::string(kvq_parse.kvq_word), c.word) << c.label;
        EXPECT_EQ(pos, c.end) << c.label;
    }
}

}  // namespace
