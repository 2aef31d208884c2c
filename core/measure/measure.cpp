#include "core/measure/measure.h"
#include "core/text/path_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <fmt/format.h>

namespace rv {
namespace {

// Limits an event's index to the last sample of a non-empty list.
std::uint64_t clamp_index(std::uint64_t index, std::uint64_t n) { return index < n ? index : n - 1; }

// Three decimals fixed-point, with "NaN" (not fmt's "nan") as in format_number.
std::string fixed3(double v) { return std::isnan(v) ? std::string("NaN") : fmt::format("{:.3f}", v); }

// The speed of light in vacuum, metres per nanosecond.
constexpr double LIGHT_M_PER_NS = 0.299792458;

// The level at sample `at` of the least-squares line through the finite samples of
// [from, to); nothing when fewer than MIN_FIT_SAMPLES of them are finite.
std::optional<double> section_level(const Samples& samples, std::uint64_t from, std::uint64_t to, std::uint64_t at) {
    if (to <= from || to - from < MIN_FIT_SAMPLES) return std::nullopt;
    // One pass of sums about the section's first index and first finite level keeps
    // the products small, so the centred sums below lose little to cancellation.
    double count = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    double y0 = 0.0;
    bool have_y0 = false;
    for (std::uint64_t i = from; i < to; ++i) {
        const double v = samples[i];
        if (!std::isfinite(v)) continue;
        if (!have_y0) {
            y0 = v;
            have_y0 = true;
        }
        const double x = static_cast<double>(i - from);
        const double y = v - y0;
        count += 1.0;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    if (count < static_cast<double>(MIN_FIT_SAMPLES)) return std::nullopt;
    const double mx = sx / count, my = sy / count;
    const double vxx = sxx - sx * mx;
    const double slope = vxx > 0.0 ? (sxy - sx * my) / vxx : 0.0;
    const double x_at = static_cast<double>(at) - static_cast<double>(from);
    return y0 + my + slope * (x_at - mx);
}

// The level at `at` from the first section, in the order given by the event positions
// `marks`, that is long enough past the dead zone of the event that opens it; each
// section runs from the dead zone's end after one mark (`at` itself for the first) to
// the next. A short section next to an event (the event after the begin lying inside
// the begin's own dead zone, say) thus gives way to the line of the nearest long one,
// extrapolated. The sample itself when no section is long enough.
double level_at(const Samples& samples, std::uint64_t at, std::span<const std::uint64_t> marks, bool forward,
                std::uint64_t dz) {
    const std::uint64_t n = samples.size();
    std::uint64_t opening = at;
    for (const std::uint64_t mark : marks) {
        const std::uint64_t lo = forward ? opening : mark;
        const std::uint64_t hi = forward ? mark : opening;
        if (auto level = section_level(samples, lo + std::min(dz, n), hi, at)) return *level;
        opening = mark;
    }
    return samples[at];
}

}  // namespace

std::optional<double> pulse_length_samples(const TraceHeader& h) {
    if (!(h.pulse_width_ns > 0.0) || !(h.index_of_refraction > 0.0) || !(h.sample_spacing_m > 0.0)) {
        return std::nullopt;
    }
    const double samples = h.pulse_width_ns * LIGHT_M_PER_NS / h.index_of_refraction / h.sample_spacing_m;
    if (!std::isfinite(samples)) return std::nullopt;
    return samples;
}

std::uint64_t dead_zone_samples(const TraceHeader& h) {
    const auto pulse = pulse_length_samples(h);
    if (!pulse) return 10;
    // Far beyond any trace; keeps the conversion defined.
    return static_cast<std::uint64_t>(std::clamp(std::ceil(4.0 * *pulse), 1.0, 1e15));
}

EndToEndMeasurement measure_end_to_end(const Trace& trace) {
    EndToEndMeasurement m;
    const std::uint64_t n = trace.samples.size();
    if (n == 0) return m;
    for (const TraceEvent& e : trace.events) {
        if (e.kind == EventKind::Start) {
            m.begin_index = clamp_index(e.sample_index, n);
            break;
        }
    }
    m.end_index = trace.end_of_fiber_index();

    // The sections beside the begin and the end run between neighbouring events: from
    // the begin onwards up to the end of fibre (or to the end of the trace when the end
    // lies before the begin), and from the end backwards down to the begin (or to the
    // first sample).
    std::vector<std::uint64_t> ahead, behind;
    for (const TraceEvent& e : trace.events) {
        const std::uint64_t i = clamp_index(e.sample_index, n);
        if (i > m.begin_index && (m.end_index <= m.begin_index || i < m.end_index)) ahead.push_back(i);
        if (i < m.end_index && (m.begin_index >= m.end_index || i > m.begin_index)) behind.push_back(i);
    }
    ahead.push_back(m.end_index > m.begin_index ? m.end_index : n);
    behind.push_back(m.begin_index < m.end_index ? m.begin_index : 0);
    std::sort(ahead.begin(), ahead.end());
    std::sort(behind.begin(), behind.end(), std::greater<>());
    ahead.erase(std::unique(ahead.begin(), ahead.end()), ahead.end());
    behind.erase(std::unique(behind.begin(), behind.end()), behind.end());
    const std::uint64_t dz = dead_zone_samples(trace.header);
    const double level_begin = level_at(trace.samples, m.begin_index, ahead, true, dz);
    const double level_end = level_at(trace.samples, m.end_index, behind, false, dz);

    const double s = trace.header.sample_spacing_m;
    const double d = static_cast<double>(m.end_index) * s - static_cast<double>(m.begin_index) * s;
    m.length_m = std::fabs(d);
    m.loss_db = std::fabs(level_begin - level_end);
    m.attenuation_db_km = (d != 0.0 && !std::isnan(d)) ? m.loss_db / (std::fabs(d) / 1000.0) : 0.0;
    return m;
}

Result<double> cursor_slope(const Trace& trace, std::int64_t a, std::int64_t b) {
    const auto level_a = sample_at(trace.samples, a);
    if (!level_a) return fail("cursor index outside the trace");
    const auto level_b = sample_at(trace.samples, b);
    if (!level_b) return fail("cursor index outside the trace");
    const double s = trace.header.sample_spacing_m;
    const double d = static_cast<double>(b) * s - static_cast<double>(a) * s;
    if (d == 0.0) return 0.0;
    return (*level_b - *level_a) / std::fabs(d) * 1000.0;
}

std::string format_distance(double metres, std::string_view unit) {
    if (unit == "m") return fixed3(metres) + " m";
    if (unit == "kft") return fixed3(metres * 3.28084 / 1000.0) + " kft";
    return fixed3(metres / 1000.0) + " km";
}

std::string format_number(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (x == 0.0) return "0";
    const double e = std::floor(std::log10(std::fabs(x)));
    if (e >= -4.0 && e <= 5.0) {
        const int decimals = 5 - static_cast<int>(e);
        std::string text = fmt::format("{:.{}f}", x, decimals);
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
        }
        return text;
    }
    // Shortest round-trip digits in scientific form, e.g. "1.234567e+06"; then the
    // exponent is written without "+" and without leading zeros.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t epos = sci.find('e');
    std::string text(sci.substr(0, epos + 1));
    std::string_view exponent = sci.substr(epos + 1);
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
        if (exponent.front() == '-') text.push_back('-');
        exponent.remove_prefix(1);
    }
    while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
    text.append(exponent);
    return text;
}

std::string trace_summary(const Trace& trace, std::string_view unit) {
    std::string name = file_name_of(trace.path);
    if (name.empty()) name = trace.header.fiber_id;  // also for a path with no file name
    if (name.empty()) name = "(untitled)";
    const double end_m = static_cast<double>(trace.end_of_fiber_index()) * trace.header.sample_spacing_m;
    return fmt::format("{} \u00b7 {} nm \u00b7 {} \u00b7 {} points", name, trace.header.wavelength_nm,
                       format_distance(end_m, unit), trace.samples.size());
}

}  // namespace rv
