// host_mapping.h: what any host with a real window and keyboard needs, free of the window system: where
// the screen lands in a window, which screen pixel a window pixel shows, and the DirectInput code of a
// keyboard scancode.
#pragma once

namespace kit_internal {

// Where the screen lands in a window or display of win_w x win_h pixels: the largest centred rectangle
// of the screen's proportions (letterboxed). Empty (w or h 0) for an empty window.
struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
};
ViewRect fit_view(int win_w, int win_h, int screen_w, int screen_h);
// A window pixel to the screen pixel shown there through view; points on the bars fall outside the screen.
void window_to_screen(const ViewRect& view, int screen_w, int screen_h, int wx, int wy, int* sx, int* sy);
// The DirectInput code for a scancode (the key's USB usage number, as SDL numbers them), or 0 for a key
// the game has no code for.
int scancode_to_dik(int scancode);

}  // namespace kit_internal
