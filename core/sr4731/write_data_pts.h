#pragma once
// The DataPts body: the samples as 16-bit codes under one scale factor, and the
// offset that FxdParams repeats as its noise floor level. A reader recovers a
// level as (offset - code) / scale.
#include <cstdint>

#include "core/model/trace.h"

namespace rv {

struct SampleScale {
    std::uint16_t scale = 1000;  // codes per dB, 1..65535
    std::uint16_t offset = 1;    // the code of 0 dB, 1..65535

    friend bool operator==(const SampleScale&, const SampleScale&) = default;
};

// Scale and offset for the levels; a NaN or infinite level counts as 0 dB. Levels of
// 0 to 65.535 dB give scale 1000 and offset 65535; no samples give 1000 and 1.
SampleScale choose_sample_scale(const Samples& samples);

// The code of one level: offset - scale * level, rounded half to even and clamped
// to 0..65535; a NaN or infinite level is coded as 0 dB.
std::uint16_t sample_code(double level_db, SampleScale s);

// Size of the DataPts body of n samples: 12 header bytes and 2 per sample.
inline std::uint64_t data_pts_body_size(std::uint64_t n) { return 12 + 2 * n; }

// Appends the DataPts body: count, 1 trace, count, scale, then one code per sample.
void append_data_pts_body(Bytes& out, const Samples& samples, SampleScale s);

}  // namespace rv
