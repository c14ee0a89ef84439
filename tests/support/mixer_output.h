// mixer_output.h: what the kit's mixer gives out next, for tests that listen to a sound rather than ask
// whether it plays: its level, its side, its loudness.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/audio_internal.h"

namespace support {

// The mixer's next frames, stereo interleaved (left first). On the headless host the clock does not move.
inline std::vector<float> mixer_output(int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    kit_internal::mixer_render(out.data(), frames);
    return out;
}

// The highest level among the samples.
inline float peak(const std::vector<float>& samples) {
    float p = 0.0f;
    for (float v : samples) p = std::max(p, std::fabs(v));
    return p;
}

}  // namespace support
