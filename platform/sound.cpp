// sound.cpp: the kit's sound operations. A sound is decoded whole into memory with libsndfile (WAV, MP3,
// Ogg Vorbis, Opus) and keeps its play buffers as voices; with sound data type 3 it is streamed instead:
// its one voice reads the file through libsndfile while it plays, so memory stays flat for long songs.
// With background loading on, the decoding or opening runs on the loader thread.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/audio_internal.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/paths.h"

namespace kit_internal {

namespace {

constexpr int max_buffers = 32;
constexpr int data_type_streamed = 3;

// A sound file read while it plays.
struct SndfileSource final : StreamSource {
    SNDFILE* file = nullptr;
    bool seekable = false;
    ~SndfileSource() override {
        if (file) sf_close(file);
    }
    long read(float* dst, long frames) override { return static_cast<long>(sf_readf_float(file, dst, frames)); }
    bool rewind() override { return seekable && sf_seek(file, 0, SEEK_SET) == 0; }
};

SNDFILE* open_file(const std::string& path, SF_INFO* info) {
    *info = SF_INFO{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, info);
    if (!f) return nullptr;
    if (info->samplerate <= 0 || info->channels <= 0) {
        sf_close(f);
        return nullptr;
    }
    // Decode integer formats to -1..1 floats regardless of their width.
    sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    return f;
}

std::unique_ptr<Voice> memory_voice(const std::shared_ptr<const std::vector<float>>& pcm, int rate, int channels) {
    auto v = std::make_unique<Voice>();
    v->pcm = pcm;
    v->pcm_frames = static_cast<long>(pcm->size() / channels);
    v->rate = rate;
    v->channels = channels;
    return v;
}

Sound* sound_of(int handle) {
    Slot* s = handle_get(handle, Kind::sound);
    if (!s || s->load_state.load(std::memory_order_acquire) != load_ready) return nullptr;
    return s->sound.get();
}

struct LoadJob {
    Slot* slot;
    std::string path;
    bool streamed;
    int buffers;
};

void load_job(void* arg) {
    std::unique_ptr<LoadJob> job(static_cast<LoadJob*>(arg));
    std::shared_ptr<Sound> sound = sound_open(job->path, job->streamed, job->buffers);
    std::lock_guard<std::mutex> lock(handle_mutex());
    // The handle may have been deleted meanwhile (its slot is never reused): then the sound is dropped.
    if (job->slot->kind != Kind::sound || job->slot->load_state.load(std::memory_order_relaxed) != load_loading) return;
    job->slot->sound = std::move(sound);
    job->slot->load_state.store(job->slot->sound ? load_ready : load_failed, std::memory_order_release);
}

}  // namespace

std::shared_ptr<Sound> sound_open(const std::string& disk_path, bool streamed, int buffers) {
    SF_INFO info;
    SNDFILE* f = open_file(disk_path, &info);
    if (!f) return nullptr;
    auto sound = std::make_shared<Sound>();
    sound->streamed = streamed;
    if (streamed) {
        auto src = std::make_unique<SndfileSource>();
        src->file = f;
        src->seekable = info.seekable != 0;
        src->rate = info.samplerate;
        src->channels = info.channels;
        sound->voices.push_back(stream_voice(std::move(src)));
        return sound;
    }
    // Frame counts of compressed files are estimates, so read until the decoder stops.
    auto pcm = std::make_shared<std::vector<float>>();
    if (info.frames > 0 && info.frames < (int64_t{1} << 28))
        pcm->reserve(static_cast<size_t>(info.frames) * info.channels);
    std::vector<float> chunk(static_cast<size_t>(4096) * info.channels);
    for (;;) {
        sf_count_t n = sf_readf_float(f, chunk.data(), 4096);
        if (n <= 0) break;
        pcm->insert(pcm->end(), chunk.begin(), chunk.begin() + n * info.channels);
    }
    const bool bad = sf_error(f) != SF_ERR_NO_ERROR && pcm->empty();
    sf_close(f);
    if (bad) return nullptr;
    std::shared_ptr<const std::vector<float>> shared = pcm;
    buffers = std::clamp(buffers, 1, max_buffers);
    for (int i = 0; i < buffers; ++i) sound->voices.push_back(memory_voice(shared, info.samplerate, info.channels));
    return sound;
}

bool sound_write_tone(const std::string& path, SoundFileFormat format, int rate, int channels, double seconds,
                      double freq, double amplitude) {
    if (rate <= 0 || channels <= 0 || seconds < 0) return false;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    switch (format) {
    case SoundFileFormat::wav: info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16; break;
    case SoundFileFormat::ogg_vorbis: info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS; break;
    case SoundFileFormat::mp3: info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III; break;
    case SoundFileFormat::opus: info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS; break;
    }
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    if (format == SoundFileFormat::mp3) {
        // A constant rate like a real song's, however simple the tone is.
        int mode = SF_BITRATE_MODE_CONSTANT;
        double level = 0.6;
        sf_command(f, SFC_SET_BITRATE_MODE, &mode, sizeof(mode));
        sf_command(f, SFC_SET_COMPRESSION_LEVEL, &level, sizeof(level));
    }
    const int64_t total = static_cast<int64_t>(seconds * rate + 0.5);
    std::vector<float> chunk(static_cast<size_t>(4096) * channels);
    bool ok = true;
    for (int64_t done = 0; done < total && ok;) {
        const int64_t n = std::min<int64_t>(4096, total - done);
        for (int64_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(done + i) / rate;
            const float v =
                static_cast<float>(freq > 0 ? amplitude * std::sin(2.0 * std::numbers::pi * freq * t) : amplitude);
            for (int c = 0; c < channels; ++c) chunk[static_cast<size_t>(i * channels + c)] = v;
        }
        ok = sf_writef_float(f, chunk.data(), n) == n;
        done += n;
    }
    return sf_close(f) == 0 && ok;
}

}  // namespace kit_internal

using namespace kit_internal;

int kit_set_sound_data_type(int type) {
    kit.sound_data_type = type;
    return 0;
}

int kit_load_sound(const char* path, int buffers, int) {
    if (!path) return -1;
    const std::string disk = kit_paths::resolve(path);
    const bool streamed = kit.sound_data_type == data_type_streamed;
    if (!kit.async_load) {
        std::shared_ptr<Sound> sound = sound_open(disk, streamed, buffers);
        if (!sound) return -1;
        const int h = handle_new(Kind::sound);
        Slot* slot = h > 0 ? handle_get(h, Kind::sound) : nullptr;
        if (!slot) return -1;
        slot->sound = std::move(sound);
        return h;
    }
    // What is no file (missing, a folder) is refused at once, as a picture is; a file that turns out
    // unreadable fails in the background.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(disk, ec)) return -1;
    const int h = handle_new(Kind::sound);
    Slot* slot = h > 0 ? handle_get(h, Kind::sound) : nullptr;
    if (!slot) return -1;
    slot->load_state.store(load_loading, std::memory_order_release);
    loader_submit(load_job, new LoadJob{slot, disk, streamed, buffers});
    return h;
}

int kit_set_sound_volume(int volume, int handle) {
    Sound* s = sound_of(handle);
    if (!s) return -1;
    s->volume = std::clamp(volume, 0, 255);
    sound_apply_gain(*s);
    return 0;
}

int kit_set_sound_pan(int pan, int handle) {
    Sound* s = sound_of(handle);
    if (!s) return -1;
    s->pan = std::clamp(pan, -10000, 10000);
    sound_apply_gain(*s);
    return 0;
}

int kit_play_sound(int handle, int type, int top) {
    Sound* s = sound_of(handle);
    if (!s) return -1;
    sound_play(*s, type == 3, top != 0);
    return 0;
}

int kit_stop_sound(int handle) {
    Sound* s = sound_of(handle);
    if (!s) return -1;
    sound_stop(*s);
    return 0;
}

int kit_is_sound_playing(int handle) {
    Sound* s = sound_of(handle);
    if (!s) return -1;
    return sound_playing(*s) ? 1 : 0;
}

int kit_delete_all_sounds(int) {
    handle_free_all(Kind::sound);
    return 0;
}
