#pragma once
// Pieces the vector and raster trace charts share.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/model/trace.h"
#include "core/report/report_text.h"

namespace rv {

// The sample indices a chart draws for n samples: 0, s, 2s, ... below n with
// s = max(n / 4000, 1), then n - 1 once more. Empty for n < 2.
std::vector<std::size_t> chart_sample_indices(std::size_t n);

// The level an event mark stands at: the sample at its index, else the bottom
// of the level axis; a sample that is not a number also counts as the bottom.
double event_mark_level(const Trace& trace, const TraceEvent& event, const ChartAxes& axes);

// A level for the polyline: NaN is drawn at the bottom of the level axis.
double chart_level(double sample, const ChartAxes& axes);

}  // namespace rv
