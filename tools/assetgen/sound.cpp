// sound.cpp: the synthesiser. Instruments are sums of sine partials under envelopes, drums are
// shaped noise and swept sines, all from fixed seeds. A song is rendered into a buffer of whole bars
// that wraps around: notes still ringing at the end continue at the start, so the file loops without
// a seam. Effects are one-shot buffers that fade to silence.
#include "sound.h"

#include "art.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace ag {

namespace {

// The sample rate is a double so that sample-time arithmetic such as i / sr is never integer
// division.
constexpr double sr = sample_rate;

// A 4096-step sine table with one extra entry, so interpolation at the last index reads t[n]
// without wrapping.
struct Sine {
    static constexpr int n = 4096;
    float t[n + 1];
    Sine() {
        for (int i = 0; i <= n; ++i) t[i] = float(std::sin(2 * M_PI * i / n));
    }
    float at(double phase) const {  // phase in cycles
        // The phase is reduced to its fraction of a cycle and then scaled. For example, phase 2.25
        // gives 0.25 × 4096 = 1024, which reads t[1024] = 1.
        double p = (phase - std::floor(phase)) * n;
        int i = int(p);
        float f = float(p - i);
        return t[i] + (t[i + 1] - t[i]) * f;
    }
};
// A function-local static: it is built once, on first use, and the language guarantees one
// initialisation even when several song threads reach it at the same time.
const Sine& sine() {
    static const Sine s;
    return s;
}

// Stereo buffer; when `wrap` is set, writes past the end continue at the start.
struct Track {
    std::vector<float> l, r;
    bool wrap = false;
    explicit Track(size_t frames, bool w = false) : l(frames), r(frames), wrap(w) {}
    size_t size() const { return l.size(); }
    // Negative indexes are dropped. Indexes past the end are dropped for one-shots or folded back
    // for loops: with a size of 1000, index 1005 lands at 5. Pan runs from -1 to 1; left gain is 1
    // − pan and right gain is 1 + pan, so pan 0.5 gives 0.5 and 1.5.
    void add(long i, float v, double pan) {
        if (i < 0) return;
        size_t k = size_t(i);
        if (k >= size()) {
            if (!wrap) return;
            k %= size();
        }
        l[k] += v * float(1 - pan);
        r[k] += v * float(1 + pan);
    }
};

enum class Ins { lead, bell, bass, pad, chip, pluck, brass };

// Equal temperament with note 69 at 440 Hz. For example, note 60 gives 261.6 Hz.
double midi_hz(double m) { return 440.0 * std::pow(2.0, (m - 69) / 12.0); }

// One note: partials and envelope chosen by the instrument.
void note(Track& tr, double t0, double dur, double midi, Ins ins, double vel, double pan = 0, double glide = 0) {
    const Sine& s = sine();
    struct P {
        double ratio, amp, decay;
    };
    // Each partial has a frequency ratio, an amplitude and its own exponential decay per second; 0
    // means the partial does not decay. The envelope times below are in seconds.
    std::vector<P> parts;
    double attack = 0.005, release = 0.08, sustain = 0.7, decay = 0.2, vib = 0;
    switch (ins) {
    case Ins::lead:
        // Lead: the first seven harmonics, with odd ones louder (1/k against 0.6/k), plus light
        // vibrato.
        for (int k = 1; k <= 7; ++k) parts.push_back({double(k), (k % 2 ? 1.0 : 0.6) / k, 0});
        vib = 0.004;
        sustain = 0.75;
        break;
    case Ins::bell:
        // Bell: inharmonic ratios, with upper partials dying faster. Setting sustain to 0 makes
        // the held envelope fall exponentially with a 0.4 s time constant.
        parts = {{1, 1, 1.6}, {2.0, 0.5, 2.5}, {3.01, 0.35, 4}, {4.2, 0.25, 6}, {5.43, 0.15, 8}};
        sustain = 0;
        decay = 0.0;
        release = 0.3;
        break;
    case Ins::bass:
        parts = {{1, 1, 0}, {2, 0.5, 0}, {3, 0.3, 0}, {4, 0.18, 0}, {5, 0.1, 0}};
        sustain = 0.6;
        decay = 0.12;
        release = 0.05;
        break;
    case Ins::pad:
        // Pad: three copies of four harmonics, detuned by -0.6%, 0 and +0.7% so they beat against
        // each other, with a slow 0.12 s attack.
        for (double d : {-0.006, 0.0, 0.007})
            for (int k = 1; k <= 4; ++k) parts.push_back({k * (1 + d), 0.33 / k, 0});
        attack = 0.12;
        release = 0.35;
        sustain = 1.0;
        break;
    case Ins::chip:
        // Chip: odd harmonics 1, 3, 5, 7 and 9 at 1/k each, giving a square-like tone.
        for (int k = 1; k <= 9; k += 2) parts.push_back({double(k), 1.0 / k, 0});
        sustain = 0.6;
        decay = 0.1;
        break;
    case Ins::pluck:
        // Pluck: slightly stretched harmonics (harmonic 8 sits at 8 × 1.032) whose decay quickens
        // with k.
        for (int k = 1; k <= 8; ++k) parts.push_back({k * (1 + 0.0005 * k * k), 1.0 / k, 2.0 + k * 1.5});
        sustain = 0;
        release = 0.15;
        break;
    case Ins::brass:
        for (int k = 1; k <= 8; ++k) parts.push_back({double(k), 1.0 / (0.6 + k * 0.5), 0});
        attack = 0.04;
        sustain = 0.85;
        vib = 0.006;
        break;
    }
    const double f0 = midi_hz(midi);
    // len includes the release tail, so a note writes past dur. start is rounded down to a whole
    // sample.
    const long start = long(t0 * sr), len = long((dur + release) * sr);
    std::vector<double> ph(parts.size(), 0.0);
    // The level while the key is held; the release ramps down from wherever it stands, so the
    // envelope never jumps (a jump is a click).
    auto held = [&](double u) {
        // With the defaults (attack 0.005, sustain 0.7, decay 0.2), the level at u = 0.205 is 0.7
        // + 0.3·e⁻¹ ≈ 0.81.
        if (u < attack) return u / attack;
        if (sustain == 0) return std::exp(-(u - attack) / 0.4);
        return sustain + (1 - sustain) * std::exp(-(u - attack) / std::max(decay, 0.02));
    };
    for (long i = 0; i < len; ++i) {
        const double t = i / sr;
        // After dur, the held level is frozen at its value at dur and scaled by a linear ramp that
        // reaches 0 at dur + release.
        const double env = held(std::min(t, dur)) * (t < dur ? 1.0 : std::max(0.0, 1 - (t - dur) / release));
        double f = f0 * (1 + vib * std::sin(2 * M_PI * 5.5 * t));
        // glide is in semitones and is reached linearly by dur, then held through the release. For
        // example, glide 12 doubles the frequency by the end of dur.
        if (glide != 0) f *= std::pow(2.0, glide * std::min(1.0, t / std::max(dur, 0.01)) / 12.0);
        double v = 0;
        for (size_t k = 0; k < parts.size(); ++k) {
            const double pf = f * parts[k].ratio;
            // Phase is accumulated per partial so that vibrato and glide change frequency without
            // a jump. It is advanced even for skipped partials.
            ph[k] += pf / sr;
            // Partials above 0.45 × sample rate are silenced so they cannot fold back below the
            // Nyquist frequency.
            if (pf > sr * 0.45) continue;
            double a = parts[k].amp;
            if (parts[k].decay > 0) a *= std::exp(-t * parts[k].decay);
            v += a * s.at(ph[k]);
        }
        // Notes are mixed by summing into the track; master() later scales the sum.
        tr.add(start + i, float(v * env * vel), pan);
    }
}

// A linear congruential generator. next() takes bits 8 to 23 of the state and maps them to [-1,
// 1). A fixed seed per hit gives the same noise on every run.
struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed) {}
    float next() {
        s = s * 1664525u + 1013904223u;
        return float((s >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    }
};

enum class Drum { kick, snare, hat, clap, crash };

void drum(Track& tr, double t0, Drum d, double vel, uint32_t seed) {
    Noise nz(seed);
    const Sine& s = sine();
    const long start = long(t0 * sr);
    double ph = 0;
    float prev = 0;
    // Noise starts at full level on its first sample and the kick is still ringing when it is cut:
    // a 1.5 ms rise and a 5 ms fall keep the hit crisp without a click at either end.
    const double secs[] = {0.3, 0.2, 0.05, 0.18, 1.4};  // by Drum
    // Lengths in seconds, in the order of the Drum enum. For example, a hat lasts 0.05 s.
    const long n = long(secs[int(d)] * sr);
    const auto add = [&](long i, double v, double pan) {
        // Edge gain is 0 at the first and last samples. It ramps to 1 over the first 1.5 ms and
        // back down over the last 5 ms.
        const double edge = std::min({1.0, i / (0.0015 * sr), (n - 1 - i) / (0.005 * sr)});
        tr.add(start + i, float(v * edge), pan);
    };
    switch (d) {
    case Drum::kick:
        for (long i = 0; i < n; ++i) {
            // Kick: the pitch falls from 155 Hz toward 45 Hz with a 1/28 s time constant, while
            // the level decays as e^(-9t).
            double t = i / sr, f = 45 + 110 * std::exp(-t * 28);
            ph += f / sr;
            add(i, s.at(ph) * std::exp(-t * 9) * vel, 0);
        }
        break;
    case Drum::snare:
        for (long i = 0; i < n; ++i) {
            double t = i / sr;
            ph += 190 / sr;
            float w = nz.next();
            // Snare: 60% noise and 40% of a 190 Hz tone; the tone decays faster than the noise.
            add(i, (0.6 * w * std::exp(-t * 22) + 0.4 * s.at(ph) * std::exp(-t * 35)) * vel, 0.1);
        }
        break;
    case Drum::hat:
        for (long i = 0; i < n; ++i) {
            double t = i / sr;
            // The first difference of the noise acts as a simple high-pass filter, tilting the
            // hiss toward high frequencies.
            float w = nz.next(), hp = w - prev;
            prev = w;
            add(i, 0.35 * hp * std::exp(-t * 70) * vel, -0.3);
        }
        break;
    case Drum::clap:
        for (long i = 0; i < n; ++i) {
            // Clap: the envelope restarts every 12 ms, giving three bursts in the first 36 ms,
            // then decays with rate 25.
            double t = i / sr, e = std::exp(-std::fmod(t, 0.012) * 200) * (t < 0.036 ? 1 : std::exp(-(t - 0.036) * 25));
            float w = nz.next(), hp = w - prev;
            prev = w;
            add(i, 0.5 * hp * e * vel, 0.2);
        }
        break;
    case Drum::crash:
        for (long i = 0; i < n; ++i) {
            double t = i / sr;
            float w = nz.next(), hp = w - prev;
            prev = w;
            // Crash: the same high-passed noise with a slow e^(-3t) decay over its 1.4 s.
            add(i, 0.3 * hp * std::exp(-t * 3) * vel, 0.3);
        }
        break;
    }
}

// Peak-normalise to `peak` through a gentle saturation; `fade` seconds of fade-out for one-shots.
void master(Track& tr, double peak, double fade) {
    // m starts just above 0 so a silent track never divides by zero.
    float m = 1e-9f;
    for (size_t i = 0; i < tr.size(); ++i) m = std::max({m, std::fabs(tr.l[i]), std::fabs(tr.r[i])});
    // The loudest sample is mapped to 1.6 before tanh, and dividing by tanh(1.6) then puts it
    // exactly at peak. Quieter samples are pushed up a little: half the maximum comes out at 0.72
    // of peak.
    const float g = float(1.6 / m);
    for (size_t i = 0; i < tr.size(); ++i) {
        tr.l[i] = float(std::tanh(tr.l[i] * g) * peak / std::tanh(1.6));
        tr.r[i] = float(std::tanh(tr.r[i] * g) * peak / std::tanh(1.6));
    }
    // A linear fade over the last nf samples that reaches exactly 0 at the final sample. A fade of
    // 0 leaves the track untouched.
    const long nf = long(fade * sr), n = long(tr.size());
    for (long i = std::max(0L, n - nf); i < n; ++i) {
        float e = float(n - 1 - i) / float(std::max(1L, nf));
        tr.l[size_t(i)] *= e;
        tr.r[size_t(i)] *= e;
    }
}

void write(const Track& tr, const std::string& rel) {
    // The format is chosen by file extension: .mp3 gives MPEG layer III; anything else gives
    // 16-bit PCM WAV.
    const bool mp3 = rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".mp3") == 0;
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = 2;
    info.format = mp3 ? (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::string path = prepare_path(rel);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        std::exit(1);
    }
    if (mp3) {
        double q = 0.45;  // VBR quality: small files, clean enough for the cabinet speakers
        // libsndfile's compression level runs from 0, the best quality, to 1, the smallest file.
        sf_command(f, SFC_SET_COMPRESSION_LEVEL, &q, sizeof q);
    }
    // sf_writef_float takes interleaved LRLR samples and counts in frames.
    std::vector<float> inter(tr.size() * 2);
    for (size_t i = 0; i < tr.size(); ++i) {
        inter[2 * i] = tr.l[i];
        inter[2 * i + 1] = tr.r[i];
    }
    sf_writef_float(f, inter.data(), sf_count_t(tr.size()));
    sf_close(f);
}

// One-shots do not wrap: anything written past the end is lost.
Track one_shot(double secs) { return Track(size_t(secs * sr)); }

// --- songs ---

struct Song {
    const char* file;
    double bpm;
    int root;     // MIDI note of the key's tonic
    int prog[8];  // chord roots as scale degrees (0..6), one per bar, repeated
    Ins lead, chords;
    // Seeds both melodies. Drum noise seeds count up from seed × 7 + 1.
    uint32_t seed;
    bool acoustic;  // gentle drums and plucked chords
};

const int major[7] = {0, 2, 4, 5, 7, 9, 11};
// Converts a scale degree to semitones, flooring for negative degrees. For example, d = 9 gives 12
// + 4 = 16, and d = -1 gives -12 + 11 = -1.
int degree_to_semi(int d) { return 12 * (d >= 0 ? d / 7 : (d - 6) / 7) + major[((d % 7) + 7) % 7]; }

void render_song(const Song& s) {
    // The song is a whole number of 8-bar blocks lasting at least 61 s. At 160 bpm a bar is 1.5 s,
    // so it gets 48 bars (72 s); at 96 bpm it gets 32 bars (80 s).
    const double beat = 60.0 / s.bpm, bar = 4 * beat;
    int bars = 8;
    while (bars * bar < 61.0) bars += 8;
    // The wrapping track is exactly one loop long, so release tails fold into the start.
    Track tr(size_t(std::llround(bars * bar * sr)), true);
    Rand rd(s.seed);
    // Two melodies of 8 bars (A and B), made once, each note a scale degree on an eighth-note grid.
    struct N {
        int step, len, deg;
    };
    std::vector<N> mel[2];
    for (int m = 0; m < 2; ++m) {
        // Melody degrees are offset by 7, so degree 7 sounds one octave above the root, and they
        // are kept between 4 and 16.
        int deg = 7 + int(rd.range(0, 4));
        for (int b = 0; b < 8; ++b) {
            const int chord = s.prog[b];
            int step = 0;
            while (step < 8) {
                // Lengths are in eighth notes: 1 with probability 0.55, 2 with 0.315, 3 with
                // 0.135, and cut short at the end of the bar.
                int len = (rd.uni() < 0.55) ? 1 : (rd.uni() < 0.7 ? 2 : 3);
                if (step + len > 8) len = 8 - step;
                // About 12% of notes after a bar's first step become rests; the first step of
                // every bar always sounds.
                if (rd.uni() < 0.12 && step > 0) {
                    step += len;
                    continue;
                }
                // Steps 0 and 4 take the chord tone (root, third or fifth, in any octave) nearest
                // the previous degree, limited to 4 to 16. On a tie, the first candidate found
                // wins.
                if (step % 4 == 0) {  // strong beat: the nearest chord tone
                    int best = deg, bd = 99;
                    for (int c : {0, 2, 4})
                        for (int o = -14; o <= 14; o += 7) {
                            int cand = chord + c + o + 7;
                            if (std::abs(cand - deg) < bd && cand >= 4 && cand <= 16) {
                                bd = std::abs(cand - deg);
                                best = cand;
                            }
                        }
                    deg = best;
                } else {
                    // Other steps move by a random amount truncated to an integer and are then
                    // clamped to 4 to 16.
                    deg += int(rd.range(-2.5, 3.0));
                    deg = std::clamp(deg, 4, 16);
                }
                // Steps count eighths across the 8 bars, so bar b owns steps 8b to 8b + 7.
                mel[m].push_back({b * 8 + step, len, deg});
                step += len;
            }
        }
    }
    // Seeds are used in a fixed order, so every hit gets different noise but each run matches the
    // last.
    uint32_t dseed = s.seed * 7 + 1;
    for (int b = 0; b < bars; ++b) {
        const double t = b * bar;
        // Each 8-bar block gets a section, cycling every 32 bars; for example, bar 17 is section
        // 2.
        const int section = (b / 8) % 4;  // A A B A'
        const int chord = s.prog[b % 8];
        // The chord root in MIDI. For example, root 62 with degree 4 gives 62 + 7 = 69.
        const int croot = s.root + degree_to_semi(chord);
        // Drums.
        for (int q = 0; q < 8; ++q) {
            const double tq = t + q * beat / 2;
            // Acoustic songs: kick on eighths 0 and 5, clap on 2 and 6, and soft hats everywhere.
            // Other songs: kick on every beat, snare on eighths 2 and 6, and hats louder off the
            // beat.
            if (s.acoustic) {
                if (q == 0 || q == 5) drum(tr, tq, Drum::kick, 0.6, dseed++);
                if (q == 2 || q == 6) drum(tr, tq, Drum::clap, 0.35, dseed++);
                drum(tr, tq, Drum::hat, q % 2 ? 0.25 : 0.4, dseed++);
            } else {
                if (q % 2 == 0) drum(tr, tq, Drum::kick, 0.9, dseed++);
                if (q == 2 || q == 6) drum(tr, tq, Drum::snare, 0.7, dseed++);
                drum(tr, tq, Drum::hat, q % 2 ? 0.8 : 0.5, dseed++);
            }
        }
        if (b % 8 == 0 && !s.acoustic) drum(tr, t, Drum::crash, 0.5, dseed++);
        // Bass.
        for (int q = 0; q < 8; ++q) {
            // Bass sits two octaves below the chord root. Acoustic songs play the root on eighths
            // 0 and 4 and the fifth on 2 and 6, with -99 marking a rest; the others alternate root
            // and octave every eighth.
            int semi = (s.acoustic ? (q % 4 == 0 ? 0 : (q % 4 == 2 ? 7 : -99)) : (q % 2 ? 12 : 0));
            if (semi == -99) continue;
            note(tr, t + q * beat / 2, beat / 2 * 0.9, croot - 24 + semi, Ins::bass, 0.28);
        }
        // Chords: held pad, or arpeggio for the bright songs.
        const int tones[3] = {0, degree_to_semi(chord + 2) - degree_to_semi(chord),
                              degree_to_semi(chord + 4) - degree_to_semi(chord)};
        // Stacking scale degrees keeps the triad in the key: degree 4 gives 0, 4, 7 (major) and
        // degree 1 gives 0, 3, 7 (minor). The pad holds the three tones at pans -0.3, 0 and 0.3.
        if (s.chords == Ins::pad) {
            for (int c = 0; c < 3; ++c) note(tr, t, bar * 0.95, croot + tones[c], Ins::pad, 0.08, (c - 1) * 0.3);
        } else {
            // A sixteenth-note arpeggio cycling root, third and fifth, with every second group of
            // three an octave higher and the pan alternating sides.
            for (int q = 0; q < 16; ++q)
                note(tr, t + q * beat / 4, beat / 4, croot + 12 + tones[q % 3] + (q % 6 >= 3 ? 12 : 0), s.chords,
                     s.acoustic ? 0.12 : 0.07, (q % 2 ? 0.4 : -0.4));
        }
        // Melody: A for sections 0, 1, 3; B for 2; an octave up for the last A.
        const auto& m = mel[section == 2 ? 1 : 0];
        for (const N& n : m) {
            // Only the melody notes belonging to this bar's place in the 8-bar pattern are played.
            if (n.step / 8 != b % 8) continue;
            const double tn = t + (n.step % 8) * beat / 2;
            // For example, root 62 with degree 9 gives 62 + 12 + 4 = 78; section 3 adds another
            // 12.
            int midi = s.root + 12 + degree_to_semi(n.deg - 7) + (section == 3 ? 12 : 0);
            note(tr, tn, n.len * beat / 2 * 0.92, midi, s.lead, 0.2, 0.1);
            // In sections 2 and 3 a quiet bell doubles the melody an octave higher.
            if (section >= 2) note(tr, tn, n.len * beat / 2 * 0.9, midi + 12, Ins::bell, 0.05, -0.3);
        }
    }
    // No fade here, because the track loops.
    master(tr, 0.85, 0);
    write(tr, s.file);
}

// --- effects ---

void fx_miss_reserve() {
    // Each effect uses a non-wrapping buffer. Tails that run past its end are cut, and master's
    // fade brings the end to silence.
    Track t = one_shot(0.35);
    // The first bell glides up 5 semitones over its 0.08 s.
    note(t, 0, 0.08, 84, Ins::bell, 0.5, 0, 5);
    note(t, 0.07, 0.1, 88, Ins::bell, 0.4);
    master(t, 0.8, 0.05);
    write(t, "data/sound/h0001.wav");
}

void fx_medium_reserve() {
    Track t = one_shot(1.4);
    // Rising C major chord tones across two octaves, alternating left and right.
    const int arp[6] = {84, 88, 91, 96, 100, 103};
    for (int i = 0; i < 6; ++i) note(t, i * 0.07, 0.3, arp[i], Ins::bell, 0.5, (i % 2) ? 0.5 : -0.5);
    for (int i = 0; i < 12; ++i)
        note(t, 0.45 + i * 0.04, 0.05, 108 - (i % 3) * 5, Ins::bell, 0.15, (i % 2) ? 0.7 : -0.7);
    note(t, 0.42, 0.8, 72, Ins::pad, 0.2);
    master(t, 0.85, 0.2);
    write(t, "data/sound/eye-shine1.mp3");
}

void fx_big_reserve() {
    Track t = one_shot(2.4);
    // A 36-semitone glide: note 40 rises to 76 over 0.9 s.
    note(t, 0, 0.9, 40, Ins::chip, 0.35, 0, 36);  // power-up sweep
    for (int i = 0; i < 8; ++i) note(t, 0.1 + i * 0.1, 0.05, 60 + i * 3, Ins::chip, 0.18, (i % 2) ? 0.6 : -0.6);
    drum(t, 0.95, Drum::kick, 1.0, 3);
    drum(t, 0.95, Drum::crash, 0.8, 4);
    for (int m : {60, 64, 67, 72, 76}) note(t, 0.95, 1.0, m, Ins::brass, 0.16);
    for (int m : {84, 88, 91, 96}) note(t, 0.95, 0.8, m, Ins::bell, 0.2);
    master(t, 0.9, 0.35);
    write(t, "data/sound/robot-startup1.mp3");
}

void fx_attacker() {
    Track t = one_shot(0.4);
    note(t, 0, 0.06, 91, Ins::bell, 0.6);
    note(t, 0.06, 0.15, 96, Ins::bell, 0.6);
    master(t, 0.8, 0.08);
    write(t, "data/sound/decision3.wav");
}

void fx_shoot_right() {
    Track t = one_shot(1.8);
    // Three chip notes, 5 semitones apart, panned right, leading into a brass chord at 0.5 s.
    for (int i = 0; i < 3; ++i) note(t, i * 0.16, 0.1, 79 + i * 5, Ins::chip, 0.3, 0.5);
    for (int m : {67, 72, 76, 79}) note(t, 0.5, 0.9, m, Ins::brass, 0.18, 0.4);
    note(t, 0.5, 0.9, 88, Ins::bell, 0.2, 0.6);
    drum(t, 0.5, Drum::kick, 0.8, 9);
    drum(t, 0.5, Drum::crash, 0.5, 10);
    master(t, 0.88, 0.3);
    write(t, "data/sound/MIGIUCHI01.wav");
}

void fx_back_left() {
    Track t = one_shot(1.8);
    const int down[4] = {84, 79, 76, 72};
    // A descending line of bells panned left, then a held pad chord.
    for (int i = 0; i < 4; ++i) note(t, i * 0.18, 0.25, down[i], Ins::bell, 0.45, -0.5);
    for (int m : {60, 64, 67}) note(t, 0.75, 0.8, m, Ins::pad, 0.2, -0.3);
    master(t, 0.85, 0.3);
    write(t, "data/sound/HIDARINI01.wav");
}

void fx_reach() {
    Track t = one_shot(1.6);
    drum(t, 0, Drum::kick, 1, 21);
    drum(t, 0.25, Drum::kick, 1, 22);
    note(t, 0, 0.5, 43, Ins::brass, 0.3);
    note(t, 0.25, 0.5, 46, Ins::brass, 0.3);
    // A one-octave glide under a run of ten bells rising in semitones.
    note(t, 0.5, 0.9, 60, Ins::chip, 0.2, 0, 12);
    for (int i = 0; i < 10; ++i) note(t, 0.5 + i * 0.08, 0.06, 72 + i, Ins::bell, 0.15, (i % 2) ? 0.5 : -0.5);
    master(t, 0.88, 0.2);
    write(t, "data/se/reach.wav");
}

void fx_chance() {
    Track t = one_shot(1.3);
    // (i·4) % 24 gives 0, 4, …, 20, 0, 4, so the notes run 84 to 104 and then repeat.
    for (int i = 0; i < 8; ++i) note(t, i * 0.05, 0.15, 84 + (i * 4) % 24, Ins::bell, 0.35, (i % 2) ? 0.6 : -0.6);
    for (int m : {64, 69, 73, 76}) note(t, 0.4, 0.7, m, Ins::brass, 0.15);
    master(t, 0.88, 0.2);
    write(t, "data/se/chance.wav");
}

// A brass melody in eighths doubled by a bell an octave up, with the last note held for 4 beats.
// The big version plays 12 notes and the small one 8. Drums run for n/2 + 4 beats (10 or 8). At
// the last note's start come a crash and a C major pad.
void jingle(Track& t, double t0, double beat, bool big) {
    const int mel[12] = {72, 76, 79, 84, 79, 84, 88, 91, 88, 91, 96, 96};
    const int n = big ? 12 : 8;
    for (int i = 0; i < n; ++i) {
        double len = i == n - 1 ? beat * 4 : beat / 2;
        note(t, t0 + i * beat / 2, len * 0.9, mel[i], Ins::brass, 0.2);
        note(t, t0 + i * beat / 2, len * 0.5, mel[i] + 12, Ins::bell, 0.08);
    }
    for (int i = 0; i < n / 2 + 4; ++i) {
        drum(t, t0 + i * beat, Drum::kick, 0.9, 100 + i);
        if (i % 2) drum(t, t0 + i * beat, Drum::snare, 0.6, 200 + i);
    }
    // For fx_win, with beat 0.2 and n = 8, end is 0.7 s, and the pad rings until about 1.85 s,
    // inside the 2.8 s buffer.
    const double end = t0 + (n - 1) * beat / 2;
    drum(t, end, Drum::crash, 0.7, 300);
    for (int m : {60, 64, 67, 72}) note(t, end, beat * 4, m, Ins::pad, 0.12);
}

void fx_win() {
    Track t = one_shot(2.8);
    jingle(t, 0, 0.2, false);
    master(t, 0.9, 0.4);
    write(t, "data/se/win.wav");
}

void fx_fanfare() {
    Track t = one_shot(8.2);
    // 60 / 160 = 0.375 s per beat.
    const double beat = 0.375;  // 160 per minute
    const int mel[] = {67, 72, 76, 79, 79, 76, 79, 84, 84, 86, 88, 84, 79, 81, 83, 84};
    // Lengths are in eighths and total 25, so tt ends at 25 × 0.1875 = 4.6875 s. The crash and
    // final chord come there, and they end before the 8.2 s buffer does.
    const double len[] = {1, 1, 1, 2, 1, 1, 1, 3, 1, 1, 2, 2, 1, 1, 1, 5};
    double tt = 0;
    for (int i = 0; i < 16; ++i) {
        note(t, tt, len[i] * beat / 2 * 0.9, mel[i], Ins::brass, 0.2, -0.1);
        note(t, tt, len[i] * beat / 2 * 0.9, mel[i] - 12, Ins::brass, 0.1, 0.2);
        tt += len[i] * beat / 2;
    }
    // 20 beats of drums, 7.5 s.
    for (int b = 0; b < 20; ++b) {
        drum(t, b * beat, Drum::kick, 0.8, 400 + b);
        if (b % 2) drum(t, b * beat, Drum::snare, 0.6, 500 + b);
        drum(t, b * beat + beat / 2, Drum::hat, 0.6, 600 + b);
    }
    // I, IV, V, I, each held for four beats, 6 s in all.
    const int chords[4] = {0, 5, 7, 0};
    for (int c = 0; c < 4; ++c)
        for (int k : {0, 4, 7}) note(t, c * 4 * beat, 4 * beat * 0.95, 60 + chords[c] + k, Ins::pad, 0.1);
    drum(t, tt, Drum::crash, 0.8, 700);
    for (int m : {60, 64, 67, 72, 76}) note(t, tt, 2.0, m, Ins::brass, 0.12);
    master(t, 0.85, 0.8);
    write(t, "data/se/fanfare.mp3");
}

void fx_st_start() {
    Track t = one_shot(2.2);
    // Two octaves of chip glide leading into the hit at 0.8 s.
    note(t, 0, 0.8, 48, Ins::chip, 0.3, 0, 24);
    for (int i = 0; i < 6; ++i) note(t, 0.8 + i * 0.06, 0.1, 84 + i * 2, Ins::bell, 0.3, (i % 2) ? 0.6 : -0.6);
    drum(t, 0.8, Drum::kick, 1, 31);
    drum(t, 0.8, Drum::crash, 0.7, 32);
    for (int m : {62, 66, 69, 74}) note(t, 0.8, 1.0, m, Ins::brass, 0.15);
    master(t, 0.9, 0.3);
    write(t, "data/se/st_start.wav");
}

void fx_miss() {
    Track t = one_shot(0.9);
    // A downward octave glide.
    note(t, 0, 0.5, 67, Ins::chip, 0.3, 0, -12);
    note(t, 0.1, 0.5, 60, Ins::pad, 0.15);
    master(t, 0.75, 0.2);
    write(t, "data/se/miss.wav");
}

void fx_hit() {
    Track t = one_shot(0.35);
    drum(t, 0, Drum::snare, 1, 41);
    note(t, 0, 0.08, 96, Ins::bell, 0.4);
    master(t, 0.85, 0.08);
    write(t, "data/se/hit.wav");
}

// The seven songs. The last three are acoustic.
const Song songs[] = {
    {"data/bgm/bgm_velmora_neorock31.mp3", 160, 62, {0, 4, 5, 3, 0, 4, 3, 4}, Ins::chip, Ins::pluck, 31, false},
    {"data/bgm/song_tiskel_karenaihana.mp3", 128, 65, {0, 5, 3, 4, 0, 5, 1, 4}, Ins::lead, Ins::pad, 7, false},
    {"data/bgm/short_song_ranvel_feels_happiness2.mp3",
     140,
     67,
     {0, 3, 4, 0, 5, 3, 1, 4},
     Ins::bell,
     Ins::pluck,
     12,
     false},
    {"data/bgm/vibgyor.mp3", 150, 64, {0, 4, 5, 2, 3, 0, 3, 4}, Ins::lead, Ins::pluck, 99, false},
    {"data/bgm/bgm_velmora_acoustic01b.mp3", 100, 60, {0, 3, 4, 0, 5, 3, 4, 0}, Ins::pluck, Ins::pluck, 101, true},
    {"data/bgm/bgm_velmora_acoustic04.mp3", 108, 67, {0, 5, 3, 4, 0, 5, 3, 4}, Ins::bell, Ins::pluck, 104, true},
    {"data/bgm/bgm_velmora_acoustic07.mp3", 96, 62, {0, 4, 5, 3, 0, 1, 4, 0}, Ins::pluck, Ins::pad, 107, true},
};

}  // namespace

// Worker w renders songs w, w + 3 and w + 6, so worker 0 gets songs 0, 3 and 6 and the others get
// two each. Every song and effect writes its own file.
void make_sounds() {
    // The songs dominate the time; three workers share them while this thread makes the effects.
    std::vector<std::thread> workers;
    const int n_songs = int(sizeof songs / sizeof songs[0]);
    for (int w = 0; w < 3; ++w)
        workers.emplace_back([w, n_songs] {
            for (int i = w; i < n_songs; i += 3) render_song(songs[i]);
        });
    fx_miss_reserve();
    fx_medium_reserve();
    fx_big_reserve();
    fx_attacker();
    fx_shoot_right();
    fx_back_left();
    fx_reach();
    fx_chance();
    fx_win();
    fx_fanfare();
    fx_st_start();
    fx_miss();
    fx_hit();
    for (auto& t : workers) t.join();
}

std::vector<float> movie_jingle(int kind, double secs) {
    Track t = one_shot(secs);
    if (kind == 0) {
        jingle(t, 0.2, 0.25, true);
    } else {
        note(t, 0, 1.0, 48, Ins::chip, 0.3, 0, 24);
        jingle(t, 1.0, 0.18, false);
    }
    master(t, 0.85, 0.5);
    std::vector<float> out(t.size() * 2);
    for (size_t i = 0; i < t.size(); ++i) {
        out[2 * i] = t.l[i];
        out[2 * i + 1] = t.r[i];
    }
    return out;
}

}  // namespace ag
