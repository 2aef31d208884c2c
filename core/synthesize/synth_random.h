#pragma once
// The synthesizer's own seeded pseudo-random steps (no system source, no clock).
// All arithmetic is unsigned 64-bit and wraps.
#include <cstdint>

namespace rv {

inline constexpr std::uint64_t GOLDEN_GAMMA = 0x9E3779B97F4A7C15ULL;
inline constexpr std::uint64_t SYNTH_SEED_SALT = 0x5EED1234ULL;

// One splitmix64 step of z: a well-mixed 64-bit value.
constexpr std::uint64_t splitmix64(std::uint64_t z) {
    z += GOLDEN_GAMMA;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// One xorshift step of `state` (updated in place), mapped onto [lo, hi).
// A zero state stays zero; callers seed with an odd value.
inline double next_uniform(std::uint64_t& state, double lo, double hi) {
    std::uint64_t x = state;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    state = x;
    return lo + static_cast<double>(x >> 11) * 0x1p-53 * (hi - lo);
}

}  // namespace rv
