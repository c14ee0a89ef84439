// Shared fixture of the sound, movie and background-loading tests: a running headless kit, a temporary
// folder for the files each test makes, and readers of the mixer's output.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_internal.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "tests/support/headless_kit.h"
#include "tests/support/mixer_output.h"
#include "tests/support/scratch_dir.h"

namespace sound_test {

class KitWithFiles : public support::BareKit {
protected:
    uint32_t clock_start() const override { return 1000; }
    Screen screen() const override { return {640, 480}; }  // the kit's own default

    std::string path(const std::string& name) const { return dir_ / name; }

    std::string tone(const std::string& name, kit_internal::SoundFileFormat fmt, int rate, int channels, double seconds,
                     double freq, double amplitude) {
        std::string p = path(name);
        EXPECT_TRUE(kit_internal::sound_write_tone(p, fmt, rate, channels, seconds, freq, amplitude)) << p;
        return p;
    }

    std::string text_file(const std::string& name, const std::string& content) {
        std::string p = path(name);
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

    // The next frames of the mixer, stereo interleaved. The virtual clock does not move.
    static std::vector<float> render(int frames) { return support::mixer_output(frames); }

    // Waits (in real time, bounded) until the handle no longer reports loading.
    static int wait_loaded(int handle) {
        for (int i = 0; i < 2000; ++i) {
            int r = kit_is_loading(handle);
            if (r != 1) return r;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return kit_is_loading(handle);
    }

private:
    support::ScratchDir dir_{"zentora_sound"};
};

inline float mean(const std::vector<float>& v, int channel) {
    double s = 0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(channel); i < v.size(); i += 2, ++n) s += v[i];
    return n ? static_cast<float>(s / static_cast<double>(n)) : 0.0f;
}

using support::peak;

}  // namespace sound_test
