#pragma once
// Whole-trace operations: the stable event sort, the reversed copy, the begin and
// end of fibre markers, the index checks that turn a bad index into a message, and
// the distance of a sample from where the fibre starts and back.
#include <cstdint>
#include <vector>

#include "core/model/trace.h"
#include "core/result.h"

namespace rv {

// Stable sort by sample_index, ascending: events at one index keep their order.
void sort_events_by_index(std::vector<TraceEvent>& events);

// The trace mirrored end for end: samples reversed, event i moved to n - 1 - i (0
// when outside the samples), events re-sorted; format "sor", no file bytes, modified.
// Its distances count from its new first sample: the zero point is reset.
Trace reverse_trace(const Trace& trace);

// Moves the first event of `kind` (Start or End) to `index`, or appends a marker
// ("begin"/"end", loss 0) there; re-sorts and marks modified. Refuses an index
// outside the samples with the check_sample_index message, leaving the trace as it was.
Status set_fiber_marker(Trace& trace, std::uint64_t index, EventKind kind);

// Success when index < count, else "sample index {} is outside the trace ({} samples)".
Status check_sample_index(std::uint64_t count, std::uint64_t index);

// Success when the trace's sample_spacing_m is a finite number above 0, else "sample
// spacing is not a finite number above 0": such a trace places no sample at a distance.
Status check_sample_spacing(const Trace& trace);

// The event at `index`, open to change, or "event index {} is outside the event
// list ({} events)". The pointer is valid until the list changes size.
Result<TraceEvent*> checked_event_mut(std::vector<TraceEvent>& events, std::uint64_t index);

// Metres from where the fibre starts to sample `index`: (index - zero point) x
// spacing, negative before the zero point. Every distance shown, typed or printed.
double sample_distance_m(const Trace& trace, std::uint64_t index);

// The sample `metres` from where the fibre starts: metres / spacing + zero point,
// rounded half away from zero, limited to the samples (0 without samples; NaN and
// anything before the first sample give 0); a spacing below `least_spacing_m`
// divides as that. Refuses a trace whose spacing is not a finite number above 0
// with the check_sample_spacing message.
Result<std::uint64_t> distance_to_index(const Trace& trace, double metres, double least_spacing_m = 0.0);

// x rounded to the nearest whole number (halves away from zero) as an index: NaN
// and negative values give 0, values past `last` (infinity included) give `last`.
std::uint64_t round_to_index(double x, std::uint64_t last);

}  // namespace rv
