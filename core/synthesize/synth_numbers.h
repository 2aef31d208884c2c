#pragma once
// Number conversions the synthesizer shares.
#include <cstdint>
#include <limits>

namespace rv {

// A whole non-negative double as a count or index: not-a-number and negatives
// give 0, values past the range the largest value (never a wrapping cast).
inline std::uint64_t to_count(double x) {
    if (!(x > 0.0)) return 0;
    if (x >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(x);
}

}  // namespace rv
