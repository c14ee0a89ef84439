// pictures.h: what the board's silhouette must look like, pixel by pixel, and a reader of the BMP files
// the screen picture writes, for the test mode's tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testpics {

// The silhouette's colour at a pixel of the screen, 0x00RRGGBB: the LCD frame's disc less the bands above
// and below the LCD window, the lower left corner's disc, and the lend panel's box cut out of it.
inline uint32_t silhouette(int x, int y) {
    auto in_disc = [x, y](int cx, int cy, int r) {
        const int64_t dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= int64_t{r} * r;
    };
    auto in_box = [x, y](int x1, int y1, int x2, int y2) { return x >= x1 && x < x2 && y >= y1 && y < y2; };
    uint32_t c = 0x000000;
    if (in_disc(510, 440, 330) && !in_box(192, 0, 832, 200) && !in_box(192, 680, 832, 1023)) c = 0xFFFFFF;
    if (in_disc(-6, 1040, 300)) c = 0xFFFFFF;
    if (in_box(53, 916, 183, 955)) c = 0x000000;
    return c;
}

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

}  // namespace testpics
