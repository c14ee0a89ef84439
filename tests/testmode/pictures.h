// pictures.h: what the board's silhouette must look like, pixel by pixel, for the test mode's tests.
#pragma once

#include <cstdint>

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

}  // namespace testpics
