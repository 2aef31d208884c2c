// write_sor on a 4,000,000-sample trace beside a baseline that only turns the
// same levels into 16-bit codes in one buffer; the ratio is what counts.
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/model/trace.h"
#include "core/sr4731/write_sor.h"

namespace {

constexpr std::size_t N = 4'000'000;

std::vector<double> levels() {
    std::vector<double> v(N);
    std::uint32_t x = 1;
    for (std::size_t i = 0; i < N; ++i) {
        x = x * 1664525u + 1013904223u;
        v[i] = 2.0 + 0.2 * static_cast<double>(i) / 1000.0 * 1e-3 + static_cast<double>(x >> 20) * 1e-5;
    }
    return v;
}

rv::Trace big_trace() {
    std::vector<rv::TraceEvent> events(12);
    for (std::size_t k = 0; k < events.size(); ++k) events[k].sample_index = k * (N / events.size());
    return rv::Trace(rv::TraceHeader{}, rv::Samples(levels()), std::move(events));
}

void BM_write_sor_4M(benchmark::State& state) {
    const rv::Trace trace = big_trace();
    for (auto _ : state) {
        rv::Result<rv::Bytes> file = rv::write_sor(trace);
        benchmark::DoNotOptimize(file->data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * N));
}
BENCHMARK(BM_write_sor_4M)->Unit(benchmark::kMillisecond);

// The bare minimum of the same work: offset - scale * level, rounded half to
// even and clamped, stored low byte first.
void BM_baseline_encode_codes_4M(benchmark::State& state) {
    const std::vector<double> v = levels();
    for (auto _ : state) {
        std::vector<std::uint8_t> out(2 * N);
        for (std::size_t i = 0; i < N; ++i) {
            const double c = 65535.0 - 1000.0 * v[i];
            const std::uint16_t code =
                !(c > 0.0) ? 0 : c >= 65535.0 ? 65535 : static_cast<std::uint16_t>(std::nearbyint(c));
            out[2 * i] = static_cast<std::uint8_t>(code & 0xFF);
            out[2 * i + 1] = static_cast<std::uint8_t>(code >> 8);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * N));
}
BENCHMARK(BM_baseline_encode_codes_4M)->Unit(benchmark::kMillisecond);

}  // namespace
