#include "core/measure/measure_cache.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace rv {
namespace {

TraceEvent event_at(EventKind kind, std::uint64_t index) {
    TraceEvent e;
    e.kind = kind;
    e.sample_index = index;
    return e;
}

// 3000 samples 1 m apart on a noisy slope, Start at 0 and End at the last
// sample: every input of the end-to-end measurement moves its result (the
// noise makes the fitted lines depend on where the dead zone ends).
Trace noisy_fibre() {
    std::vector<double> levels(3000);
    std::uint64_t state = 7;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double r = static_cast<double>(state >> 40) / static_cast<double>(1ull << 24) - 0.5;
        levels[k] = -0.0003 * static_cast<double>(k) + 0.02 * r;
    }
    TraceHeader h;
    h.sample_spacing_m = 1.0;
    h.pulse_width_ns = 10.0;
    return Trace(h, Samples(std::move(levels)), {event_at(EventKind::Start, 0), event_at(EventKind::End, 2999)});
}

// The first read measures; a read of the unchanged trace, or of a copy that
// shares its samples, gives the very summary kept (built anew, its blocks
// would lie in new buffers).
TEST(MeasureCache, LevelSummaryIsKeptWhileTheSamplesAreTheSame) {
    const MeasureCache cache;
    const Trace t = noisy_fibre();
    const LevelSummary& first = cache.level_summary(t);
    EXPECT_TRUE(first.matches(t.samples));
    EXPECT_EQ(first.lo.size(), 3000 / LevelSummary::BLOCK);
    const double* blocks = first.lo.data();
    EXPECT_EQ(cache.level_summary(t).lo.data(), blocks);
    const Trace copy = t;
    EXPECT_EQ(cache.level_summary(copy).lo.data(), blocks);
    Trace other_fields = t;
    other_fields.events.clear();
    other_fields.header.sample_spacing_m = 2.0;
    EXPECT_EQ(cache.level_summary(other_fields).lo.data(), blocks) << "the summary reads the samples alone";
}

// A write to the samples, and samples put back as undo puts back a snapshot,
// make the next read summarize again.
TEST(MeasureCache, LevelSummaryFollowsTheSamples) {
    const MeasureCache cache;
    Trace t = noisy_fibre();
    const Samples before = t.samples;
    const double* blocks = cache.level_summary(t).lo.data();
    t.samples.mut()[100] = 50.0;
    const LevelSummary& written = cache.level_summary(t);
    EXPECT_NE(written.lo.data(), blocks);
    EXPECT_TRUE(written.matches(t.samples));
    EXPECT_EQ(written.hi[100 / LevelSummary::BLOCK], 50.0);
    t.samples = before;
    const LevelSummary& restored = cache.level_summary(t);
    EXPECT_TRUE(restored.matches(before));
    EXPECT_LT(restored.hi[100 / LevelSummary::BLOCK], 1.0);
    t.samples = Samples();
    EXPECT_TRUE(cache.level_summary(t).lo.empty());
}

// After each change of what the measurement reads, the kept value is that of
// the trace as it is now.
TEST(MeasureCache, EndToEndFollowsEverythingItIsMeasuredFrom) {
    struct Case {
        const char* what;
        std::function<void(Trace&)> change;
    };
    const Case cases[] = {
        {"a sample written in place", [](Trace& t) { t.samples.mut()[20] += 0.5; }},
        {"other samples", [](Trace& t) { t.samples = Samples(std::vector<double>(t.samples.vec().size(), -1.0)); }},
        {"the begin moved", [](Trace& t) { t.events[0].sample_index = 400; }},
        {"an event added", [](Trace& t) { t.events.insert(t.events.begin() + 1, event_at(EventKind::Splice, 1500)); }},
        {"the end moved", [](Trace& t) { t.events[1].sample_index = 2000; }},
        {"the pulse width", [](Trace& t) { t.header.pulse_width_ns = 400.0; }},
        {"the index of refraction", [](Trace& t) { t.header.index_of_refraction = 1.2; }},
        {"the sample spacing", [](Trace& t) { t.header.sample_spacing_m = 0.5; }},
    };
    for (const Case& c : cases) {
        const MeasureCache cache;
        Trace t = noisy_fibre();
        const EndToEndMeasurement before = cache.end_to_end(t);
        EXPECT_EQ(before, measure_end_to_end(t)) << c.what;
        c.change(t);
        const EndToEndMeasurement now = measure_end_to_end(t);
        ASSERT_NE(now, before) << c.what << ": the change does not show";
        EXPECT_EQ(cache.end_to_end(t), now) << c.what;
        EXPECT_EQ(cache.end_to_end(t), now) << c.what << ", read again";
    }
}

}  // namespace
}  // namespace rv
