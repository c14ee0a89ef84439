// board.h: the fixed playing field (nails, wall circles, gates), the drawing of the nails, and the stage
// file that holds the nail layout: its reader stage_load and its writer stage_save.
// Depends on the kit (drawing, waits, messages), the Windows-style dialogs and C-library files, the
// settings and path buffers, the message screens, the ball slots and the tulip's wing step.
#pragma once

#include <cstdint>

#include "platform/win32.h"

constexpr int nail_slots = 250;
constexpr int wall_slots = 20;
constexpr int gate_slots = 20;

// Nail kinds: 0 free slot, 1 normal, 2 invisible, 3 attacker nail, 4..7 wing nail of wing step 0..3.
// Any other kind can only come from a stage file: it keeps its slot, is written back, never drawn.
struct nail_table_t {
    int32_t nail_kind[nail_slots];  // 0 free; free slots keep stale positions that nothing reads
    float nail_x[nail_slots];       // centre, screen pixels
    float nail_y[nail_slots];       // centre, screen pixels
    int32_t nail_disp_num;          // nails drawn by the last draw_nail
};
extern nail_table_t nail_table;

// A slot is in use while wall_r > 0.
struct wall_table_t {
    int32_t wall_x[wall_slots];  // centre, screen pixels
    int32_t wall_y[wall_slots];
    int32_t wall_r[wall_slots];  // radius, pixels; 0 or less: slot not in use
};
extern wall_table_t wall_table;

// A slot is in use while gate_speed >= 0. Inside the rectangle (shrunk by the ball radius) a ball whose
// horizontal speed is below the limit meets no wall circle.
struct gate_table_t {
    int32_t gate_x1[gate_slots];  // top left, screen pixels
    int32_t gate_y1[gate_slots];
    int32_t gate_x2[gate_slots];  // bottom right, screen pixels
    int32_t gate_y2[gate_slots];
    float gate_speed[gate_slots];  // horizontal speed limit, pixels per sub-step; below 0: not in use
};
extern gate_table_t gate_table;

// Called by the game start before the stage file is read. Takes every wall and gate slot out of use,
// then sets wall circles 0..7 and gates 0..4 to the board's fixed values. Cannot fail.
void board_init_walls();

// Reads a stage file into nail_table: the default "data\daidata_01.bdl" while stage_dialog_f is 0, a
// file chosen in the open dialog while it is 1. 0 after reading (every ball slot is then free), -1 when
// the dialog was cancelled ("Canceled" for 2000 ms), -2 when the header is not a stage file's, or one
// of its three words has 30 characters or more ("DATA ERROR !" for 2000 ms; nothing changed). Records
// stop at the 250th, at the end of the file, or at the first record that does not read as two finite
// numbers and an integer; that record is dropped whole.
// A file that cannot be opened is fatal error 71; a window closed before the dialog is error 90.
int32_t stage_load();

// Writes every used nail slot, in slot order, to a file chosen in the save dialog, then shows "DATA SAVE
// OK" for 2000 ms. A cancelled dialog shows "Canceled" for 2000 ms and writes nothing. A file that
// cannot be opened for writing is fatal error 70; a failing write is not noticed.
void stage_save();

// Draws the nails on the current draw target and counts them into nail_disp_num: normal nails always
// (the nail picture), and while disp_mode is not 0 also invisible, attacker and current-step wing nails
// as coloured dots. Called by the game start into the board canvas and by the editor view every frame.
void draw_nail();

// The board's layers of the play display and the editor view, in the order in which they are drawn.
// Only the two *_masked ones switch masking on, and they switch it off again before they return.
// The balls are drawn slots 0 to 29 in order, each picture's top left 11 px up and left of the ball's
// truncated centre.

// The board canvas at (0,0) through the mask, which keeps it out of the LCD opening: board_screen in
// the play display, board_screen2 (the background without nails) in the editor view.
void draw_board_canvas_masked(int32_t board_canvas);

// The board face "BASE008.png" at (0,0).
void draw_board_face();

// "ball001.png" through the mask for every ball in the tray (ball_state 2).
void draw_tray_balls_masked();

// "ball001.png" for every ball in play (ball_state 1).
void draw_balls_in_play();

// The start pocket's picture "HESO001.png".
void draw_start_pocket();

// The lower frame "WAKUSHITA.png"; error 65 when it cannot be drawn.
void draw_lower_frame();

// A position in pixels, truncated toward zero the way every drawing and writing of a nail does. Values
// beyond the int32 range are clamped and NaN gives 0, so no stored value makes the conversion undefined.
int32_t board_pixel(float v);

// A file dialog's record over file_buffers: file_name as the result buffer, file_dir as the start folder.
OPENFILENAMEA file_dialog_record(const char* filter, const char* def_ext, const char* title, DWORD flags);
// file_dir = current_dir + sub_folder ("\\data"); a folder too long for the bound leaves it empty, so a
// dialog opens in the current folder instead of a cut-off path.
void set_dialog_folder(const char* sub_folder);

// The dialogs stage_load and stage_save open; the kit's in-window dialogs unless a test replaces them.
using stage_dialog_fn = BOOL (*)(OPENFILENAMEA* ofn);
extern stage_dialog_fn stage_open_dialog;
extern stage_dialog_fn stage_save_dialog;
