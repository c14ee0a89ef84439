// wav.h: small 16-bit PCM WAV files for tests that need a sound of a known length.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace support {

// A mono 16-bit PCM WAV of `ms` milliseconds at `rate` Hz: a quiet 440 Hz tone (or silence with
// amplitude 0). Returns false when the file cannot be written.
inline bool write_wav(const std::string& path, int ms, int rate = 8000, int amplitude = 3000) {
    const uint32_t n = static_cast<uint32_t>(static_cast<int64_t>(rate) * ms / 1000);
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + n * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(n * 2);
    for (uint32_t i = 0; i < n; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(amplitude * std::sin(2 * M_PI * 440.0 * i / rate))));
    return static_cast<bool>(f);
}

}  // namespace support
