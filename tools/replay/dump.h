// dump.h: how the replay harness writes the system's shared records as JSON. Each owner of a record
// registers one writer (a file tools/replay/dump_<area>.cpp) with a static RecordRegistrar; the harness
// writes every registered record, in name order, into one object per dump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace replay {

// Builds JSON text. Keys are written as given; floats with 9 significant digits ("%.9g").
class JsonOut {
public:
    void begin_object();  // '{'
    void end_object();    // '}'
    void begin_array();
    void end_array();
    void key(const char* name);  // "name": (inside an object)
    void value(int64_t v);
    void value(uint32_t v) { value(static_cast<int64_t>(v)); }
    void value(int32_t v) { value(static_cast<int64_t>(v)); }
    void value(float v);
    void value(double v);          // 17 significant digits; non-finite values are written as null
    void value(const char* text);  // escaped; bytes that are not UTF-8 as \u00XX; nullptr as null
    void value_text(const char* text, size_t max_bytes);  // the same, stopping after max_bytes
    template <class T, size_t N>
    void value(const T (&a)[N]) {  // arrays, nested ones too
        begin_array();
        for (size_t i = 0; i < N; ++i) value(a[i]);
        end_array();
    }
    template <class T>
    void field(const char* name, const T& v) {
        key(name);
        value(v);
    }
    // A char buffer is text, zero-terminated within its size.
    template <size_t N>
    void field(const char* name, const char (&a)[N]) {
        key(name);
        value_text(a, N);
    }
    const std::string& text() const { return out_; }

private:
    void comma();
    std::string out_;
    bool need_comma_ = false;
};

// True when the fields given are the whole record: beside each writer, a
// static_assert(covers(record, record.field, ...)) over the fields the writer writes, so that a field
// added to a record and not to its writer stops the build.
template <class Record, class... Field>
constexpr bool covers(const Record&, const Field&...) {
    return sizeof(Record) == (sizeof(Field) + ... + size_t{0});
}

// Writes one object: begin_object, the record's fields, end_object. (A writer that writes only the
// fields gets the braces added.)
using RecordWriter = void (*)(JsonOut& out);

// Registers writer under record_name at static initialisation; a second writer for a name replaces the first.
struct RecordRegistrar {
    RecordRegistrar(const char* record_name, RecordWriter writer);
};

// One dump: {"rand_state": N, "clock": MS, "<record>": {...}, ...} with every registered record in name
// order; clock is what timeGetTime gives at that moment.
std::string dump_json(uint32_t rand_state, uint32_t clock);

// True when a writer is registered under name.
bool has_record(const std::string& name);

// One trace line (no newline): {"flip": N, "clock": MS, "rand_state": S, "<record>": {...}, ...} with
// only the named records, in the order given; names without a writer are left out.
std::string trace_json(int flip, uint32_t clock, uint32_t rand_state, const std::vector<std::string>& records);

}  // namespace replay
