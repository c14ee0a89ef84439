// audio_internal.h: the kit's mixer and its sounds. A Sound owns voices; each voice plays either decoded
// samples held in memory or a decoder that reads its file while it plays. The mixer resamples every voice
// linearly to the output rate, maps it to stereo, applies its gains and sums them.
//
// Threads: mixer_render runs on the audio thread (SDL) or on the main thread (the headless clock). The
// control functions below run on the main thread and only take the mixer's short control lock; file
// reading of streamed voices happens in mixer_render outside that lock.
// Depends on nothing outside the C++ library, so the benchmarks can use it, and the game's tests, which
// hear the mixer's output through tests/support/mixer_output.h: the kit offers no other way to read it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit_internal {

constexpr int output_rate = 48000;  // frames a second of mixer_render's output, stereo float

// A decoder delivering interleaved float frames: a sound file or a movie's sound track.
struct StreamSource {
    virtual ~StreamSource() = default;
    int rate = 0;      // frames a second, > 0
    int channels = 0;  // > 0
    // Decodes up to frames frames into dst (frames * channels floats). 0 at the end or on a read error.
    virtual long read(float* dst, long frames) = 0;
    // Back to the first frame. false when the source cannot seek (it then stays at its end).
    virtual bool rewind() = 0;
};

struct Voice {
    // Fixed at creation: either pcm (in memory) or stream is set.
    std::shared_ptr<const std::vector<float>> pcm;  // interleaved, channels per frame
    long pcm_frames = 0;
    std::unique_ptr<StreamSource> stream;
    int rate = output_rate;
    int channels = 1;

    // Control, guarded by the mixer's control lock.
    bool active = false;  // in the mixer's list: it sounds
    bool loop = false;
    bool restart = true;    // the mixer goes back to the first frame before its next output
    bool finished = false;  // it reached its end; a later play starts it from the top
    uint64_t gen = 0;       // bumped by every play and stop, so a late end report is ignored
    uint64_t started_seq = 0;
    float gain_l = 1.0f, gain_r = 1.0f;

    // Decoding position: touched only by the mixer.
    long mem_pos = 0;
    double frac = 0.0;  // position between frames a and b, 0..1
    float a[2] = {}, b[2] = {};
    bool primed = false;
    std::vector<float> buf;  // streamed voices: decoded frames not yet used
    long buf_len = 0, buf_pos = 0;
};

// A loaded sound: one voice for a streamed sound, its play buffers for one in memory.
struct Sound {
    bool streamed = false;
    int volume = 255;  // 0..255
    int pan = 0;       // -10000..10000
    std::vector<std::unique_ptr<Voice>> voices;
    // Stops the voices and waits until the mixer no longer reads them; safe on any thread but the audio one.
    ~Sound();
};

// ---- Mixer control (mixer.cpp), main thread ----

// Mixes frames stereo float frames into out, overwriting it (also declared in internal.h).
void mixer_render(float* out, int frames);

// type 3 loops, any other type plays once. from_top: from the first frame; otherwise a stopped voice goes
// on from where it stopped. With every voice busy, the one started longest ago restarts from the top.
void sound_play(Sound& s, bool loop, bool from_top);
void sound_stop(Sound& s);
bool sound_playing(const Sound& s);
// Applies s.volume and s.pan to its voices at once (also to those that play).
void sound_apply_gain(Sound& s);
// Takes v out of the mixer and waits for a render in progress, so v may then be destroyed.
void voice_retire(Voice& v);
// A voice that plays src while it is read, with the read buffer the mixer's reads need.
std::unique_ptr<Voice> stream_voice(std::unique_ptr<StreamSource> src);
void voice_play(Voice& v, bool loop, bool from_top);
void voice_stop(Voice& v);
bool voice_playing(const Voice& v);
// Silences every voice (kit shutdown).
void mixer_stop_all();

// Amplitude factor of a kit volume: 50 x log10(v/255) dB, that is (v/255)^2.5; 0 for v <= 0.
float volume_gain(int volume);
// Left and right factors of a pan in 1/100 dB: the side away from the pan is attenuated.
void pan_gains(int pan, float* left, float* right);

// ---- Sounds from files (sound.cpp), any thread but the audio one ----

// Decodes the file into memory (buffers voices, 1..32) or, streamed, opens it for one voice that reads
// it while it plays. nullptr when the file is missing or no sound libsndfile can read.
std::shared_ptr<Sound> sound_open(const std::string& disk_path, bool streamed, int buffers);

enum class SoundFileFormat { wav, ogg_vorbis, mp3, opus };

// Writes a tone of seconds length: amplitude x sin(2 pi freq t), the same in every channel; freq 0 gives
// a constant level. Synthesised in pieces, so a long file costs no memory. For the kit's tests and
// benchmarks, which make their own sound files. false when libsndfile cannot write it.
bool sound_write_tone(const std::string& path, SoundFileFormat format, int rate, int channels, double seconds,
                      double freq, double amplitude);

}  // namespace kit_internal
