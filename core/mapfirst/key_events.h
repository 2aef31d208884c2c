#pragma once
// Key events of a Map-first file, the two markers of a trace without events, and
// the attenuation estimated from the samples.
#include <cstdint>
#include <span>
#include <vector>

#include "core/formats/bytes.h"
#include "core/model/trace.h"

namespace rv {

// The events of a KeyEvents body (after the block name) in file order; positions are
// converted with the spacing and index and limited to the n samples. `own_file` tells
// whether the file carries a RoreVIVI block: without one, the last declared event is
// the end of the fibre and a begin marker is put in front when no event is Start.
std::vector<TraceEvent> read_key_events(ByteView body, std::uint64_t n, double sample_spacing_m,
                                        double index_of_refraction, bool own_file);

// A Start "begin" event at 0 and an End "end" event where the last quarter falls to its
// upper median level (both at 0 without samples).
std::vector<TraceEvent> default_events(std::span<const double> levels);

// dB/km between 5 % of the trace and 95 % of the end of fibre; 0 below 100 samples,
// without a positive spacing, or when those two points lie fewer than 100 samples
// apart (an end of fibre early in the trace).
double estimate_attenuation(std::span<const double> levels, double sample_spacing_m,
                            const std::vector<TraceEvent>& events);

}  // namespace rv
