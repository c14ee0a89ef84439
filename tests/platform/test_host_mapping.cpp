// The window host's pure mappings: keyboard scancodes to DirectInput codes, and window pixels to screen
// pixels through a scaled or letterboxed view.
#include <gtest/gtest.h>

#include "platform/host_mapping.h"

namespace {

using kit_internal::ViewRect;

TEST(HostKeyMap, ScancodesMapToDirectInputCodes) {
    // Scancodes are the USB keyboard usage numbers SDL uses.
    struct Row {
        int scancode;
        int dik;
        const char* key;
    };
    const Row rows[] = {
        {41, 0x01, "Escape"},   {40, 0x1C, "Return"},
        {44, 0x39, "Space"},    {58, 0x3B, "F1"},
        {59, 0x3C, "F2"},       {63, 0x40, "F6"},
        {68, 0x57, "F11"},      {4, 0x1E, "A"},
        {22, 0x1F, "S"},        {14, 0x25, "K"},
        {29, 0x2C, "Z"},        {30, 0x02, "1"},
        {35, 0x07, "6"},        {39, 0x0B, "0"},
        {82, 0xC8, "Up"},       {81, 0xD0, "Down"},
        {80, 0xCB, "Left"},     {79, 0xCD, "Right"},
        {225, 0x2A, "LShift"},  {57, 0x3A, "CapsLock"},
        {88, 0x9C, "KP Enter"}, {135, 0x73, "JIS Ro (the dialogs' '_')"},
        {0, 0, "unknown"},      {300, 0, "out of range"},
    };
    for (const Row& r : rows) EXPECT_EQ(kit_internal::scancode_to_dik(r.scancode), r.dik) << r.key;
}

TEST(HostView, ScreenFitsTheWindowKeepingItsShape) {
    struct Row {
        int ww, wh;
        ViewRect want;
    };
    const Row rows[] = {
        {1024, 1024, {0, 0, 1024, 1024}},    // exact window
        {768, 768, {0, 0, 768, 768}},        // scaled down to a small desktop
        {1920, 1080, {420, 0, 1080, 1080}},  // full screen, bars left and right
        {1024, 1280, {0, 128, 1024, 1024}},  // bars above and below
        {0, 600, {0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        ViewRect v = kit_internal::fit_view(r.ww, r.wh, 1024, 1024);
        EXPECT_EQ(v.x, r.want.x) << r.ww << "x" << r.wh;
        EXPECT_EQ(v.y, r.want.y) << r.ww << "x" << r.wh;
        EXPECT_EQ(v.w, r.want.w) << r.ww << "x" << r.wh;
        EXPECT_EQ(v.h, r.want.h) << r.ww << "x" << r.wh;
    }
}

TEST(HostView, MousePositionIsInScreenPixelsWhateverTheWindow) {
    struct Row {
        int ww, wh, wx, wy, sx, sy;
    };
    const Row rows[] = {
        {1024, 1024, 930, 931, 930, 931},  // one to one
        {768, 768, 0, 0, 0, 0},
        {768, 768, 384, 384, 512, 512},  // three quarters size
        {768, 768, 767, 767, 1022, 1022},
        {1920, 1080, 420, 0, 0, 0},  // letterboxed: the view's corner is the screen's
        {1920, 1080, 1499, 1079, 1023, 1023},
        {1920, 1080, 960, 540, 512, 512},
        {1920, 1080, 419, 540, -1, 512},  // on the bar: off the screen, not on its edge
        {1920, 1080, 1500, 540, 1024, 512},
    };
    for (const Row& r : rows) {
        ViewRect v = kit_internal::fit_view(r.ww, r.wh, 1024, 1024);
        int sx = 0, sy = 0;
        kit_internal::window_to_screen(v, 1024, 1024, r.wx, r.wy, &sx, &sy);
        EXPECT_EQ(sx, r.sx) << r.ww << "x" << r.wh << " at " << r.wx << "," << r.wy;
        EXPECT_EQ(sy, r.sy) << r.ww << "x" << r.wh << " at " << r.wx << "," << r.wy;
    }
}

}  // namespace
