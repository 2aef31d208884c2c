#pragma once
// The speed of light that turns times of flight and pulse widths into lengths
// along a fibre (divided by its group index).

namespace rv {

// In vacuum, in metres per nanosecond (299 792 458 m/s).
inline constexpr double LIGHT_M_PER_NS = 0.299792458;

// The same in metres per 100 ps, the unit of a file's times of flight.
inline constexpr double LIGHT_M_PER_100PS = LIGHT_M_PER_NS / 10.0;

}  // namespace rv
