/*
 * Turns an instrument's time offset into a signed sample index, with a defined result for unusable
 * input.
 */
#include "core/model/zero_point.h"

#include <cmath>
#include <limits>

#include "core/model/speed_of_light.h"

namespace rv {

std::int64_t sample_at_flight_time(std::int64_t time, double spacing, double ior) {
    if (spacing == 0.0 || !(ior > 0.0)) return 0;
    // Time becomes microseconds, then metres: 10000 at index 1.4682 is 1 µs or 204.19 m, sample
    // 319 at 0.64 m spacing.
    const double distance_m = static_cast<double>(time) * 1e-4 * LIGHT_M_PER_NS / ior * 1000.0;
    const double q = std::nearbyint(distance_m / spacing);
    if (std::isnan(q)) return 0;
    // 2^63 does not fit; -2^63 does.
    if (q >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (q <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(q);
}

}  // namespace rv
