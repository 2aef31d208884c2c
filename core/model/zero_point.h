#pragma once
// Where the fibre starts along a trace: the sample that distances count from, and
// the instrument offsets (one-way flight times after the first sample) that put it
// there. Traces made here start at their first sample.
#include <cstdint>

namespace rv {

struct ZeroPoint {
    // The sample at distance 0; negative when the fibre starts before the first
    // sample (a trim cut in front of it), past the last one when it starts after.
    std::int64_t index = 0;
    // 100 ps each, as the file gave them: the user's offset (a launch fibre, say)
    // and the front panel's. Their sum is where `index` lies while the samples and
    // the spacing are those of the file.
    std::int32_t user_offset = 0;
    std::int32_t front_panel_offset = 0;

    friend bool operator==(const ZeroPoint&, const ZeroPoint&) = default;
};

// The sample a one-way flight time after the first sample (100 ps units, either
// sign) names: its distance at the group index over the spacing, rounded half to
// even; negative before the first sample. 0 when the spacing is 0 or the index not
// above 0 or the quotient not a number; beyond the 64-bit range the nearest end.
std::int64_t sample_at_flight_time(std::int64_t time, double sample_spacing_m, double index_of_refraction);

}  // namespace rv
