#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/measure/measure.h"

namespace rv {
namespace {

TraceEvent event_at(std::uint64_t index, EventKind kind) {
    TraceEvent e;
    e.sample_index = index;
    e.kind = kind;
    return e;
}

// A falling trace: sample i is -0.5 * i dB, spacing 2 m.
Trace falling_trace(std::size_t n, std::vector<TraceEvent> events = {}) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = -0.5 * static_cast<double>(i);
    TraceHeader h;
    // At 2 m per sample the 0.5 dB step is 0.25 dB per metre, which gives the 250 dB/km in the
    // expectations below.
    h.sample_spacing_m = 2.0;
    return Trace(h, Samples(std::move(v)), std::move(events));
}

// Without an End event the last sample is the end. An empty trace gives 0 even if it carries an
// End event, so n - 1 must not be formed there: it would wrap around.
TEST(EndOfFiber, FirstEndEventLimitedToTheLastSample) {
    struct Case {
        std::vector<TraceEvent> events;
        std::size_t n;
        std::uint64_t want;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{event_at(3, EventKind::End)}, 0, 0},
        {{}, 10, 9},
        {{event_at(4, EventKind::End)}, 10, 4},
        {{event_at(40, EventKind::End)}, 10, 9},
        {{event_at(6, EventKind::End), event_at(2, EventKind::End)}, 10, 6},  // list order, not index
        {{event_at(2, EventKind::Reflective)}, 10, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(falling_trace(c.n, c.events).end_of_fiber_index(), c.want) << "n=" << c.n;
    }
}

TEST(EndToEnd, MeasuresBetweenFirstStartAndEndOfFibre) {
    // No events: 0 .. n-1.
    EndToEndMeasurement m = measure_end_to_end(falling_trace(11));
    // The fields are begin, end, metres, dB and dB/km. Ten steps of 2 m make 20 m, ten of 0.5 dB
    // make 5 dB, and 5 dB over 0.02 km is 250.
    EXPECT_EQ(m, (EndToEndMeasurement{0, 10, 20.0, 5.0, 250.0}));

    // First Start in list order, limited to the last sample; End past the end counts as the last.
    m = measure_end_to_end(falling_trace(11, {event_at(99, EventKind::End), event_at(2, EventKind::Start),
                                              event_at(0, EventKind::Start)}));
    // From 2 to 10 there are 8 steps: 16 m and 4 dB. The Start at 0 has the lower index but comes
    // later in the list, so it loses.
    EXPECT_EQ(m, (EndToEndMeasurement{2, 10, 16.0, 4.0, 250.0}));

    // Begin after end: absolute length and loss.
    m = measure_end_to_end(falling_trace(11, {event_at(8, EventKind::Start), event_at(4, EventKind::End)}));
    // The indices are reported as found, 8 then 4, and are not swapped; length and loss lose their
    // sign.
    EXPECT_EQ(m, (EndToEndMeasurement{8, 4, 8.0, 2.0, 250.0}));

    // A Start event past the end is limited too.
    m = measure_end_to_end(falling_trace(11, {event_at(50, EventKind::Start)}));
    // Both ends meet at index 10, so the length is zero and the attenuation is given as 0 instead
    // of 0 divided by 0.
    EXPECT_EQ(m, (EndToEndMeasurement{10, 10, 0.0, 0.0, 0.0}));
}

// A trace of no samples or one sample has no distance to measure. The result equals a
// default-constructed one, so the Start at 3 leaves no trace in begin_index.
TEST(EndToEnd, DegenerateTracesGiveZeros) {
    EXPECT_EQ(measure_end_to_end(falling_trace(0, {event_at(3, EventKind::Start)})), EndToEndMeasurement{});
    EXPECT_EQ(measure_end_to_end(falling_trace(1)), EndToEndMeasurement{});

    // An unusable spacing spoils just what depends on it. The length is NaN, the loss is still 4
    // steps of 0.5 dB, and the attenuation becomes 0 so that the NaN does not spread.
    Trace nan_spacing = falling_trace(5);
    nan_spacing.header.sample_spacing_m = std::numeric_limits<double>::quiet_NaN();
    const EndToEndMeasurement m = measure_end_to_end(nan_spacing);
    EXPECT_TRUE(std::isnan(m.length_m));
    EXPECT_EQ(m.loss_db, 2.0);
    EXPECT_EQ(m.attenuation_db_km, 0.0);
}

TEST(DeadZone, FourPulseLengthsInWholeSamples) {
    struct Case {
        double pulse_ns, ior, spacing_m;
        std::uint64_t want;
    };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The sample count is rounded up: in the second row 10 ns is about 2.042 m, four of them are
    // 8.168 m, and 8.168 / 0.3192 = 25.6 gives 26. A pulse, index or spacing that is zero,
    // negative or not finite gives 10 samples. The last row is capped, because its quotient of
    // about 8e300 does not fit a 64-bit integer and converting it would be undefined.
    const Case cases[] = {
        {100.0, 1.4682, 1.0, 82},  // 4 x 20.42 m = 81.68 m
        {10.0, 1.4682, 0.31915630961708796, 26},
        {1.0, 1.5, 100.0, 1},  // less than a sample: the event's own
        {0.0, 1.4682, 1.0, 10},  {-5.0, 1.4682, 1.0, 10}, {nan, 1.4682, 1.0, 10},
        {10.0, 0.0, 1.0, 10},    {10.0, nan, 1.0, 10},    {10.0, 1.4682, 0.0, 10},
        {10.0, 1.4682, -1.0, 10}, {10.0, 1.4682, nan, 10}, {inf, 1.4682, 1.0, 10},
        {10.0, 1.4682, 1e-300, 1'000'000'000'000'000},  // far beyond any trace
    };
    for (const Case& c : cases) {
        TraceHeader h;
        h.pulse_width_ns = c.pulse_ns;
        h.index_of_refraction = c.ior;
        h.sample_spacing_m = c.spacing_m;
        EXPECT_EQ(dead_zone_samples(h), c.want) << c.pulse_ns << " ns, " << c.ior << ", " << c.spacing_m << " m";
    }
}

// A 2 km link at 1 m spacing: backscatter 30 dB falling 1 dB/km, a launch reflection
// over the first samples, a 0.5 dB splice at 1000 and the end reflection at 1800
// followed by the noise floor. Pulse 10 ns: a dead zone of 9 samples.
Trace link_trace(std::vector<TraceEvent> events) {
    std::vector<double> v(2000);
    for (std::size_t i = 0; i < v.size(); ++i) {
        double level = 30.0 - 0.001 * static_cast<double>(i);
        // The peak falls from 45 to 40 dB over six samples, all inside the nine-sample dead zone,
        // so a fit never sees it. 45 is what a begin without a fit reads.
        if (i < 6) level = 45.0 - static_cast<double>(i);  // saturated launch
        // The splice lowers everything behind it, but the next two assignments replace the level
        // outright, so the end reflection and the noise floor do not carry the 0.5 dB.
        if (i >= 1000) level -= 0.5;
        if (i >= 1800 && i < 1806) level = 40.0;
        if (i >= 1806) level = 5.0;
        v[i] = level;
    }
    TraceHeader h;
    h.sample_spacing_m = 1.0;
    h.pulse_width_ns = 10.0;
    return Trace(h, Samples(std::move(v)), std::move(events));
}

TEST(EndToEnd, LevelsComeFromTheBackscatterBesideTheBeginAndTheEnd) {
    const Trace t =
        link_trace({event_at(0, EventKind::Start), event_at(1000, EventKind::Splice), event_at(1800, EventKind::End)});
    // The begin level is the fit over the section after the launch, carried back to index 0, and
    // the end level is the fit over the section behind the splice, carried on to 1800.
    const EndToEndMeasurement m = measure_end_to_end(t);
    EXPECT_EQ(m.begin_index, 0u);
    EXPECT_EQ(m.end_index, 1800u);
    EXPECT_EQ(m.length_m, 1800.0);
    // 30 dB at the begin, 30 - 1.8 - 0.5 dB at the end; the raw samples would give |45 - 40|.
    EXPECT_NEAR(m.loss_db, 2.3, 1e-9);
    // The splice loss counts towards the attenuation: 2.3 dB over 1.8 km is about 1.28 dB/km, more
    // than the 1 dB/km of the fibre alone.
    EXPECT_NEAR(m.attenuation_db_km, 2.3 / 1.8, 1e-9);

    // Samples that are not finite are left out of the fit.
    Trace holes = t;
    // One hole lies in the begin section and one in the end section. A single NaN or infinity
    // added to the sums of a fit would make the whole loss non-finite.
    holes.samples.mut()[500] = std::numeric_limits<double>::quiet_NaN();
    holes.samples.mut()[1500] = -std::numeric_limits<double>::infinity();
    EXPECT_NEAR(measure_end_to_end(holes).loss_db, 2.3, 1e-9);

    // Without events the sections run between the begin and the end of the trace;
    // the fit before the end takes in the splice, so it sits below the backscatter.
    const Trace bare = link_trace({event_at(0, EventKind::Start), event_at(1800, EventKind::End)});
    const double fitted_end = measure_end_to_end(bare).loss_db;
    // A straight line fitted across the 0.5 dB step matches neither side exactly, so the loss is
    // held to the range 1.8 to 2.8 dB and not to a value.
    EXPECT_GT(fitted_end, 2.3 - 0.5);
    EXPECT_LT(fitted_end, 2.3 + 0.5);
}

// Lowers the levels from sample `from` on by `db`: the loss of an event there.
void step_down(Trace& t, std::uint64_t from, double db) {
    std::vector<double>& v = t.samples.mut();
    for (std::size_t i = from; i < v.size(); ++i) v[i] -= db;
}

// A loss at each event near the begin or the end, so that the short section's own
// line and the long one's extrapolated give levels 0.3 dB apart.
TEST(EndToEnd, ShortSectionsGiveWayToTheNearestLongOne) {
    constexpr double STEP_DB = 0.3;
    struct Case {
        const char* what;
        std::vector<TraceEvent> events;
        std::vector<std::uint64_t> steps;  // STEP_DB lower from each on
        double begin_level, end_level;
    };
    // The backscatter is 30 - 0.001 i, 0.5 dB lower past the splice at 1000 and
    // STEP_DB lower past each step: with one step, 30 at the begin (29.7 from the line
    // past the step) and 27.4 at the end (27.7 from the line before the step).
    const Case cases[] = {
        // 9 .. 27: 19 samples after the dead zone, one short of a fit: the line of
        // 37 .. 999, past the step, is extrapolated to the begin.
        {"event close after the begin",
         {event_at(0, EventKind::Start), event_at(28, EventKind::Splice), event_at(1000, EventKind::Splice),
          event_at(1800, EventKind::End)},
         {28}, 30.0 - STEP_DB, 27.4},
        // 9 .. 28: 20 samples, fitted.
        {"just long enough", {event_at(0, EventKind::Start), event_at(29, EventKind::Splice),
                              event_at(1000, EventKind::Splice), event_at(1800, EventKind::End)},
         {29}, 30.0, 27.4},
        // The line of 1009 .. 1774, before the step, extrapolated to the end.
        {"event close before the end",
         {event_at(0, EventKind::Start), event_at(1000, EventKind::Splice), event_at(1775, EventKind::Splice),
          event_at(1800, EventKind::End)},
         {1775}, 30.0, 27.4 + STEP_DB},
        // 1781 .. 1799: 19 samples after the dead zone, one short of a fit.
        {"event one sample too close before the end",
         {event_at(0, EventKind::Start), event_at(1000, EventKind::Splice), event_at(1772, EventKind::Splice),
          event_at(1800, EventKind::End)},
         {1772}, 30.0, 27.4 + STEP_DB},
        // 1780 .. 1799: 20 samples, fitted.
        {"just long enough before the end",
         {event_at(0, EventKind::Start), event_at(1000, EventKind::Splice), event_at(1771, EventKind::Splice),
          event_at(1800, EventKind::End)},
         {1771}, 30.0, 27.4},
        // Two short sections in a row: the third one from the begin, past both steps.
        {"two events close after the begin", {event_at(0, EventKind::Start), event_at(15, EventKind::Splice),
                                              event_at(30, EventKind::Splice), event_at(1000, EventKind::Splice),
                                              event_at(1800, EventKind::End)},
         {15, 30}, 30.0 - 2 * STEP_DB, 27.4 - STEP_DB},
    };
    for (const Case& c : cases) {
        Trace t = link_trace(c.events);
        for (const std::uint64_t at : c.steps) step_down(t, at, STEP_DB);
        EXPECT_NEAR(measure_end_to_end(t).loss_db, std::fabs(c.begin_level - c.end_level), 1e-9) << c.what;
    }
    // Too few finite samples in the begin's section: the next one as well.
    Trace holes = link_trace({event_at(0, EventKind::Start), event_at(100, EventKind::Splice),
                              event_at(1000, EventKind::Splice), event_at(1800, EventKind::End)});
    step_down(holes, 100, STEP_DB);
    for (std::size_t i = 20; i < 100; ++i) holes.samples.mut()[i] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NEAR(measure_end_to_end(holes).loss_db, (30.0 - STEP_DB) - 27.4, 1e-9);
    // No section long enough anywhere: the samples themselves.
    const Trace short_link = link_trace({event_at(0, EventKind::Start), event_at(15, EventKind::Splice),
                                         event_at(30, EventKind::End)});
    EXPECT_NEAR(measure_end_to_end(short_link).loss_db, 45.0 - (30.0 - 0.03), 1e-9);
}

// The link of link_trace with a launch reflection that takes 60 samples to fall back
// (far past its 9-sample dead zone) and an end reflection 80 samples long: wherever
// the markers lie on them, the levels come from the backscatter beside them, the end
// level being the backscatter's line at the End's sample.
TEST(EndToEnd, LevelSectionsStopShortOfTheReflectionAtTheirEvent) {
    struct Case {
        const char* what;
        std::uint64_t begin, end;
    };
    const Case cases[] = {
        {"markers where the reflections start", 0, 1800},
        {"end marker inside its reflection", 0, 1830},
        {"end marker on the last sample of its reflection", 0, 1879},
        {"end marker just past the fall of its reflection", 0, 1881},
        {"begin marker inside its launch", 20, 1800},
    };
    for (const Case& c : cases) {
        Trace t = link_trace({event_at(c.begin, EventKind::Start), event_at(1000, EventKind::Splice),
                              event_at(c.end, EventKind::End)});
        std::vector<double>& v = t.samples.mut();
        for (std::size_t i = 0; i < 60; ++i) v[i] = i < 30 ? 45.0 : 30.0 + (60.0 - static_cast<double>(i)) * 0.5;
        for (std::size_t i = 1800; i < 2000; ++i) v[i] = i < 1880 ? 40.0 : 5.0;
        const double begin_level = 30.0 - 0.001 * static_cast<double>(c.begin);
        const double end_level = 29.5 - 0.001 * static_cast<double>(c.end);
        EXPECT_NEAR(measure_end_to_end(t).loss_db, begin_level - end_level, 1e-6) << c.what;
    }
}

// Noisy backscatter (uniform within 1.2 dB) and an event without loss a few dead
// zones before the end: the few samples between them cannot place the end's level,
// so the longer section before that event does.
TEST(EndToEnd, ANoisyShortSectionGivesWayToALongerOne) {
    for (const std::uint64_t quiet : {1760u, 1770u}) {
        Trace t = link_trace({event_at(0, EventKind::Start), event_at(1000, EventKind::Splice),
                              event_at(quiet, EventKind::Splice), event_at(1800, EventKind::End)});
        std::vector<double>& v = t.samples.mut();
        std::minstd_rand noise(7);  // the same numbers on every system
        for (std::size_t i = 6; i < 1800; ++i) v[i] += (2.0 * static_cast<double>(noise()) / 2147483647.0 - 1.0) * 1.2;
        EXPECT_NEAR(measure_end_to_end(t).loss_db, 2.3, 0.05) << "event at " << quiet;
    }
}

// The link of link_trace behind a 300 m launch cable that falls 5 dB/km and ends in
// a connector reflection: the fibre's 1 dB/km comes out whatever the launch, the
// splice's step and the end's reflection do.
TEST(Attenuation, TheFibresSlopeBetweenTheBeginAndTheEnd) {
    auto linked = [](std::vector<TraceEvent> events) {
        Trace t = link_trace(std::move(events));
        std::vector<double>& v = t.samples.mut();
        for (std::size_t i = 6; i < 300; ++i) v[i] = 31.5 - 0.005 * static_cast<double>(i);
        for (std::size_t i = 300; i < 310; ++i) v[i] = 38.0;
        return t;
    };
    struct Case {
        const char* what;
        std::vector<TraceEvent> events;
        double want;
    };
    const Case cases[] = {
        {"begin, splice, end", {event_at(300, EventKind::Start), event_at(1000, EventKind::Splice),
                                event_at(1800, EventKind::End)},
         1.0},
        {"End listed first, an End past the samples after it", {event_at(1800, EventKind::End),
                                                                event_at(300, EventKind::Start),
                                                                event_at(5000, EventKind::End)},
         1.0},
        {"begin after end", {event_at(1800, EventKind::Start), event_at(1000, EventKind::Splice),
                             event_at(300, EventKind::End)},
         1.0},
        {"no begin marker: the launch cable leaves the line of the section it starts",
         {event_at(1000, EventKind::Splice), event_at(1800, EventKind::End)}, 1.0},
        {"a fibre of 80 samples beside its dead zones", {event_at(300, EventKind::Start),
                                                         event_at(390, EventKind::End)},
         0.0},
    };
    for (const Case& c : cases) {
        const Trace t = linked(c.events);
        EXPECT_NEAR(estimate_attenuation(t.samples.vec(), t.header, t.events), c.want, 0.02) << c.what;
    }
    const Trace t = linked({event_at(300, EventKind::Start), event_at(1800, EventKind::End)});
    TraceHeader h = t.header;
    for (const double spacing : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()}) {
        h.sample_spacing_m = spacing;
        EXPECT_EQ(estimate_attenuation(t.samples.vec(), h, t.events), 0.0) << spacing;
    }
    EXPECT_EQ(estimate_attenuation(std::vector<double>(99, 1.0), t.header, {}), 0.0);
}

TEST(CursorSlope, SignedSlopeOrOutsideMessage) {
    const Trace t = falling_trace(11);
    // The level falls 5 dB over 20 m, so the slope is negative, unlike the absolute loss of the
    // end-to-end measurement.
    EXPECT_EQ(cursor_slope(t, 0, 10), -250.0);
    EXPECT_EQ(cursor_slope(t, 10, 0), 250.0);  // level rises going back, over |d|
    // Equal cursors have no distance between them; the answer is 0, not an error and not a
    // division by zero.
    EXPECT_EQ(cursor_slope(t, 4, 4), 0.0);
    // The index range has to be checked before any arithmetic: the difference between 0 and
    // INT64_MIN does not fit a 64-bit integer.
    for (const auto& [a, b] : std::vector<std::pair<std::int64_t, std::int64_t>>{
             {-1, 3}, {3, 11}, {11, 11}, {INT64_MIN, 0}, {0, INT64_MAX}}) {
        const Result<double> r = cursor_slope(t, a, b);
        ASSERT_FALSE(r) << a << "," << b;
        EXPECT_EQ(r.error(), "cursor index outside the trace");
    }
    Trace zero_spacing = t;
    zero_spacing.header.sample_spacing_m = 0.0;
    // Zero spacing makes the distance zero although the cursors differ, and it is handled like
    // equal cursors.
    EXPECT_EQ(cursor_slope(zero_spacing, 0, 10), 0.0);
    // An empty trace has no valid index, so even two equal cursors at 0 are refused.
    EXPECT_FALSE(cursor_slope(falling_trace(0), 0, 0));
}

// Units are matched exactly and whatever is not known falls back to km: "M", "ft" and the empty
// string all do. For kft, 1234.5678 m / 0.3048 is 4050.4 ft. NaN and infinity keep the unit but
// lose the decimals.
TEST(FormatDistance, ThreeDecimalsInTheDisplayUnit) {
    struct Case {
        double metres;
        const char* unit;
        const char* want;
    };
    const Case cases[] = {
        {1234.5678, "km", "1.235 km"}, {1234.5678, "m", "1234.568 m"}, {1234.5678, "kft", "4.050 kft"},
        {1234.5678, "M", "1.235 km"},  {1234.5678, "", "1.235 km"},    {-640.0, "m", "-640.000 m"},
        {-640.0, "km", "-0.640 km"},   {0.0, "kft", "0.000 kft"},      {1000.0, "ft", "1.000 km"},
        {0.0005, "m", "0.001 m"},      {1e12, "km", "1000000000.000 km"},
        {std::numeric_limits<double>::quiet_NaN(), "m", "NaN m"},
        {std::numeric_limits<double>::infinity(), "kft", "inf kft"},
        {-std::numeric_limits<double>::infinity(), "km", "-inf km"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_distance(c.metres, c.unit), c.want) << c.metres << c.unit;
}

// Magnitudes from 0.0001 up to but not including 1e6 are written without an exponent, rounded to
// six significant digits. The form is chosen before rounding, so 999999.7 becomes "1000000" while
// 1e6 itself becomes "1e6". Outside that range the shortest digits that read back to the same
// double are used, which is why 1234567 keeps all seven. Negative zero loses its sign.
TEST(FormatNumber, SixSignificantDigitsOrShortestExponent) {
    struct Case {
        double x;
        const char* want;
    };
    const Case cases[] = {
        {0.64, "0.64"},
        {1550.0, "1550"},
        {-81.5, "-81.5"},
        {123456.7, "123457"},
        {999999.7, "1000000"},
        {0.000123456789, "0.000123457"},
        {0.0001, "0.0001"},
        {0.00001, "1e-5"},
        {1234567.0, "1.234567e6"},
        {1e6, "1e6"},
        {-2.5e-7, "-2.5e-7"},
        {1e100, "1e100"},
        {0.0, "0"},
        {-0.0, "0"},
        {1.4682, "1.4682"},
        {10.0, "10"},
        {100000.0, "100000"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_number(c.x), c.want) << c.want;
}

TEST(TraceSummary, NamesLengthsAndCounts) {
    Trace t = falling_trace(1001, {event_at(500, EventKind::End)});
    t.header.wavelength_nm = 1310;
    t.path = "/data/run/a.sor";
    t.header.fiber_id = "F1";
    EXPECT_EQ(trace_summary(t, "m"), "a.sor \u00b7 1310 nm \u00b7 1000.000 m \u00b7 1001 points");
    t.path.clear();
    EXPECT_EQ(trace_summary(t, "km"), "F1 \u00b7 1310 nm \u00b7 1.000 km \u00b7 1001 points");
    t.header.fiber_id.clear();
    EXPECT_EQ(trace_summary(t, "km"), "(untitled) \u00b7 1310 nm \u00b7 1.000 km \u00b7 1001 points");
    t.path = "/";
    t.header.fiber_id = "F2";
    EXPECT_EQ(trace_summary(t, "km"), "F2 \u00b7 1310 nm \u00b7 1.000 km \u00b7 1001 points");
    const Trace empty(TraceHeader{}, Samples{}, {});
    EXPECT_EQ(trace_summary(empty, "km"), "(untitled) \u00b7 1550 nm \u00b7 0.000 km \u00b7 0 points");
    // The end's distance from where the fibre starts: 200 samples of launch fibre in front.
    t.zero.index = 200;
    EXPECT_EQ(trace_summary(t, "m"), "F2 \u00b7 1310 nm \u00b7 600.000 m \u00b7 1001 points");
}

}  // namespace
}  // namespace rv
