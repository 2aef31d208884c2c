#include "core/mapfirst/fiber_end.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/measure/measure.h"

namespace rv {

namespace {

// The search works on block means: a block is half a pulse long, short enough to place
// the end within a pulse and long enough to tame the noise, but never longer than a
// 1024th of the trace nor shorter than MIN_BLOCK samples.
constexpr std::size_t MIN_BLOCK = 4;
// A pulse length for a header that gives none.
constexpr double UNKNOWN_PULSE_SAMPLES = 10.0;
// Blocks of steady backscatter that must stand before a fall.
constexpr std::size_t PLATEAU_BLOCKS = 4;
// The level after a fall is the median over this stretch: long enough that the slow
// tail a strong end reflection leaves in the receiver has fallen by then, and that a
// ghost or a reflection in the noise counts for little.
constexpr double AHEAD_M = 500.0;
// How far after the end's reflection that tail may still lie within END_FALL_DB of
// the backscatter; the backscatter level near the end is read before it.
constexpr double TAIL_M = 300.0;
// No fibre falls faster; its backscatter is judged against a line no steeper.
constexpr double STEEPEST_FIBRE_DB_KM = 10.0;
// Consecutive blocks on the backscatter level that mark its last stretch.
constexpr std::size_t BACKSCATTER_RUN = 4;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The median of the finite values (the upper one of an even count); NaN without any.
double median_of(std::vector<double> values) {
    std::erase_if(values, [](double v) { return !std::isfinite(v); });
    if (values.empty()) return NaN;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

double median_of(const std::vector<double>& s, std::size_t from, std::size_t to) {
    return median_of(std::vector<double>(s.begin() + static_cast<std::ptrdiff_t>(from),
                                         s.begin() + static_cast<std::ptrdiff_t>(to)));
}

// The mean of the finite levels of each whole block of `width`; NaN for a block
// without any.
std::vector<double> block_means(std::span<const double> levels, std::size_t width) {
    std::vector<double> means(levels.size() / width);
    for (std::size_t b = 0; b < means.size(); ++b) {
        double sum = 0.0;
        std::size_t count = 0;
        for (const double v : levels.subspan(b * width, width)) {
            if (!std::isfinite(v)) continue;
            sum += v;
            ++count;
        }
        means[b] = count == 0 ? NaN : sum / static_cast<double>(count);
    }
    return means;
}

// The first block after the begin's launch reflection: from the highest block within a
// pulse of the begin, the first that lies clearly below that peak (or two pulses on,
// for a begin without one) and no longer falls fast. A saturated launch is flat at its
// top, so flatness alone would not do.
std::size_t launch_settled(const std::vector<double>& s, std::size_t begin, std::size_t pulse) {
    const std::size_t last = s.size() - 1;
    std::size_t top = begin;
    for (std::size_t b = begin; b <= std::min(begin + pulse, last); ++b) {
        if (s[b] > s[top] || !std::isfinite(s[top])) top = b;
    }
    const double peak = s[top];
    std::size_t b = top;
    for (; b < last; ++b) {
        const bool below_peak = s[b] < peak - END_FALL_DB / 2.0 || b >= top + 2 * pulse;
        if (below_peak && s[b] - s[std::min(b + pulse, last)] < END_FALL_DB / 4.0) break;
    }
    return b;
}

// The backscatter's line before a block, in dB per block: a steep fibre (or a
// launch still settling) must not pass for a fall, so levels are judged against it.
struct Trend {
    double level = 0.0;  // at block `at`
    double slope = 0.0;
    std::size_t at = 0;

    double residual(const std::vector<double>& s, std::size_t b) const {
        return s[b] - (level + slope * (static_cast<double>(b) - static_cast<double>(at)));
    }
};

// The line through the median of the PLATEAU_BLOCKS blocks before `to`, with the slope
// between the medians of the two halves of up to `span` blocks before it (from
// `from` on), held between `steepest` (dB per block, below 0) and flat: medians keep
// a reflection or a step in there from tilting it, and the bounds keep a slope taken
// over a few noisy blocks from reaching far.
Trend trend_before(const std::vector<double>& s, std::size_t from, std::size_t to, std::size_t span,
                   double steepest) {
    Trend t;
    t.at = to - (PLATEAU_BLOCKS + 1) / 2;
    t.level = median_of(s, to - PLATEAU_BLOCKS, to);
    const std::size_t first = std::max(from, to > span ? to - span : 0);
    const std::size_t half = (to - first) / 2;
    if (half > 0) {
        const double early = median_of(s, first, first + half);
        const double late = median_of(s, to - half, to);
        const double slope = (late - early) / static_cast<double>(to - first - half);
        t.slope = std::isfinite(slope) ? std::clamp(slope, steepest, 0.0) : 0.0;
    }
    return t;
}

// The residuals of the blocks [from, to) about the line; NaN for a block without level.
std::vector<double> residuals(const std::vector<double>& s, const Trend& t, std::size_t from, std::size_t to) {
    std::vector<double> r;
    r.reserve(to - from);
    for (std::size_t b = from; b < to; ++b) r.push_back(t.residual(s, b));
    return r;
}

// True when the blocks of the plateau before the line's block are finite and lie
// within half a fall of it.
bool steady(const std::vector<double>& plateau) {
    if (std::any_of(plateau.begin(), plateau.end(), [](double v) { return !std::isfinite(v); })) return false;
    const auto [lo, hi] = std::minmax_element(plateau.begin(), plateau.end());
    return *hi - *lo <= END_FALL_DB / 2.0;
}

// The block where the end's reflection or fall starts, given the first block `fallen`
// a whole fall below the line: the backscatter near the end is the median residual
// of the blocks before it (the tail after the reflection being the smaller part of
// them), and the end follows its last run of blocks on that level. Going back over
// the tail and the reflection, a tail that crosses the level on its way down holds
// it for fewer blocks than that run.
std::size_t start_of_fall(const std::vector<double>& s, const Trend& t, std::size_t fallen, std::size_t from) {
    const std::vector<double> r = residuals(s, t, from, fallen);
    const double level = median_of(r);
    std::vector<double> deviation;
    deviation.reserve(r.size());
    for (const double v : r) deviation.push_back(std::fabs(v - level));
    const double tolerance = std::max(0.5, 4.0 * median_of(std::move(deviation)));
    std::size_t run = 0;
    std::size_t b = fallen;
    while (b > from && run < BACKSCATTER_RUN) {
        --b;
        run = std::fabs(r[b - from] - level) <= tolerance ? run + 1 : 0;
    }
    return b + run;
}

}  // namespace

std::uint64_t find_end_of_fiber(std::span<const double> levels, std::uint64_t begin_index, const TraceHeader& header) {
    const std::size_t n = levels.size();
    if (n < 2) return 0;
    const std::uint64_t last = n - 1;
    const double pulse = pulse_length_samples(header).value_or(UNKNOWN_PULSE_SAMPLES);
    const auto half_pulse = static_cast<std::size_t>(std::clamp(pulse / 2.0, 0.0, static_cast<double>(n)));
    const std::size_t width = std::max(MIN_BLOCK, std::min(half_pulse, n / 1024));
    const std::vector<double> s = block_means(levels, width);
    const std::size_t blocks = s.size();
    if (blocks < 2 * PLATEAU_BLOCKS) return last;

    const double blocks_per_m = header.sample_spacing_m > 0.0 && std::isfinite(header.sample_spacing_m)
                                    ? 1.0 / (header.sample_spacing_m * static_cast<double>(width))
                                    : 0.0;
    auto blocks_of = [&](double metres) {
        return static_cast<std::size_t>(std::min(metres * blocks_per_m, static_cast<double>(blocks)));
    };
    const double steepest = blocks_per_m > 0.0 ? -STEEPEST_FIBRE_DB_KM / 1000.0 / blocks_per_m
                                               : -std::numeric_limits<double>::infinity();
    const std::size_t pulse_blocks =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(std::min(pulse / width, 1e9))));
    const std::size_t ahead = std::max({std::size_t{16}, 8 * pulse_blocks, blocks_of(AHEAD_M)});
    const std::size_t tail = std::max(4 * pulse_blocks, blocks_of(TAIL_M));

    const std::size_t begin = static_cast<std::size_t>(std::min<std::uint64_t>(begin_index / width, blocks - 1));
    const std::size_t settled = launch_settled(s, begin, pulse_blocks);
    // The fall is found once a plateau's median lies a whole fall above the median
    // ahead of it, which first happens up to half the stretch before the end; looking
    // every eighth of it keeps the search linear and still finds it.
    const std::size_t step = std::max<std::size_t>(1, ahead / 8);
    for (std::size_t b = settled + PLATEAU_BLOCKS; b < blocks; b += step) {
        const Trend t = trend_before(s, settled, b, ahead, steepest);
        if (!steady(residuals(s, t, b - PLATEAU_BLOCKS, b))) continue;
        const double after = median_of(residuals(s, t, b, std::min(blocks, b + ahead)));
        if (!(after <= -END_FALL_DB)) continue;
        std::size_t fallen = b;
        while (fallen < blocks && !(t.residual(s, fallen) < -END_FALL_DB)) ++fallen;
        const std::size_t from = std::max(settled, fallen > 3 * tail ? fallen - 3 * tail : 0);
        const std::size_t start = fallen - from < PLATEAU_BLOCKS ? fallen : start_of_fall(s, t, fallen, from);
        return std::clamp<std::uint64_t>(static_cast<std::uint64_t>(start) * width, 1, last);
    }
    return last;
}

}  // namespace rv
