// crt.cpp: the bounded C-library functions the game calls, over glibc. fopen_s takes
// Windows-style names and gives text-mode reading (CR LF read as LF); fscanf_s takes a buffer size
// after every string argument; strcpy_s and strcat_s refuse to overrun. Depends on paths.cpp.
#include "platform/crt.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "platform/paths.h"

// ---- fopen_s --------------------------------------------------------------------------------------------

namespace {

// A read-only stream over a binary one that turns every CR LF into LF, as text-mode reading does on
// Windows; a lone CR passes unchanged.
struct TextReader {
    FILE* raw;
    off64_t pos;  // bytes delivered so far
};

ssize_t text_read(void* cookie, char* buf, size_t size) {
    TextReader* t = static_cast<TextReader*>(cookie);
    size_t n = 0;
    while (n < size) {
        int c = getc_unlocked(t->raw);
        if (c == EOF) break;
        if (c == '\r') {
            int next = getc_unlocked(t->raw);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                ungetc(next, t->raw);
            }
        }
        buf[n++] = static_cast<char>(c);
    }
    if (n == 0 && ferror(t->raw)) return -1;
    t->pos += static_cast<off64_t>(n);
    return static_cast<ssize_t>(n);
}

// Offsets in a text stream count delivered bytes, so a seek reads forward from the start; the game
// only rewinds and asks the position, for which this is exact.
int text_seek(void* cookie, off64_t* offset, int whence) {
    TextReader* t = static_cast<TextReader*>(cookie);
    off64_t target;
    if (whence == SEEK_CUR) {
        target = t->pos + *offset;
    } else if (whence == SEEK_SET) {
        target = *offset;
    } else {
        return -1;  // SEEK_END would need the whole file read; not offered
    }
    if (target < 0) return -1;
    if (target != t->pos) {
        if (target < t->pos) {
            if (fseeko(t->raw, 0, SEEK_SET) != 0) return -1;
            t->pos = 0;
        }
        char scratch[4096];
        while (t->pos < target) {
            size_t want = static_cast<size_t>(std::min<off64_t>(target - t->pos, sizeof scratch));
            ssize_t got = text_read(t, scratch, want);
            if (got <= 0) break;
        }
    }
    *offset = t->pos;
    return 0;
}

int text_close(void* cookie) {
    TextReader* t = static_cast<TextReader*>(cookie);
    int r = fclose(t->raw);
    delete t;
    return r;
}

}  // namespace

errno_t fopen_s(FILE** f, const char* path, const char* mode) {
    if (!f) return EINVAL;
    *f = nullptr;
    if (!path || !mode) return EINVAL;

    // The host's mode: a Windows 't' means nothing here, and text mode is made below.
    std::string host_mode;
    bool binary = false, update = false;
    for (const char* m = mode; *m && *m != ','; ++m) {
        if (*m == 'b') binary = true;
        if (*m == '+') update = true;
        if (*m == 'r' || *m == 'w' || *m == 'a' || *m == '+' || *m == 'x') host_mode += *m;
    }
    if (host_mode.empty() || (host_mode[0] != 'r' && host_mode[0] != 'w' && host_mode[0] != 'a')) {
        return EINVAL;
    }
    const bool text_read_mode = host_mode[0] == 'r' && !binary && !update;
    host_mode += 'b';

    std::string disk = kit_paths::resolve(path);
    // Only plain files open, as on Windows: a folder would open here, and a pipe or
    // a device could block the game in the open itself.
    struct stat st;
    if (::stat(disk.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return EACCES;
    FILE* raw = std::fopen(disk.c_str(), host_mode.c_str());
    if (!raw) return errno ? errno : ENOENT;
    if (!text_read_mode) {
        *f = raw;
        return 0;
    }
    TextReader* t = new TextReader{raw, 0};
    cookie_io_functions_t io{text_read, nullptr, text_seek, text_close};
    FILE* cooked = fopencookie(t, "r", io);
    if (!cooked) {
        int e = errno ? errno : ENOMEM;
        fclose(raw);
        delete t;
        return e;
    }
    *f = cooked;
    return 0;
}

// ---- fscanf_s -----------------------------------------------------------------------------------------

namespace {

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The input with a count of the characters taken, for %n and for "nothing converted yet".
struct Input {
    FILE* f;
    long taken = 0;
    int get() {
        int c = getc(f);
        if (c != EOF) ++taken;
        return c;
    }
    void unget(int c) {
        if (c == EOF) return;
        ungetc(c, f);
        --taken;
    }
    // Skips white space; false at the end of the input.
    bool skip_space() {
        int c;
        do c = get();
        while (c != EOF && is_space(c));
        if (c == EOF) return false;
        unget(c);
        return true;
    }
};

enum class Size { none, hh, h, l, ll, L, z, j, t };

int digit_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// The characters of one conversion: at most its width of them (no width given: no limit).
struct Field {
    Input& in;
    long left;
    Field(Input& input, long width) : in(input), left(width > 0 ? width : -1) {}
    int take() {
        if (left == 0) return EOF;
        int c = in.get();
        if (c != EOF && left > 0) --left;
        return c;
    }
    void give_back(int c) {
        if (c == EOF) return;
        in.unget(c);
        if (left >= 0) ++left;
    }
};

// Reads an integer with scanf's rules: an optional sign, then digits of base (0: "0x" hex, "0" octal,
// else decimal). A value too large wraps (modulo 2^64, then to the target's width) rather than
// clamping: no file of the game holds one, and wrapping needs no range table per width. false on a
// matching failure.
bool read_integer(Input& in, long width, int base, uint64_t* out) {
    Field field(in, width);
    auto take = [&] { return field.take(); };
    auto give_back = [&](int c) { field.give_back(c); };
    int c = take();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = take();
    }
    bool any = false;
    if ((base == 0 || base == 16) && c == '0') {
        any = true;
        c = take();
        if (c == 'x' || c == 'X') {
            base = 16;
            c = take();
            any = false;
            // "0x" with no hex digit after it: the "0" stands as the value.
            if (digit_value(c) >= 16) {
                give_back(c);
                *out = 0;
                return true;
            }
        } else if (base == 0) {
            base = 8;
        }
    }
    if (base == 0) base = 10;
    uint64_t v = 0;
    while (c != EOF && digit_value(c) < base) {
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit_value(c));
        any = true;
        c = take();
    }
    give_back(c);
    if (!any) return false;
    *out = negative ? (~v + 1) : v;
    return true;
}

bool match_word_ci(Field& field, std::string& text, const char* word) {
    for (const char* w = word; *w; ++w) {
        int c = field.take();
        if (c == EOF) return false;
        int lc = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
        if (lc != *w) {
            field.give_back(c);
            return false;
        }
        text += static_cast<char>(c);
    }
    return true;
}

// Collects the longest text that begins a strtod number: sign, digits with one '.', an exponent;
// "inf", "infinity", "nan" and hex forms. false when what was taken is no complete number (scanf
// cannot give the characters back, so they stay consumed, as with C's own scanf).
bool read_float_text(Input& in, long width, std::string* text) {
    Field field(in, width);
    std::string& s = *text;
    auto take = [&] { return field.take(); };
    auto give_back = [&](int c) { field.give_back(c); };
    int c = take();
    if (c == '+' || c == '-') {
        s += static_cast<char>(c);
        c = take();
    }
    if (c == 'i' || c == 'I') {
        s += 'i';
        if (!match_word_ci(field, s, "nf")) return false;
        std::string more;
        if (match_word_ci(field, more, "inity")) {
            s += more;
        } else if (!more.empty()) {
            return false;  // "infin..." cut short: consumed and no number
        }
        return true;
    }
    if (c == 'n' || c == 'N') {
        s += 'n';
        return match_word_ci(field, s, "an");
    }
    bool hex = false;
    bool digits = false;
    if (c == '0') {
        s += '0';
        digits = true;
        c = take();
        if (c == 'x' || c == 'X') {
            s += 'x';
            hex = true;
            digits = false;
            c = take();
        }
    }
    auto is_digit = [&](int ch) { return ch != EOF && digit_value(ch) < (hex ? 16 : 10); };
    while (is_digit(c)) {
        s += static_cast<char>(c);
        digits = true;
        c = take();
    }
    if (c == '.') {
        s += '.';
        c = take();
        while (is_digit(c)) {
            s += static_cast<char>(c);
            digits = true;
            c = take();
        }
    }
    if (!digits) {
        give_back(c);
        return false;
    }
    if ((!hex && (c == 'e' || c == 'E')) || (hex && (c == 'p' || c == 'P'))) {
        s += static_cast<char>(c);
        c = take();
        if (c == '+' || c == '-') {
            s += static_cast<char>(c);
            c = take();
        }
        bool exp_digits = false;
        while (c != EOF && c >= '0' && c <= '9') {
            s += static_cast<char>(c);
            exp_digits = true;
            c = take();
        }
        if (!exp_digits) {
            give_back(c);
            return false;
        }
    }
    give_back(c);
    return true;
}

// The set of a %[ conversion; fmt points after '['. Returns the position after the closing ']'.
const char* parse_scanset(const char* fmt, bool set[256]) {
    bool negate = false;
    if (*fmt == '^') {
        negate = true;
        ++fmt;
    }
    bool members[256] = {};
    const char* p = fmt;
    if (*p == ']') {
        members[static_cast<unsigned char>(']')] = true;
        ++p;
    }
    while (*p && *p != ']') {
        unsigned char a = static_cast<unsigned char>(*p);
        if (p[1] == '-' && p[2] && p[2] != ']' && static_cast<unsigned char>(p[2]) >= a) {
            for (unsigned x = a; x <= static_cast<unsigned char>(p[2]); ++x) members[x] = true;
            p += 3;
        } else {
            members[a] = true;
            ++p;
        }
    }
    for (int i = 0; i < 256; ++i) set[i] = negate ? !members[i] : members[i];
    return *p == ']' ? p + 1 : p;
}

void store_integer(va_list& ap, Size size, uint64_t v) {
    switch (size) {
    case Size::hh: *va_arg(ap, signed char*) = static_cast<signed char>(v); break;
    case Size::h: *va_arg(ap, short*) = static_cast<short>(v); break;
    case Size::l: *va_arg(ap, long*) = static_cast<long>(v); break;
    case Size::ll:
    case Size::L: *va_arg(ap, long long*) = static_cast<long long>(v); break;
    case Size::z: *va_arg(ap, size_t*) = static_cast<size_t>(v); break;
    case Size::j: *va_arg(ap, intmax_t*) = static_cast<intmax_t>(v); break;
    case Size::t: *va_arg(ap, ptrdiff_t*) = static_cast<ptrdiff_t>(v); break;
    case Size::none: *va_arg(ap, int*) = static_cast<int>(static_cast<uint32_t>(v)); break;
    }
}

}  // namespace

int fscanf_s(FILE* f, const char* fmt, ...) {
    if (!f || !fmt) return EOF;
    va_list ap;
    va_start(ap, fmt);
    Input in{f};
    int assigned = 0;
    bool converted = false;  // a conversion has completed: the end of input no longer gives EOF
    auto input_failure = [&]() { return converted ? assigned : EOF; };
    int result = -2;

    for (const char* p = fmt; *p && result == -2; ++p) {
        unsigned char fc = static_cast<unsigned char>(*p);
        if (is_space(fc)) {
            in.skip_space();
            continue;
        }
        if (fc != '%') {
            int c = in.get();
            if (c == EOF) {
                result = input_failure();
            } else if (c != fc) {
                in.unget(c);
                result = assigned;
            }
            continue;
        }
        ++p;
        bool suppress = false;
        if (*p == '*') {
            suppress = true;
            ++p;
        }
        long width = 0;
        while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
        Size size = Size::none;
        if (p[0] == 'h' && p[1] == 'h') {
            size = Size::hh;
            p += 2;
        } else if (p[0] == 'h') {
            size = Size::h;
            ++p;
        } else if (p[0] == 'l' && p[1] == 'l') {
            size = Size::ll;
            p += 2;
        } else if (p[0] == 'l') {
            size = Size::l;
            ++p;
        } else if (p[0] == 'L') {
            size = Size::L;
            ++p;
        } else if (p[0] == 'z') {
            size = Size::z;
            ++p;
        } else if (p[0] == 'j') {
            size = Size::j;
            ++p;
        } else if (p[0] == 't') {
            size = Size::t;
            ++p;
        } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            size = Size::ll;
            p += 3;
        }
        const char conv = *p;
        if (!conv) break;

        if (conv != 'c' && conv != '[' && conv != 'n') {
            if (!in.skip_space()) {
                result = input_failure();
                break;
            }
        }
        switch (conv) {
        case '%': {
            int c = in.get();
            if (c != '%') {
                in.unget(c);
                result = c == EOF ? input_failure() : assigned;
            }
            break;
        }
        case 'n':
            if (!suppress) store_integer(ap, size, static_cast<uint64_t>(in.taken));
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            int base = conv == 'd' || conv == 'u' ? 10 : conv == 'i' ? 0 : conv == 'o' ? 8 : 16;
            uint64_t v;
            if (!read_integer(in, width, base, &v)) {
                result = assigned;
                break;
            }
            converted = true;
            if (!suppress) {
                store_integer(ap, size, v);
                ++assigned;
            }
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            std::string text;
            if (!read_float_text(in, width, &text)) {
                result = assigned;
                break;
            }
            converted = true;
            if (!suppress) {
                if (size == Size::l) *va_arg(ap, double*) = std::strtod(text.c_str(), nullptr);
                else if (size == Size::L) *va_arg(ap, long double*) = std::strtold(text.c_str(), nullptr);
                else *va_arg(ap, float*) = std::strtof(text.c_str(), nullptr);
                ++assigned;
            }
            break;
        }
        case 's':
        case 'c':
        case '[': {
            bool set[256];
            if (conv == '[') {
                p = parse_scanset(p + 1, set) - 1;
            } else if (conv == 's') {
                for (int i = 0; i < 256; ++i) set[i] = i != 0 && !is_space(i);
            }
            char* dest = nullptr;
            size_t room = 0;
            if (!suppress) {
                dest = va_arg(ap, char*);
                room = va_arg(ap, unsigned int);
            }
            const long limit = width > 0 ? width : (conv == 'c' ? 1 : -1);
            // The field is read whole even when it does not fit, so that the input stands after it.
            size_t n = 0;
            bool fits = true;
            const size_t need_terminator = conv == 'c' ? 0 : 1;
            while (limit < 0 || static_cast<long>(n) < limit) {
                int c = in.get();
                if (c == EOF) break;
                if (conv != 'c' && !set[c]) {
                    in.unget(c);
                    break;
                }
                if (dest && fits) {
                    if (n + need_terminator < room) dest[n] = static_cast<char>(c);
                    else fits = false;
                }
                ++n;
            }
            if (n == 0) {
                if (dest && room > 0) dest[0] = 0;
                result = feof(f) ? input_failure() : assigned;
                break;
            }
            converted = true;
            if (conv == 'c' && limit >= 0 && static_cast<long>(n) < limit) fits = false;  // cut by the end
            if (!dest) break;
            if (!fits) {
                if (room > 0) dest[0] = 0;
                result = assigned;
                break;
            }
            if (conv != 'c') dest[n] = 0;
            ++assigned;
            break;
        }
        default:
            result = assigned;  // an unknown conversion ends the scan as a mismatch
            break;
        }
    }
    va_end(ap);
    return result == -2 ? assigned : result;
}

// ---- strcpy_s, strcat_s -------------------------------------------------------------------------------

namespace {
constexpr size_t max_size = SIZE_MAX >> 1;  // a larger size is a wrapped negative, never a real buffer
}

errno_t strcpy_s(char* dest, size_t size, const char* src) {
    if (!dest || size == 0 || size > max_size) return EINVAL;
    if (!src) {
        dest[0] = 0;
        return EINVAL;
    }
    size_t len = strnlen(src, size);
    if (len >= size) {
        dest[0] = 0;
        return ERANGE;
    }
    std::memmove(dest, src, len + 1);
    return 0;
}

errno_t strcat_s(char* dest, size_t size, const char* src) {
    if (!dest || size == 0 || size > max_size) return EINVAL;
    if (!src) {
        dest[0] = 0;
        return EINVAL;
    }
    size_t have = strnlen(dest, size);
    if (have == size) {  // dest holds no terminated text within its size
        dest[0] = 0;
        return EINVAL;
    }
    size_t len = strnlen(src, size - have);
    if (have + len >= size) {
        dest[0] = 0;
        return ERANGE;
    }
    std::memmove(dest + have, src, len + 1);
    return 0;
}
