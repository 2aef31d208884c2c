#pragma once
// Pieces the vector and raster trace charts share.
#include <cstddef>
#include <cstdint>
#include <string>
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

// A chart's plot area (or any box) in drawing coordinates, left <= right, top <= bottom.
struct PlotBox {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

struct PlotPoint {
    double x = 0.0, y = 0.0;
};

// True when the point lies in the box, edges included (NaN never does).
bool in_box(const PlotBox& box, double x, double y);

// Cuts the segment to the part inside the box; false when none of it is (and for
// coordinates that are not finite). An end inside the box keeps its exact value.
bool clip_segment(const PlotBox& box, PlotPoint& a, PlotPoint& b);

// The parts of a polyline inside the box, each a run of at least two points; the
// whole line as one run when it lies inside.
std::vector<std::vector<PlotPoint>> clip_polyline(const std::vector<PlotPoint>& points, const PlotBox& box);

// The runs as one stroked PDF path (y from the top, written bottom-up): each run
// starts a subpath, the very last point ends and strokes it. Nothing without runs.
void pdf_polyline(std::string& content, const std::vector<std::vector<PlotPoint>>& runs);

}  // namespace rv
