/*
 * Checks how the create-trace form becomes the parameters of a synthetic trace.
 * synth_params_from_form turns the form's choices into texts, optionals and limited numbers, and
 * normalize_synth_params then repairs a parameter set in place, wherever it came from.
 * start_create_trace either refuses a faulty form with messages or hands back the converted
 * parameters. The tests start from default_form() or base(), change a few fields and compare the
 * results exactly, so a changed default or limit in the code under test shows up here.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/synthesize/synth_params.h"

namespace rv {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// The fixed clock value is 2025-01-01 00:00:00 UTC in Unix seconds, which is why the default date
// and time can be compared with constant texts.
CreateTraceForm default_form() { return create_trace_defaults(std::nullopt, nullptr, 1735689600); }

// Takes its argument by value because normalisation works in place; the caller's parameters stay
// as they were and can be compared with the result.
SynthParams normalized(SynthParams p) {
    normalize_synth_params(p);
    return p;
}

TEST(SynthParamsFromForm, DefaultFormGivesTheUsualParameters) {
    const CreateTraceForm f = default_form();
    const SynthParams p = normalized(synth_params_from_form(f, checked_wavelengths(f)));
    EXPECT_EQ(p.wavelengths, (std::vector<std::int32_t>{1550}));
    EXPECT_EQ(p.default_wavelength, 1550);
    EXPECT_EQ(p.attenuation_db_km, 0.18);
    EXPECT_EQ(p.ior, 1.4682);
    EXPECT_EQ(p.range_m, 2000.0);
    EXPECT_EQ(p.pulse_ns, 20.0);
    EXPECT_EQ(p.length_m, 100.0);
    EXPECT_EQ(p.buffer_m, 0.0);
    EXPECT_EQ(p.connector_begin, "upc");
    EXPECT_EQ(p.connector_end, "fiber_break");
    EXPECT_EQ(p.interval_min_s, 0.0);
    EXPECT_EQ(p.interval_max_s, 60.0);
    EXPECT_EQ(p.number, 1u);
    EXPECT_EQ(p.renumber_from, 0u);
    EXPECT_EQ(p.seed, 7u);
    EXPECT_EQ(p.backscatter_db, -81.9);
    EXPECT_EQ(p.fiber_type, "single");
    EXPECT_EQ(p.otdr_model, "AQ1000");
    EXPECT_EQ(p.date, "01/01/2025");
    EXPECT_EQ(p.time, "00:00:00");
    EXPECT_EQ(p.file_template, "Trace_001_1550.sor");
    // This tests whether the optionals are set, not what they hold: an optional holding 0.0 would
    // count as true and fail here.
    EXPECT_FALSE(p.orl_db || p.scan_time_s || p.tune_db || p.repetitions);
    EXPECT_TRUE(p.job_info.empty());
    // The form keys its tables by number, the parameters by text, so lookups after the conversion
    // need "1550" rather than 1550.
    const std::map<std::string, double> att{{"1310", 0.32}, {"1550", 0.18}, {"1625", 0.20}, {"1650", 0.20}};
    EXPECT_EQ(p.attenuation_by_wl, att);
    EXPECT_EQ(p.ior_by_wl.at("1310"), 1.4677);
    EXPECT_FALSE(p.ghost);
}

// The conversion already limits numbers by itself, before any normalisation: a NaN pulse becomes 1
// ns here, while normalize_synth_params would replace a NaN pulse with 20 ns.
TEST(SynthParamsFromForm, ChoicesBecomeTextsAndOptionals) {
    CreateTraceForm f = default_form();
    f.set_orl = true;
    f.orl_db = 33.5;
    f.set_scan_time = true;
    f.scan_time_s = 12;
    f.set_repetitions = true;
    // The count is switched on but 0, so the optional must be set and hold 1 rather than stay
    // empty.
    f.repetitions = 0;
    f.begin_connector = BeginConnector::Tune;
    f.tune_loss_db = 1.25;
    f.multimode = true;
    f.fiber_break = false;
    f.buffer_enabled = true;
    f.buffer_m = NaN;
    f.pulse_ns = NaN;
    f.range_m = -3;
    f.length_m = 0;
    f.number = 0;
    f.renumber_from = 41;
    f.ghost = true;
    // With 1550 unticked, the first ticked wavelength, 1625, becomes the default and picks the
    // common attenuation (0.20) and index (1.4686) from the tables.
    f.wavelengths = {{1310, false}, {1550, false}, {1625, true}, {1650, true}};
    // Job texts are trimmed, and those left blank get no entry: the "   " for the end and the
    // empty cable code are both missing from the expected map.
    f.job_begin = "  A-end ";
    f.job_end = "   ";
    f.job_operator = "Kim";
    f.job_cable_code = "";
    f.job_name = "\tJob 7\n";
    f.job_customer = "Acme";
    f.otdr_model = "  MT9090  ";
    // The positions are out of order on purpose; sorting belongs to synthesis, so the conversion
    // must hand them on as listed.
    f.events = {{30, 0.2, std::nullopt}, {10, 0.1, -40.0}};
    const SynthParams p = synth_params_from_form(f, checked_wavelengths(f));
    EXPECT_EQ(p.orl_db, 33.5);
    EXPECT_EQ(p.scan_time_s, 12.0);
    EXPECT_EQ(p.repetitions, 1u);
    EXPECT_EQ(p.tune_db, 1.25);
    EXPECT_EQ(p.connector_begin, "tune");
    EXPECT_EQ(p.connector_end, "pc");
    EXPECT_EQ(p.fiber_type, "multi");
    EXPECT_EQ(p.buffer_m, 0.0);
    EXPECT_EQ(p.pulse_ns, 1.0);
    EXPECT_EQ(p.range_m, 10.0);
    EXPECT_EQ(p.length_m, 0.1);
    EXPECT_EQ(p.number, 1u);
    EXPECT_EQ(p.renumber_from, 41u);
    EXPECT_TRUE(p.ghost);
    EXPECT_EQ(p.wavelengths, (std::vector<std::int32_t>{1625, 1650}));
    EXPECT_EQ(p.default_wavelength, 1625);
    EXPECT_EQ(p.attenuation_db_km, 0.20);
    EXPECT_EQ(p.ior, 1.4686);
    const std::map<std::string, std::string> jobs{
        {"Begin", "A-end"}, {"Operator", "Kim"}, {"Job Name", "Job 7"}, {"Customer", "Acme"}};
    EXPECT_EQ(p.job_info, jobs);
    EXPECT_EQ(p.otdr_model, "  MT9090  ");  // untrimmed until normalised
    EXPECT_EQ(p.events, f.events);          // list order kept
}

TEST(SynthParamsFromForm, ApcConnectorHasNoTuneAndScanIntervalsGiveBounds) {
    CreateTraceForm f = default_form();
    f.begin_connector = BeginConnector::Apc;
    EXPECT_EQ(synth_params_from_form(f, {1550}).connector_begin, "apc");
    EXPECT_FALSE(synth_params_from_form(f, {1550}).tune_db);
    // A value outside the named enumerators is legal for the enum's underlying type, so the
    // conversion has to cope with it and falls back to "upc".
    f.begin_connector = static_cast<BeginConnector>(9);
    EXPECT_EQ(synth_params_from_form(f, {1550}).connector_begin, "upc");

    // Choices 1 and 2 give equal bounds, which means a fixed interval of 30 or 60 s. Unknown
    // choices such as 4 and 999 fall back to the 0 to 60 s of choice 0.
    const std::pair<std::uint32_t, std::pair<double, double>> intervals[] = {
        {0, {0, 60}}, {1, {30, 30}}, {2, {60, 60}}, {3, {0, 120}}, {4, {0, 60}}, {999, {0, 60}}};
    for (const auto& [index, bounds] : intervals) {
        f.scan_interval = static_cast<ScanInterval>(index);
        const SynthParams p = synth_params_from_form(f, {1550});
        EXPECT_EQ(p.interval_min_s, bounds.first) << index;
        EXPECT_EQ(p.interval_max_s, bounds.second) << index;
    }
}

TEST(SynthParamsFromForm, WavelengthWithoutTableEntryFallsBack) {
    CreateTraceForm f = default_form();
    // The two tables are emptied in different ways to show that each lookup has its own fallback,
    // and that the fallback value is not written back into the copied table.
    f.attenuation_by_wl.erase(1550);
    f.ior_by_wl.clear();
    const SynthParams p = synth_params_from_form(f, {1550});
    EXPECT_EQ(p.attenuation_db_km, 0.18);
    EXPECT_EQ(p.ior, 1.4682);
    EXPECT_EQ(p.attenuation_by_wl.count("1550"), 0u);
    EXPECT_TRUE(p.ior_by_wl.empty());
}

// Smallest set the normalisation tests build on; what is not set here keeps the defaults of
// SynthParams. The model matters because the pulse widths on offer depend on it.
SynthParams base() {
    SynthParams p;
    p.otdr_model = "AQ1000";
    p.date = "01/01/2025";
    p.time = "00:00:00";
    p.wavelengths = {1550};
    return p;
}

TEST(NormalizeSynthParams, PulseRangeAndLength) {
    struct Case {
        double range, pulse, length;
        double want_range, want_pulse, want_length;
    };
    // The order of repairs shows in the last row: the range is first limited to 640000 m, and the
    // pulse is then judged at that range, so 20 ns becomes 2000 ns. A pulse within a tiny
    // tolerance of an offered one passes and keeps its exact value (20.0000005). A range of zero,
    // NaN or infinity counts as not given and becomes 2000 m.
    const Case cases[] = {
        {2000, 7, 100, 2000, 20, 100},          // 7 ns is not offered at 2 km
        {2000, 20.0000005, 100, 2000, 20.0000005, 100},
        {2000, NaN, 100, 2000, 20, 100},
        {2000, -1, 100, 2000, 20, 100},
        {2000, INF, 100, 2000, 20, 100},
        {2000, 20, 5000, 2000, 20, 2000},       // length limited to the range
        {50, 20, NaN, 50, 20, 50},              // no length: the smaller of range and 100
        {5000, 50, -2, 5000, 50, 100},
        {NaN, 20, 100, 2000, 20, 100},
        {-0.0, 20, 100, 2000, 20, 100},
        {INF, 20, 100, 2000, 20, 100},
        {3, 3, 1, 10, 3, 1},                    // clamped up to 10 m
        {1e9, 20, 100, 640000, 2000, 100},      // clamped down; 20 ns not offered there
    };
    for (const Case& c : cases) {
        SynthParams p = base();
        p.range_m = c.range;
        p.pulse_ns = c.pulse;
        p.length_m = c.length;
        normalize_synth_params(p);
        EXPECT_EQ(p.range_m, c.want_range) << c.range << " " << c.pulse << " " << c.length;
        EXPECT_EQ(p.pulse_ns, c.want_pulse) << c.range << " " << c.pulse << " " << c.length;
        EXPECT_EQ(p.length_m, c.want_length) << c.range << " " << c.pulse << " " << c.length;
    }
}

TEST(NormalizeSynthParams, ModelIsTrimmedBeforeThePulseCheck) {
    SynthParams p = base();
    // The last two bytes are a no-break space in UTF-8, so trimming has to know more than the
    // ASCII blanks.
    p.otdr_model = " \t MT9090 \xC2\xA0";
    p.range_m = 150000;
    p.length_m = 1000;
    p.pulse_ns = 20000;
    normalize_synth_params(p);
    EXPECT_EQ(p.otdr_model, "MT9090");
    EXPECT_EQ(p.pulse_ns, 2000.0);
}

TEST(NormalizeSynthParams, Connectors) {
    struct Case {
        const char* begin;
        std::optional<double> tune;
        const char* want_begin;
        std::optional<double> want_tune;
    };
    // Names are matched without regard to case or outer blanks, and an unknown one becomes "upc".
    // A tuned launch needs a loss: a missing or NaN value becomes 0.5, a finite one is limited to
    // 0 to 10 dB, so 25 gives 10 and -3 gives 0.
    const Case begins[] = {
        {"  TUNE ", std::nullopt, "tune", 0.5},
        {"tune", 25.0, "tune", 10.0},
        {"tune", -3.0, "tune", 0.0},
        {"Tune", NaN, "tune", 0.5},
        {"APC", 1.5, "apc", 1.5},  // a finite tune value stays on other connectors
        {"apc", INF, "apc", std::nullopt},
        {"upc", std::nullopt, "upc", std::nullopt},
        {"sc", 2.0, "upc", 2.0},
        {"", std::nullopt, "upc", std::nullopt},
    };
    for (const Case& c : begins) {
        SynthParams p = base();
        p.connector_begin = c.begin;
        p.tune_db = c.tune;
        normalize_synth_params(p);
        EXPECT_EQ(p.connector_begin, c.want_begin) << c.begin;
        EXPECT_EQ(p.tune_db, c.want_tune) << c.begin;
    }
    // The far end falls back to "fiber_break", not to "upc" as the near end does.
    const std::pair<const char*, const char*> ends[] = {
        {"PC", "pc"}, {" upc ", "upc"}, {"Apc", "apc"}, {"FIBER_BREAK", "fiber_break"},
        {"sc", "fiber_break"}, {"", "fiber_break"}, {"fiber break", "fiber_break"}};
    for (const auto& [in, want] : ends) {
        SynthParams p = base();
        p.connector_end = in;
        normalize_synth_params(p);
        EXPECT_EQ(p.connector_end, want) << in;
    }
}

TEST(NormalizeSynthParams, IntervalsWavelengthsAndDates) {
    struct IntervalCase {
        double lo, hi, want_lo, want_hi;
    };
    // Each bound is repaired first, then the upper one is raised to the lower: {10, 5} gives 10
    // and 10, and {90, -1} gives 90 and 90. The result is thus a usable span, possibly of zero
    // width.
    const IntervalCase intervals[] = {
        {10, 5, 10, 10}, {-3, INF, 0, 60}, {NaN, NaN, 0, 60}, {0, 120, 0, 120}, {30, 30, 30, 30}, {90, -1, 90, 90}};
    for (const IntervalCase& c : intervals) {
        SynthParams p = base();
        p.interval_min_s = c.lo;
        p.interval_max_s = c.hi;
        normalize_synth_params(p);
        EXPECT_EQ(p.interval_min_s, c.want_lo) << c.lo << " " << c.hi;
        EXPECT_EQ(p.interval_max_s, c.want_hi) << c.lo << " " << c.hi;
    }

    struct WaveCase {
        std::vector<std::int32_t> in;
        std::int32_t default_wavelength;
        std::vector<std::int32_t> want;
    };
    // Entries of zero or less and repeats are removed, and the first occurrence keeps its place.
    // The default steps in when a list that had entries loses them all.
    const WaveCase waves[] = {
        {{1550, 0, 1550, 1310}, 1550, {1550, 1310}},
        {{0, -5}, 1625, {1625}},
        {{0, -5}, 0, {1550}},  // a default of 0 becomes 1550 first
        {{}, 1310, {}},        // an empty list stays empty
        {{1650, 1310, 1650, 1310, 1550}, 1550, {1650, 1310, 1550}},
    };
    for (const WaveCase& c : waves) {
        SynthParams p = base();
        p.wavelengths = c.in;
        p.default_wavelength = c.default_wavelength;
        normalize_synth_params(p);
        EXPECT_EQ(p.wavelengths, c.want);
    }

    SynthParams p = base();
    // Both texts are well formed but name no real day or hour, so checking the pattern alone would
    // not be enough.
    p.date = "31/02/2025";
    p.time = "25:00:00";
    normalize_synth_params(p);
    EXPECT_EQ(p.date, "01/01/2025");
    EXPECT_EQ(p.time, "00:00:00");
    p.date = " 2025-06-01 ";
    p.time = "7.5";
    normalize_synth_params(p);
    EXPECT_EQ(p.date, " 2025-06-01 ");  // accepted texts stay as typed
    EXPECT_EQ(p.time, "7.5");
}

TEST(NormalizeSynthParams, FibreConstantsAndEvents) {
    SynthParams p = base();
    p.attenuation_db_km = -1;
    p.ior = 2.0;
    p.backscatter_db = NaN;
    p.buffer_m = -INF;
    // Table entries are repaired one by one: 11 is limited to 10, NaN becomes 0.18, and an index
    // of 1.0 or infinity becomes 1.4682, while good neighbours stay.
    p.attenuation_by_wl = {{"1310", 11}, {"1550", NaN}, {"1625", 0.25}, {"1650", -0.0}};
    p.ior_by_wl = {{"1310", 1.0}, {"1550", INF}, {"1625", 1.47}};
    p.length_m = 100;
    // An event must lie strictly between 0 and the fibre length of 100 m. In those kept, the loss
    // is limited to 0 to 30 dB and the reflectance to -100 to 20 dB; a NaN loss becomes 0, and a
    // NaN reflectance is cleared, which turns the event into one without reflection.
    p.events = {
        {0.0, 0.1, std::nullopt},  // at the start: dropped
        {100.0, 0.1, std::nullopt},  // at the fibre end: dropped
        {NaN, 0.1, std::nullopt},
        {70.0, 45.0, -150.0},
        {20.0, NaN, NaN},
        {50.0, -2.0, 40.0},
        {60.0, 0.3, -20.0},
    };
    p.number = 0;
    normalize_synth_params(p);
    EXPECT_EQ(p.attenuation_db_km, 0.18);
    EXPECT_EQ(p.ior, 1.4682);
    EXPECT_EQ(p.backscatter_db, -81.9);
    EXPECT_EQ(p.buffer_m, 0.0);
    EXPECT_EQ(p.attenuation_by_wl.at("1310"), 10.0);
    EXPECT_EQ(p.attenuation_by_wl.at("1550"), 0.18);
    EXPECT_EQ(p.attenuation_by_wl.at("1625"), 0.25);
    EXPECT_EQ(p.attenuation_by_wl.at("1650"), 0.0);
    EXPECT_EQ(p.ior_by_wl.at("1310"), 1.4682);
    EXPECT_EQ(p.ior_by_wl.at("1550"), 1.4682);
    EXPECT_EQ(p.ior_by_wl.at("1625"), 1.47);
    const std::vector<SynthEvent> want = {
        {70.0, 30.0, -100.0}, {20.0, 0.0, std::nullopt}, {50.0, 0.0, 20.0}, {60.0, 0.3, -20.0}};
    EXPECT_EQ(p.events, want);
    EXPECT_EQ(p.number, 1u);
}

TEST(NormalizeSynthParams, HugeBufferAndCountAreBounded) {
    SynthParams p = base();
    // A huge but finite buffer is cut to the limit, whereas an infinite one counts as invalid and
    // becomes 0.
    p.buffer_m = 1e300;
    p.number = 4000000000u;
    normalize_synth_params(p);
    EXPECT_EQ(p.buffer_m, MAX_SYNTH_BUFFER_M);
    EXPECT_EQ(p.number, MAX_SYNTH_NUMBER);
}

// A second pass must change nothing, so each repaired value has to be acceptable itself. The form
// starts with a pulse, a length, a loss and a reflectance that all need repair.
TEST(NormalizeSynthParams, IsIdempotent) {
    CreateTraceForm f = default_form();
    f.pulse_ns = 7;
    f.length_m = 5000;
    f.events = {{30, 40, -200.0}};
    SynthParams once = normalized(synth_params_from_form(f, checked_wavelengths(f)));
    EXPECT_EQ(normalized(once), once);
}

TEST(StartCreateTrace, RefusalStoresTheJoinedMessages) {
    CreateTraceForm f = default_form();
    f.number = 0;
    f.pulse_ns = 7;
    const auto r = start_create_trace(f);
    // Must stop the test here, because reading the error of a successful result would not be
    // valid.
    ASSERT_FALSE(r);
    const std::string joined =
        "Number must be at least 1. Pulse width is not available for the selected Range and OTDR model.";
    // Both problems are reported in one text, joined by a space. It is returned and also stored in
    // the form, which is therefore changed by a refusal.
    EXPECT_EQ(r.error(), joined);
    EXPECT_EQ(f.error, joined);

    CreateTraceForm empty = default_form();
    for (auto& row : empty.wavelengths) row.ticked = false;
    const auto none = start_create_trace(empty);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "Select at least one wavelength.");
    EXPECT_EQ(empty.error, "Select at least one wavelength.");
}

TEST(StartCreateTrace, ValidFormGivesItsParametersAndStaysUnchanged) {
    CreateTraceForm f = default_form();
    // Row 0 is 1310 nm; with 1550 ticked by default this gives the pair expected below.
    f.wavelengths[0].ticked = true;
    const CreateTraceForm before = f;
    const auto r = start_create_trace(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(f, before);
    EXPECT_EQ(*r, synth_params_from_form(f, {1310, 1550}));
}

}  // namespace
}  // namespace rv
