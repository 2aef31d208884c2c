/*
 * Finds the lowest and highest level of a run of samples, either sample by sample or from extremes
 * stored per 64-sample block. Both ways go through the same strict comparisons from left to right,
 * so ties keep the earliest index and the results agree.
 */
#include "core/measure/level_summary.h"

#include <cmath>

namespace rv {

namespace {

LevelExtremes scan_direct(const double* p, std::size_t b, std::size_t e) {
    LevelExtremes x;
    for (std::size_t k = b; k < e; ++k) x.take(p[k], k);
    return x;
}

}  // namespace

void LevelExtremes::take(double v, std::size_t k) {
    if (!std::isfinite(v)) bad = true;
    // A leading NaN is only a placeholder: the first real level replaces it, and later NaNs fail
    // both comparisons below.
    if (!any || (std::isnan(lo) && !std::isnan(v))) {
        lo = hi = v;
        lo_at = hi_at = k;
        any = true;
        return;
    }
    if (v < lo) {
        lo = v;
        lo_at = k;
    }
    if (v > hi) {
        hi = v;
        hi_at = k;
    }
}

void LevelExtremes::merge(const LevelExtremes& o) {
    if (!o.any) return;
    bad = bad || o.bad;
    if (!any || (std::isnan(lo) && !std::isnan(o.lo))) {
        // The assignment overwrites `bad`, which must still remember a non-finite level from
        // either run.
        const bool was_bad = bad;
        *this = o;
        bad = was_bad;
        return;
    }
    if (o.lo < lo) {
        lo = o.lo;
        lo_at = o.lo_at;
    }
    if (o.hi > hi) {
        hi = o.hi;
        hi_at = o.hi_at;
    }
}

LevelExtremes level_extremes(std::span<const double> levels, const LevelSummary* summary, std::size_t b,
                             std::size_t e) {
    constexpr std::size_t B = LevelSummary::BLOCK;
    const double* p = levels.data();
    // Two blocks' length guarantees a whole block inside; for 10..20, first would be 1 and last 0,
    // and the scan would run past e.
    if (summary == nullptr || e - b < 2 * B) return scan_direct(p, b, e);
    // For b = 10, e = 140: samples 10..63 directly, block 1 from the summary, then 128..139
    // directly.
    const std::size_t first = (b + B - 1) / B;  // first whole block
    const std::size_t last = e / B;             // one past the last whole block
    LevelExtremes x = scan_direct(p, b, first * B);
    for (std::size_t j = first; j < last; ++j) {
        LevelExtremes blk;
        blk.lo = summary->lo[j];
        blk.hi = summary->hi[j];
        blk.lo_at = j * B + summary->lo_at[j];
        blk.hi_at = j * B + summary->hi_at[j];
        blk.bad = summary->bad[j] != 0;
        blk.any = true;
        x.merge(blk);
    }
    x.merge(scan_direct(p, last * B, e));
    return x;
}

bool LevelSummary::matches(const Samples& samples) const {
    return data == samples.data() && size == samples.size() && revision == samples.revision();
}

LevelSummary summarize_levels(const Samples& samples) {
    constexpr std::size_t B = LevelSummary::BLOCK;
    LevelSummary s;
    s.data = samples.data();
    s.size = samples.size();
    s.revision = samples.revision();
    // A partial last block gets no entry; level_extremes reads those samples directly.
    const std::size_t blocks = s.size / B;
    s.lo.resize(blocks);
    s.hi.resize(blocks);
    s.lo_at.resize(blocks);
    s.hi_at.resize(blocks);
    s.bad.resize(blocks);
    for (std::size_t j = 0; j < blocks; ++j) {
        const LevelExtremes x = scan_direct(s.data, j * B, (j + 1) * B);
        s.lo[j] = x.lo;
        s.hi[j] = x.hi;
        // Offsets run 0..63, so a byte holds them.
        s.lo_at[j] = static_cast<std::uint8_t>(x.lo_at - j * B);
        s.hi_at[j] = static_cast<std::uint8_t>(x.hi_at - j * B);
        s.bad[j] = x.bad ? 1 : 0;
    }
    return s;
}

}  // namespace rv
