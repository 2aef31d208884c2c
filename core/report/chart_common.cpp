/*
 * Picks, levels and clips the points of a trace curve for both chart writers. A caller takes
 * indices from chart_sample_indices, maps those samples to points in its own drawing coordinates
 * and passes them to clip_polyline, which cuts segment by segment with clip_segment. The runs are
 * then drawn by the caller or written by pdf_polyline. Nothing here keeps state, and y grows
 * downwards until pdf_polyline flips it.
 */
#include "core/report/chart_common.h"

#include <algorithm>
#include <cmath>

#include "core/report/pdf.h"

namespace rv {

std::vector<std::size_t> chart_sample_indices(std::size_t n) {
    std::vector<std::size_t> out;
    if (n < 2) return out;
    // Integer division keeps the step at 1 up to 7,999 samples. 10,000 samples give s = 2: 0, 2,
    // ... 9,998, then 9,999. With s = 1 the last index comes twice.
    const std::size_t s = std::max<std::size_t>(n / 4000, 1);
    out.reserve(n / s + 2);
    for (std::size_t i = 0; i < n; i += s) out.push_back(i);
    out.push_back(n - 1);
    return out;
}

double chart_level(double sample, const ChartAxes& axes) { return std::isnan(sample) ? axes.y_lo : sample; }

double event_mark_level(const Trace& trace, const TraceEvent& event, const ChartAxes& axes) {
    if (event.sample_index < trace.samples.size()) return chart_level(trace.samples[event.sample_index], axes);
    return axes.y_lo;
}

bool in_box(const PlotBox& box, double x, double y) {
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

bool clip_segment(const PlotBox& box, PlotPoint& a, PlotPoint& b) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return false;
    // Liang–Barsky: the segment a + t (b - a), 0 <= t <= 1, against the four edges.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    double t0 = 0.0, t1 = 1.0;
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            // The segment runs parallel to this edge: outside it nothing can be visible, otherwise
            // the edge sets no limit on t.
            if (q[k] < 0.0) return false;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0.0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    const PlotPoint from = a;
    // Both ends are measured from the uncut start, because a has already moved when b is computed.
    if (t0 > 0.0) a = {from.x + dx * t0, from.y + dy * t0};
    if (t1 < 1.0) b = {from.x + dx * t1, from.y + dy * t1};
    return true;
}

std::vector<std::vector<PlotPoint>> clip_polyline(const std::vector<PlotPoint>& points, const PlotBox& box) {
    auto same = [](const PlotPoint& p, const PlotPoint& q) { return p.x == q.x && p.y == q.y; };
    std::vector<std::vector<PlotPoint>> runs;
    bool open = false;  // the last run ends at the previous point, uncut
    for (std::size_t k = 1; k < points.size(); ++k) {
        PlotPoint a = points[k - 1], b = points[k];
        // A segment that only touches the box adds nothing.
        if (!clip_segment(box, a, b) || (same(a, b) && !same(points[k - 1], points[k]))) {
            open = false;
            continue;
        }
        // A new run begins after a gap or where the start was cut; extending the old run would
        // join two separate parts with a false line.
        if (!open || !same(a, points[k - 1])) runs.push_back({a});
        runs.back().push_back(b);
        open = same(b, points[k]);
    }
    return runs;
}

void pdf_polyline(std::string& content, const std::vector<std::vector<PlotPoint>>& runs) {
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const auto& run = runs[r];
        for (std::size_t k = 0; k < run.size(); ++k) {
            const double y = PDF_PAGE_HEIGHT - run[k].y;
            if (k == 0) pdf_path_start(content, run[k].x, y);
            else if (r + 1 == runs.size() && k + 1 == run.size()) pdf_path_end(content, run[k].x, y);
            else pdf_path_point(content, run[k].x, y);
        }
    }
}

}  // namespace rv
