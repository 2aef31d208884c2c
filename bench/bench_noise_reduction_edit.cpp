// Noise reduction as the application runs it (undo snapshot, the edit, commit),
// on 250,000 to 4,000,000 samples with windows of 1 % and 50 %, beside a baseline
// that copies the samples once. The time per sample must not grow with the window
// nor with the size. At 4,000,000 samples the two fresh 32 MB buffers are beyond
// what the allocator keeps for reuse, so each round also pays their first-touch
// page faults (the baseline's copy as well): compare sizes below that.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "src/app/trace_edits.h"
#include "src/app/viewer_app.h"

namespace {

rv::Trace noisy_trace(std::size_t n) {
    std::vector<double> levels(n);
    for (std::size_t k = 0; k < n; ++k) {
        levels[k] = -10.0 - 2e-5 * static_cast<double>(k) + 0.3 * std::sin(static_cast<double>(k) * 0.7);
    }
    rv::TraceHeader h;
    h.number_of_data_pts = n;
    return rv::Trace(h, rv::Samples(std::move(levels)), {});
}

void BM_CopySamples(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const rv::Trace trace = noisy_trace(n);
    for (auto _ : state) {
        rv::Samples copy(std::vector<double>(trace.samples.begin(), trace.samples.end()));
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_NoiseReductionEdit(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    rv::ViewerApp app;
    app.add_trace(noisy_trace(n));
    const rv::Trace original = app.traces[0].trace;
    app.noise_window_percent = static_cast<double>(state.range(1));
    for (auto _ : state) {
        rv::apply_noise_reduction(app);
        benchmark::DoNotOptimize(app.traces[0].trace.samples.data());
        state.PauseTiming();
        // Back to the original samples with an empty history, so that every round
        // does the same work and the undo stack does not pile up buffers.
        app.traces[0].trace = original;
        app.traces[0].document.undo.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_CopySamples)->Arg(250'000)->Arg(1'000'000)->Arg(4'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseReductionEdit)
    ->Args({250'000, 1})
    ->Args({250'000, 50})
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 50})
    ->Args({4'000'000, 1})
    ->Args({4'000'000, 50})
    ->Unit(benchmark::kMillisecond);

}  // namespace
