// Noise reduction of a 4,000,000-sample trace with a window of 1 % and of 50 % of
// the trace, beside a baseline that only copies the samples once. The moving
// average uses running sums, so the time per sample must not grow with the window.
// Most of an edit's time is first touches of its two fresh buffers (the sums and
// the new samples), which the baseline's single copy mostly avoids.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/edit/sample_edits.h"

namespace {

constexpr std::size_t SAMPLES = 4'000'000;

rv::Trace noisy_trace() {
    std::vector<double> levels(SAMPLES);
    for (std::size_t k = 0; k < SAMPLES; ++k) {
        levels[k] = -10.0 - 2e-5 * static_cast<double>(k) + 0.3 * std::sin(static_cast<double>(k) * 0.7);
    }
    rv::TraceHeader h;
    h.number_of_data_pts = SAMPLES;
    return rv::Trace(h, rv::Samples(std::move(levels)), {});
}

// Baseline: one copy of the sample list into a fresh buffer, the least any edit
// that writes new samples does.
void BM_CopySamples(benchmark::State& state) {
    const rv::Trace trace = noisy_trace();
    for (auto _ : state) {
        rv::Trace t = trace;
        t.samples = rv::Samples(std::vector<double>(trace.samples.begin(), trace.samples.end()));
        benchmark::DoNotOptimize(t.samples.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(SAMPLES));
}

void BM_ReduceNoise(benchmark::State& state) {
    const rv::Trace trace = noisy_trace();
    const double percent = static_cast<double>(state.range(0));
    for (auto _ : state) {
        rv::Trace t = trace;  // shares the buffer, as an undo snapshot does
        rv::reduce_noise(t, percent);
        benchmark::DoNotOptimize(t.samples.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(SAMPLES));
}

BENCHMARK(BM_CopySamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceNoise)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
