// rand_state.h: test support for the system's generator: one step of its state, and the state whose next
// value is a chosen one.
#pragma once

#include <cstdint>

// The generator's state after one draw from state s.
inline uint32_t rand_step(uint32_t s) { return s * 214013u + 2531011u; }

// The value the draw from state s gives (0..32767).
inline int rand_value_after(uint32_t s) { return static_cast<int>(rand_step(s) >> 16 & 0x7FFF); }

// The generator state whose next value is r (0..32767): the multiplier's inverse mod 2^32 undoes a step.
inline uint32_t state_before(int r) {
    const uint32_t inverse = 0xB9B33155u;  // 214013's inverse mod 2^32
    for (uint32_t low = 0; low < 0x10000u; ++low) {
        uint32_t next = (static_cast<uint32_t>(r) << 16) | low;
        uint32_t prev = (next - 2531011u) * inverse;
        if (rand_value_after(prev) == r) return prev;
    }
    return 0;
}
