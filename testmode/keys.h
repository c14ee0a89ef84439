// keys.h: the developer build's extra keys, read from the same key states as the play keys: the
// views and their pages, the nail editor, stage files, forced lottery results, the attacker, the tulip,
// the gimmick, fast mode, the jump to the ST start and the screen picture.
#pragma once

// Called by key_update once a frame after the play keys, only when test_mode is not 0 and the keyboard
// was not locked. F2 enters the editor view (page 0, 10-pixel grid) or turns its page; F3 the check view
// (page 0) or its page. In the editor view (either page) then K, J, H, D add a normal, invisible, attacker
// or current wing step's nail at the pointer, L deletes one, C all, G turns the grid, F5 loads and F6
// saves a stage file, 1, 2, 3 force a miss, medium or big win into the active queue, 4 and 5 switch the
// attacker and the tulip, 6 starts the gimmick, F switches fast mode and S jumps to the ST start; in the
// check view F6 saves the screen. Every key that acts locks the keyboard but S, which acts every frame
// it is held. The stage and screen files may end the run as their operations say.
void test_key_update();
