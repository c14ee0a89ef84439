// paths.cpp: Windows-style names to paths on disk. The game names its files as on a case-insensitive
// file system with '\' separators and CP932 text; Linux file systems are case-sensitive and UTF-8, so
// each component is looked up in its folder. Depends on iconv and POSIX directory reading.
#include "platform/paths.h"

#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace kit_paths {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Shift-JIS text almost never
// passes this, which is what lets the two encodings be told apart.
bool is_valid_utf8(const unsigned char* s) {
    while (*s) {
        unsigned c = *s;
        int more;
        unsigned min;
        unsigned cp;
        if (c < 0x80) {
            ++s;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1;
            min = 0x80;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            min = 0x800;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            min = 0x10000;
            cp = c & 0x07;
        } else {
            return false;
        }
        ++s;
        for (int i = 0; i < more; ++i, ++s) {
            if ((*s & 0xC0) != 0x80) return false;  // also stops at the terminator
            cp = (cp << 6) | (*s & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    }
    return true;
}

std::string cp932_to_utf8(const char* text) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    std::string out;
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;  // no converter: the bytes as they are
    size_t in_left = std::strlen(text);
    char* in = const_cast<char*>(text);
    std::vector<char> buf(in_left * 3 + 16);
    while (in_left > 0) {
        char* out_p = buf.data();
        size_t out_left = buf.size();
        size_t r = iconv(cd, &in, &in_left, &out_p, &out_left);
        out.append(buf.data(), out_p);
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // A byte that is no CP932 (or a lead byte cut off at the end) becomes '?', and the rest
            // is still converted, so that a damaged name stays a usable name.
            out.push_back('?');
            ++in;
            --in_left;
        }
    }
    iconv_close(cd);
    return out;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool equal_ignoring_case(const std::string& a, const char* b) {
    size_t n = a.size();
    if (std::strlen(b) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The entry of folder whose name equals name without regard to ASCII case; of several, the smallest
// by byte order, so that the choice does not depend on the order the file system lists them in.
bool find_ignoring_case(const std::string& folder, const std::string& name, std::string* found) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return false;
    std::vector<std::string> hits;
    while (struct dirent* e = ::readdir(d)) {
        if (equal_ignoring_case(name, e->d_name)) hits.emplace_back(e->d_name);
    }
    ::closedir(d);
    if (hits.empty()) return false;
    *found = *std::min_element(hits.begin(), hits.end());
    return true;
}

}  // namespace

std::string to_utf8(const char* text) {
    if (!text) return {};
    if (is_valid_utf8(reinterpret_cast<const unsigned char*>(text))) return text;
    return cp932_to_utf8(text);
}

std::string resolve(const char* windows_path) {
    // Convert first: a CP932 second byte may be 0x5C, which is no separator.
    std::string p = to_utf8(windows_path);
    std::replace(p.begin(), p.end(), '\\', '/');

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        if (slash == std::string::npos) slash = p.size();
        if (slash > start) parts.push_back(p.substr(start, slash - start));
        start = slash + 1;
    }
    const bool absolute = !p.empty() && p[0] == '/';
    const bool trailing = p.size() > 1 && p.back() == '/';

    std::string out = absolute ? "/" : "";
    bool resolving = true;
    for (const std::string& part : parts) {
        std::string name = part;
        if (resolving && part != "." && part != "..") {
            std::string joined = out + part;
            if (!exists(joined)) {
                std::string found;
                if (find_ignoring_case(out, part, &found)) {
                    name = found;
                } else {
                    resolving = false;  // the rest is kept as given, so that it can be created
                }
            }
        }
        out += name;
        out += '/';
    }
    if (!out.empty() && out != "/" && !trailing) out.pop_back();
    if (out.empty() && !p.empty()) out = absolute ? "/" : ".";
    return out;
}

}  // namespace kit_paths
