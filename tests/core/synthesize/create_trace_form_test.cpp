/*
 * Pins the values a new trace-creation form starts with and the walk over its ticked wavelengths.
 * create_trace_defaults takes an optional device identity, an optional pointer to a selected trace
 * and a clock in Unix seconds, and the tests vary these inputs to show which one supplies which
 * field. Instrument texts come from the device if there is one, else from the trace, else from
 * fixed defaults, while date and time depend on the clock passed in, so no test reads the real
 * time.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/synthesize/create_trace_form.h"

namespace rv {
namespace {

constexpr std::int64_t NEW_YEAR_2025 = 1735689600;  // 2025-01-01 00:00:00 UTC

// With neither device nor trace, every value checked here has to come from the function's own
// defaults. Changing one of them on purpose means changing this list too.
TEST(CreateTraceDefaults, FixedValuesOfAFreshForm) {
    const CreateTraceForm f = create_trace_defaults(std::nullopt, nullptr, NEW_YEAR_2025);
    EXPECT_FALSE(f.selected_event);
    const std::vector<WavelengthRow> rows{{1310, false}, {1550, true}, {1625, false}, {1650, false}};
    EXPECT_EQ(f.wavelengths, rows);
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(f.date, "01/01/2025");
    EXPECT_EQ(f.time, "00:00:00");
    EXPECT_EQ(f.otdr_model, "AQ1000");
    EXPECT_EQ(f.supplier, "");
    EXPECT_EQ(f.otdr_serial, "");
    EXPECT_EQ(f.module, "");
    EXPECT_EQ(f.module_serial, "");
    EXPECT_EQ(f.software, "");
    EXPECT_EQ(f.file_template, "Trace_001_1550.sor");
    EXPECT_EQ(f.error, "");
    // Comparing whole maps also fails on an additional or absent wavelength, not just on a wrong
    // coefficient.
    const std::map<std::uint32_t, double> att{{1310, 0.32}, {1550, 0.18}, {1625, 0.20}, {1650, 0.20}};
    const std::map<std::uint32_t, double> ior{{1310, 1.4677}, {1550, 1.4682}, {1625, 1.4686}, {1650, 1.4686}};
    EXPECT_EQ(f.attenuation_by_wl, att);
    EXPECT_EQ(f.ior_by_wl, ior);
    EXPECT_EQ(f.range_m, 2000.0);
    EXPECT_EQ(f.pulse_ns, 20.0);
    EXPECT_EQ(f.length_m, 100.0);
    EXPECT_EQ(f.new_event_position_m, 0.0);
    EXPECT_EQ(f.new_event_loss_db, 0.1);
    EXPECT_EQ(f.new_event_reflection_db, -40.0);
    EXPECT_EQ(f.buffer_m, 1000.0);
    EXPECT_EQ(f.scan_interval, ScanInterval::UpTo60);
    EXPECT_EQ(f.orl_db, 30.0);
    EXPECT_EQ(f.scan_time_s, 30.0);
    EXPECT_EQ(f.begin_connector, BeginConnector::Upc);
    EXPECT_EQ(f.tune_loss_db, 0.5);
    EXPECT_EQ(f.number, 1u);
    EXPECT_EQ(f.renumber_from, 0u);
    EXPECT_EQ(f.repetitions, 20000u);
    EXPECT_FALSE(f.open);
    EXPECT_FALSE(f.multimode || f.new_event_reflective || f.buffer_enabled || f.set_repetitions ||
                 f.set_orl || f.set_scan_time || f.ghost);
    EXPECT_TRUE(f.fiber_break);
    // The casts pin the numeric values of the enumerators, so reordering either enum or inserting
    // an enumerator earlier in it fails here.
    EXPECT_EQ(static_cast<int>(ScanInterval::UpTo120), 3);
    EXPECT_EQ(static_cast<int>(BeginConnector::Tune), 2);
}

struct ClockCase {
    std::int64_t unix_s;
    const char* date;
    const char* time;
};

TEST(CreateTraceDefaults, DateAndTimeAreUtcOfTheGivenClock) {
    // The calendar edges are the last second of a year, a leap day, the second after midnight
    // following 29 February 2000, and the end of February 2100, which has no leap day. INT64_MIN
    // checks that the clamp to 1970 happens without overflow at the far end of the type.
    const ClockCase cases[] = {
        {NEW_YEAR_2025, "01/01/2025", "00:00:00"},
        {1767225599, "31/12/2025", "23:59:59"},
        {1709210096, "29/02/2024", "12:34:56"},
        {951868801, "01/03/2000", "00:00:01"},
        {4107538800, "28/02/2100", "23:00:00"},
        {0, "01/01/1970", "00:00:00"},
        {-1, "01/01/1970", "00:00:00"},  // before 1970 counts as its start
        {INT64_MIN, "01/01/1970", "00:00:00"},
    };
    for (const ClockCase& c : cases) {
        const CreateTraceForm f = create_trace_defaults(std::nullopt, nullptr, c.unix_s);
        // The streamed clock value identifies the failing row, since all rows share these two
        // checks.
        EXPECT_EQ(f.date, c.date) << c.unix_s;
        EXPECT_EQ(f.time, c.time) << c.unix_s;
    }
}

// Builds a trace whose texts carry a "T-" prefix, so an expected value shows that it came from the
// trace. Wavelength 1625, range 50000 and pulse 500 differ from the form defaults 1550, 2000 and
// 20, so a wrongly copied setting would be noticed.
Trace trace_from(const std::string& model) {
    Trace t;
    t.header.otdr_model = model;
    t.header.otdr_serial = "T-SN";
    t.header.module = "T-MOD";
    t.header.module_serial = "T-MSN";
    t.header.software = "T-SW";
    t.header.supplier = "T-SUP";
    t.header.wavelength_nm = 1625;
    t.header.acquisition_range_m = 50000;
    t.header.pulse_width_ns = 500;
    return t;
}

// Both sources are given with different models, so the result shows which one takes precedence.
TEST(CreateTraceDefaults, FirstDeviceFillsTheOtdrTextsEvenWithASelectedTrace) {
    const OtdrIdentity first{"MT9090", "123", "MU909014", "M-77", "2.1"};
    const Trace selected = trace_from("AQ7280");
    const CreateTraceForm f = create_trace_defaults(first, &selected, NEW_YEAR_2025);
    EXPECT_EQ(f.otdr_model, "MT9090");
    EXPECT_EQ(f.otdr_serial, "123");
    EXPECT_EQ(f.module, "MU909014");
    EXPECT_EQ(f.module_serial, "M-77");
    EXPECT_EQ(f.software, "2.1");
    // The identity above holds five texts and none is a supplier. The trace's "T-SUP" must not
    // fill the gap, because the two sources are not mixed.
    EXPECT_EQ(f.supplier, "");
}

TEST(CreateTraceDefaults, SelectedTraceGivesItsIdentityButNothingElse) {
    const Trace selected = trace_from("MT9090");
    const CreateTraceForm f = create_trace_defaults(std::nullopt, &selected, NEW_YEAR_2025);
    EXPECT_EQ(f.otdr_model, "MT9090");
    EXPECT_EQ(f.otdr_serial, "T-SN");
    EXPECT_EQ(f.module, "T-MOD");
    EXPECT_EQ(f.module_serial, "T-MSN");
    EXPECT_EQ(f.software, "T-SW");
    EXPECT_EQ(f.supplier, "T-SUP");
    // The trace has range 50000 and pulse 500, yet the form keeps its own 2000 and 20.
    EXPECT_EQ(f.range_m, 2000.0);
    EXPECT_EQ(f.pulse_ns, 20.0);
    EXPECT_EQ(f.wavelengths[1], (WavelengthRow{1550, true}));
    // Row 2 is 1625, the trace's own wavelength, and it still stays unticked.
    EXPECT_FALSE(f.wavelengths[2].ticked);
}

// The fallback to "AQ1000" depends on whether a trace is selected, not on whether its model text
// is empty.
TEST(CreateTraceDefaults, SelectedTraceWithEmptyModelKeepsItEmpty) {
    const Trace selected = trace_from("");
    EXPECT_EQ(create_trace_defaults(std::nullopt, &selected, NEW_YEAR_2025).otdr_model, "");
}

TEST(CheckedWavelengths, StepsOverTickedRowsInOrder) {
    CreateTraceForm f;
    // The rows are deliberately unsorted and contain 1310 twice, once unticked and once ticked, so
    // the results must follow row order and each row's own tick.
    f.wavelengths = {{1650, true}, {1310, false}, {1550, true}, {1625, false}, {1310, true}};
    std::size_t pos = 0;
    EXPECT_EQ(next_checked_wavelength(f.wavelengths, pos), 1650u);
    // The position is left one past the row just returned, so the next call resumes at row 1,
    // skips the unticked 1310 and finds 1550 at row 2.
    EXPECT_EQ(pos, 1u);
    EXPECT_EQ(next_checked_wavelength(f.wavelengths, pos), 1550u);
    EXPECT_EQ(next_checked_wavelength(f.wavelengths, pos), 1310u);
    EXPECT_EQ(next_checked_wavelength(f.wavelengths, pos), std::nullopt);
    // Asking again after the end must keep giving nullopt rather than start over or read past the
    // list.
    EXPECT_EQ(next_checked_wavelength(f.wavelengths, pos), std::nullopt);
    EXPECT_EQ(checked_wavelengths(f), (std::vector<std::uint32_t>{1650, 1550, 1310}));
    for (auto& row : f.wavelengths) row.ticked = false;
    EXPECT_TRUE(checked_wavelengths(f).empty());
}

}  // namespace
}  // namespace rv
