// The loading's volumes, in process on the headless host with the program's own files: every effect and
// every song of the sound tables reaches the mixer at volume 178, about 7.8 dB below its file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/asset_handles.h"
#include "platform/audio_internal.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "shell/assets.h"
#include "tests/support/headless_kit.h"
#include "tests/support/mixer_output.h"
#include "tests/support/program_copy.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class LoadingVolumes : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path dist = ZENTORA_DIST_DIR;
        if (!support::has_program_assets(dist)) GTEST_SKIP() << "the generated assets are not in " << dist;
        ASSERT_TRUE(support::start_headless_kit(200000));
        in_ = std::make_unique<support::InFolder>(dist);
        load_assets();
    }
    void TearDown() override {
        in_.reset();
        kit_shutdown();
    }

    // The sum of |sample| of the mixer's first frames while the sound plays alone from its start.
    static double loudness(int32_t sound, int frames) {
        EXPECT_EQ(kit_play_sound(sound, 1, 1), 0) << sound;
        const std::vector<float> out = support::mixer_output(frames);
        kit_stop_sound(sound);
        double sum = 0.0;
        for (float v : out) sum += std::fabs(v);
        return sum;
    }

    std::unique_ptr<support::InFolder> in_;
};

TEST_F(LoadingVolumes, EverySoundPlaysAtVolume178) {
    struct Loaded {
        const char* path;
        int32_t handle;
    };
    const asset_sound_t& s = asset_sound;
    const Loaded sounds[] = {
        {"data\\sound\\h0001.wav", s.se_horyu[0]},
        {"data\\sound\\eye-shine1.mp3", s.se_horyu[1]},
        {"data\\sound\\robot-startup1.mp3", s.se_horyu[2]},
        {"data\\sound\\decision3.wav", s.se_game[se_game_slot::attacker_entry]},
        {"data\\sound\\MIGIUCHI01.wav", s.se_game[se_game_slot::shoot_right]},
        {"data\\sound\\HIDARINI01.wav", s.se_game[se_game_slot::back_to_left]},
        {"data\\bgm\\bgm_velmora_neorock31.mp3", s.bgm_list[2]},
        {"data\\bgm\\song_tiskel_karenaihana.mp3", s.bgm_list[3]},
        {"data\\bgm\\short_song_ranvel_feels_happiness2.mp3", s.bgm_list[4]},
        {"data\\bgm\\vibgyor.mp3", s.bgm_list[7]},
    };
    // 50 x log10(178/255) dB: the amplitude (178/255)^2.5 of the file's own.
    const double gain = std::pow(178.0 / 255.0, 2.5);
    constexpr int frames = kit_internal::output_rate / 2;
    for (const Loaded& l : sounds) {
        ASSERT_GT(l.handle, 0) << l.path;
        // The same file loaded afresh keeps the kit's full volume 255.
        const int32_t full = kit_load_sound(l.path, 3, -1);
        ASSERT_GT(full, 0) << l.path;
        const double reference = loudness(full, frames);
        ASSERT_GT(reference, 0.0) << l.path << " is silent in its first half second";
        const double ratio = loudness(l.handle, frames) / reference;
        EXPECT_NEAR(ratio, gain, 0.01 * gain) << l.path << " plays at " << 20.0 * std::log10(ratio) << " dB";
    }
}

}  // namespace
