/*
 * Runs the chart-axis and report-text helpers on fixed inputs and compares their results with
 * literal expected values. The axis tests follow the path a chart takes: a trace gives the limits
 * and steps, the steps are rounded, ticks are laid out, and ticks become labels. The text tests
 * cover date, fibre, event, name and number strings, including empty and malformed input. Each
 * test builds its own traces, so the tests need no order; the tables share just the two non-finite
 * constants.
 */
#include "core/report/report_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/core/report/report_checks.h"

namespace rv {
namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// The expected axes are filled by position: right end in km, lower and upper level, distance step,
// level step. The left end is not compared here.
TEST(ChartAxes, FromRangeSamplesAndFallbacks) {
    struct Case {
        const char* name;
        Trace trace;
        ChartAxes want;
    };
    std::vector<double> ramp = {-12.3, 0.0, 4.1};
    // The steps agree with nice_step of a fifth of the distance span and a quarter of the level
    // span: 2.5 km gives 0.5, and -12.3 to 4.1 spans 16.4, a quarter is 4.1, so the step is 5 and
    // the levels widen to -15 .. 5. Two samples 0.1 m apart cover only 0.0002 km, so the axis is
    // held at 0.001 km. Equal levels still get one step of height, 3 to 3.5.
    const std::vector<Case> cases = {
        {"sample extent when the range is 0", test::trace_with_samples(std::vector<double>(1000, 1.0)),
         {0.64, 1.0, 1.5, 0.2, 0.5}},
        {"acquisition range wins", test::trace_with_samples(ramp, 0.64, 2500.0), {2.5, -15.0, 5.0, 0.5, 5.0}},
        {"all samples equal", test::trace_with_samples({3.0, 3.0}, 0.1, 0.0), {0.001, 3.0, 3.5, 0.0002, 0.5}},
        {"no samples, no range", test::trace_with_samples({}), {0.001, 0.0, 10.0, 0.0002, 5.0}},
        {"non-finite samples skipped", test::trace_with_samples({NaN, -2.0, Inf, -Inf, 2.0}, 0.1, 0.0),
         {0.001, -2.0, 2.0, 0.0002, 1.0}},
        {"only non-finite samples", test::trace_with_samples({NaN, Inf}, 0.1, 0.0), {0.001, 0.0, 10.0, 0.0002, 5.0}},
        {"NaN spacing", test::trace_with_samples({1.0, 2.0}, NaN, 0.0), {0.001, 1.0, 2.0, 0.0002, 0.5}},
        {"negative range", test::trace_with_samples({1.0, 2.0}, 0.5, -3000.0), {0.001, 1.0, 2.0, 0.0002, 0.5}},
    };
    for (const auto& c : cases) {
        const ChartAxes a = chart_axes(c.trace);
        EXPECT_DOUBLE_EQ(a.x_max_km, c.want.x_max_km) << c.name;
        EXPECT_DOUBLE_EQ(a.y_lo, c.want.y_lo) << c.name;
        EXPECT_DOUBLE_EQ(a.y_hi, c.want.y_hi) << c.name;
        EXPECT_DOUBLE_EQ(a.x_step, c.want.x_step) << c.name;
        EXPECT_DOUBLE_EQ(a.y_step, c.want.y_step) << c.name;
    }
}

TEST(ChartAxes, TheDistanceAxisStartsAtTheFirstSamplesDistance) {
    struct Case {
        const char* name;
        std::int64_t zero;
        double spacing, range;
        double x_min, x_max, x_step;
    };
    // The zero index shifts both ends and leaves the width alone: 250 samples at 0.64 m put the
    // start at -0.16 km, and 0.64 km further is 0.48. An index of -1000 at 1 m starts the axis at
    // 1 km, so a 2.5 km range ends at 3.5.
    const Case cases[] = {
        {"a launch fibre in front", 250, 0.64, 0.0, -0.16, 0.48, 0.2},
        {"trimmed beyond the start", -1000, 1.0, 2500.0, 1.0, 3.5, 0.5},
        {"no zero point", 0, 0.64, 0.0, 0.0, 0.64, 0.2},
        {"a spacing that is no number", 250, NaN, 0.0, 0.0, 0.001, 0.0002},
    };
    for (const Case& c : cases) {
        Trace t = test::trace_with_samples(std::vector<double>(1000, 1.0), c.spacing, c.range);
        t.zero.index = c.zero;
        const ChartAxes a = chart_axes(t);
        EXPECT_DOUBLE_EQ(a.x_min_km, c.x_min) << c.name;
        EXPECT_DOUBLE_EQ(a.x_max_km, c.x_max) << c.name;
        EXPECT_DOUBLE_EQ(a.x_step, c.x_step) << c.name;
        EXPECT_DOUBLE_EQ(chart_x_fraction(a, c.x_min), 0.0) << c.name;
        EXPECT_DOUBLE_EQ(chart_x_fraction(a, c.x_max), 1.0) << c.name;
    }
}

// A value already on 1, 2, 5 or 10 times a power of ten stays put, as 20 does. Zero, negative and
// non-finite input gives 1, so a caller still gets a usable positive step.
TEST(NiceStep, RoundsUpToOneTwoFiveOrTen) {
    const std::vector<std::pair<double, double>> cases = {
        {0.3, 0.5}, {2.5, 5.0}, {7.0, 10.0}, {20.0, 20.0}, {1.0, 1.0}, {0.25, 0.5}, {4.1, 5.0}, {0.128, 0.2},
        {0.0, 1.0}, {-3.0, 1.0}, {Inf, 1.0}, {NaN, 1.0},
    };
    for (const auto& [in, out] : cases) EXPECT_DOUBLE_EQ(nice_step(in), out) << in;
}

TEST(AxisTicks, RepeatedAdditionAndLimits) {
    const auto t = axis_ticks(0.0, 0.64, 0.2);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[3], 0.6000000000000001);  // repeated addition, not 3 × 0.2
    EXPECT_EQ(t[0], 0.0);

    // A million ticks would fit here; the list is capped at 200.
    EXPECT_EQ(axis_ticks(0.0, 1000.0, 0.001).size(), 200u);
    EXPECT_EQ(axis_ticks(-15.0, 5.0, 5.0), (std::vector<double>{-15.0, -10.0, -5.0, 0.0, 5.0}));
    // Ticks sit on multiples of the step, not at the lower limit, so -0.9 leads to a first tick at
    // 0.
    EXPECT_EQ(axis_ticks(-0.9, 1.0000000001, 1.0), (std::vector<double>{0.0, 1.0}));  // tolerance above hi
    // Non-finite limits or steps, steps that are not positive and reversed limits yield no ticks.
    for (const auto& [lo, hi, step] : std::vector<std::tuple<double, double, double>>{
             {NaN, 1, 1}, {0, Inf, 1}, {0, 1, 0}, {0, 1, -1}, {2, 1, 1}, {0, 1, NaN}}) {
        EXPECT_TRUE(axis_ticks(lo, hi, step).empty()) << lo << " " << hi << " " << step;
    }
    // A step too small to move a huge value still stops.
    EXPECT_EQ(axis_ticks(1e20, 2e20, 1.0).size(), 200u);
}

TEST(ReportTexts, DateAndTime) {
    struct Case {
        std::string date, time, want;
    };
    // A recognised date becomes month/day/year and a time the 12-hour clock, with missing seconds
    // as 00; hour 0 shows as 12 AM and hour 12 as 12 PM. Text that is no real date, such as 31
    // February, is kept, merely trimmed. An empty part leaves no stray space.
    const std::vector<Case> cases = {
        {"2024-03-05", "14:07:09", "03/05/2024 02:07:09 PM"},
        {"05.03.2024", "00:30", "03/05/2024 12:30:00 AM"},
        {"2024-03-05", "12:00:00", "03/05/2024 12:00:00 PM"},
        {"2024-03-05", "11:59:59", "03/05/2024 11:59:59 AM"},
        {"  5 May  ", "14:07:09", "5 May 02:07:09 PM"},
        {"2024-03-05", "  ", "03/05/2024"},
        {"", "23:00", "11:00:00 PM"},
        {"", "", ""},
        {"31/02/2024", " late ", "31/02/2024 late"},
    };
    for (const auto& c : cases) {
        Trace t;
        t.header.date = c.date;
        t.header.time = c.time;
        EXPECT_EQ(report_date_time(t), c.want) << c.date << " | " << c.time;
    }
}

TEST(ReportTexts, TimestampStandsInForAnEmptyDate) {
    struct Case {
        std::string date, time;
        std::uint32_t timestamp;
        std::string stored_date, stored_time, report;
    };
    // A blank date counts as empty, while a timestamp of 0 counts as absent and leaves the
    // header's time alone. The largest 32-bit value must land in 2106, which a signed reading
    // would miss.
    const std::vector<Case> cases = {
        // 1569835674 is 2019-09-30 09:27:54 UTC; the header's time goes with its date.
        {"", "", 1569835674, "30/09/2019", "09:27:54", "09/30/2019 09:27:54 AM"},
        {" ", "23:00", 1569835674, "30/09/2019", "09:27:54", "09/30/2019 09:27:54 AM"},
        {"", "", 1592094230, "14/06/2020", "00:23:50", "06/14/2020 12:23:50 AM"},
        {"", "", 4294967295u, "07/02/2106", "06:28:15", "02/07/2106 06:28:15 AM"},
        {"2024-03-05", "14:07:09", 1569835674, "2024-03-05", "14:07:09", "03/05/2024 02:07:09 PM"},
        {"", "23:00", 0, "", "23:00", "11:00:00 PM"},
    };
    for (const auto& c : cases) {
        Trace t;
        t.header.date = c.date;
        t.header.time = c.time;
        t.header.timestamp = c.timestamp;
        const TraceDateTime when = trace_date_time(t);
        EXPECT_EQ(when.date, c.stored_date) << c.timestamp;
        EXPECT_EQ(when.time, c.stored_time) << c.timestamp;
        EXPECT_EQ(report_date_time(t), c.report) << c.timestamp;
    }
}

TEST(ReportTexts, FiberTypeKindNameAndJobInfo) {
    // "multi" matches anywhere in any case, but 651 only as the whole text: 6510 is Singlemode, as
    // is an empty type.
    for (const char* multi : {"MULTI-mode", "651", "multimode", "graded Multi"}) EXPECT_EQ(fiber_type_label(multi), "Multimode");
    for (const char* single : {"single", "652", "", "6510", "mult"}) EXPECT_EQ(fiber_type_label(single), "Singlemode");

    EXPECT_EQ(event_kind_label(EventKind::Start), "Begin");
    EXPECT_EQ(event_kind_label(EventKind::Splice), "Loss");
    EXPECT_EQ(event_kind_label(EventKind::Reflective), "Reflection");
    EXPECT_EQ(event_kind_label(EventKind::End), "End");
    EXPECT_EQ(event_kind_label(EventKind::Other), "Loss");

    Trace t;
    EXPECT_EQ(report_name(t), "trace");
    t.path = "traces/a.sor";
    EXPECT_EQ(report_name(t), "a.sor");
    // Backslashes separate folders too, whatever platform the test runs on.
    t.path = "C:\\x\\b.msor";
    EXPECT_EQ(report_name(t), "b.msor");
    t.path = "traces/..";
    EXPECT_EQ(report_name(t), "trace");

    // Keys differing only in case are separate entries, and the lookup matches case exactly.
    t.header.job_info = {{"Customer", "  ACME \t"}, {"customer", "other"}};
    EXPECT_EQ(job_info_value(t, "Customer"), "ACME");
    EXPECT_EQ(job_info_value(t, "Job Name"), "");
}

TEST(ReportTexts, TruncationCountsCharacters) {
    // The ellipsis comes on top of the limit, so a cut at 4 shows five characters.
    EXPECT_EQ(truncate_report_text("abcdef", 4), "abcd\xE2\x80\xA6");
    EXPECT_EQ(truncate_report_text("abcd", 4), "abcd");
    EXPECT_EQ(truncate_report_text("", 0), "");
    // Each letter here takes two bytes; cutting by bytes would keep one letter instead of two.
    EXPECT_EQ(truncate_report_text("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9\xE2\x80\xA6");
    EXPECT_EQ(truncate_report_text("\xC3\xA9\xC3\xA9\xC3\xA9", 3), "\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST(ReportTexts, PlainDecimalNeverUsesExponents) {
    const std::vector<std::pair<double, std::string>> cases = {
        {10.0, "10"}, {12.5, "12.5"}, {1.4682, "1.4682"}, {-81.5, "-81.5"}, {0.1, "0.1"}, {1e-7, "0.0000001"},
        {1e21, "1000000000000000000000"}, {0.0, "0"}, {NaN, "nan"}, {-Inf, "-inf"},
    };
    for (const auto& [v, want] : cases) EXPECT_EQ(plain_decimal(v), want) << v;
}

// Labels hide the rounding residue that axis_ticks accumulates, yet must keep 0.0002, the step of
// the shortest axis above. Negative zero loses its sign.
TEST(ReportTexts, DistanceTickLabels) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0"}, {2.0, "2"}, {1.5, "1.5"}, {0.6000000000000001, "0.6"}, {2.0000000001, "2"}, {0.0002, "0.0002"},
        {-0.0, "0"},
    };
    for (const auto& [v, want] : cases) EXPECT_EQ(distance_tick_label(v), want) << v;
}

}  // namespace
}  // namespace rv
