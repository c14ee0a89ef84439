// frames.h: two 1024x1024 frames compared, for tests that check a whole screen or canvas pixel for pixel
// and must say where it went wrong.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace support {

// Empty when the frames agree in colour (0xRRGGBB, whatever the top byte holds), else how many pixels
// differ, their bounding box and the first few.
inline std::string differences(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
    if (got.size() != 1024u * 1024u || want.size() != got.size()) return "a frame that is not 1024x1024";
    int n = 0, x1 = 1024, y1 = 1024, x2 = -1, y2 = -1;
    std::ostringstream first;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            const size_t i = static_cast<size_t>(y) * 1024 + static_cast<size_t>(x);
            if ((got[i] & 0xFFFFFF) == (want[i] & 0xFFFFFF)) continue;
            if (++n <= 5)
                first << " (" << x << "," << y << ") " << std::hex << (got[i] & 0xFFFFFF) << " not "
                      << (want[i] & 0xFFFFFF) << std::dec;
            x1 = std::min(x1, x);
            y1 = std::min(y1, y);
            x2 = std::max(x2, x);
            y2 = std::max(y2, y);
        }
    if (n == 0) return "";
    std::ostringstream o;
    o << n << " pixels differ in (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << "):" << first.str();
    return o.str();
}

}  // namespace support
