// json_value.h: a reader of the JSON that the replay harness writes (dumps, trace lines, ledgers), so that
// a test looks a field up by its record and name rather than by the first match of its name in the text.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace support {

struct Json {
    enum class Type { missing, null, number, text, array, object };
    Type type = Type::missing;
    double number = 0.0;  // every dump number fits: 32-bit integers and floats written with 9 digits
    std::string text;     // a text, its escapes undone (\u00XX as the byte XX)
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> fields;  // in the order written

    // The member named name of an object; a missing value when there is none.
    const Json& operator[](const std::string& name) const {
        for (const auto& [key, value] : fields)
            if (key == name) return value;
        return none();
    }
    // Item i of an array; a missing value past its end.
    const Json& operator[](size_t i) const { return i < items.size() ? items[i] : none(); }
    bool is_number() const { return type == Type::number; }
    long long integer() const { return static_cast<long long>(number); }

    static const Json& none() {
        static const Json missing;
        return missing;
    }
};

namespace json_detail {

struct Reader {
    const std::string& s;
    size_t at = 0;
    std::string error;

    void blank() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t')) ++at;
    }
    bool past_bracket() {
        ++at;
        return true;
    }
    bool fail(const std::string& why) {
        if (error.empty()) error = why + " at byte " + std::to_string(at);
        return false;
    }
    bool literal(const char* word) {
        const std::string w = word;
        if (s.compare(at, w.size(), w) != 0) return fail("expected " + w);
        at += w.size();
        return true;
    }
    bool text(std::string* out) {
        if (at >= s.size() || s[at] != '"') return fail("expected a text");
        ++at;
        while (at < s.size() && s[at] != '"') {
            char c = s[at++];
            if (c != '\\') {
                out->push_back(c);
                continue;
            }
            if (at >= s.size()) return fail("a cut escape");
            char e = s[at++];
            switch (e) {
            case 'n': out->push_back('\n'); break;
            case 't': out->push_back('\t'); break;
            case 'r': out->push_back('\r'); break;
            case 'u': {  // the harness writes \u00XX for a byte that is no UTF-8, and no other \u
                if (at + 4 > s.size()) return fail("a cut \\u escape");
                const unsigned long byte = std::strtoul(s.substr(at, 4).c_str(), nullptr, 16);
                if (byte > 0xFF) return fail("a \\u escape beyond one byte");
                out->push_back(static_cast<char>(byte));
                at += 4;
                break;
            }
            default: out->push_back(e); break;
            }
        }
        if (at >= s.size()) return fail("an unended text");
        ++at;
        return true;
    }
    bool value(Json* out) {
        blank();
        if (at >= s.size()) return fail("expected a value");
        const char c = s[at];
        if (c == '{') {
            out->type = Json::Type::object;
            ++at;
            blank();
            if (at < s.size() && s[at] == '}') return past_bracket();
            for (;;) {
                blank();
                std::string key;
                if (!text(&key)) return false;
                blank();
                if (at >= s.size() || s[at] != ':') return fail("expected ':'");
                ++at;
                out->fields.emplace_back(std::move(key), Json{});
                if (!value(&out->fields.back().second)) return false;
                blank();
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < s.size() && s[at] == '}') return past_bracket();
                return fail("expected ',' or '}'");
            }
        }
        if (c == '[') {
            out->type = Json::Type::array;
            ++at;
            blank();
            if (at < s.size() && s[at] == ']') return past_bracket();
            for (;;) {
                out->items.emplace_back();
                if (!value(&out->items.back())) return false;
                blank();
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < s.size() && s[at] == ']') return past_bracket();
                return fail("expected ',' or ']'");
            }
        }
        if (c == '"') {
            out->type = Json::Type::text;
            return text(&out->text);
        }
        if (c == 'n') {
            out->type = Json::Type::null;
            return literal("null");
        }
        const char* begin = s.c_str() + at;
        char* end = nullptr;
        out->number = std::strtod(begin, &end);
        if (end == begin) return fail("expected a value");
        out->type = Json::Type::number;
        at += static_cast<size_t>(end - begin);
        return true;
    }
};

}  // namespace json_detail

// Reads the whole text as one JSON value. false with *error (what and at which byte) when it is none.
inline bool parse_json(const std::string& text, Json* out, std::string* error) {
    json_detail::Reader r{text, 0, {}};
    *out = Json{};
    bool ok = r.value(out);
    if (ok) {
        r.blank();
        if (r.at != text.size()) ok = r.fail("text after the value");
    }
    if (!ok && error) *error = r.error;
    return ok;
}

}  // namespace support
