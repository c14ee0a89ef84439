// nail_editor.h: the editor view's nail operations at the mouse pointer and its snap grid. They write
// nail_table (machine/board.h), whose changes the physics feels at once; only the editor view shows them.
// Depends on the mouse position (common/input_state.h), grid_mode (common/settings.h) and the kit's pixels.
#pragma once

#include <cstdint>

// Puts a nail of the kind into the lowest free slot at the pointer, snapped to the grid of grid_mode
// (1: nearest multiple of 5, 2: nearest multiple of 10, a remainder of half a step rounding up; 0: the
// pointer itself). Only slots 0..248 are filled: with none of them free nothing happens. A nail already
// at that place is not looked for. Called by the editor keys K, J, H and D. Cannot fail.
void nail_add(int32_t kind);

// Frees the slot of the nail within 20 pixels of the pointer on both axes whose offsets are, on each axis,
// no larger than those of every earlier candidate; of equal offsets the later slot wins. Its position
// stays. Nothing happens with no nail in reach. Called by the editor key L. Cannot fail.
void nail_delete();

// Grey dots at the snap positions 10, 10 + step, ... below 1024 on both axes (nothing with the grid off)
// and the board's dark grey centre line at x 510, on the current draw target. Called by the editor view.
void draw_grid();
