// Resident memory of the undo history: 50 event edits on a 4,000,000-sample
// trace, beside the memory of the trace alone. The snapshots share the sample
// buffer with the trace, so the history should cost far less than 50 copies.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "src/app/viewer_app.h"

namespace {

constexpr std::size_t SAMPLES = 4'000'000;

double resident_mb() {
    long pages_total = 0;
    long pages_resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0.0;
    if (std::fscanf(f, "%ld %ld", &pages_total, &pages_resident) != 2) pages_resident = 0;
    std::fclose(f);
    return static_cast<double>(pages_resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

rv::Trace big_trace() {
    std::vector<double> levels(SAMPLES);
    for (std::size_t k = 0; k < SAMPLES; ++k) levels[k] = -10.0 - 1e-5 * static_cast<double>(k);
    rv::TraceHeader h;
    h.number_of_data_pts = SAMPLES;
    std::vector<rv::TraceEvent> events(3);
    events[1].sample_index = SAMPLES / 2;
    events[2].kind = rv::EventKind::End;
    events[2].sample_index = SAMPLES - 1;
    return rv::Trace(h, rv::Samples(std::move(levels)), std::move(events));
}

// An application holding the big trace; trace_mb gets the memory it added.
std::unique_ptr<rv::ViewerApp> app_with_big_trace(double before, double& trace_mb) {
    auto app = std::make_unique<rv::ViewerApp>();
    app->add_trace(big_trace());
    trace_mb = resident_mb() - before;
    return app;
}

// Baseline: the memory that the trace itself takes.
void BM_TraceAlone(benchmark::State& state) {
    double trace_mb = 0.0;
    for (auto _ : state) {
        auto app = app_with_big_trace(resident_mb(), trace_mb);
        benchmark::DoNotOptimize(app->traces.data());
    }
    state.counters["trace_MB"] = trace_mb;
}

void BM_FiftyEventEdits(benchmark::State& state) {
    double trace_mb = 0.0;
    double total_mb = 0.0;
    for (auto _ : state) {
        const double before = resident_mb();
        auto app = app_with_big_trace(before, trace_mb);
        for (int k = 0; k < 50; ++k) {
            auto snapshot = app->begin_undo(0, "Change event");
            app->traces[0].trace.events[1].loss_db += 0.01;
            app->commit_undo(0, std::move(*snapshot));
        }
        total_mb = resident_mb() - before;
        benchmark::DoNotOptimize(app->traces.data());
    }
    state.counters["trace_MB"] = trace_mb;
    state.counters["with_history_MB"] = total_mb;
    state.counters["ratio"] = trace_mb > 0.0 ? total_mb / trace_mb : 0.0;
}

}  // namespace

BENCHMARK(BM_TraceAlone)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiftyEventEdits)->Iterations(1)->Unit(benchmark::kMillisecond);
