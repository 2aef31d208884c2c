#include "core/edit/sample_edits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "core/datetime/datetime.h"
#include "core/edit/trace_ops.h"
#include "core/measure/measure.h"
#include "core/model/limits.h"

namespace rv {
namespace {

constexpr const char* NO_SAMPLES = "trace has no samples";

// The attenuation the curve has now: the header's when it gives one the edit would
// accept (0 gives none), else the fibre's backscatter slope between its begin and
// its end. A header value above that range is no fibre's slope and would tilt the
// curve by tens of dB.
double current_attenuation(const Trace& trace) {
    const double given = trace.header.attenuation_db_km;
    if (given > 0.0 && given <= MAX_ATTENUATION_DB_KM) return given;
    return estimate_attenuation(std::span<const double>(trace.samples.data(), trace.samples.size()), trace.header,
                                trace.events);
}

// NaN, +inf and -inf samples in a moving window.
struct NonFiniteCount {
    std::int64_t nan = 0, pos = 0, neg = 0;

    void add(double v, std::int64_t by) {
        if (std::isnan(v)) nan += by;
        else if (v == INFINITY) pos += by;
        else if (v == -INFINITY) neg += by;
    }
    bool any() const { return nan + pos + neg > 0; }
    // The mean of a window holding them, as the plain sum would give it.
    double mean() const {
        if (nan > 0 || (pos > 0 && neg > 0)) return std::numeric_limits<double>::quiet_NaN();
        return pos > 0 ? INFINITY : -INFINITY;
    }
};

// A zero point read from a file may lie anywhere in the 64-bit range: moving it
// stops at the range's ends.
std::int64_t saturating_sub(std::int64_t a, std::uint64_t b) {
    std::int64_t r = 0;
    if (b > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
        __builtin_sub_overflow(a, static_cast<std::int64_t>(b), &r)) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return r;
}
std::int64_t saturating_twice(std::int64_t a) {
    std::int64_t r = 0;
    if (__builtin_mul_overflow(a, std::int64_t{2}, &r)) {
        return a < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return r;
}

}  // namespace

double attenuation_within_range(double attenuation_db_km) {
    return std::isfinite(attenuation_db_km) ? std::clamp(attenuation_db_km, 0.0, MAX_ATTENUATION_DB_KM) : 0.0;
}

Status change_attenuation(Trace& trace, double v) {
    if (!std::isfinite(v) || v < 0.0 || v > MAX_ATTENUATION_DB_KM) {
        return fail("Attenuation must be between 0 and 10 dB/km.");
    }
    if (auto ok = check_sample_spacing(trace); !ok) return ok;
    const double a0 = current_attenuation(trace);
    const std::uint64_t n = trace.samples.size();
    if (n > 0 && std::fabs(v - a0) > 1e-9) {
        const double d = v - a0;
        const std::uint64_t m = trace.end_of_fiber_index() + 1;
        const double s = trace.header.sample_spacing_m;
        std::vector<double>& samples = trace.samples.mut();
        for (std::uint64_t i = 0; i < m; ++i) {
            samples[i] = d * ((s * static_cast<double>(i)) / -1000.0) + samples[i];
        }
    }
    trace.header.attenuation_db_km = v;
    trace.modified = true;
    return {};
}

Status trim_trace(Trace& trace, double start_m, double end_m) {
    const std::uint64_t n = trace.samples.size();
    if (n == 0) return fail(NO_SAMPLES);
    // A spacing of a nanometre or less divides as one.
    const auto a = distance_to_index(trace, start_m, 1e-9);
    if (!a) return fail(a.error());
    const std::uint64_t b = *distance_to_index(trace, end_m, 1e-9);
    const std::uint64_t lo = std::min(*a, b);
    const std::uint64_t hi = std::max(*a, b);

    const double* first = trace.samples.data();
    trace.samples = Samples(std::vector<double>(first + lo, first + hi + 1));
    std::vector<TraceEvent> kept;
    kept.reserve(trace.events.size());
    for (TraceEvent& e : trace.events) {
        if (e.sample_index < lo || e.sample_index > hi) continue;
        e.sample_index -= lo;
        kept.push_back(std::move(e));
    }
    trace.events = std::move(kept);
    // The fibre starts where it did: the kept samples keep their distances.
    trace.zero.index = saturating_sub(trace.zero.index, lo);
    const std::uint64_t count = hi - lo + 1;
    trace.header.number_of_data_pts = count;
    trace.header.acquisition_range_m = static_cast<double>(count) * trace.header.sample_spacing_m;
    trace.modified = true;
    return {};
}

void reduce_noise(Trace& trace, double percent) {
    trace.modified = true;
    const std::uint64_t n = trace.samples.size();
    if (!std::isfinite(percent) || n < 2) return;
    const double p = std::clamp(percent, 0.0, 100.0);
    if (p <= 0.0) return;
    const std::uint64_t w = std::max<std::uint64_t>(round_to_index(p * static_cast<double>(n) / 100.0, n), 1);
    if (w < 2) return;

    // Running sums make every mean two lookups, so the cost does not grow with w.
    // They hold the finite samples only: one NaN or infinity in them would spoil
    // every later difference. The window's non-finite samples are counted as it
    // slides and give the mean they would give on their own.
    const double* old = trace.samples.data();
    std::vector<double> sums(n + 1);
    sums[0] = 0.0;
    for (std::uint64_t k = 0; k < n; ++k) sums[k + 1] = sums[k] + (std::isfinite(old[k]) ? old[k] : 0.0);

    const std::uint64_t h = w / 2;
    std::vector<double> out(n);
    NonFiniteCount held;
    std::uint64_t held_lo = 0, held_hi = 0;  // the window `held` counts
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t lo = i > h ? i - h : 0;
        const std::uint64_t hi = std::min(i + (w - h), n);  // i - h + w, with w > h
        for (; held_hi < hi; ++held_hi) held.add(old[held_hi], 1);
        for (; held_lo < lo; ++held_lo) held.add(old[held_lo], -1);
        const std::uint64_t count = hi > lo ? hi - lo : 1;
        out[i] = held.any() ? held.mean() : (sums[hi] - sums[lo]) / static_cast<double>(count);
    }
    trace.samples = Samples(std::move(out));
}

Status double_resolution(Trace& trace) {
    const std::uint64_t n = trace.samples.size();
    if (n == 0) return fail(NO_SAMPLES);
    // More samples than a file can hold would save a file that cannot be opened again.
    if (2 * n - 1 > MAX_DATA_POINTS) {
        return fail(fmt::format("the doubled trace would have {} samples, above the {} limit", 2 * n - 1,
                                MAX_DATA_POINTS));
    }
    const double* old = trace.samples.data();
    std::vector<double> out;
    out.reserve(2 * n - 1);
    for (std::uint64_t i = 0; i < n; ++i) {
        out.push_back(old[i]);
        if (i + 1 < n) out.push_back((old[i] + old[i + 1]) * 0.5);
    }
    trace.samples = Samples(std::move(out));
    trace.header.sample_spacing_m /= 2.0;
    trace.header.number_of_data_pts = 2 * n - 1;
    for (TraceEvent& e : trace.events) {
        // An index past the samples would overflow when doubled; it lands on the last.
        e.sample_index = e.sample_index < n ? 2 * e.sample_index : 2 * n - 2;
    }
    // Sample k is sample 2k now, the fibre's start among them.
    trace.zero.index = saturating_twice(trace.zero.index);
    trace.modified = true;
    return {};
}

Status change_parameters(Trace& trace, TraceHeader header) {
    const double s = header.sample_spacing_m;
    if (!std::isfinite(s) || !(s > 0.0)) return fail("Sample spacing must be a finite number above 0.");
    const double ior = header.index_of_refraction;
    if (!std::isfinite(ior) || !(ior > 1.0)) return fail("Index of refraction must be a finite number above 1.");
    if (header.number_of_data_pts == 0) header.number_of_data_pts = trace.samples.size();
    trace.header = std::move(header);
    trace.modified = true;
    return {};
}

std::optional<TraceNameFault> trace_name_fault(std::string_view name) {
    const std::string_view trimmed = trim_white_space(name);
    if (trimmed.empty() || trimmed.find_first_of("/\\") != std::string_view::npos)
        return TraceNameFault::EmptyOrSeparator;
    // A final dot (or blank, gone with the trim) Windows would cut off, and ":"
    // would name a stream of the file on NTFS.
    const bool control = std::any_of(trimmed.begin(), trimmed.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (control || trimmed.find_first_of("<>:\"|?*") != std::string_view::npos || trimmed.back() == '.')
        return TraceNameFault::NotAFileName;
    return std::nullopt;
}

Result<std::string> checked_trace_name(std::string_view name) {
    const std::optional<TraceNameFault> fault = trace_name_fault(name);
    if (fault == TraceNameFault::EmptyOrSeparator) return fail("Trace name cannot be empty or contain path separators.");
    if (fault == TraceNameFault::NotAFileName)
        return fail("Trace name cannot contain < > : \" | ? * or control characters, or end with a dot.");
    return std::string(trim_white_space(name));
}

}  // namespace rv
