// dump.cpp: the JSON writer of the replay harness and the registry of the records it dumps.
#include "tools/replay/dump.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace replay {

namespace {

// A function-local static is built on its first use, so registrars running during static
// initialisation in other files find it ready whatever their order; the map keeps the dump sorted
// by name.
std::map<std::string, RecordWriter>& registry() {
    static std::map<std::string, RecordWriter> records;  // ordered by name
    return records;
}

// Length of the valid UTF-8 sequence at p (at most left bytes), or 0 when the byte starts none.
size_t utf8_length(const unsigned char* p, size_t left) {
    // Lead bytes C2–DF start a two-byte sequence, E0–EF three, and F0–F4 four; each following byte
    // must match 10xxxxxx. For example, C3 A9 gives cp 0xE9 with n = 2.
    unsigned char c = p[0];
    size_t n;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else return 0;
    // A sequence cut short by the end of the text is treated as invalid.
    if (n > left) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

// A separator goes out only after a finished value, and the flag is cleared so that no second one
// is written.
void JsonOut::comma() {
    if (need_comma_) out_ += ", ";
    need_comma_ = false;
}

void JsonOut::begin_object() {
    comma();
    out_ += '{';
}

void JsonOut::end_object() {
    out_ += '}';
    need_comma_ = true;
}

void JsonOut::begin_array() {
    comma();
    out_ += '[';
}

void JsonOut::end_array() {
    out_ += ']';
    need_comma_ = true;
}

// value_text sets need_comma_, so it is cleared here again; the value that follows then sits
// straight after ": ".
void JsonOut::key(const char* name) {
    comma();
    value_text(name, static_cast<size_t>(-1));
    out_ += ": ";
    need_comma_ = false;
}

void JsonOut::value(int64_t v) {
    comma();
    out_ += std::to_string(v);
    need_comma_ = true;
}

// %.9g digits are enough to read a float back exactly, as %.17g are for a double; NaN and
// infinities become null because JSON has no form for them.
void JsonOut::value(float v) {
    comma();
    if (std::isfinite(v)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
        out_ += buf;
    } else {
        out_ += "null";
    }
    need_comma_ = true;
}

void JsonOut::value(double v) {
    comma();
    if (std::isfinite(v)) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        out_ += buf;
    } else {
        out_ += "null";
    }
    need_comma_ = true;
}

// A null pointer becomes JSON null here, whereas value_text itself would write "".
void JsonOut::value(const char* text) {
    if (!text) {
        comma();
        out_ += "null";
        need_comma_ = true;
        return;
    }
    value_text(text, static_cast<size_t>(-1));
}

// max_bytes limits the scan for buffers that may lack a terminator; size_t(-1) means read up to
// the NUL.
void JsonOut::value_text(const char* text, size_t max_bytes) {
    comma();
    out_ += '"';
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    size_t len = 0;
    while (len < max_bytes && p[len]) ++len;
    for (size_t i = 0; i < len;) {
        unsigned char c = p[i];
        char esc[8];
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += static_cast<char>(c);
        } else if (c == '\n') {
            out_ += "\\n";
        } else if (c == '\t') {
            out_ += "\\t";
        } else if (c == '\r') {
            out_ += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out_ += esc;
        } else if (c < 0x80) {
            out_ += static_cast<char>(c);
        } else if (size_t n = utf8_length(p + i, len - i); n > 0) {
            out_.append(reinterpret_cast<const char*>(p + i), n);
            i += n;
            continue;
        } else {
            // A byte of the system's own code page: kept as its value so that nothing is lost.
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out_ += esc;
        }
        ++i;
    }
    out_ += '"';
    need_comma_ = true;
}

// A null name or writer is ignored, and registering a name again replaces the earlier writer.
RecordRegistrar::RecordRegistrar(const char* record_name, RecordWriter writer) {
    if (record_name && writer) registry()[record_name] = writer;
}

namespace {

// ", "<name>": {...}" for one record, braces added to a writer that wrote only fields.
void append_record(std::string& text, const std::string& name, RecordWriter writer) {
    // A writer may write either a whole object or only fields. For example, a body of "a": 1
    // becomes {"a": 1}, and an empty body becomes {}.
    JsonOut record;
    writer(record);
    std::string body = record.text();
    size_t first = body.find_first_not_of(' ');
    if (first == std::string::npos || body[first] != '{') body = "{" + body + "}";
    // A second JsonOut yields the quoted, escaped key with ": " after it.
    JsonOut k;
    k.key(name.c_str());
    text += ", " + k.text() + body;
}

}  // namespace

std::string dump_json(uint32_t rand_state, uint32_t clock) {
    JsonOut out;
    out.begin_object();
    out.field("rand_state", rand_state);
    out.field("clock", clock);
    // The text still has its object open; each record is added after a ", " and the closing brace
    // comes last.
    std::string text = out.text();
    for (const auto& [name, writer] : registry()) append_record(text, name, writer);
    text += "}";
    return text;
}

bool has_record(const std::string& name) { return registry().count(name) != 0; }

// Names that have no registered writer are passed over without any note, and the records appear in
// the order of the records list rather than by name.
std::string trace_json(int flip, uint32_t clock, uint32_t rand_state, const std::vector<std::string>& records) {
    JsonOut out;
    out.begin_object();
    out.field("flip", static_cast<int64_t>(flip));
    out.field("clock", clock);
    out.field("rand_state", rand_state);
    std::string text = out.text();
    for (const std::string& name : records) {
        auto it = registry().find(name);
        if (it != registry().end()) append_record(text, name, it->second);
    }
    text += "}";
    return text;
}

}  // namespace replay
