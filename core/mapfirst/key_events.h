#pragma once
// Key events of a Map-first file and the two markers of a trace without events.
#include <cstdint>
#include <span>
#include <vector>

#include "core/formats/bytes.h"
#include "core/model/trace.h"

namespace rv {

// A time of flight (100 ps units, either sign) as a sample index: sample_at_flight_time
// kept inside the n samples; times before the first sample give 0, and so do no samples.
std::uint64_t time_to_index(std::int64_t time, std::uint64_t n, double sample_spacing_m, double index_of_refraction);

// A stored event time (32 bits, counted from the zero point) as a signed time: the
// negative reading when it lies between the first sample and a zero point
// `time_offset` after it, else the unsigned one.
std::int64_t event_time(std::uint32_t stored, std::int64_t time_offset);

// The events of a KeyEvents body (after the block name) in file order; positions are
// converted with the spacing and index and limited to the n samples. `own_file` tells
// whether the file carries a RoreVIVI block: without one, the last declared event is
// the end of the fibre, a begin marker is put in front when no event is Start, and
// a reflectance of 0 on an event whose code's first character says non-reflective
// ("0") is none.
// `time_offset` (100 ps, either sign) is added to every event time (event_time)
// before it becomes a sample: where the file's zero point lies after its first
// sample. The begin marker lies at that zero point.
std::vector<TraceEvent> read_key_events(ByteView body, std::uint64_t n, double sample_spacing_m,
                                        double index_of_refraction, bool own_file, std::int64_t time_offset = 0);

// A Start "begin" event at `begin_index` (limited to the last sample) and an End "end"
// event where the fibre after it ends (find_end_of_fiber, with the header's pulse
// length and spacing). Both at 0 without samples.
std::vector<TraceEvent> default_events(std::span<const double> levels, std::uint64_t begin_index = 0,
                                       const TraceHeader& header = {});

}  // namespace rv
