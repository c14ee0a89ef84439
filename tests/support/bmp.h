// bmp.h: a reader of the 24-bit BMP files the kit's screen save writes, for tests that look at a saved
// screen picture or at the back buffer before it is presented.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace support {

// A 24-bit BMP file's pixels, top row first, 0x00RRGGBB; w and h 0 when the file is no such BMP.
struct Bmp {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
};

inline Bmp read_bmp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bmp out;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return out;
    auto u32 = [&b](size_t o) {
        return uint32_t{b[o]} | uint32_t{b[o + 1]} << 8 | uint32_t{b[o + 2]} << 16 | uint32_t{b[o + 3]} << 24;
    };
    const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
    const uint32_t offset = u32(10);
    if (b[28] != 24 || w <= 0 || h <= 0) return out;
    const size_t row = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    if (b.size() < offset + row * static_cast<size_t>(h)) return out;
    out.w = w;
    out.h = h;
    out.pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const unsigned char* p = b.data() + offset + row * static_cast<size_t>(h - 1 - y);  // bottom-up
        for (int x = 0; x < w; ++x, p += 3)
            out.pixels[static_cast<size_t>(y) * w + x] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    }
    return out;
}

}  // namespace support
