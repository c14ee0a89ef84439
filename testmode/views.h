// views.h: the developer test mode's two views, drawn by the frame loop in place of the play display,
// their test drawings (walls and gates, the board's silhouette, the debug values), the editor's texts
// and the screen picture. The game goes on underneath; only what is drawn changes.
// Depends on the drawing of the LCD (lcd/), the board and lamps (machine/) and the panels (panels/), the
// kit's shapes, text, dialogs and screen save, and the message screens (common/messages.h).
#pragma once

#include "machine/board.h"

// The editor view (disp_mode 1) onto the back buffer: on black, page 0 the LCD content, reels, round texts
// and gimmick, the bare board background (board_screen2) under the mask, the board face and the tray
// balls; both pages the handle, lamps, attacker, the start pocket's box, the balls in play, on page 0 the
// tulip, then the start pocket, lower frame, attacker front, panels, launch point, grid, walls, the live
// nails, debug values and the history table. Error 65 when the lower frame cannot be drawn.
void draw_editor_view();

// The editor view's texts (keys, the nails shown, the pointer), in white; after draw_editor_view.
void draw_editor_texts();

// The check view (disp_mode 2) onto the back buffer: page 0 the silhouette, page 1 the walls and gates
// with the handle, panels, launch point and debug values, page 2 both.
void draw_check_view();

// Red outlines of the wall circles in use, framed white one pixel inside and out; blue outlines of the
// gates in use, framed the same way; the LCD window in white and a red box at the lend panel.
void draw_wall_check();

// The board's black-and-white silhouette: white where balls can fly, black elsewhere.
void draw_mask_base();

// Twelve red lines of the flow's, the queues', the reels' and the interpreter's values at x 10, y 0 to
// 220; nothing in the play display.
void draw_debug();

// Saves the screen (the frame presented last, 1023x1023 pixels from the top left) as a BMP file chosen in
// the save dialog, opened in the start folder's "user_stage"; then "DATA SAVE OK", or "Canceled" after a
// cancelled dialog, for 2000 ms each. The kit's save result is not looked at. Called by F6 in the check
// view, before that frame is drawn.
void screen_save();

// The dialog screen_save opens; the kit's in-window save dialog unless a test replaces it.
extern stage_dialog_fn screen_save_dialog;
