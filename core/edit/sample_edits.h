#pragma once
// The sample and header edits of a trace and the trace-name check. Each edit either
// succeeds or returns its message and leaves the trace exactly as it was. The caller
// brackets each edit in an undo step (snapshot with the edit's label, the edit,
// commit on success or drop on failure) and writes the status line; edits that
// never fail still take their undo step.
#include <optional>
#include <string>
#include <string_view>

#include "core/model/trace.h"
#include "core/result.h"

namespace rv {

// Turns the curve about sample 0 so that its slope up to the end of fibre changes
// from the old attenuation (the header's when above 0 and at most 10, else the
// fibre's estimate_attenuation) to v; samples after the end stay. Sets
// attenuation_db_km to v and marks modified. Refuses v not finite, negative or above
// 10 with "Attenuation must be between 0 and 10 dB/km.", then a trace whose spacing
// places no sample with the check_sample_spacing message.
Status change_attenuation(Trace& trace, double v_db_km);

// The largest attenuation change_attenuation accepts.
inline constexpr double MAX_ATTENUATION_DB_KM = 10.0;

// A header attenuation held to what change_attenuation accepts (0 when it is not
// a number), so that the dialog offering it can apply it as it stands.
double attenuation_within_range(double attenuation_db_km);

// Keeps the samples between the two distances from where the fibre starts (either
// order, limited to the trace), drops the events outside and shifts the others and
// the zero point with the samples cut in front, so that every kept sample keeps its
// distance; updates number_of_data_pts and acquisition_range_m. Refuses a trace
// without samples with "trace has no samples" and one whose spacing places no
// distance with the check_sample_spacing message.
// The caller resets the view and clears the selected event on success.
Status trim_trace(Trace& trace, double start_m, double end_m);

// Moving average over a window of `percent` of the samples, cut at the ends; never
// fails and marks the trace modified even when nothing is smoothed (percent not
// finite or not above 0, fewer than 2 samples, a window below 2). Linear in the
// sample count whatever the window. A sample that is not a finite number affects
// only the means whose window holds it.
void reduce_noise(Trace& trace, double percent);

// Inserts the midpoint between each pair of samples (2n - 1 of them), halves the
// spacing and doubles event indices (limited to the last sample) and the zero
// point. Refuses, leaving the trace as it was, a trace without samples ("trace has
// no samples") and one whose result would exceed MAX_DATA_POINTS ("the doubled
// trace would have {} samples, above the {} limit").
Status double_resolution(Trace& trace);

// Replaces the whole header (a number_of_data_pts of 0 becomes the sample count)
// and marks modified; the zero point keeps its sample, so a new spacing changes
// every distance. Refuses a sample spacing that is not a finite number above 0
// with "Sample spacing must be a finite number above 0." and then an index of
// refraction that is not a finite number above 1 with "Index of refraction must be
// a finite number above 1."; other fields are not checked.
Status change_parameters(Trace& trace, TraceHeader header);

// What keeps a text from being a trace name. The name becomes a file name, and
// a trace may travel to Windows: what Windows refuses in a file name is refused
// on every system.
enum class TraceNameFault {
    EmptyOrSeparator,  // nothing but white space, or a "/" or "\"
    NotAFileName,      // one of < > : " | ? *, a control character, or a final dot
};

// The fault of the name without white space at both ends; none for a good name.
std::optional<TraceNameFault> trace_name_fault(std::string_view name);

// The name without white space at both ends, or "Trace name cannot be empty or
// contain path separators." when that is empty or holds "/" or "\", or "Trace
// name cannot contain < > : \" | ? * or control characters, or end with a
// dot." for the other characters Windows refuses in a file name.
Result<std::string> checked_trace_name(std::string_view name);

}  // namespace rv
