// The trace graph's per-frame work on a 4,000,000-sample trace: the visible
// samples, their level range and the min/max curve read through the block
// summary, whole, zoomed in and while panning, beside a baseline that only
// scans the same samples for their smallest and largest level, and the
// one-time cost of the summary. The graph's share of a frame must stay well
// under 4 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "src/app/view_window.h"
#include "src/graph/trace_graph.h"

namespace {

constexpr std::size_t N = 4'000'000;
constexpr std::size_t PLOT_COLUMNS = 1126;  // a plot in a 1200-wide window

const rv::Samples& levels() {
    static const rv::Samples v = [] {
        std::vector<double> out(N);
        for (std::size_t k = 0; k < N; ++k) {
            out[k] = -5.0 - 4e-6 * static_cast<double>(k) + 0.05 * std::sin(static_cast<double>(k) * 0.01);
        }
        return rv::Samples(std::move(out));
    }();
    return v;
}

const rv::LevelSummary& summary() {
    static const rv::LevelSummary s = rv::summarize_levels(levels());
    return s;
}

// What the graph does each frame: the check that its summary still fits, the
// visible samples, their range, the curve and its screen points.
std::size_t graph_work(const rv::Samples& samples, const rv::ViewWindow& view) {
    const rv::LevelSummary& sum = summary();
    benchmark::DoNotOptimize(sum.matches(samples));
    const std::span<const double> data(samples.data(), samples.size());
    const rv::VisibleSamples vis = rv::visible_samples(data.size(), view.x0, view.x1);
    const rv::LevelRange range = rv::level_range(data, sum, vis.i0, vis.i1);
    const std::vector<std::size_t> picks = rv::curve_indices(data, sum, vis.i0, vis.i1, PLOT_COLUMNS);
    float y = 0.0f;
    for (const std::size_t k : picks) y += rv::value_to_y(data[k], range, 26.0f, 600.0f);
    benchmark::DoNotOptimize(y);
    return picks.size();
}

void BM_BaselineScan(benchmark::State& state) {
    const auto& data = levels();
    const double width = 1.0 / static_cast<double>(state.range(0));
    const auto n = static_cast<std::size_t>(static_cast<double>(N) * width);
    for (auto _ : state) {
        const auto mm = std::minmax_element(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
        benchmark::DoNotOptimize(mm);
    }
}
BENCHMARK(BM_BaselineScan)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The one-time summary built when a trace first shows.
void BM_BuildSummary(benchmark::State& state) {
    const auto& data = levels();
    for (auto _ : state) benchmark::DoNotOptimize(rv::summarize_levels(data).lo.data());
}
BENCHMARK(BM_BuildSummary)->Unit(benchmark::kMillisecond);

// Arg: the zoom factor (1 = the whole trace).
void BM_GraphFrame(benchmark::State& state) {
    const auto& data = levels();
    rv::ViewWindow view;
    view.x1 = 1.0 / static_cast<double>(state.range(0));
    std::size_t points = 0;
    for (auto _ : state) points = graph_work(data, view);
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_GraphFrame)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A zoomed-in window panned a little every frame, as a drag does.
void BM_GraphFramePanning(benchmark::State& state) {
    const auto& data = levels();
    rv::ViewWindow view;
    view.x1 = 0.1;
    double d = 7.0;
    for (auto _ : state) {
        rv::pan_window(view, d, 1126.0);
        if (view.x0 <= 0.0 || view.x1 >= 1.0) d = -d;
        benchmark::DoNotOptimize(graph_work(data, view));
    }
}
BENCHMARK(BM_GraphFramePanning)->Unit(benchmark::kMicrosecond);

}  // namespace
