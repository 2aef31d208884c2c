#include "core/report/chart_common.h"

#include <cmath>

namespace rv {

std::vector<std::size_t> chart_sample_indices(std::size_t n) {
    std::vector<std::size_t> out;
    if (n < 2) return out;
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

}  // namespace rv
