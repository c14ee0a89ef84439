// board.h: the machine's board pictures: background, face, mask, moving parts, nail and ball.
#pragma once

namespace ag {

// Writes every board picture under data/PIC_BASE.
void make_board_pictures();

// Composes the board as the play display draws it (LCD background and reels, the board through the
// mask with the default nails, the face and the parts) from the written files, into path. A second
// picture, path with "_check" before ".png", adds the walls, gates and the special nails.
void write_board_preview(const char* path);

}  // namespace ag
