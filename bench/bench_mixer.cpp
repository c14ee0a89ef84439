// The mixer's cost and a streamed song's memory.
//
// 1. CPU per second of audio while eight in-memory voices (44100 Hz stereo effects) and three streams
//    (Ogg Vorbis 44100 stereo, MP3 44100 stereo, WAV 22050 mono) loop, rendered in 1024-frame blocks as
//    the audio device asks for them.
// 2. The resident memory of a streamed three-minute MP3 played to its end, against the same file
//    decoded into memory.
// Run by hand: bench_mixer [seconds of audio for part 1, default 60]. Prints figures; asserts nothing.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "platform/audio_internal.h"

namespace {

using namespace kit_internal;

// VmRSS or VmHWM of this process in KiB, from the kernel's status file.
long status_kib(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return -1;
}

void render_seconds(double seconds, std::vector<float>& block) {
    const long total = static_cast<long>(seconds * output_rate);
    for (long done = 0; done < total; done += 1024) mixer_render(block.data(), 1024);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    // A folder of this run's own, so that two runs side by side never write the same fixtures.
    std::string pattern = (std::filesystem::temp_directory_path() / "zentora_bench_mixer.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("bench_mixer: mkdtemp");
        return 1;
    }
    const std::filesystem::path dir = pattern;
    auto file = [&](const char* name) { return (dir / name).string(); };
    std::vector<float> block(2 * 1024);

    // ---- 1. CPU per second of audio ----
    std::vector<std::shared_ptr<Sound>> sounds;
    for (int i = 0; i < 8; ++i) {
        std::string p = file(("fx" + std::to_string(i) + ".wav").c_str());
        sound_write_tone(p, SoundFileFormat::wav, 44100, 2, 1.5 + 0.1 * i, 300 + 50 * i, 0.05);
        sounds.push_back(sound_open(p, false, 3));
    }
    sound_write_tone(file("song.ogg"), SoundFileFormat::ogg_vorbis, 44100, 2, 20, 220, 0.1);
    sound_write_tone(file("song.mp3"), SoundFileFormat::mp3, 44100, 2, 20, 330, 0.1);
    sound_write_tone(file("voice.wav"), SoundFileFormat::wav, 22050, 1, 20, 440, 0.1);
    for (const char* n : {"song.ogg", "song.mp3", "voice.wav"}) sounds.push_back(sound_open(file(n), true, 3));
    for (auto& s : sounds) {
        if (!s) {
            std::fprintf(stderr, "bench_mixer: a fixture did not open\n");
            return 1;
        }
        s->volume = 178;
        sound_apply_gain(*s);
        sound_play(*s, true, true);
    }
    render_seconds(1.0, block);  // warm the decoders and caches
    const std::clock_t c0 = std::clock();
    const auto w0 = std::chrono::steady_clock::now();
    render_seconds(seconds, block);
    const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    const double wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
    std::printf("mixer, 8 in-memory voices + 3 streams (vorbis, mp3, wav 22k), %.0f s of audio:\n", seconds);
    std::printf("  CPU %.2f ms per second of audio (%.3f%% of one core); wall %.2f ms per second\n", cpu_ms / seconds,
                cpu_ms / seconds / 10.0, wall_ms / seconds);
    sounds.clear();

    // ---- 2. Memory of a streamed three-minute MP3 ----
    const std::string long_mp3 = file("three_minutes.mp3");
    if (!sound_write_tone(long_mp3, SoundFileFormat::mp3, 44100, 2, 180, 440, 0.2)) {
        std::fprintf(stderr, "bench_mixer: cannot write the MP3\n");
        return 1;
    }
    const long rss_before = status_kib("VmRSS:");
    auto song = sound_open(long_mp3, true, 3);
    if (!song) return 1;
    const long rss_open = status_kib("VmRSS:");
    sound_play(*song, false, true);
    std::printf("streamed 3-minute MP3 (%.1f MB file), resident memory in KiB:\n",
                static_cast<double>(std::filesystem::file_size(long_mp3)) / 1e6);
    std::printf("  before open %ld, after open %ld (+%ld)\n", rss_before, rss_open, rss_open - rss_before);
    double played = 0;
    for (double at : {10.0, 60.0, 120.0, 179.0}) {
        render_seconds(at - played, block);
        played = at;
        const long rss = status_kib("VmRSS:");
        std::printf("  after %5.0f s played: %ld (+%ld from before open)%s\n", at, rss, rss - rss_before,
                    sound_playing(*song) ? "" : " -- ended early (fault)");
    }
    render_seconds(2.0, block);
    std::printf("  playing at the end: %s\n", sound_playing(*song) ? "yes (fault)" : "no, ended");
    song.reset();
    const long hwm_before_memory = status_kib("VmHWM:");
    auto whole = sound_open(long_mp3, false, 3);
    const long rss_memory = status_kib("VmRSS:");
    std::printf("  the same file decoded into memory: %ld (+%ld); peak before that %ld\n", rss_memory,
                rss_memory - rss_before, hwm_before_memory);
    whole.reset();
    std::filesystem::remove_all(dir);
    return 0;
}
