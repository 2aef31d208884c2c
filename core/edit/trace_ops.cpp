/*
 * Keeps the samples, event indices and distances of a trace in step through one relation: distance
 * = (index - zero point) x spacing. Reversing a trace and placing a marker both end in the same
 * stable sort, so their events come out in ascending sample order. Checks run before anything is
 * changed or divided, and a failure travels back to the caller as a message in the result.
 */
#include "core/edit/trace_ops.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace rv {

void sort_events_by_index(std::vector<TraceEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const TraceEvent& a, const TraceEvent& b) { return a.sample_index < b.sample_index; });
}

Trace reverse_trace(const Trace& trace) {
    Trace out = trace;
    const std::uint64_t n = trace.samples.size();
    // A fresh buffer in reverse order; the given trace keeps sharing its own.
    out.samples = Samples(std::vector<double>(trace.samples.vec().rbegin(), trace.samples.vec().rend()));
    for (TraceEvent& e : out.events) {
        // The bound test keeps the unsigned subtraction from wrapping: with n = 5, index 1 becomes
        // 3 and index 7 becomes 0.
        e.sample_index = (n > 0 && e.sample_index < n) ? n - 1 - e.sample_index : 0;
    }
    sort_events_by_index(out.events);
    // The mirrored start lies at the far end: distances would all fall before it.
    out.zero = ZeroPoint{};
    out.format = "sor";
    out.file_bytes.reset();
    out.modified = true;
    return out;
}

Status set_fiber_marker(Trace& trace, std::uint64_t index, EventKind kind) {
    if (auto ok = check_sample_index(trace.samples.size(), index); !ok) return ok;
    const auto it = std::find_if(trace.events.begin(), trace.events.end(),
                                 [kind](const TraceEvent& e) { return e.kind == kind; });
    if (it != trace.events.end()) {
        it->sample_index = index;
    } else {
        TraceEvent marker;
        marker.comment = kind == EventKind::Start ? "begin" : "end";
        marker.sample_index = index;
        marker.loss_db = 0.0;
        marker.number = 0;
        marker.kind = kind;
        trace.events.push_back(std::move(marker));
    }
    // Must come after the last use of `it`: the sort moves events about, so it may then point at
    // another one.
    sort_events_by_index(trace.events);
    trace.modified = true;
    return {};
}

Status check_sample_index(std::uint64_t count, std::uint64_t index) {
    if (index < count) return {};
    return fail(fmt::format("sample index {} is outside the trace ({} samples)", index, count));
}

Status check_sample_spacing(const Trace& trace) {
    const double s = trace.header.sample_spacing_m;
    if (std::isfinite(s) && s > 0.0) return {};
    return fail("sample spacing is not a finite number above 0");
}

Result<TraceEvent*> checked_event_mut(std::vector<TraceEvent>& events, std::uint64_t index) {
    if (index < events.size()) return &events[static_cast<std::size_t>(index)];
    return fail(fmt::format("event index {} is outside the event list ({} events)", index, events.size()));
}

double sample_distance_m(const Trace& trace, std::uint64_t index) {
    // Both as doubles: the difference may be negative.
    return (static_cast<double>(index) - static_cast<double>(trace.zero.index)) * trace.header.sample_spacing_m;
}

Result<std::uint64_t> distance_to_index(const Trace& trace, double metres, double least_spacing_m) {
    if (auto ok = check_sample_spacing(trace); !ok) return fail(ok.error());
    const std::uint64_t n = trace.samples.size();
    // Taken after the check, so a least spacing cannot rescue a bad one. With spacing 0.5 and zero
    // point 100, 10 m gives 10 / 0.5 + 100 = 120.
    const double s = std::max(trace.header.sample_spacing_m, least_spacing_m);
    const double x = metres / s + static_cast<double>(trace.zero.index);
    // Without samples n - 1 would wrap to the largest index, hence the 0.
    return round_to_index(x, n == 0 ? 0 : n - 1);
}

std::uint64_t round_to_index(double x, std::uint64_t last) {
    // NaN fails every ordered comparison, so it is caught here before the cast. With last = 9, 2.5
    // gives 3 and 9.7 gives 9.
    if (std::isnan(x) || x <= 0.0) return 0;
    const double r = std::round(x);
    // Compare in double before converting: a value at or past `last` (or past the
    // u64 range) must not reach the cast.
    if (r >= static_cast<double>(last)) return last;
    return std::min(static_cast<std::uint64_t>(r), last);
}

}  // namespace rv
