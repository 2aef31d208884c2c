/*
 * Turns levels in dB into 16-bit codes that fall as the level rises. choose_sample_scale scans the
 * samples for a scale and offset, and append_data_pts_body codes each sample with them through
 * sample_code. The body holds the scale but not the offset, so the same SampleScale must also
 * supply the offset stored elsewhere.
 */
#include "core/sr4731/write_data_pts.h"

#include <algorithm>
#include <cmath>

#include "core/sr4731/write_fields.h"

namespace rv {

namespace {

double usable(double v) { return std::isfinite(v) ? v : 0.0; }

// Clamps in double before converting: no NaN or out-of-range value is cast.
std::uint16_t clamp_to_u16(double v) {
    if (!(v > 1.0)) return 1;
    if (v >= 65535.0) return 65535;
    return static_cast<std::uint16_t>(v);
}

}  // namespace

SampleScale choose_sample_scale(const Samples& samples) {
    const std::size_t n = samples.size();
    if (n == 0) return {1000, 1};
    const double* p = samples.data();
    double lo = usable(p[0]);
    double hi = lo;
    for (std::size_t i = 1; i < n; ++i) {
        const double x = usable(p[i]);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    // Half a code below 0 dB is still accepted, since sample_code clamps it to 65535.
    if (lo >= -0.0005 && 1000.0 * hi <= 65535.0) return {1000, 65535};

    const double r = std::max(hi - lo, 1e-9);
    const double m = std::max({std::fabs(hi), std::fabs(lo), 1e-9});
    // Both the span and the largest magnitude must fit in 65500 codes, which leaves room for
    // rounding. Levels from 10 to 80 dB give 65500 / 70 = 935.7, then 65500 / 80 = 818.75, so
    // scale 818 and offset 80 * 818 = 65440; 80 dB gets code 0 and 10 dB gets 57260.
    double s = 1000.0 * r > 65500.0 ? 65500.0 / r : 1000.0;
    if (m * s > 65500.0) s = std::min(s, 65500.0 / m);
    const std::uint16_t scale = clamp_to_u16(std::floor(s));
    double offset = std::ceil(hi * scale);
    offset = std::clamp(offset, 1.0, 65535.0);
    // Keep the lowest level codable: its code must not exceed 65535.
    const double top = std::floor(lo * scale) + 65535.0;
    if (offset > top) offset = std::max(top, 1.0);
    return {scale, clamp_to_u16(offset)};
}

std::uint16_t sample_code(double level_db, SampleScale s) {
    const double c = static_cast<double>(s.offset) - static_cast<double>(s.scale) * usable(level_db);
    if (!(c > 0.0)) return 0;
    if (c >= 65535.0) return 65535;
    return static_cast<std::uint16_t>(std::nearbyint(c));
}

void append_data_pts_body(Bytes& out, const Samples& samples, SampleScale s) {
    const std::size_t n = samples.size();
    const auto count = static_cast<std::uint32_t>(n & 0xFFFFFFFFu);
    push_u32(out, count);
    push_u16(out, 1);
    push_u32(out, count);
    push_u16(out, s.scale);
    // One resize, then the codes go straight into place.
    const std::size_t at = out.size();
    out.resize(at + 2 * n);
    std::uint8_t* dst = out.data() + at;
    const double* src = samples.data();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint16_t c = sample_code(src[i], s);
        // Low byte first, whatever the byte order of the machine.
        dst[2 * i] = static_cast<std::uint8_t>(c & 0xFF);
        dst[2 * i + 1] = static_cast<std::uint8_t>(c >> 8);
    }
}

}  // namespace rv
