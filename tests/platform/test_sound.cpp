// The kit's sounds on the headless host: lengths in virtual time, pitch across sample rates, loops,
// stopping, play buffers, streamed sounds together, volume and pan on the mixed samples, bad files and
// stale handles, and the beep.
#include "test_sound_fixtures.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/win32.h"

namespace {

using kit_internal::SoundFileFormat;
using sound_test::KitWithFiles;
using sound_test::mean;
using sound_test::peak;

// The mixer produces 48 frames per millisecond, so render(4800) is 100 ms of output and
// render(480) is 10 ms.
constexpr int frames_per_ms = 48;

// ---- A play once lasts the file's length in virtual time ----

struct LengthCase {
    const char* name;
    SoundFileFormat format;
    int rate, channels;
    int length_ms;
    bool streamed;
    // The check window is the length minus this margin up to the length plus it. For the 1000 ms
    // MP3 with 80 ms, the sound must still play at 920 ms and have ended by 1080 ms.
    int tolerance_ms;  // compressed formats add encoder delay and padding
};

class SoundLength : public KitWithFiles, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(SoundLength, PlayOnceEndsAfterTheFilesLength) {
    const LengthCase& c = GetParam();
    std::string file = tone(c.name, c.format, c.rate, c.channels, c.length_ms / 1000.0, 440, 0.5);
    // Data type 3 is used for the streamed cases and 0 for the in-memory ones. It is set before
    // the load because the tests treat the type current at load time as the one that sticks.
    kit_set_sound_data_type(c.streamed ? 3 : 0);
    int h = kit_load_sound(file.c_str(), 3);
    ASSERT_GT(h, 0) << c.name;
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);
    EXPECT_EQ(kit_is_sound_playing(h), 1);
    // kit_wait_ms moves the virtual clock, so these waits take no real time and the margins only
    // absorb codec padding, not scheduling.
    kit_wait_ms(c.length_ms - c.tolerance_ms);
    EXPECT_EQ(kit_is_sound_playing(h), 1) << c.name << " ended early";
    // This brings the total wait to the length plus the margin. For a 500 ms WAV: 485 ms, then 30
    // ms more, for 515 ms in all.
    kit_wait_ms(2 * c.tolerance_ms);
    EXPECT_EQ(kit_is_sound_playing(h), 0) << c.name << " still plays after its length";
    // Played again from the top, it lasts as long again.
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);
    kit_wait_ms(c.length_ms - c.tolerance_ms);
    EXPECT_EQ(kit_is_sound_playing(h), 1) << c.name << " replay ended early";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundLength,
    ::testing::Values(LengthCase{"wav48k_stereo.wav", SoundFileFormat::wav, 48000, 2, 1000, false, 15},
                      LengthCase{"wav22k_mono.wav", SoundFileFormat::wav, 22050, 1, 1000, false, 15},
                      LengthCase{"wav11k_mono_streamed.wav", SoundFileFormat::wav, 11025, 1, 500, true, 15},
                      LengthCase{"vorbis44k.ogg", SoundFileFormat::ogg_vorbis, 44100, 2, 800, false, 30},
                      LengthCase{"vorbis44k_streamed.ogg", SoundFileFormat::ogg_vorbis, 44100, 2, 800, true, 30},
                      LengthCase{"mp3_44k.mp3", SoundFileFormat::mp3, 44100, 2, 1000, false, 80},
                      LengthCase{"mp3_22k_streamed.mp3", SoundFileFormat::mp3, 22050, 1, 1000, true, 80},
                      LengthCase{"opus48k.opus", SoundFileFormat::opus, 48000, 1, 600, false, 40}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "wav48k_stereo.wav" becomes
        // "wav48k_stereo_wav".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// ---- Any sample rate plays at the right pitch, mono on both sides ----

struct PitchCase {
    int rate, channels;
    bool streamed;
};

class SoundPitch : public KitWithFiles, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(SoundPitch, AThousandHertzToneKeepsItsFrequency) {
    const PitchCase& c = GetParam();
    std::string file = tone("tone.wav", SoundFileFormat::wav, c.rate, c.channels, 1.0, 1000, 0.5);
    kit_set_sound_data_type(c.streamed ? 3 : 0);
    int h = kit_load_sound(file.c_str(), 3);
    ASSERT_GT(h, 0);
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);
    // At 1000 Hz, half a second holds 500 cycles, so there are 500 upward zero crossings however
    // the source rate was converted.
    std::vector<float> out = render(24000);  // 0.5 s
    int rising = 0;
    // The output is stereo interleaved, so stepping by 2 walks the left channel only. Each upward
    // crossing is counted once.
    for (size_t i = 2; i < out.size(); i += 2)
        if (out[i - 2] < 0 && out[i] >= 0) ++rising;
    // The margin of 2 allows for a crossing lost or gained at either edge of the window.
    EXPECT_NEAR(rising, 500, 2) << "rate " << c.rate;
    // A peak near the tone's 0.5 shows that rate conversion neither lost nor added level.
    EXPECT_NEAR(peak(out), 0.5f, 0.02f);
    // Every frame must carry the same sample on both sides, for mono sources as well as stereo
    // ones.
    for (size_t i = 0; i < out.size(); i += 2) ASSERT_FLOAT_EQ(out[i], out[i + 1]) << "frame " << i / 2;
}

INSTANTIATE_TEST_SUITE_P(Rates, SoundPitch,
                         ::testing::Values(PitchCase{8000, 1, false}, PitchCase{22050, 1, false},
                                           PitchCase{44100, 2, false}, PitchCase{48000, 2, false},
                                           PitchCase{22050, 1, true}, PitchCase{44100, 2, true}),
                         [](const auto& info) {
                             const PitchCase& c = info.param;
                             return "rate_" + std::to_string(c.rate) + (c.channels == 1 ? "_mono" : "_stereo") +
                                    (c.streamed ? "_streamed" : "_memory");
                         });

// ---- Loops, stopping ----

class SoundLoop : public KitWithFiles, public ::testing::WithParamInterface<bool> {};

TEST_P(SoundLoop, ALoopPlaysOnWithoutGapsUntilStopped) {
    // A tone with frequency 0 is a constant level of 0.25 that lasts 0.3 s. Any gap or click at a
    // loop wrap shows up as a sample away from 0.25.
    std::string file = tone("level.wav", SoundFileFormat::wav, 44100, 1, 0.3, 0, 0.25);
    kit_set_sound_data_type(GetParam() ? 3 : 0);
    int h = kit_load_sound(file.c_str(), 3);
    ASSERT_GT(h, 0);
    // Mode 3 loops in these tests, while mode 1 plays once.
    ASSERT_EQ(kit_play_sound(h, 3, 1), 0);
    // After a full second, more than three times the file's length, a looping sound must still
    // report playing.
    kit_wait_ms(1000);
    EXPECT_EQ(kit_is_sound_playing(h), 1);
    // 48000 frames is one second, about three and a third passes of the 0.3 s file.
    std::vector<float> out = render(48000);  // spans three wraps
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], 0.25f, 0.001f) << "sample " << i;
    ASSERT_EQ(kit_stop_sound(h), 0);
    EXPECT_EQ(kit_is_sound_playing(h), 0);
    // 4800 frames, that is 100 ms, of silence shows the stop took effect in the mixer at once, not
    // just in the playing flag.
    EXPECT_EQ(peak(render(4800)), 0.0f);
    // Waiting well past the file's length checks that nothing restarts the stopped loop.
    kit_wait_ms(1000);
    EXPECT_EQ(kit_is_sound_playing(h), 0);
}

TEST_P(SoundLoop, StopEndsAPlayOnceAndAPlayFromTheTopStartsAgain) {
    std::string file = tone("level.wav", SoundFileFormat::wav, 48000, 2, 1.0, 0, 0.25);
    kit_set_sound_data_type(GetParam() ? 3 : 0);
    int h = kit_load_sound(file.c_str(), 3);
    ASSERT_GT(h, 0);
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);
    // The stop comes 600 ms into a 1 s play, so a replay that resumed would end 400 ms later.
    kit_wait_ms(600);
    ASSERT_EQ(kit_stop_sound(h), 0);
    EXPECT_EQ(kit_is_sound_playing(h), 0);
    EXPECT_EQ(peak(render(480)), 0.0f);
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);
    // At 900 ms a resumed play would be over, while a restarted one still sounds.
    kit_wait_ms(900);  // a full second again, not the 400 ms that were left
    EXPECT_EQ(kit_is_sound_playing(h), 1);
    // The total is now 1100 ms, past the restarted play's 1 s end.
    kit_wait_ms(200);
    EXPECT_EQ(kit_is_sound_playing(h), 0);
}

INSTANTIATE_TEST_SUITE_P(MemoryAndStreamed, SoundLoop, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "streamed" : "memory"; });

// ---- Play buffers: a fourth play of a three-buffer sound restarts the oldest voice ----

TEST_F(KitWithFiles, FourthPlayOfAThreeBufferSoundRestartsTheOldestVoice) {
    std::string file = tone("level.wav", SoundFileFormat::wav, 48000, 1, 1.0, 0, 0.1);
    int h = kit_load_sound(file.c_str(), 3);
    ASSERT_GT(h, 0);
    // Rendering does not move the virtual clock. This counter therefore tracks how far into the
    // mixed output the test has read, and each voice's timing follows it.
    int now_ms = 0;
    auto advance_to = [&](int ms) {
        // This renders only the difference. For example, from 320 to 1050 ms it renders 730 × 48
        // frames.
        render((ms - now_ms) * frames_per_ms);
        now_ms = ms;
    };
    // Level over the next 10 ms: 0.1 per sounding voice.
    auto level = [&] {
        // The level is the mean of the left channel over 10 ms. Each sounding voice of the
        // constant 0.1 file adds 0.1.
        float m = mean(render(10 * frames_per_ms), 0);
        // The 10 ms read here count as time passed, so later advance_to calls start from the right
        // point.
        now_ms += 10;
        return m;
    };
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);  // voice A at 0 ms
    advance_to(100);
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);  // B at 100
    advance_to(200);
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);  // C at 200
    advance_to(300);
    // Three voices are sounding here: A from 0 ms, B from 100 ms and C from 200 ms.
    EXPECT_NEAR(level(), 0.3f, 1e-3);
    // All three buffers are busy, so the oldest voice, A, is taken and restarted at 310 ms.
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);  // A again from its start at 310
    // A fourth voice would raise the level to 0.4, but reusing A keeps it at 0.3.
    EXPECT_NEAR(level(), 0.3f, 1e-3) << "a fourth voice was added";
    struct Check {
        int at_ms;
        float level;
    };
    // B ends at 1100, C at 1200, the restarted A at 1310.
    for (Check c : {Check{1050, 0.3f}, Check{1150, 0.2f}, Check{1250, 0.1f}, Check{1400, 0.0f}}) {
        advance_to(c.at_ms);
        EXPECT_NEAR(level(), c.level, 1e-3) << "at " << c.at_ms << " ms";
    }
    EXPECT_EQ(kit_is_sound_playing(h), 0);
}

// ---- Streamed sounds of several handles play at once ----

TEST_F(KitWithFiles, TwoStreamedSoundsAndOneInMemoryPlayTogether) {
    // The effect is loaded before the switch to streamed loading, so it stays in memory alongside
    // the two streamed sounds.
    std::string effect = tone("effect.wav", SoundFileFormat::wav, 22050, 1, 1.5, 0, 0.05);
    int fx = kit_load_sound(effect.c_str(), 3);
    ASSERT_EQ(kit_set_sound_data_type(3), 0);
    std::string a = tone("a.wav", SoundFileFormat::wav, 44100, 1, 0.5, 0, 0.1);
    std::string b = tone("b.wav", SoundFileFormat::wav, 48000, 2, 1.0, 0, 0.2);
    int ha = kit_load_sound(a.c_str(), 3);
    int hb = kit_load_sound(b.c_str(), 3);
    ASSERT_GT(fx, 0);
    ASSERT_GT(ha, 0);
    ASSERT_GT(hb, 0);
    ASSERT_EQ(kit_play_sound(ha, 1, 1), 0);
    ASSERT_EQ(kit_play_sound(hb, 1, 1), 0);
    ASSERT_EQ(kit_play_sound(fx, 1, 1), 0);
    // The first 100 ms are skipped, so every sound is well under way before the mix is measured.
    render(100 * frames_per_ms);
    std::vector<float> both = render(480);
    // 0.1 from a, 0.2 from b and 0.05 from the effect make 0.35. The mono sources count fully on
    // each side.
    EXPECT_NEAR(mean(both, 0), 0.35f, 1e-3);
    EXPECT_NEAR(mean(both, 1), 0.35f, 1e-3);
    // About 710 ms have now been read: a (0.5 s) is over, while b (1 s) and the effect (1.5 s)
    // continue, giving 0.2 + 0.05 = 0.25.
    render(600 * frames_per_ms);  // a has ended, b goes on
    EXPECT_EQ(kit_is_sound_playing(ha), 0);
    EXPECT_EQ(kit_is_sound_playing(hb), 1);
    EXPECT_NEAR(mean(render(480), 0), 0.25f, 1e-3);
    // About 1120 ms have now been read, which is past b's second but short of the effect's 1.5 s.
    render(400 * frames_per_ms);
    EXPECT_EQ(kit_is_sound_playing(hb), 0);
    EXPECT_EQ(kit_is_sound_playing(fx), 1);
}

// ---- Volume and pan on the mixed samples ----

struct GainCase {
    int volume, pan;
    float left, right;  // the mixed level of a 0.5 constant
};

class SoundGain : public KitWithFiles, public ::testing::WithParamInterface<GainCase> {};

TEST_P(SoundGain, VolumeAndPanScaleTheMixedSamples) {
    const GainCase& c = GetParam();
    std::string file = tone("level.wav", SoundFileFormat::wav, 48000, 2, 0.5, 0, 0.5);
    int h = kit_load_sound(file.c_str(), 3);
    ASSERT_GT(h, 0);
    ASSERT_EQ(kit_set_sound_volume(c.volume, h), 0);
    ASSERT_EQ(kit_set_sound_pan(c.pan, h), 0);
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);
    std::vector<float> out = render(480);
    // The 2e-4 margin still tells apart the 100 dB pan cases, where 0.5 scaled by 10^-5 is about
    // 5e-6.
    EXPECT_NEAR(mean(out, 0), c.left, 2e-4) << "volume " << c.volume << " pan " << c.pan;
    EXPECT_NEAR(mean(out, 1), c.right, 2e-4) << "volume " << c.volume << " pan " << c.pan;
}

// The volume in dB is 50 × log10(volume/255), and the pan lowers the opposite side by pan/100 dB.
// For example, 178 at pan 2000 gives 0.5 × 10^(-7.81/20) = 0.20355 on the right, and that value
// reduced by 20 dB, 0.020355, on the left.
INSTANTIATE_TEST_SUITE_P(Table, SoundGain,
                         ::testing::Values(GainCase{255, 0, 0.5f, 0.5f},
                                           GainCase{178, 0, 0.20355f, 0.20355f},  // 50 x log10(178/255) = -7.81 dB
                                           GainCase{128, 0, 0.08926f, 0.08926f},  // -14.97 dB
                                           GainCase{0, 0, 0.0f, 0.0f},
                                           GainCase{255, -10000, 0.5f, 0.0f},  // 100 dB down is silence at float level
                                           GainCase{255, 10000, 0.0f, 0.5f},
                                           GainCase{255, -2000, 0.5f, 0.05f},  // 20 dB down on the right
                                           GainCase{178, 2000, 0.020355f, 0.20355f}),
                         [](const auto& info) {
                             const GainCase& c = info.param;
                             // A minus sign is not allowed in a test name, so -2000 becomes
                             // "minus_2000".
                             return "volume_" + std::to_string(c.volume) + "_pan_" + (c.pan < 0 ? "minus_" : "") +
                                    std::to_string(c.pan < 0 ? -c.pan : c.pan);
                         });

TEST_F(KitWithFiles, VolumeChangesAPlayingSoundAndIgnoresWhatIsNoSound) {
    std::string file = tone("level.wav", SoundFileFormat::wav, 48000, 1, 1.0, 0, 0.5);
    int h = kit_load_sound(file.c_str(), 3);
    ASSERT_GT(h, 0);
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);
    EXPECT_NEAR(mean(render(480), 0), 0.5f, 2e-4);
    // The new volume reaches a voice that is already playing, within the next 10 ms of output.
    ASSERT_EQ(kit_set_sound_volume(178, h), 0);
    EXPECT_NEAR(mean(render(480), 0), 0.20355f, 2e-4);
    int canvas = kit_make_canvas(8, 8, 1);
    // Zero, a negative number, a handle of another kind and a number that was never issued are all
    // refused with -1.
    for (int other : {0, -1, canvas, h + 1000}) {
        EXPECT_EQ(kit_set_sound_volume(178, other), -1) << other;
        EXPECT_EQ(kit_set_sound_pan(0, other), -1) << other;
    }
}

// ---- Bad files ----

struct BadFileCase {
    const char* name;
    const char* content;  // nullptr: the file does not exist
    // The size is given explicitly because some contents hold zero bytes, and the std::string
    // built from it must keep them.
    size_t size;
};

// Each bad file is tried both in memory and streamed, which makes ten cases from five files.
class SoundBadFile : public KitWithFiles, public ::testing::WithParamInterface<std::tuple<BadFileCase, bool>> {};

TEST_P(SoundBadFile, LoadGivesMinusOne) {
    const auto& [c, streamed] = GetParam();
    // When the content is null, only the path is formed and no file is written, so the load meets
    // a missing file.
    std::string p = c.content ? text_file(c.name, std::string(c.content, c.size)) : path(c.name);
    kit_set_sound_data_type(streamed ? 3 : 0);
    EXPECT_EQ(kit_load_sound(p.c_str(), 3), -1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundBadFile,
    ::testing::Combine(::testing::Values(BadFileCase{"missing.wav", nullptr, 0},
                                         BadFileCase{"text.wav", "this is no sound at all\n", 24},
                                         BadFileCase{"empty.mp3", "", 0},
                                         BadFileCase{"header_only.wav", "RIFF\x24\0\0\0WAVEfmt ", 16},
                                         BadFileCase{"fake.ogg", "OggS\0\2\0\0\0\0\0\0\0\0garbage", 21}),
                       ::testing::Bool()),
    [](const auto& info) {
        std::string n = std::get<0>(info.param).name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n + (std::get<1>(info.param) ? "_streamed" : "_memory");
    });

// An MP3 with noise over a frame in its middle: the decoder skips what it cannot read, so the sound loads,
// sounds on both sides of the damage and ends near its length, held in memory or streamed.
class SoundBrokenMp3 : public KitWithFiles, public ::testing::WithParamInterface<bool> {};

TEST_P(SoundBrokenMp3, LoadsPlaysWhatItCanAndEnds) {
    const bool streamed = GetParam();
    std::string file = tone("broken.mp3", SoundFileFormat::mp3, 44100, 1, 1.0, 440, 0.5);
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The search starts at the middle of the file and runs to the next MPEG frame sync: a 0xFF
    // byte followed by a byte whose top three bits are set. This puts the damage on a frame
    // header, not on tag data.
    size_t at = bytes.size() / 2;
    while (at + 1 < bytes.size() && !(static_cast<unsigned char>(bytes[at]) == 0xFF &&
                                      (static_cast<unsigned char>(bytes[at + 1]) & 0xE0) == 0xE0))
        ++at;
    // The sync found must leave 200 bytes after it. Otherwise the damage would run past the end of
    // the file.
    ASSERT_LT(at + 200, bytes.size());
    // The 200 bytes are overwritten with a fixed pattern, so every run damages the file in the
    // same way.
    for (size_t i = at; i < at + 200; ++i) bytes[i] = static_cast<char>((i * 151 + 7) & 0xFF);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    kit_set_sound_data_type(streamed ? 3 : 0);
    int h = kit_load_sound(file.c_str(), 3);
    ASSERT_GT(h, 0);
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);
    // The first 300 ms lie before the damage, which sits near the middle of the 1 s sound.
    EXPECT_GT(peak(render(300 * frames_per_ms)), 0.2f) << "before the damage";
    // 300 to 700 ms, the damaged stretch, is skipped without being measured. The audio from 700 to
    // 900 ms is then checked for sound.
    render(400 * frames_per_ms);
    EXPECT_GT(peak(render(200 * frames_per_ms)), 0.2f) << "after the damage";
    // This brings the reading to 1.2 s, where the sound must have ended despite the frames the
    // decoder dropped.
    render(300 * frames_per_ms);
    EXPECT_EQ(kit_is_sound_playing(h), 0) << "still plays 1.2 s into a 1 s sound";
}

INSTANTIATE_TEST_SUITE_P(MemoryAndStreamed, SoundBrokenMp3, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "streamed" : "memory"); });

// ---- Stale and foreign handles, deletion ----

TEST_F(KitWithFiles, OperationsOnNoSoundAreHarmless) {
    std::string file = tone("level.wav", SoundFileFormat::wav, 48000, 1, 1.0, 0, 0.5);
    int deleted = kit_load_sound(file.c_str(), 3);
    ASSERT_GT(deleted, 0);
    ASSERT_EQ(kit_play_sound(deleted, 3, 1), 0);
    // Deleting a looping sound must also silence it in the mixer, not only free the handle.
    kit_delete_handle(deleted);
    EXPECT_EQ(peak(render(4800)), 0.0f) << "a deleted sound still sounds";
    int canvas = kit_make_canvas(8, 8, 1);
    for (int h : {0, -1, deleted, canvas, 123456}) {
        EXPECT_EQ(kit_play_sound(h, 1, 1), -1) << h;
        EXPECT_EQ(kit_stop_sound(h), -1) << h;
        EXPECT_EQ(kit_is_sound_playing(h), -1) << h;
    }
    // A second delete of the same handle, and deletes of 0 and -1, must return without harm.
    kit_delete_handle(deleted);
    kit_delete_handle(0);
    kit_delete_handle(-1);
    int w = 0, hgt = 0;
    EXPECT_EQ(kit_get_picture_size(canvas, &w, &hgt), 0) << "a sound operation harmed a picture";
}

TEST_F(KitWithFiles, DeleteAllSoundsSilencesEveryKindAndKeepsPictures) {
    std::string mem = tone("mem.wav", SoundFileFormat::wav, 48000, 1, 2.0, 0, 0.2);
    int hm = kit_load_sound(mem.c_str(), 3);
    // hm was loaded in memory before this switch, so the two sounds cover both kinds.
    kit_set_sound_data_type(3);
    std::string str = tone("stream.ogg", SoundFileFormat::ogg_vorbis, 44100, 2, 2.0, 300, 0.3);
    int hs = kit_load_sound(str.c_str(), 3);
    int canvas = kit_make_canvas(8, 8, 1);
    ASSERT_GT(hm, 0);
    ASSERT_GT(hs, 0);
    kit_play_sound(hm, 3, 1);
    kit_play_sound(hs, 3, 1);
    EXPECT_GT(peak(render(4800)), 0.1f);
    EXPECT_EQ(kit_delete_all_sounds(0), 0);
    EXPECT_EQ(peak(render(4800)), 0.0f);
    // A deleted handle reports -1, not 0, because it is no sound at all any more, not merely a
    // silent one.
    EXPECT_EQ(kit_is_sound_playing(hm), -1);
    EXPECT_EQ(kit_is_sound_playing(hs), -1);
    int w = 0, h = 0;
    EXPECT_EQ(kit_get_picture_size(canvas, &w, &h), 0);
}

TEST_F(KitWithFiles, ShutdownWhilePlayingStopsEverythingAndTheKitStartsAgain) {
    kit_set_sound_data_type(3);
    std::string file = tone("song.wav", SoundFileFormat::wav, 44100, 2, 2.0, 0, 0.2);
    int h = kit_load_sound(file.c_str(), 3);
    ASSERT_GT(h, 0);
    kit_play_sound(h, 3, 1);
    kit_wait_ms(100);
    kit_shutdown();
    // Shutdown must silence a streamed loop that is still playing.
    EXPECT_EQ(peak(render(480)), 0.0f);
    headless::enable(0);
    ASSERT_EQ(kit_startup(), 0);
    // Handles from before the restart are not valid afterwards.
    EXPECT_EQ(kit_is_sound_playing(h), -1);
    int again = kit_load_sound(file.c_str(), 3);  // in memory again after the restart
    ASSERT_GT(again, 0);
    kit_play_sound(again, 1, 1);
    EXPECT_NEAR(mean(render(480), 0), 0.2f, 1e-3);
}

// ---- An audio thread rendering while the main thread changes the sounds ----

TEST_F(KitWithFiles, AnAudioThreadMayRenderWhileSoundsArePlayedStoppedAndDeleted) {
    std::string mem = tone("mem.wav", SoundFileFormat::wav, 44100, 2, 0.2, 500, 0.2);
    std::string str = tone("stream.ogg", SoundFileFormat::ogg_vorbis, 22050, 1, 0.5, 300, 0.2);
    int fx = kit_load_sound(mem.c_str(), 3);
    kit_set_sound_data_type(3);
    int song = kit_load_sound(str.c_str(), 3);
    ASSERT_GT(fx, 0);
    ASSERT_GT(song, 0);
    std::atomic<bool> stop{false};
    // The thread calls the mixer directly, 256 stereo frames at a time into 512 floats. It runs in
    // parallel with every play, stop, volume, pan and delete below.
    std::thread audio([&] {
        std::vector<float> buf(2 * 256);
        while (!stop.load()) kit_internal::mixer_render(buf.data(), 256);
    });
    for (int i = 0; i < 300; ++i) {
        // Every third iteration the effect is played as a loop, and the other iterations play it
        // once.
        kit_play_sound(fx, i % 3 == 0 ? 3 : 1, 1);
        kit_set_sound_volume(100 + i % 150, fx);
        kit_play_sound(song, 3, i % 2);
        if (i % 7 == 0) kit_stop_sound(song);
        // The pan sweeps in steps of 37 across -10000 to 9999.
        kit_set_sound_pan(i * 37 % 20000 - 10000, song);
        // At i = 49, 99, 149 and so on, the streamed song is deleted and reloaded. The data type
        // is still 3, so the new handle streams too.
        if (i % 50 == 49) {
            kit_delete_handle(song);  // the audio thread may be reading its file right now
            song = kit_load_sound(str.c_str(), 3);
            ASSERT_GT(song, 0);
        }
        std::this_thread::yield();
    }
    // Everything is deleted while the audio thread still runs, so the mass delete is also made
    // under concurrent rendering.
    kit_delete_all_sounds(0);
    stop.store(true);
    audio.join();
    // Once the thread has been joined, any sound left would be a voice the deletion missed.
    EXPECT_EQ(peak(render(480)), 0.0f);
}

// ---- The beep ----

TEST_F(KitWithFiles, MessageBeepSoundsBrieflyThroughTheMixer) {
    // 0xFFFFFFFF is the Win32 value for the simple beep.
    MessageBeep(0xFFFFFFFFu);
    // The beep must sound within its first 50 ms and must be silent after 200 ms.
    EXPECT_GT(peak(render(50 * frames_per_ms)), 0.1f);
    render(150 * frames_per_ms);
    EXPECT_EQ(peak(render(480)), 0.0f);
}

}  // namespace
