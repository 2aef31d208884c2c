#include "core/measure/level_summary.h"

#include <vector>

#include <gtest/gtest.h>

namespace rv {
namespace {

// Changed samples no longer match their old summary, however they changed:
// another buffer, a write to a shared buffer, or a write in place to a sample
// between the spread samples a content hash would read. A copy still matches.
TEST(LevelSummary, StaleOnceTheSamplesChange) {
    Samples samples(std::vector<double>(1'000'003, -12.0));
    const LevelSummary summary = summarize_levels(samples);
    EXPECT_TRUE(summary.matches(samples));
    const Samples copy = samples;
    EXPECT_TRUE(summary.matches(copy)) << "a copy shares buffer and revision";
    EXPECT_FALSE(summary.matches(Samples(samples.vec()))) << "another buffer";

    const double* buffer = samples.data();
    Samples shared = samples;
    shared.mut()[10] = 0.0;
    EXPECT_FALSE(summary.matches(shared)) << "a write to a shared buffer";
    EXPECT_TRUE(summary.matches(samples)) << "the original is unchanged";

    const LevelSummary before = summarize_levels(shared);
    shared.mut()[123'457] = 40.0;  // alone now: the same buffer, written in place
    EXPECT_FALSE(before.matches(shared)) << "an in-place write";
    const LevelSummary after = summarize_levels(shared);
    EXPECT_TRUE(after.matches(shared));
    const LevelExtremes all = level_extremes(shared.vec(), &after, 0, shared.size());
    EXPECT_EQ(all.hi, 40.0);
    EXPECT_EQ(all.hi_at, 123'457u);
    EXPECT_EQ(samples.data(), buffer);
}

}  // namespace
}  // namespace rv
