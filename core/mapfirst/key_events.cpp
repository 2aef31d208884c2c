#include "core/mapfirst/key_events.h"
#include "core/text/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace rv {

namespace {

constexpr std::size_t EVENT_FIXED_BYTES = 42;

// Samples the attenuation estimate needs between its two points.
constexpr std::size_t MIN_ATTENUATION_SPAN = 100;

TraceEvent begin_marker(std::uint64_t index) {
    TraceEvent e;
    e.kind = EventKind::Start;
    e.comment = "begin";
    e.sample_index = index;
    return e;
}

// Samples averaged into one level when the end is looked for: enough to hide a single
// noise spike, few enough to keep the end within a few metres on a long trace.
std::size_t noise_window(std::size_t n) { return std::clamp<std::size_t>(n / 1024, 8, 256); }

// Where the backscatter meets the noise: the noise is what the last quarter of the trace
// holds; a level stands clearly above it when its window mean exceeds the 99th
// percentile of the last quarter's window means by as much again as that percentile
// lies above their median. The end is the last sample, after the first one that stands
// above the noise at or after `from`, before the first window that does not; the last
// sample when no level stands above the noise or none falls back to it. Never 0 on a
// trace of two or more samples.
std::uint64_t noise_meeting_index(std::span<const double> levels, std::uint64_t from) {
    const std::size_t n = levels.size();
    if (n < 2) return 0;
    const std::size_t w = std::min(noise_window(n), n);
    // Running sums and counts of the finite levels: a NaN or infinite sample is left out.
    std::vector<double> sums(n + 1, 0.0);
    std::vector<std::uint32_t> counts(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const bool finite = std::isfinite(levels[i]);
        sums[i + 1] = sums[i] + (finite ? levels[i] : 0.0);
        counts[i + 1] = counts[i] + (finite ? 1 : 0);
    }
    // The mean of the window starting at i (i <= n - w); NaN without a finite level.
    auto window_mean = [&](std::size_t i) {
        const std::uint32_t c = counts[i + w] - counts[i];
        return c == 0 ? std::numeric_limits<double>::quiet_NaN() : (sums[i + w] - sums[i]) / c;
    };
    const std::size_t last_start = n - w;
    const std::size_t k = std::min(static_cast<std::size_t>(std::floor(0.75 * static_cast<double>(n))), last_start);
    std::vector<double> tail;
    tail.reserve(last_start - k + 1);
    for (std::size_t i = k; i <= last_start; ++i) {
        if (const double m = window_mean(i); !std::isnan(m)) tail.push_back(m);
    }
    if (tail.empty()) return n - 1;
    const auto at = [&](std::size_t pos) {
        std::nth_element(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(pos), tail.end());
        return tail[pos];
    };
    const double reference = at(tail.size() / 2);
    const double high = at(std::min(tail.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(tail.size()))));
    const double threshold = high + (high - reference);
    // Window i is centred on sample i + w / 2.
    const std::size_t h = w / 2;
    std::size_t i = from > h ? std::min<std::size_t>(from - h, last_start + 1) : 0;
    while (i <= last_start && !(window_mean(i) > threshold)) ++i;
    while (i <= last_start && window_mean(i) > threshold) ++i;
    if (i > last_start) return n - 1;
    return std::max<std::uint64_t>(i + h, 2) - 1;
}

}  // namespace

std::uint64_t time_to_index(std::int64_t time, std::uint64_t n, double spacing, double ior) {
    if (n == 0) return 0;
    const std::int64_t index = sample_at_flight_time(time, spacing, ior);
    if (index <= 0) return 0;
    return std::min(static_cast<std::uint64_t>(index), n - 1);
}

std::int64_t event_time(std::uint32_t stored, std::int64_t time_offset) {
    // Instruments store a time before the zero point (the end-to-end marker at the
    // first sample, say) as a negative 32-bit number, and so does our writer for an
    // event in a launch fibre; read unsigned it would lie far past the trace.
    const std::int64_t negative = static_cast<std::int32_t>(stored);
    return (negative < 0 && negative + time_offset >= 0) ? negative : std::int64_t{stored};
}

std::vector<TraceEvent> read_key_events(ByteView body, std::uint64_t n, double sample_spacing_m,
                                        double index_of_refraction, bool own_file, std::int64_t time_offset) {
    std::vector<TraceEvent> events;
    if (body.size() < 2) return events;
    const std::uint16_t count = load_u16_le(body.data());
    std::size_t at = 2;
    for (std::uint32_t j = 0; j < count && at + EVENT_FIXED_BYTES <= body.size(); ++j) {
        const std::uint8_t* p = body.data() + at;
        TraceEvent e;
        e.number = load_u16_le(p);
        const std::int64_t time = event_time(load_u32_le(p + 2), time_offset);
        const std::int16_t slope = load_i16_le(p + 6);
        e.loss_db = load_i16_le(p + 8) / 1000.0;
        const std::int32_t refl = load_i32_le(p + 10);
        const char c0 = static_cast<char>(p[14]);
        const char c1 = static_cast<char>(p[15]);
        if (slope != 32700 && slope != 32767) e.slope_db_km = slope / 1000.0;
        if (refl >= -79998 && refl != 32767) e.reflectance_db = refl / 1000.0;

        // A comment without its NUL ends at the body's last byte, which is lost.
        const std::size_t text_at = at + EVENT_FIXED_BYTES;
        const std::size_t terminator = find_nul(body, text_at).value_or(body.size() - 1);
        if (terminator >= text_at) e.comment = from_latin1_trimmed(body.subspan(text_at, terminator - text_at));
        at = std::min(terminator + 1, body.size());

        e.sample_index = time_to_index(time + time_offset, n, sample_spacing_m, index_of_refraction);
        // An instrument's own begin is told by its time, wherever its zero point lies.
        const bool at_zero = time_to_index(time, n, sample_spacing_m, index_of_refraction) == 0;

        bool settled = false;
        if (equals_ascii_nocase(e.comment, "begin") || equals_ascii_nocase(e.comment, "start")) {
            e.kind = EventKind::Start;
            settled = true;
        } else if (own_file && c1 == 'A') {
            // Our own writer gives the code "0A" only to Start events, whatever their
            // number or comment, so the code alone settles the kind in our files.
            e.kind = EventKind::Start;
            settled = true;
        } else if (j == 0 && e.number == 0 && at_zero && c0 == '0') {
            e.kind = EventKind::Splice;
            if (c1 == 'A') {
                e.kind = EventKind::Start;
                settled = true;
            }
        } else {
            e.kind = (c0 == '1' || c0 == '2') ? EventKind::Reflective : EventKind::Splice;
        }
        if (!settled) {
            if (c1 == 'E' || equals_ascii_nocase(e.comment, "end")) {
                e.kind = EventKind::End;
            } else if (!own_file && j + 1 == count) {
                e.kind = EventKind::End;
            }
        }
        events.push_back(std::move(e));
    }
    if (!events.empty() && !own_file &&
        std::none_of(events.begin(), events.end(), [](const TraceEvent& e) { return e.kind == EventKind::Start; })) {
        events.insert(events.begin(), begin_marker(time_to_index(time_offset, n, sample_spacing_m, index_of_refraction)));
    }
    return events;
}

std::vector<TraceEvent> default_events(std::span<const double> levels, std::uint64_t begin_index) {
    TraceEvent end;
    end.kind = EventKind::End;
    end.comment = "end";
    const std::size_t n = levels.size();
    const std::uint64_t begin = n == 0 ? 0 : std::min<std::uint64_t>(begin_index, n - 1);
    if (n > 0) end.sample_index = noise_meeting_index(levels, begin);
    return {begin_marker(begin), end};
}

double estimate_attenuation(std::span<const double> levels, double sample_spacing_m,
                            const std::vector<TraceEvent>& events) {
    const std::size_t n = levels.size();
    if (n < 100 || !(sample_spacing_m > 0.0)) return 0.0;
    const std::size_t a = static_cast<std::size_t>(std::floor(0.05 * static_cast<double>(n)));
    std::uint64_t e = n - 1;
    for (const TraceEvent& ev : events) {
        if (ev.kind == EventKind::End) {
            e = std::min<std::uint64_t>(ev.sample_index, n - 1);
            break;
        }
    }
    const std::size_t b = static_cast<std::size_t>(std::floor(0.95 * static_cast<double>(e)));
    // An end of fibre within the first 5 % puts b at or before a (b never passes the
    // end); a slope over a few samples there is no attenuation worth showing.
    if (b < a + MIN_ATTENUATION_SPAN) return 0.0;
    const double length_km = sample_spacing_m * static_cast<double>(b - a) / 1000.0;
    if (length_km == 0.0) return 0.0;
    return std::abs(levels[b] - levels[a]) / length_km;
}

}  // namespace rv
