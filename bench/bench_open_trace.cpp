// open_trace of a 4,000,000-sample Map-first file beside a baseline that only reads
// the file and turns the 16-bit codes into doubles.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/fileio/fileio.h"
#include "core/formats/bytes.h"
#include "core/formats/open_trace.h"
#include "tests/support/sor_builder.h"
#include "tests/support/testdata.h"

namespace {

// The file is written once, on the first call, and both benchmarks read that same file. Each calls
// this before its timed loop, so building the file does not count as read time.
const std::string& big_file() {
    static const std::string path = [] {
        rv::test::MapFirstSpec spec;
        spec.codes.resize(rv::MAX_DATA_POINTS);
        // The codes fall from 65535 at sample 0 to 35536 at sample 29999, then start again at
        // 65535 for sample 30000.
        for (std::size_t i = 0; i < spec.codes.size(); ++i) spec.codes[i] = static_cast<std::uint16_t>(65535 - (i % 30000));
        spec.events = std::vector<rv::test::KeyEventSpec>{{.number = 1, .time = 0, .code = "0A9999", .comment = "begin"},
                                                          {.number = 2, .time = 1000000, .code = "1E9999"}};
        const std::string p = (rv::test::temp_dir("bench-open") / "big.sor").string();
        // Without the file neither benchmark has anything to measure, so the run ends here.
        if (!rv::write_file_atomic(p, rv::test::map_first_file(spec))) std::abort();
        return p;
    }();
    return path;
}

void BM_OpenTrace(benchmark::State& state) {
    const std::string& path = big_file();
    for (auto _ : state) {
        auto trace = rv::open_trace(path);
        // The null test comes first because the size can only be read from a trace that opened.
        // The size test keeps a shortened trace from passing as a fast one.
        if (!trace || trace->samples.size() != rv::MAX_DATA_POINTS) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(trace);
    }
}

void BM_ReadAndConvertBaseline(benchmark::State& state) {
    const std::string& path = big_file();
    for (auto _ : state) {
        auto bytes = rv::read_file(path);
        if (!bytes) state.SkipWithError("read failed");
        // The codes sit at the end of the file, after the DataPts header.
        const std::uint8_t* codes = bytes->data() + bytes->size() - 2 * rv::MAX_DATA_POINTS;
        // Allocated inside the loop, so each round pays for a new zeroed buffer as well as the
        // conversion.
        std::vector<double> levels(rv::MAX_DATA_POINTS);
        // Each code takes two bytes, low byte first. Code 65535 becomes 0.0 and code 35536 becomes
        // 29.999.
        for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = (65535.0 - rv::load_u16_le(codes + 2 * i)) / 1000.0;
        benchmark::DoNotOptimize(levels.data());
        benchmark::DoNotOptimize(bytes);
    }
}

BENCHMARK(BM_ReadAndConvertBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTrace)->Unit(benchmark::kMillisecond);

}  // namespace
