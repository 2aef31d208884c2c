// Synthesis cost per sample, beside a loop that does only the unavoidable part
// of each sample: one pseudo-random draw and one exponential.
#include <cmath>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "core/synthesize/synth_random.h"
#include "core/synthesize/synthesize.h"

namespace {

// 4 wavelengths × 10 traces of 32,000 samples (640 km at 20 m per sample).
rv::SynthParams batch() {
    rv::SynthParams p;
    p.otdr_model = "EXFO FTB-7200";
    p.range_m = 640000;
    p.pulse_ns = 500;
    p.length_m = 100000;
    p.wavelengths = {1310, 1550, 1625, 1650};
    p.number = 10;
    p.date = "01/01/2025";
    p.time = "00:00:00";
    p.file_template = "Bench_001_1550.sor";
    p.events = {{20000, 0.2, std::nullopt}, {45000, 0.5, -45.0}, {70000, 0.1, std::nullopt}};
    p.ghost = true;
    return p;
}

// Must agree with batch(): 640000 m at 20 m gives 32,000 samples, and 4 wavelengths times 10
// traces gives 40 traces, so 1,280,000 samples a round.
constexpr std::int64_t SAMPLES = 4 * 10 * 32000;

void BM_Synthesize(benchmark::State& state) {
    const rv::SynthParams p = batch();
    for (auto _ : state) {
        std::vector<rv::Trace> traces = rv::synthesize(p);
        benchmark::DoNotOptimize(traces.data());
        // The counter below divides by the fixed SAMPLES, so a batch of another size would give a
        // wrong cost per sample. Only the first trace's length is checked.
        if (traces.size() != 40 || traces.front().samples.size() != 32000) state.SkipWithError("unexpected batch");
    }
    // The rate flag gives samples per second over all rounds and the invert flag turns it into
    // seconds per sample: a round of 12.8 ms shows as 10 ns.
    state.counters["s_per_sample"] =
        benchmark::Counter(static_cast<double>(SAMPLES), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_Synthesize)->Unit(benchmark::kMillisecond);

void BM_BaselineDrawAndExp(benchmark::State& state) {
    for (auto _ : state) {
        // The state is set again in each round, so every round starts from the same seed and does
        // the same work.
        std::uint64_t s = 0x9E3779B97F4A7C15ULL | 1;
        // One buffer serves all 40 passes, which keeps the cost of allocation small beside the
        // draws and exponentials.
        std::vector<double> out(32000);
        for (int trace = 0; trace < 40; ++trace) {
            for (std::size_t i = 0; i < out.size(); ++i) {
                out[i] = rv::next_uniform(s, -0.003, 0.003) + std::exp(-static_cast<double>(i) * 0.01);
            }
            // Each pass overwrites the one before, so the buffer is marked as used here, inside
            // the loop, to keep the compiler from dropping the earlier passes.
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["s_per_sample"] =
        benchmark::Counter(static_cast<double>(SAMPLES), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_BaselineDrawAndExp)->Unit(benchmark::kMillisecond);

}  // namespace
