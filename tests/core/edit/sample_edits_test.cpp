/*
 * Runs the edits of samples, header and zero point on synthetic traces whose results can be worked
 * out by hand or by a slow reference average. An edit works in place: it succeeds and marks the
 * trace modified, or returns a message and leaves the trace as it was; reduce_noise returns
 * nothing. Copies of Samples share one buffer, so shares_buffer_with shows that an edit wrote no
 * sample. Distances count from the zero point, so samples, events, zero index and spacing have to
 * change together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include "core/edit/sample_edits.h"
#include "core/edit/trace_ops.h"
#include "tests/core/edit/edit_fixtures.h"

namespace rv {
namespace {

using test::event;
using test::indices_of;
using test::ramp_trace;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SampleEdits, RefusalsGiveTheMessageAndChangeNothing) {
    const Trace some = ramp_trace(20, -0.1, 1.0, {event(5, EventKind::Splice)});
    const Trace none = ramp_trace(0, 0.0, 1.0, {event(5, EventKind::Splice)});
    const char* att = "Attenuation must be between 0 and 10 dB/km.";
    // 10.001 and -0.001 lie just outside the accepted 0 to 10, whose ends pass in a later test.
    // NaN needs its own row because every ordered comparison with it is false, so a test for v < 0
    // or v > 10 alone would let it through.
    test::expect_refusals({
        {"attenuation above 10", some, [](Trace& t) { return change_attenuation(t, 10.001); }, att},
        {"attenuation negative", some, [](Trace& t) { return change_attenuation(t, -0.001); }, att},
        {"attenuation NaN", some, [](Trace& t) { return change_attenuation(t, kNaN); }, att},
        {"attenuation infinite", some, [](Trace& t) { return change_attenuation(t, kInf); }, att},
        {"trim without samples", none, [](Trace& t) { return trim_trace(t, 0.0, 10.0); }, "trace has no samples"},
        {"double without samples", none, [](Trace& t) { return double_resolution(t); }, "trace has no samples"},
    });
    // A trim of a trace whose distances are all 0 would keep one sample, and a change
    // of attenuation would tilt nothing while it claimed to. (A NaN header never
    // equals itself, so the trace is compared by its parts.)
    using Edit = Status (*)(Trace&);
    const std::pair<const char*, Edit> placing_edits[] = {
        {"trim", [](Trace& t) { return trim_trace(t, 0.0, 19.0); }},
        {"attenuation", [](Trace& t) { return change_attenuation(t, 1.0); }},
    };
    for (const auto& [what, edit] : placing_edits) {
        for (double spacing : {0.0, -2.0, kNaN, kInf}) {
            const Trace flat = ramp_trace(20, -0.1, spacing, {event(5, EventKind::Splice)});
            Trace t = flat;
            const Status s = edit(t);
            ASSERT_FALSE(s) << what << " " << spacing;
            EXPECT_EQ(s.error(), "sample spacing is not a finite number above 0");
            EXPECT_TRUE(t.samples.shares_buffer_with(flat.samples));
            EXPECT_EQ(t.events, flat.events);
            EXPECT_EQ(t.header.number_of_data_pts, 20u);
            EXPECT_EQ(t.header.attenuation_db_km, flat.header.attenuation_db_km);
            EXPECT_FALSE(t.modified);
        }
    }
}

TEST(DoubleResolution, StopsWhereAFileCouldNotHoldTheResult) {
    // 2,000,000 samples double to 3,999,999, within the readers' limit; one more does not fit.
    Trace t = ramp_trace(2'000'000, 0.001, 1.0, {event(1'999'999, EventKind::End)});
    // Doubling n samples gives 2n - 1, which is odd, so 3,999,999 is the largest result under the
    // limit and the next, from 2,000,001 samples, is 4,000,001.
    ASSERT_TRUE(double_resolution(t));
    EXPECT_EQ(t.samples.size(), 3'999'999u);
    test::expect_refusals({
        {"double past the limit", ramp_trace(2'000'001, 0.001, 1.0, {event(7, EventKind::End)}),
         [](Trace& t) { return double_resolution(t); },
         "the doubled trace would have 4000001 samples, above the 4000000 limit"},
    });
}

TEST(ChangeAttenuation, RotatesAboutSampleZeroUpToTheEnd) {
    // 0.20 -> 0.30 dB/km at 1 m spacing: sample 1000 drops by 0.1 dB; samples after the End stay.
    Trace t = ramp_trace(3001, 0.0, 1.0, {event(2000, EventKind::End)});
    t.header.attenuation_db_km = 0.20;
    const Trace before = t;
    // The tilt subtracts (new - old) dB/km times the distance in km: 0.1 * 1 = 0.1 dB at sample
    // 1000 and 0.2 dB at 2000. The curve starts flat at 0, so each level read below is the tilt
    // itself. The End sample is still tilted and 2001 is not.
    ASSERT_TRUE(change_attenuation(t, 0.30));
    EXPECT_EQ(t.samples[0], 0.0);
    EXPECT_NEAR(t.samples[1000], -0.1, 1e-12);
    EXPECT_NEAR(t.samples[2000], -0.2, 1e-12);
    EXPECT_EQ(t.samples[2001], 0.0);
    EXPECT_EQ(t.samples[3000], 0.0);
    EXPECT_EQ(t.header.attenuation_db_km, 0.30);
    EXPECT_TRUE(t.modified);
    EXPECT_EQ(before.samples[1000], 0.0);  // the snapshot copy is not written through
    EXPECT_EQ(t.events, before.events);
}

TEST(ChangeAttenuation, SameValueMovesNoSampleButMarksModified) {
    Trace t = ramp_trace(100, -0.01, 1.0);
    t.header.attenuation_db_km = 0.25;
    const Samples before = t.samples;
    ASSERT_TRUE(change_attenuation(t, 0.25));
    // No difference means no tilt, so the samples are not even copied, yet the edit counts as
    // done.
    EXPECT_TRUE(t.samples.shares_buffer_with(before));
    EXPECT_TRUE(t.modified);
    // Bounds are accepted.
    ASSERT_TRUE(change_attenuation(t, 0.0));
    ASSERT_TRUE(change_attenuation(t, 10.0));
    EXPECT_EQ(t.header.attenuation_db_km, 10.0);
}

TEST(ChangeAttenuation, EstimatesTheOldSlopeWhenTheHeaderGivesNone) {
    // -0.0003 dB per 1 m sample is a fibre of 0.3 dB/km; asking for 0.3 leaves the
    // curve alone, asking for 0.5 tilts it by a further 0.2 dB/km. A header of 0
    // gives no attenuation, as a value no fibre has gives none.
    for (double header : {0.0, -1.0, kNaN, kInf, 10.001, 1136.0}) {
        Trace t = ramp_trace(1001, -0.0003, 1.0);
        t.header.attenuation_db_km = header;
        const Samples before = t.samples;
        // All six headers count as no value, so the old slope is measured from the curve and
        // equals the request. Taking 0.0 as given would tilt sample 1000 by another 0.3 dB.
        ASSERT_TRUE(change_attenuation(t, 0.3));
        EXPECT_TRUE(t.samples.shares_buffer_with(before)) << header;
        ASSERT_TRUE(change_attenuation(t, 0.5));  // header now 0.3: taken as given
        EXPECT_NEAR(t.samples[1000], -0.5, 1e-9) << header;
    }
    // Values above 0 up to 10 dB/km are header values taken as given.
    for (const auto& [header, v, want] : {std::tuple{0.1, 0.3, -0.3 - 0.2}, std::tuple{10.0, 9.0, -0.3 + 1.0}}) {
        Trace t = ramp_trace(1001, -0.0003, 1.0);
        t.header.attenuation_db_km = header;
        // Sample 1000 starts at -0.3 dB. From 0.1 to 0.3 it drops by 0.2 to -0.5, and from 10 to 9
        // it rises by 1.0 to 0.7; had the slope been measured instead, the first request would
        // have changed nothing.
        ASSERT_TRUE(change_attenuation(t, v));
        EXPECT_NEAR(t.samples[1000], want, 1e-9) << header;
    }
    // Without a fibre to measure, the header's value out of range counts as 0.
    Trace small = ramp_trace(1, -1.0, 1000.0);
    small.header.attenuation_db_km = kNaN;
    // The only sample lies at distance 0 and must stay at 0; a NaN carried into the tilt would
    // spoil it, since NaN times 0 is NaN.
    ASSERT_TRUE(change_attenuation(small, 2.0));
    EXPECT_EQ(small.samples, (Samples{0.0}));
}

TEST(TrimTrace, KeepsTheRangeInEitherOrder) {
    struct Case {
        double start, end;
        std::uint64_t lo, hi;
    };
    // Both ends become sample indices, are put in order and are both kept: 100 / 2 = 50 to 500 / 2
    // = 250 leaves 201 samples. A NaN counts as sample 0 and infinity as the last one, so {inf, 4}
    // becomes 2 to 999. 7 / 2 = 3.5 gives 4 for both ends and leaves one sample.
    const Case cases[] = {
        {100.0, 500.0, 50, 250}, {500.0, 100.0, 50, 250},  // spacing 2 m
        {0.0, 1e9, 0, 999},      {-50.0, 3.0, 0, 2},        // 1.5 rounds away to 2
        {kNaN, 10.0, 0, 5},      {kInf, 4.0, 2, 999},
        {7.0, 7.0, 4, 4},
    };
    for (const Case& c : cases) {
        Trace t = ramp_trace(1000, 1.0, 2.0);
        ASSERT_TRUE(trim_trace(t, c.start, c.end));
        ASSERT_EQ(t.samples.size(), c.hi - c.lo + 1) << c.start << " " << c.end;
        EXPECT_EQ(t.samples.front(), static_cast<double>(c.lo));
        EXPECT_EQ(t.samples.back(), static_cast<double>(c.hi));
        EXPECT_EQ(t.header.number_of_data_pts, c.hi - c.lo + 1);
        // The range is count times spacing, 201 * 2 = 402 m, and not the 400 m between the first
        // and last sample.
        EXPECT_EQ(t.header.acquisition_range_m, static_cast<double>(c.hi - c.lo + 1) * 2.0);
        EXPECT_TRUE(t.modified);
    }
}

TEST(TrimTrace, DropsEventsOutsideAndShiftsTheRest) {
    Trace t = ramp_trace(100, 1.0, 1.0,
                         {event(60, EventKind::End, "end"), event(5, EventKind::Start, "out"),
                          event(20, EventKind::Splice, "at start"), event(40, EventKind::Splice, "in"),
                          event(61, EventKind::Other, "past")});
    // Samples 20 to 60 stay, ends included, so 20 becomes 0 and 60 becomes 40, while 5 and 61 fall
    // out. The list starts unsorted and is not sorted on the way.
    ASSERT_TRUE(trim_trace(t, 20.0, 60.0));
    EXPECT_EQ(indices_of(t), (std::vector<std::uint64_t>{40, 0, 20}));  // order kept
    EXPECT_EQ(t.events[1].comment, "at start");
    // Tiny spacing: divided by 1e-9 instead.
    Trace tiny = ramp_trace(10, 1.0, 1e-10);
    // With the real spacing both ends, 20 and 40, would be limited to sample 9 and leave one
    // sample. The floor serves only the division: the new range still uses 1e-10.
    ASSERT_TRUE(trim_trace(tiny, 2e-9, 4e-9));
    EXPECT_EQ(tiny.samples, (Samples{2.0, 3.0, 4.0}));
    EXPECT_EQ(tiny.header.acquisition_range_m, 3.0 * 1e-10);
}

TEST(TrimTrace, KeptSamplesKeepTheirDistancesFromTheFibresStart) {
    // 1000 samples 2 m apart, the fibre starting at sample 100 (200 m of launch fibre).
    struct Case {
        const char* what;
        double start, end;
        std::int64_t zero_after;
    };
    // A start of -50 m is sample 100 - 25 = 75, so the zero moves to 100 - 75 = 25. A start of 500
    // m is sample 350 and the zero becomes -250, in front of the trace, so the index has to be
    // signed.
    const Case cases[] = {
        {"the launch fibre cut off", 0.0, 1000.0, 0},
        {"part of it kept", -50.0, 1000.0, 25},
        {"the whole trace", -200.0, 1798.0, 100},
        {"cut beyond the start", 500.0, 1000.0, -250},
        {"either order", 1000.0, 500.0, -250},
        {"from before the first sample", -1e6, 10.0, 100},
    };
    for (const Case& c : cases) {
        Trace t = ramp_trace(1000, 1.0, 2.0, {event(100, EventKind::Start), event(600, EventKind::End)});
        t.zero = {100, 9000, 808};
        ASSERT_TRUE(trim_trace(t, c.start, c.end)) << c.what;
        EXPECT_EQ(t.zero.index, c.zero_after) << c.what;
        EXPECT_EQ(t.zero.user_offset, 9000) << c.what;  // as read: the writer sees they no longer fit
        EXPECT_EQ(t.zero.front_panel_offset, 808) << c.what;
        // The level at a distance is the one it had: sample k holds level k.
        EXPECT_EQ(sample_distance_m(t, 0), (t.samples.front() - 100.0) * 2.0) << c.what;
        // The cut may drop either event, so the check runs over those left: the Start at 100 must
        // still read 0 m and the End at 600 must read 1000 m.
        for (const TraceEvent& e : t.events) {
            EXPECT_EQ(sample_distance_m(t, e.sample_index), e.kind == EventKind::Start ? 0.0 : 1000.0) << c.what;
        }
    }
}

TEST(ZeroPoint, FollowsTheSamplesThroughTheEdits) {
    struct Case {
        const char* what;
        std::function<Status(Trace&)> edit;
        std::int64_t zero_after;
        double spacing_after;
    };
    // reduce_noise returns nothing, so it is wrapped to fit the common signature. Doubling takes
    // zero index 40 to 80 and spacing 2 to 1 m; the other edits keep the index, even when the
    // spacing changes.
    const Case cases[] = {
        {"double resolution", [](Trace& t) { return double_resolution(t); }, 80, 1.0},
        {"noise reduction", [](Trace& t) { reduce_noise(t, 10.0); return Status{}; }, 40, 2.0},
        {"change attenuation", [](Trace& t) { return change_attenuation(t, 0.3); }, 40, 2.0},
        {"change parameters, new spacing", [](Trace& t) {
             TraceHeader h = t.header;
             h.sample_spacing_m = 5.0;
             return change_parameters(t, h);
         }, 40, 5.0},
    };
    for (const Case& c : cases) {
        Trace t = ramp_trace(200, -0.01, 2.0, {event(40, EventKind::Start), event(150, EventKind::End)});
        t.zero = {40, 3000, 921};
        ASSERT_TRUE(c.edit(t)) << c.what;
        EXPECT_EQ(t.zero, (ZeroPoint{c.zero_after, 3000, 921})) << c.what;
        EXPECT_EQ(t.header.sample_spacing_m, c.spacing_after) << c.what;
        // The begin stays on the fibre's start.
        EXPECT_EQ(sample_distance_m(t, t.events[0].sample_index), 0.0) << c.what;
    }
    // A zero point far out of any trace stops at the ends of its range.
    for (const auto& [from, to] : {std::pair{std::numeric_limits<std::int64_t>::max() - 1,
                                             std::numeric_limits<std::int64_t>::max()},
                                   std::pair{std::numeric_limits<std::int64_t>::min() + 1,
                                             std::numeric_limits<std::int64_t>::min()}}) {
        Trace far = ramp_trace(10, 1.0, 1.0);
        far.zero.index = from;
        // Doubling max - 1 does not fit in 64 bits, and signed overflow is undefined, so the edit
        // has to stop at the end of the range.
        ASSERT_TRUE(double_resolution(far));
        EXPECT_EQ(far.zero.index, to);
    }
}

// Mean over the cut window, summed directly.
std::vector<double> naive_means(const std::vector<double>& v, std::size_t w) {
    // Half the window, rounded down, lies before sample i: w = 100 covers i - 50 to i + 49, and w
    // = 3 covers i - 1 to i + 1. An even window thus reaches one sample further back than ahead.
    const std::int64_t n = static_cast<std::int64_t>(v.size()), h = static_cast<std::int64_t>(w / 2);
    std::vector<double> out(v.size());
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t lo = std::max<std::int64_t>(i - h, 0);
        const std::int64_t hi = std::min<std::int64_t>(i - h + static_cast<std::int64_t>(w), n);
        double sum = 0.0;
        for (std::int64_t k = lo; k < hi; ++k) sum += v[static_cast<std::size_t>(k)];
        // Near the ends the sum is divided by the samples held and not by w, so the edges are not
        // pulled towards 0. For w of at least 1 the window holds sample i itself, so the divisor
        // is never 0.
        out[static_cast<std::size_t>(i)] = sum / static_cast<double>(hi - lo);
    }
    return out;
}

TEST(ReduceNoise, MatchesTheCutMovingAverage) {
    // Whole-number levels keep every sum exact, so both ways agree to the bit.
    std::vector<double> levels(1000);
    std::uint32_t x = 12345;
    for (double& v : levels) {
        x = x * 1103515245u + 12345u;
        v = static_cast<double>(static_cast<int>((x >> 16) % 200) - 100);
    }
    struct Case {
        double percent;
        std::size_t window;
    };
    // The window is the percentage of 1000 samples, rounded and limited to the trace: 0.25 % is
    // 2.5 and gives 3, 33.35 % is 333.5 and gives 334, and 250 % is cut to 1000.
    const Case cases[] = {{10.0, 100}, {0.25, 3}, {0.2, 2}, {100.0, 1000}, {250.0, 1000}, {33.35, 334}, {0.15, 2}};
    for (const Case& c : cases) {
        Trace t(TraceHeader{}, Samples(levels), {});
        reduce_noise(t, c.percent);
        EXPECT_EQ(t.samples.vec(), naive_means(levels, c.window)) << c.percent;
        EXPECT_TRUE(t.modified);
    }
    // 10 % of 1000: the first sample is the mean of samples 0..49.
    Trace ramp = ramp_trace(1000, 1.0, 1.0);
    reduce_noise(ramp, 10.0);
    EXPECT_EQ(ramp.samples[0], 24.5);
    EXPECT_EQ(ramp.samples[500], 499.5);  // 450..549
    EXPECT_EQ(ramp.samples[999], 974.0);  // 949..999
}

// A running sum cannot drop a NaN or infinity by subtracting it, as inf - inf is NaN, so one bad
// sample could spoil each later output.
TEST(ReduceNoise, ANonFiniteSampleSpoilsOnlyTheWindowsHoldingIt) {
    // 10 % of 1000: the window of output i is i - 50 .. i + 49.
    std::vector<double> levels(1000);
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = static_cast<double>(i % 7);
    struct Case {
        std::vector<std::pair<std::size_t, double>> bad;  // index, value
        std::size_t first, last;                          // outputs whose window holds one
        double want;                                      // those outputs; NaN checked with isnan
    };
    // Sample 500 lies in the windows of outputs 451 to 550. In the last row 300 reaches outputs
    // 251 to 350 and 320 reaches 271 to 370: where they overlap, inf plus -inf gives NaN, and on
    // either side the result is infinite.
    const Case cases[] = {
        {{{500, kNaN}}, 451, 550, kNaN},
        {{{0, kInf}}, 0, 50, kInf},
        {{{999, -kInf}}, 950, 999, -kInf},
        {{{300, kInf}, {320, -kInf}}, 251, 370, kNaN},  // NaN where both are held, else infinite
    };
    for (const Case& c : cases) {
        std::vector<double> in = levels;
        for (const auto& [i, v] : c.bad) in[i] = v;
        Trace t(TraceHeader{}, Samples(in), {});
        reduce_noise(t, 10.0);
        const std::vector<double> finite_means = naive_means(levels, 100);
        const std::vector<double> plain = naive_means(in, 100);
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double got = t.samples[i];
            // Outside the affected outputs the result must equal the average of the unspoiled
            // levels to the bit, so nothing may be left over from the bad sample.
            if (i < c.first || i > c.last) {
                ASSERT_EQ(got, finite_means[i]) << "output " << i;
            } else if (std::isnan(plain[i])) {
                ASSERT_TRUE(std::isnan(got)) << "output " << i;
            } else {
                ASSERT_EQ(got, plain[i]) << "output " << i;
            }
        }
        const double middle = t.samples[(c.first + c.last) / 2];
        if (std::isnan(c.want)) EXPECT_TRUE(std::isnan(middle));
        else EXPECT_EQ(middle, c.want);
    }
}

TEST(ReduceNoise, NothingToSmoothStillMarksModified) {
    struct Case {
        std::size_t n;
        double percent;
    };
    // 0.1 % of 1000 samples is a window of 1, whose mean is the sample itself, and 10 % of 3 is
    // 0.3, below one sample. Zero, negative and non-finite percentages also leave the levels alone
    // and are not errors.
    const Case cases[] = {{1000, 0.0}, {1000, -5.0}, {1000, kNaN}, {1000, kInf}, {1000, 0.1}, {1, 50.0}, {0, 50.0},
                          {3, 10.0}};
    for (const Case& c : cases) {
        Trace t = ramp_trace(c.n, 1.0, 1.0);
        const Samples before = t.samples;
        reduce_noise(t, c.percent);
        EXPECT_TRUE(t.samples.shares_buffer_with(before) || c.n == 0) << c.n << " " << c.percent;
        EXPECT_TRUE(t.modified);
    }
}

TEST(DoubleResolution, InsertsMidpointsAndDoublesIndices) {
    struct Case {
        std::vector<double> in, out;
    };
    // A midpoint goes between each pair of neighbours, so 4 samples become 7 and a single sample
    // stays alone.
    const Case cases[] = {
        {{7.0}, {7.0}},
        {{0.0, 2.0}, {0.0, 1.0, 2.0}},
        {{0.0, 2.0, 4.0}, {0.0, 1.0, 2.0, 3.0, 4.0}},
        {{1.0, -1.0, 3.0, 3.0}, {1.0, 0.0, -1.0, 1.0, 3.0, 3.0, 3.0}},
    };
    for (const Case& c : cases) {
        Trace t(TraceHeader{}, Samples(c.in), {});
        t.header.acquisition_range_m = 99.0;
        ASSERT_TRUE(double_resolution(t));
        EXPECT_EQ(t.samples.vec(), c.out);
        EXPECT_EQ(t.header.number_of_data_pts, c.out.size());
        EXPECT_EQ(t.header.sample_spacing_m, 0.32);
        EXPECT_EQ(t.header.acquisition_range_m, 99.0);
        EXPECT_TRUE(t.modified);
    }
    Trace t = ramp_trace(3, 2.0, 1.0,
                         {event(2, EventKind::End), event(0, EventKind::Start), event(1, EventKind::Splice),
                          event(UINT64_MAX, EventKind::Other), event(3, EventKind::Other)});
    // Indices are doubled and limited to the last new sample, 4: 3 would be 6, and UINT64_MAX
    // doubled would wrap round. The list order is left alone.
    ASSERT_TRUE(double_resolution(t));
    EXPECT_EQ(indices_of(t), (std::vector<std::uint64_t>{4, 0, 2, 4, 4}));
}

TEST(ChangeParameters, ReplacesTheHeaderAndFillsTheCount) {
    Trace t = ramp_trace(12, 1.0, 1.0, {event(3, EventKind::End)});
    const Trace before = t;
    TraceHeader h;
    h.fiber_id = "F-9";
    h.sample_spacing_m = 5.0;
    h.number_of_data_pts = 0;
    ASSERT_TRUE(change_parameters(t, h));
    EXPECT_EQ(t.header.fiber_id, "F-9");
    // A count of 0 is filled from the 12 samples, while the 7 given below is kept even though it
    // disagrees with them.
    EXPECT_EQ(t.header.number_of_data_pts, 12u);
    EXPECT_EQ(t.header.sample_spacing_m, 5.0);
    EXPECT_EQ(t.samples, before.samples);
    EXPECT_EQ(t.events, before.events);
    EXPECT_TRUE(t.modified);
    h.number_of_data_pts = 7;
    ASSERT_TRUE(change_parameters(t, h));
    EXPECT_EQ(t.header.number_of_data_pts, 7u);
}

TEST(ChangeParameters, RefusesASpacingOrIndexThatPlacesNothing) {
    const Trace t = ramp_trace(12, 1.0, 1.0, {event(3, EventKind::End)});
    const char* spacing = "Sample spacing must be a finite number above 0.";
    const char* index = "Index of refraction must be a finite number above 1.";
    struct Case {
        double spacing_m, ior;
        const char* message;
    };
    // An index of exactly 1.0 is refused while 1.0001 passes below, so the bound itself is
    // outside; a spacing as small as 1e-6 passes.
    const Case cases[] = {
        {0.0, 1.4682, spacing}, {-0.5, 1.4682, spacing}, {kNaN, 1.4682, spacing}, {kInf, 1.4682, spacing},
        {0.0, 0.0, spacing},  // the spacing is named first
        {1.0, 1.0, index},      {1.0, 0.9, index},       {1.0, kNaN, index},      {1.0, kInf, index},
    };
    for (const Case& c : cases) {
        TraceHeader h = t.header;
        h.sample_spacing_m = c.spacing_m;
        h.index_of_refraction = c.ior;
        test::expect_refusals({{"change parameters", t, [h](Trace& x) { return change_parameters(x, h); }, c.message}});
    }
    TraceHeader ok = t.header;
    ok.sample_spacing_m = 1e-6;
    ok.index_of_refraction = 1.0001;
    Trace changed = t;
    EXPECT_TRUE(change_parameters(changed, ok));
}

TEST(TraceName, TrimsAndRefusesSeparatorsAndWhatWindowsRefusesInAFileName) {
    const std::string separators = "Trace name cannot be empty or contain path separators.";
    const std::string windows = "Trace name cannot contain < > : \" | ? * or control characters, or end with a dot.";
    struct Case {
        std::string name;
        const char* want;  // nullptr: refused
        const std::string* message = nullptr;
    };
    // The name is trimmed before it is checked, so "Span . " is refused for the dot left at its
    // end, and tabs pass at the ends but not inside. Separators are looked for before the other
    // characters: "a:b/c" gets the separator message despite its colon.
    const Case cases[] = {
        {"  Span A  ", "Span A"},
        {"Trace_001_1550.sor", "Trace_001_1550.sor"},
        {"\tx\n", "x"},
        {"Span A (B) 1.5 dB #2 & \u00e9", "Span A (B) 1.5 dB #2 & \u00e9"},
        {"", nullptr, &separators},
        {"   ", nullptr, &separators},
        {"a/b", nullptr, &separators},
        {"a\\b", nullptr, &separators},
        {" / ", nullptr, &separators},
        {"Span A: B?", nullptr, &windows},
        {"a:b/c", nullptr, &separators},
        {"Span A: B", nullptr, &windows},
        {"B?", nullptr, &windows},
        {"a<b", nullptr, &windows},
        {"a>b", nullptr, &windows},
        {"say \"x\"", nullptr, &windows},
        {"a|b", nullptr, &windows},
        {"a*", nullptr, &windows},
        {"a\tb", nullptr, &windows},
        {std::string("a\x01b"), nullptr, &windows},
        {"Span.", nullptr, &windows},
        {"Span . ", nullptr, &windows},
        {"..", nullptr, &windows},
    };
    for (const Case& c : cases) {
        const Result<std::string> r = checked_trace_name(c.name);
        // Accepted rows leave message null, so it may be followed only in the refused branch.
        if (c.want) {
            ASSERT_TRUE(r) << c.name;
            EXPECT_EQ(*r, c.want);
        } else {
            ASSERT_FALSE(r) << c.name;
            EXPECT_EQ(r.error(), *c.message) << c.name;
        }
    }
}

}  // namespace
}  // namespace rv
