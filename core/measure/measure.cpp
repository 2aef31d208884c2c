#include "core/measure/measure.h"
#include "core/edit/trace_ops.h"
#include "core/model/speed_of_light.h"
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

// The least-squares line through the finite samples of a stretch: dB per sample, and
// its level at any sample with the standard error of that level.
struct Line {
    std::uint64_t origin = 0;  // the stretch's first sample; x counts from it
    double count = 0.0;
    double mean_x = 0.0;
    double mean_y = 0.0;
    double slope = 0.0;
    double sxx = 0.0;          // sum of squared x deviations
    double residual_sd = 0.0;  // of the samples about the line

    double x_of(std::uint64_t i) const { return static_cast<double>(i) - static_cast<double>(origin) - mean_x; }
    double at(std::uint64_t i) const { return mean_y + slope * x_of(i); }
    double error_at(std::uint64_t i) const {
        const double x = x_of(i);
        return residual_sd * std::sqrt(1.0 / count + (sxx > 0.0 ? x * x / sxx : 0.0));
    }
};

// The line through the finite samples of [from, to); nothing with fewer than `least`
// of them (at least 1).
std::optional<Line> fit_line(std::span<const double> samples, std::uint64_t from, std::uint64_t to,
                             std::uint64_t least) {
    if (to <= from || to - from < least) return std::nullopt;
    // One pass of sums about the stretch's first index and first finite level keeps
    // the products small, so the centred sums below lose little to cancellation.
    double count = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0, syy = 0.0;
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
        syy += y * y;
    }
    if (count < static_cast<double>(std::max<std::uint64_t>(least, 1))) return std::nullopt;
    Line line;
    line.origin = from;
    line.count = count;
    line.mean_x = sx / count;
    const double my = sy / count;
    const double vxx = sxx - sx * line.mean_x;
    line.slope = vxx > 0.0 ? (sxy - sx * my) / vxx : 0.0;
    line.mean_y = y0 + my;
    line.sxx = vxx;
    const double residual = syy - sy * my - line.slope * (sxy - sx * my);
    line.residual_sd = count > 2.0 ? std::sqrt(std::max(residual, 0.0) / (count - 2.0)) : 0.0;
    return line;
}

// Samples further from the backscatter's line than this many robust standard
// deviations (and than a tenth of a dB) are no backscatter.
constexpr double OFF_BACKSCATTER_SIGMAS = 4.0;
constexpr double OFF_BACKSCATTER_MIN_DB = 0.1;

// [from, to) without the run next to the event that leaves the backscatter: the rise
// of the event's reflection at the end of the section before it (`event_after`), or
// its fall and recovery at the start of the section after it, wherever the event's
// own sample lies on them. The backscatter is the line through the half of the
// section away from the event, its spread the median absolute residual there; a
// sample that is not finite counts as off it. Never more than half the section goes.
std::pair<std::uint64_t, std::uint64_t> backscatter_part(std::span<const double> samples, std::uint64_t from,
                                                         std::uint64_t to, bool event_after, std::uint64_t run) {
    const std::uint64_t mid = from + (to - from) / 2;
    const std::uint64_t ref_from = event_after ? from : mid;
    const std::uint64_t ref_to = event_after ? mid : to;
    const auto line = fit_line(samples, ref_from, ref_to, MIN_FIT_SAMPLES / 2);
    if (!line) return {from, to};
    std::vector<double> deviations;
    deviations.reserve(ref_to - ref_from);
    for (std::uint64_t i = ref_from; i < ref_to; ++i) {
        if (std::isfinite(samples[i])) deviations.push_back(std::fabs(samples[i] - line->at(i)));
    }
    const auto median = deviations.begin() + static_cast<std::ptrdiff_t>(deviations.size() / 2);
    std::nth_element(deviations.begin(), median, deviations.end());
    // 1.4826 turns a median absolute deviation into a standard deviation for normal noise.
    const double limit = std::max(OFF_BACKSCATTER_SIGMAS * 1.4826 * *median, OFF_BACKSCATTER_MIN_DB);
    auto on = [&](std::uint64_t i) { return std::fabs(samples[i] - line->at(i)) <= limit; };
    // The backscatter resumes with `run` samples in a row on its line: the edge of a
    // reflection crosses the line on its way down too.
    std::uint64_t count = 0;
    if (event_after) {
        std::uint64_t i = to;
        while (i > mid && count < run) count = on(--i) ? count + 1 : 0;
        to = i + count;
    } else {
        std::uint64_t i = from;
        while (i < mid && count < run) count = on(i++) ? count + 1 : 0;
        from = i - count;
    }
    return {from, to};
}

// The line through the backscatter of [from, to) (with backscatter_part, the event
// lying after the section when `event_after`, the backscatter resuming after `run`
// samples on its line); nothing when fewer than MIN_FIT_SAMPLES of its samples are
// finite.
std::optional<Line> section_line(std::span<const double> samples, std::uint64_t from, std::uint64_t to,
                                 bool event_after, std::uint64_t run) {
    if (to <= from || to - from < MIN_FIT_SAMPLES) return std::nullopt;
    const auto [lo, hi] = backscatter_part(samples, from, to, event_after, run);
    return fit_line(samples, lo, hi, MIN_FIT_SAMPLES);
}

// A line that gives a level within this of the truth (one standard error) is trusted.
constexpr double TRUSTED_LEVEL_DB = 0.1;

// The level at `at` from the first section, in the order given by the event positions
// `marks`, whose line gives it to within TRUSTED_LEVEL_DB; each section runs from the
// dead zone's end after one mark (`at` itself for the first) to the next, and stops
// short of the reflection next to the event it extends. A section next to an event
// that is too short for that (the event after the begin lying inside the begin's own
// dead zone, or a noisy stretch of a few pulses before the end) thus gives way to
// the line of the nearest long one, extrapolated; without any, the line that gives
// it most closely; without a line at all, the sample itself.
double level_at(std::span<const double> samples, std::uint64_t at, std::span<const std::uint64_t> marks, bool forward,
                std::uint64_t dz, std::uint64_t run) {
    const std::uint64_t n = samples.size();
    std::optional<Line> best;
    std::uint64_t opening = at;
    for (const std::uint64_t mark : marks) {
        const std::uint64_t lo = forward ? opening : mark;
        const std::uint64_t hi = forward ? mark : opening;
        opening = mark;
        const auto line = section_line(samples, lo + std::min(dz, n), hi, !forward, run);
        if (!line) continue;
        if (line->error_at(at) <= TRUSTED_LEVEL_DB) return line->at(at);
        if (!best || line->error_at(at) < best->error_at(at)) best = line;
    }
    return best ? best->at(at) : samples[at];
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
    const std::span<const double> levels(trace.samples.data(), n);
    // A quarter pulse on the line again ends a reflection's edge.
    const std::uint64_t run = std::max<std::uint64_t>(4, dz / 16);
    const double level_begin = level_at(levels, m.begin_index, ahead, true, dz, run);
    const double level_end = level_at(levels, m.end_index, behind, false, dz, run);

    const double s = trace.header.sample_spacing_m;
    const double d = static_cast<double>(m.end_index) * s - static_cast<double>(m.begin_index) * s;
    m.length_m = std::fabs(d);
    m.loss_db = std::fabs(level_begin - level_end);
    m.attenuation_db_km = (d != 0.0 && !std::isnan(d)) ? m.loss_db / (std::fabs(d) / 1000.0) : 0.0;
    return m;
}

double estimate_attenuation(std::span<const double> levels, const TraceHeader& header,
                            const std::vector<TraceEvent>& events) {
    const std::uint64_t n = levels.size();
    const double spacing = header.sample_spacing_m;
    if (n < MIN_ATTENUATION_SAMPLES || !(spacing > 0.0) || !std::isfinite(spacing)) return 0.0;
    auto first_of = [&](EventKind kind, std::uint64_t otherwise) {
        for (const TraceEvent& e : events) {
            if (e.kind == kind) return clamp_index(e.sample_index, n);
        }
        return otherwise;
    };
    const std::uint64_t begin = first_of(EventKind::Start, 0);
    const std::uint64_t end = first_of(EventKind::End, n - 1);
    const std::uint64_t lo = std::min(begin, end), hi = std::max(begin, end);
    std::vector<std::uint64_t> marks{lo, hi};
    for (const TraceEvent& e : events) {
        if (e.sample_index > lo && e.sample_index < hi) marks.push_back(e.sample_index);
    }
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());

    const std::uint64_t dz = dead_zone_samples(header);
    const std::uint64_t run = std::max<std::uint64_t>(4, dz / 16);
    double slope_sum = 0.0, count = 0.0;
    for (std::size_t k = 0; k + 1 < marks.size(); ++k) {
        const std::uint64_t from = marks[k] + std::min(dz, n);
        if (from >= marks[k + 1] || marks[k + 1] - from < MIN_FIT_SAMPLES) continue;
        const auto [a, b] = backscatter_part(levels, from, marks[k + 1], true, run);
        const auto [c, d] = backscatter_part(levels, a, b, false, run);
        if (const auto line = fit_line(levels, c, d, MIN_FIT_SAMPLES)) {
            slope_sum += line->slope * line->count;
            count += line->count;
        }
    }
    // A slope over fewer samples is a patch cord's ripple or a launch's recovery.
    if (count < static_cast<double>(MIN_ATTENUATION_SAMPLES)) return 0.0;
    // Levels fall along the fibre: dB per sample, over the spacing, per kilometre.
    return std::fabs(slope_sum / count) / spacing * 1000.0;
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
    const double end_m = sample_distance_m(trace, trace.end_of_fiber_index());
    return fmt::format("{} \u00b7 {} nm \u00b7 {} \u00b7 {} points", name, trace.header.wavelength_nm,
                       format_distance(end_m, unit), trace.samples.size());
}

}  // namespace rv
