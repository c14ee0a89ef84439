// The harness's JSON writer and record registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/replay/dump.h"

namespace {

using replay::JsonOut;

// Each call uses a fresh writer and writes one bare value, so the result is exactly that value's
// JSON text, with no key, separator or enclosing braces.
std::string text_of(const char* s) {
    JsonOut out;
    out.value(s);
    return out.text();
}

TEST(DumpJson, TextIsEscapedAndNonUtf8BytesKeptAsTheirValue) {
    struct Row {
        const char* in;
        const char* want;
    };
    const Row rows[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nnext\ttab\r", "\"line\\nnext\\ttab\\r\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"\xe3\x82\xb3\xe3\x83\x9e", "\"\xe3\x82\xb3\xe3\x83\x9e\""},  // UTF-8 passes through
        {"\x83\x52\x83\x7d", "\"\\u0083R\\u0083}\""},                  // CP932 bytes do not
        {"\xe3\x82", "\"\\u00e3\\u0082\""},                            // a cut sequence
        {"\xc0\xaf", "\"\\u00c0\\u00af\""},                            // an overlong one
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},                 // a surrogate
        {"", "\"\""},
    };
    for (const Row& r : rows) EXPECT_EQ(text_of(r.in), r.want) << r.in;
    // A null pointer is written as the JSON literal null, not as an empty string.
    EXPECT_EQ(text_of(nullptr), "null");
}

TEST(DumpJson, FloatsReadBackToTheSameValue) {
    // 16777217.0f cannot be held exactly and is stored as 16777216, and 1.0e-30f is tiny. Each
    // value must come back from strtof bit-equal, so the writer has to emit enough digits for any
    // float.
    const float values[] = {0.0f, 1.0f, -0.5f, 0.1f, 3.14159274f, 1.0e-30f, 123456789.0f, 16777217.0f, -2.5e7f};
    for (float v : values) {
        JsonOut out;
        out.value(v);
        EXPECT_EQ(std::strtof(out.text().c_str(), nullptr), v) << out.text();
    }
    JsonOut out;
    out.value(0.1f);
    // 0.1f is written with nine significant digits, enough to read back exactly, rather than as
    // the shortest text "0.1".
    EXPECT_EQ(out.text(), "0.100000001");
    JsonOut nan;
    // NaN has no JSON form and is written as null.
    nan.value(std::strtof("nan", nullptr));
    EXPECT_EQ(nan.text(), "null");
}

// One field of each shape the writer takes: a signed integer, a float array, a two-dimensional
// array, a char buffer holding a quote, and an unsigned value above the int32 range.
struct sample_record_t {
    int32_t mode;
    float pos[3];
    int32_t grid[2][2];
    char name[8];
    uint32_t big;
};
sample_record_t sample_record = {-7, {0.5f, 1.25f, -2.0f}, {{1, 2}, {3, 4}}, "ab\"c", 4000000000u};

TEST(DumpJson, RecordsAreObjectsOfFieldsArraysAndText) {
    JsonOut out;
    out.begin_object();
    out.field("mode", sample_record.mode);
    out.field("pos", sample_record.pos);
    out.field("grid", sample_record.grid);
    out.field("name", sample_record.name);
    out.field("big", sample_record.big);
    out.key("empty");
    out.begin_array();
    out.end_array();
    out.end_object();
    // Items are joined by ", " and keys by ": ". -2.0f prints as -2, the 2x2 array nests as arrays
    // of arrays, the name stops at its terminating zero with the quote escaped, and 4000000000
    // keeps its unsigned value.
    EXPECT_EQ(out.text(),
              "{\"mode\": -7, \"pos\": [0.5, 1.25, -2], \"grid\": [[1, 2], [3, 4]], \"name\": \"ab\\\"c\", "
              "\"big\": 4000000000, \"empty\": []}");
}

TEST(DumpJson, TextInABufferStopsAtItsEnd) {
    // All four bytes are used, so the writer must stop at the array's size, not search for a zero.
    char full[4] = {'a', 'b', 'c', 'd'};  // no terminating zero
    JsonOut out;
    out.field("t", full);
    // A field written outside any object is just "key": value, with no braces around it.
    EXPECT_EQ(out.text(), "\"t\": \"abcd\"");
}

void write_whole(JsonOut& out) {
    out.begin_object();
    out.field("mode", sample_record.mode);
    out.end_object();
}
// Unlike write_whole, this writer opens no object itself. The dump test expects both records as a
// single {...}, so the dump must wrap this one and not wrap write_whole a second time.
void write_fields_only(JsonOut& out) {
    out.field("a", 1);
    out.field("b", 2);
}
// These namespace-scope objects register their writers during static initialization, before any
// test runs. zz_whole is registered first, but zy_fields sorts first by name.
replay::RecordRegistrar zz_whole("zz_whole", write_whole);
replay::RecordRegistrar zy_fields("zy_fields", write_fields_only);

TEST(DumpJson, ADumpHoldsTheRandomStateTheClockAndEveryRecordInNameOrder) {
    // 4294967295 is the largest uint32_t, so the clock must be written as unsigned. rfind at
    // position 0 is a starts-with check.
    std::string text = replay::dump_json(2531012u, 4294967295u);
    EXPECT_EQ(text.rfind("{\"rand_state\": 2531012, \"clock\": 4294967295, ", 0), 0u) << text;
    size_t fields = text.find("\"zy_fields\": {\"a\": 1, \"b\": 2}");
    size_t whole = text.find("\"zz_whole\": {\"mode\": -7}");
    ASSERT_NE(fields, std::string::npos) << text;
    ASSERT_NE(whole, std::string::npos) << text;
    EXPECT_LT(fields, whole);
    // The last record's closing brace is followed by the dump's own.
    EXPECT_EQ(text.substr(text.size() - 2), "}}");
}

TEST(DumpJson, ATraceLineHoldsOnlyTheNamedRecordsInTheOrderGiven) {
    // Records follow the order of the list, not name order, after the flip, clock and random
    // state.
    EXPECT_EQ(replay::trace_json(12, 200u, 7u, {"zz_whole", "zy_fields"}),
              "{\"flip\": 12, \"clock\": 200, \"rand_state\": 7, \"zz_whole\": {\"mode\": -7}, "
              "\"zy_fields\": {\"a\": 1, \"b\": 2}}");
    EXPECT_EQ(replay::trace_json(1, 0u, 1u, {}), "{\"flip\": 1, \"clock\": 0, \"rand_state\": 1}");
    EXPECT_TRUE(replay::has_record("zz_whole"));
    // Only whole names match, and "zz" is only a prefix of a registered name.
    EXPECT_FALSE(replay::has_record("zz"));
}

}  // namespace
