// bgm.h: the background music. Once a frame it picks the wanted song from the game-flow state (a round
// song in the rounds, the ST song through the ST and its performances, none otherwise or while a
// performance has a sound of its own) and stops and starts songs only when the wanted one changes.
#pragma once

#include "common/bgm_state.h"

// Called once a frame by the frame loop after the game-flow step, between two message checks. Reads
// direc_mode, bgm_round and script_sound_f; stops the playing song when another or none is wanted and
// starts the wanted one looping from its beginning, centred. A song that stays wanted plays on
// untouched. Kit failures are not reported (a song that cannot play stays silent).
void bgm_update();
