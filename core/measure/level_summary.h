#pragma once
// The levels of a long trace in blocks: the lowest and highest level of each
// block of samples, so that a view of millions of samples reads a few thousand
// summaries instead of every sample.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/model/samples.h"

namespace rv {

// Lowest and highest level of each block of 64 samples. Built once per sample
// revision; `matches` tells whether it still describes the samples (same
// buffer, size and revision).
struct LevelSummary {
    static constexpr std::size_t BLOCK = 64;
    std::vector<double> lo;              // per block, NaN samples passed over
    std::vector<double> hi;
    std::vector<std::uint8_t> lo_at;     // offsets of lo and hi in their block
    std::vector<std::uint8_t> hi_at;
    std::vector<std::uint8_t> bad;       // 1 when the block holds a non-finite level
    const double* data = nullptr;
    std::size_t size = 0;
    std::uint64_t revision = 0;

    bool matches(const Samples& samples) const;
};
LevelSummary summarize_levels(const Samples& samples);

// Lowest and highest level of a run of samples and where they are; NaN levels
// are passed over (a run of NaN only keeps its first index), `bad` tells that
// a non-finite level was seen, `any` that the run held a sample.
struct LevelExtremes {
    double lo = 0.0;
    double hi = 0.0;
    std::size_t lo_at = 0;
    std::size_t hi_at = 0;
    bool bad = false;
    bool any = false;

    // Takes in level v of sample k.
    void take(double v, std::size_t k);
    // Takes in the extremes of another run.
    void merge(const LevelExtremes& o);
};

// Extremes of samples b..e-1 of `levels` (b <= e <= its size): whole blocks
// read from `summary`, a summary of these levels, the ragged ends sample by
// sample. Without a summary every sample is read; either way the result is the same.
LevelExtremes level_extremes(std::span<const double> levels, const LevelSummary* summary, std::size_t b,
                             std::size_t e);

}  // namespace rv
