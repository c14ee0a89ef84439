// sound.h: every effect and song, synthesised.
#pragma once

#include <vector>

namespace ag {

inline constexpr int sample_rate = 44100;

// Writes the effects under data/sound and data/se, the songs under data/bgm.
void make_sounds();

// A stereo jingle (interleaved left/right floats at sample_rate) of about secs seconds for a movie's
// sound track: kind 0 the big-win fanfare, 1 the ST start.
std::vector<float> movie_jingle(int kind, double secs);

}  // namespace ag
