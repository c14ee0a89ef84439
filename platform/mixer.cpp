// mixer.cpp: the one mixer behind every sound, movie sound track and beep. It sums the active voices into
// 48000 Hz stereo float, resampling each linearly from its own rate.
//
// Two locks: `control` guards the voice list and every voice's control fields and is held only for
// short, allocation-free work (in-memory voices are mixed under it: pure arithmetic). `render` is held
// for a whole mixer_render; streamed voices read their files under it, outside `control`, so the main
// thread never waits on file reading except when it retires a voice.
#include "platform/audio_internal.h"
#include "platform/internal.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace kit_internal {

static_assert(output_rate == mixer_rate, "one output rate for the kit");

namespace {

constexpr long stream_chunk = 1024;  // source frames decoded per file read

struct StreamJob {
    Voice* v;
    uint64_t gen;
    bool loop, restart;
    float gain_l, gain_r;
    bool ended;
};

struct MixerState {
    std::mutex control;
    std::mutex render;
    std::vector<Voice*> active;   // under control
    std::vector<StreamJob> jobs;  // under render
    uint64_t seq = 0;             // under control
    std::shared_ptr<Sound> beep;  // main thread
    MixerState() {
        active.reserve(256);
        jobs.reserve(64);
    }
};

// Never destroyed: sounds held by handles may be released during static destruction.
MixerState& mx() {
    static MixerState* m = new MixerState;
    return *m;
}

void remove_active(MixerState& m, Voice* v) {
    auto it = std::find(m.active.begin(), m.active.end(), v);
    if (it != m.active.end()) {
        *it = m.active.back();
        m.active.pop_back();
    }
    v->active = false;
}

// Next source frame of v as a stereo pair; false at its end (after one wrap when looping).
bool fetch(Voice& v, bool loop, float out[2]) {
    const int ch = v.channels;
    if (v.pcm) {
        if (v.mem_pos >= v.pcm_frames) {
            if (!loop || v.pcm_frames == 0) return false;
            v.mem_pos = 0;
        }
        const float* f = v.pcm->data() + static_cast<size_t>(v.mem_pos) * ch;
        out[0] = f[0];
        out[1] = ch > 1 ? f[1] : f[0];
        ++v.mem_pos;
        return true;
    }
    if (v.buf_pos >= v.buf_len) {
        v.buf_pos = 0;
        v.buf_len = v.stream->read(v.buf.data(), stream_chunk);
        if (v.buf_len <= 0 && loop && v.stream->rewind()) v.buf_len = v.stream->read(v.buf.data(), stream_chunk);
        if (v.buf_len <= 0) {
            v.buf_len = 0;
            return false;
        }
    }
    const float* f = v.buf.data() + static_cast<size_t>(v.buf_pos) * ch;
    out[0] = f[0];
    out[1] = ch > 1 ? f[1] : f[0];
    ++v.buf_pos;
    return true;
}

void rewind_voice(Voice& v) {
    v.mem_pos = 0;
    v.frac = 0.0;
    v.primed = false;
    v.buf_len = v.buf_pos = 0;
    if (v.stream) v.stream->rewind();
}

// Adds up to frames output frames of v to out. Returns false once v has ended.
bool mix_voice(Voice& v, bool loop, float gl, float gr, float* out, int frames) {
    if (!v.primed) {
        if (!fetch(v, loop, v.a)) return false;
        if (!fetch(v, loop, v.b)) {
            // A one-frame sound: sound it for one output frame.
            v.b[0] = v.a[0];
            v.b[1] = v.a[1];
        }
        v.frac = 0.0;
        v.primed = true;
    }
    const double step = static_cast<double>(v.rate) / output_rate;
    for (int i = 0; i < frames; ++i) {
        while (v.frac >= 1.0) {
            v.a[0] = v.b[0];
            v.a[1] = v.b[1];
            if (!fetch(v, loop, v.b)) return false;
            v.frac -= 1.0;
        }
        const float t = static_cast<float>(v.frac);
        out[2 * i] += gl * (v.a[0] + (v.b[0] - v.a[0]) * t);
        out[2 * i + 1] += gr * (v.a[1] + (v.b[1] - v.a[1]) * t);
        v.frac += step;
    }
    return true;
}

// One mono sine of about 150 ms with short fades, so the beep does not click.
std::shared_ptr<Sound> make_beep() {
    constexpr int frames = output_rate * 150 / 1000;
    constexpr int fade = output_rate * 5 / 1000;
    auto pcm = std::make_shared<std::vector<float>>(frames);
    for (int i = 0; i < frames; ++i) {
        float env = 1.0f;
        if (i < fade) env = static_cast<float>(i) / fade;
        if (frames - i < fade) env = static_cast<float>(frames - i) / fade;
        (*pcm)[i] = 0.3f * env * static_cast<float>(std::sin(2.0 * std::numbers::pi * 880.0 * i / output_rate));
    }
    auto s = std::make_shared<Sound>();
    auto v = std::make_unique<Voice>();
    v->pcm = pcm;
    v->pcm_frames = frames;
    v->rate = output_rate;
    v->channels = 1;
    s->voices.push_back(std::move(v));
    return s;
}

}  // namespace

Sound::~Sound() {
    for (auto& v : voices) voice_retire(*v);
}

float volume_gain(int volume) {
    if (volume <= 0) return 0.0f;
    if (volume >= 255) return 1.0f;
    return static_cast<float>(std::pow(volume / 255.0, 2.5));
}

void pan_gains(int pan, float* left, float* right) {
    pan = std::clamp(pan, -10000, 10000);
    *left = pan > 0 ? static_cast<float>(std::pow(10.0, -pan / 2000.0)) : 1.0f;
    *right = pan < 0 ? static_cast<float>(std::pow(10.0, pan / 2000.0)) : 1.0f;
}

void mixer_render(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * frames, 0.0f);
    MixerState& m = mx();
    std::lock_guard<std::mutex> rl(m.render);
    m.jobs.clear();
    {
        std::lock_guard<std::mutex> cl(m.control);
        for (size_t i = 0; i < m.active.size();) {
            Voice* v = m.active[i];
            if (v->stream) {
                m.jobs.push_back({v, v->gen, v->loop, v->restart, v->gain_l, v->gain_r, false});
                v->restart = false;
                ++i;
                continue;
            }
            if (v->restart) {
                rewind_voice(*v);
                v->restart = false;
            }
            if (mix_voice(*v, v->loop, v->gain_l, v->gain_r, out, frames)) {
                ++i;
            } else {
                v->finished = true;
                remove_active(m, v);  // swaps the last voice into slot i
            }
        }
    }
    bool any_ended = false;
    for (StreamJob& j : m.jobs) {
        if (j.restart) rewind_voice(*j.v);
        j.ended = !mix_voice(*j.v, j.loop, j.gain_l, j.gain_r, out, frames);
        any_ended = any_ended || j.ended;
    }
    if (any_ended) {
        std::lock_guard<std::mutex> cl(m.control);
        for (StreamJob& j : m.jobs) {
            if (!j.ended || j.v->gen != j.gen || !j.v->active) continue;
            j.v->finished = true;
            remove_active(m, j.v);
        }
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void voice_play(Voice& v, bool loop, bool from_top) {
    MixerState& m = mx();
    std::lock_guard<std::mutex> cl(m.control);
    v.loop = loop;
    if (from_top || v.finished) v.restart = true;
    v.finished = false;
    ++v.gen;
    v.started_seq = ++m.seq;
    if (!v.active) {
        v.active = true;
        m.active.push_back(&v);
    }
}

void voice_stop(Voice& v) {
    MixerState& m = mx();
    std::lock_guard<std::mutex> cl(m.control);
    ++v.gen;
    if (v.active) remove_active(m, &v);
}

bool voice_playing(const Voice& v) {
    std::lock_guard<std::mutex> cl(mx().control);
    return v.active;
}

void voice_retire(Voice& v) {
    MixerState& m = mx();
    {
        std::lock_guard<std::mutex> cl(m.control);
        ++v.gen;
        if (v.active) remove_active(m, &v);
    }
    // A render that took v before it left the list may still be reading it.
    std::lock_guard<std::mutex> rl(m.render);
}

std::unique_ptr<Voice> stream_voice(std::unique_ptr<StreamSource> src) {
    auto v = std::make_unique<Voice>();
    v->rate = src->rate;
    v->channels = src->channels;
    v->buf.resize(static_cast<size_t>(stream_chunk) * static_cast<size_t>(src->channels));
    v->stream = std::move(src);
    return v;
}

void sound_play(Sound& s, bool loop, bool from_top) {
    if (s.voices.empty()) return;
    MixerState& m = mx();
    Voice* pick = nullptr;
    {
        std::lock_guard<std::mutex> cl(m.control);
        if (from_top) {
            for (auto& v : s.voices)
                if (!v->active) {
                    pick = v.get();
                    break;
                }
            if (!pick) {
                pick = s.voices.front().get();
                for (auto& v : s.voices)
                    if (v->started_seq < pick->started_seq) pick = v.get();
            }
        } else {
            // Go on with the voice used last: it holds the position where the sound stopped.
            pick = s.voices.front().get();
            for (auto& v : s.voices)
                if (v->started_seq > pick->started_seq) pick = v.get();
        }
    }
    voice_play(*pick, loop, from_top);
}

void sound_stop(Sound& s) {
    for (auto& v : s.voices) voice_stop(*v);
}

bool sound_playing(const Sound& s) {
    std::lock_guard<std::mutex> cl(mx().control);
    for (auto& v : s.voices)
        if (v->active) return true;
    return false;
}

void sound_apply_gain(Sound& s) {
    float l, r;
    pan_gains(s.pan, &l, &r);
    const float g = volume_gain(s.volume);
    std::lock_guard<std::mutex> cl(mx().control);
    for (auto& v : s.voices) {
        v->gain_l = g * l;
        v->gain_r = g * r;
    }
}

void mixer_stop_all() {
    MixerState& m = mx();
    {
        std::lock_guard<std::mutex> cl(m.control);
        for (Voice* v : m.active) {
            v->active = false;
            ++v->gen;
        }
        m.active.clear();
    }
    std::lock_guard<std::mutex> rl(m.render);
}

void mixer_beep() {
    MixerState& m = mx();
    if (!m.beep) m.beep = make_beep();
    sound_play(*m.beep, false, true);
}

void sound_shutdown() {
    MixerState& m = mx();
    m.beep.reset();
    mixer_stop_all();
}

}  // namespace kit_internal
