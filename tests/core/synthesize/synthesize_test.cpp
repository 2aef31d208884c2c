/*
 * Checks synthesize() from its parameters to finished traces: batch order, file names, timestamps,
 * headers, events and the samples themselves. Tests go through the form with from_form(), or fill
 * the parameters directly with plain(). Many samples are compared exactly, which works because the
 * noise follows from the parameters, seed included, and each sample is rounded to a thousandth of
 * a dB. A change in the order of random draws or of floating-point steps can therefore break these
 * numbers. Two closing tests feed random input and check rules that must hold for any trace.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/datetime/datetime.h"
#include "core/synthesize/synth_random.h"
#include "core/synthesize/synthesize.h"

namespace rv {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

CreateTraceForm default_form() { return create_trace_defaults(std::nullopt, nullptr, 1735689600); }

// Passes the converted form on without normalising it, so synthesize() itself has to cope with
// values the form would refuse.
std::vector<Trace> from_form(const CreateTraceForm& f) {
    return synthesize(synth_params_from_form(f, checked_wavelengths(f)));
}

// Floating-point addition depends on its order, so the exact totals below hold for a sum from
// first to last sample; another order may differ in the last digits.
double sum_in_order(const Samples& samples) {
    double total = 0.0;
    for (double x : samples) total += x;
    return total;
}

// True for a double that is exactly a whole number divided by 1000, such as 21.252 = 21252 /
// 1000.0. Rounding by another route could miss that double by one bit.
bool on_millidecibels(double x) { return std::nearbyint(x * 1000.0) / 1000.0 == x; }

TEST(SplitMix64, KnownValues) {
    // Reference outputs of the splitmix64 generator seeded with 0 (its first three states).
    EXPECT_EQ(splitmix64(0), 0xE220A8397B1DCDAFULL);
    // The generator adds GOLDEN_GAMMA to its state at each step. The function does that addition
    // itself, so calling it with 0, 1 and 2 times the constant gives the first three outputs.
    EXPECT_EQ(splitmix64(GOLDEN_GAMMA), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(splitmix64(2 * GOLDEN_GAMMA), 0x06C45D188009454FULL);
}

// The state is advanced in place, and its top 53 bits, scaled by 2^-53, give a value from 0 up to
// but not including 1. For state 0x40822041 the shift leaves 528452, or about 5.9e-11. A state of
// 0 must be avoided, since shifts and xors would keep it at 0.
TEST(NextUniform, XorshiftStepMappedOntoTheBounds) {
    std::uint64_t state = 1;
    const double first = next_uniform(state, 0.0, 1.0);
    // 1 ^ 1<<13 = 0x2001; ^ >>7 = 0x2041; ^ <<17 = 0x40822041
    EXPECT_EQ(state, 0x40822041ULL);
    EXPECT_EQ(first, static_cast<double>(0x40822041ULL >> 11) * 0x1p-53);
    std::uint64_t s = 0x12345;
    for (int i = 0; i < 1000; ++i) {
        const double u = next_uniform(s, -0.5, 0.25);
        EXPECT_GE(u, -0.5);
        EXPECT_LT(u, 0.25);
    }
}

TEST(Synthesize, DefaultFormGivesOneTraceOfKnownShape) {
    const std::vector<Trace> traces = from_form(default_form());
    ASSERT_EQ(traces.size(), 1u);
    const Trace& t = traces[0];
    EXPECT_EQ(t.header.acquisition_range_m, 2000.0);
    EXPECT_EQ(t.header.sample_spacing_m, 0.2053);
    // 2000 m at 0.2053 m per sample is about 9741.8, which gives 9742 points.
    EXPECT_EQ(t.header.number_of_data_pts, 9742u);
    ASSERT_EQ(t.samples.size(), 9742u);
    ASSERT_EQ(t.events.size(), 2u);
    EXPECT_EQ(t.events[0].kind, EventKind::Start);
    EXPECT_EQ(t.events[0].sample_index, 0u);
    EXPECT_EQ(t.events[0].number, 1u);
    EXPECT_EQ(t.events[0].loss_db, 0.25);
    EXPECT_EQ(t.events[0].reflectance_db, -41.0);
    EXPECT_EQ(t.events[0].comment, "begin");
    EXPECT_EQ(t.events[1].kind, EventKind::End);
    // The far end lies one sample before the rounded distance: 100 / 0.2053 is about 487.1,
    // rounded to 487, less 1 is 486.
    EXPECT_EQ(t.events[1].sample_index, 486u);
    EXPECT_EQ(t.events[1].number, 2u);
    EXPECT_EQ(t.events[1].loss_db, 0.0);
    EXPECT_EQ(t.events[1].reflectance_db, -48.0);
    EXPECT_EQ(t.events[1].comment, "end");
    EXPECT_FALSE(t.events[0].slope_db_km || t.events[1].slope_db_km);
    for (double s : t.samples) ASSERT_TRUE(on_millidecibels(s)) << s;

    // Launch peak, fibre, the rise to the end peak, the fall and the floor, worked out by hand.
    const std::pair<std::size_t, double> expected[] = {
        {0, 21.252},   {1, 27.252},   {2, 33.251},   {3, 32.664},   {100, 21.333}, {485, 21.234},
        {486, 21.234}, {487, 22.064}, {488, 22.897}, {489, 23.732}, {490, 20.105}, {491, 16.48},
        {492, 12.859}, {493, 9.504},  {494, 9.059},  {9741, 9.042},
    };
    // Exact equality is meant here; a tolerance would hide a change in the noise draws or the
    // rounding.
    for (const auto& [i, v] : expected) EXPECT_EQ(t.samples[i], v) << "sample " << i;
    // Covers the samples between the spot values above, where a change would otherwise go
    // unnoticed.
    EXPECT_EQ(sum_in_order(t.samples), 94482.08299999991);  // every sample, worked out alike

    EXPECT_EQ(t.path, "Trace_001_1550.sor");
    EXPECT_EQ(t.format, "sor");
    // The part before the slash counts from renumber_from, here 0, while the number in the file
    // name counts from 001.
    EXPECT_EQ(t.header.fiber_id, "0/1550");
    EXPECT_EQ(t.header.date, "01/01/2025");
    EXPECT_EQ(t.header.time, "00:00:00");
    EXPECT_FALSE(t.file_bytes);
}

// 1310 and 1550 nm, two traces each, with a planned splice and reflection, a
// tuned launch, a PC far end, a buffer, averaging and a ghost.
CreateTraceForm rich_form() {
    CreateTraceForm f = default_form();
    f.wavelengths[0].ticked = true;
    f.number = 2;
    // Listed far to near, so the traces also show that synthesis sorts planned events by position.
    f.events = {{60.0, 0.5, -40.0}, {30.0, 0.3, std::nullopt}};
    f.begin_connector = BeginConnector::Tune;
    f.tune_loss_db = 1.2;
    f.fiber_break = false;
    f.buffer_enabled = true;
    f.buffer_m = 200;
    f.set_repetitions = true;
    // Enough averages to bring the noise down to its lower limit, which keeps the curve close to
    // its formulas.
    f.repetitions = 20000;
    f.ghost = true;
    f.cable_id = "C-9";
    f.fiber_id = "";
    f.comment = "synthetic";
    f.job_operator = " Kim ";
    f.set_orl = true;
    f.orl_db = 31;
    f.set_scan_time = true;
    f.scan_time_s = 15;
    f.multimode = true;
    f.otdr_serial = "SN1";
    f.module = "M";
    f.module_serial = "MS";
    f.software = "SW";
    f.supplier = "Sup";
    return f;
}

// Wavelengths form the outer loop and the traces of each wavelength the inner one, so both 1310 nm
// traces come before the first at 1550 nm. File and id numbers start again at each wavelength; the
// timestamps do not.
TEST(Synthesize, BatchOrderNamesAndHeaders) {
    const std::vector<Trace> traces = from_form(rich_form());
    ASSERT_EQ(traces.size(), 4u);
    const char* paths[] = {"Trace_001_1310.sor", "Trace_002_1310.sor", "Trace_001_1550.sor", "Trace_002_1550.sor"};
    const char* ids[] = {"0/1310", "1/1310", "0/1550", "1/1550"};
    const std::int32_t wls[] = {1310, 1310, 1550, 1550};
    for (std::size_t k = 0; k < 4; ++k) {
        const TraceHeader& h = traces[k].header;
        EXPECT_EQ(traces[k].path, paths[k]);
        EXPECT_EQ(h.fiber_id, ids[k]);
        EXPECT_EQ(h.wavelength_nm, wls[k]);
        // Counts the traces of one wavelength, not the four of the batch.
        EXPECT_EQ(h.number_of_traces, 2u);
        EXPECT_EQ(h.tune_db, 1.2);
        EXPECT_EQ(h.orl_db, 31.0);
        EXPECT_EQ(h.scan_time_s, 15.0);
        EXPECT_EQ(h.cable_id, "C-9");
        EXPECT_EQ(h.supplier, "Sup");
        EXPECT_EQ(h.otdr_model, "AQ1000");
        EXPECT_EQ(h.otdr_serial, "SN1");
        EXPECT_EQ(h.module, "M");
        EXPECT_EQ(h.module_serial, "MS");
        EXPECT_EQ(h.software, "SW");
        EXPECT_EQ(h.other, "synthetic");
        EXPECT_EQ(h.fiber_type, "multi");
        EXPECT_EQ(h.connector_begin, "tune");
        EXPECT_EQ(h.connector_end, "pc");
        EXPECT_EQ(h.repetitions, 20000u);
        EXPECT_EQ(h.pulse_width_ns, 20.0);
        EXPECT_EQ(h.sample_spacing_m, 0.2053);
        EXPECT_EQ(h.number_of_data_pts, traces[k].samples.size());
        // Index and attenuation come from the table entry of the trace's own wavelength, not from
        // the common values.
        EXPECT_EQ(h.index_of_refraction, wls[k] == 1310 ? 1.4677 : 1.4682);
        EXPECT_EQ(h.attenuation_db_km, wls[k] == 1310 ? 0.32 : 0.18);
        EXPECT_EQ(h.backscatter_coeff_db, -81.9);
        EXPECT_EQ(h.acquisition_range_m, 2000.0);
        EXPECT_EQ(h.job_info, (std::map<std::string, std::string>{{"Operator", "Kim"}}));
        EXPECT_TRUE(h.ghost);
        EXPECT_EQ(h.source_vendor, "");
        EXPECT_EQ(h.timestamp, 0u);
        EXPECT_EQ(h.noise_floor_level, 0u);
        EXPECT_EQ(h.noise_floor_scale, 0u);
        EXPECT_EQ(h.scaling_factor, 0u);
    }
    // Timestamps: the first keeps the form's, each later one 1 to 60 s after the one before.
    EXPECT_EQ(traces[0].header.date, "01/01/2025");
    EXPECT_EQ(traces[0].header.time, "00:00:00");
    // Midnight, the time of the first trace. Three steps of at most 60 s cannot pass the end of
    // the day, so comparing seconds of the day is enough.
    std::int64_t previous = 0;
    for (std::size_t k = 1; k < 4; ++k) {
        const auto t = parse_time(traces[k].header.time);
        ASSERT_TRUE(t);
        EXPECT_EQ(traces[k].header.date, "01/01/2025");
        const std::int64_t now = t->hour * 3600 + t->minute * 60 + t->second;
        EXPECT_GE(now - previous, 1);
        EXPECT_LE(now - previous, 60);
        previous = now;
    }
}

TEST(Synthesize, RichTraceMatchesTheFormulas) {
    const std::vector<Trace> traces = from_form(rich_form());
    ASSERT_EQ(traces.size(), 4u);
    const Trace& t = traces[1];  // 1310 nm, p = 1: jittered length
    ASSERT_EQ(t.samples.size(), 9742u);
    ASSERT_EQ(t.events.size(), 4u);
    // 30 m and 60 m fall on 146.1 and 292.3 samples, rounded to 146 and 292. Fibre and buffer make
    // 300 m, which would end at index 1460 without jitter; the jittered length of this trace ends
    // at 1459.
    const std::uint64_t idx[] = {0, 146, 292, 1459};
    const EventKind kinds[] = {EventKind::Start, EventKind::Splice, EventKind::Reflective, EventKind::End};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(t.events[i].sample_index, idx[i]);
        EXPECT_EQ(t.events[i].kind, kinds[i]);
        EXPECT_EQ(t.events[i].number, i + 1);
    }
    // The tuned launch takes its loss from the form's tune value.
    EXPECT_EQ(t.events[0].loss_db, 1.2);
    EXPECT_EQ(t.events[0].reflectance_db, -45.0);
    EXPECT_EQ(t.events[1].loss_db, 0.3);
    // A planned event without a reflectance becomes a splice and keeps the optional empty; one
    // with a value becomes reflective.
    EXPECT_FALSE(t.events[1].reflectance_db);
    EXPECT_EQ(t.events[1].comment, "");
    EXPECT_EQ(t.events[2].loss_db, 0.5);
    EXPECT_EQ(t.events[2].reflectance_db, -40.0);
    EXPECT_EQ(t.events[3].reflectance_db, -41.9);
    const std::pair<std::size_t, double> expected[] = {
        {0, 20.3},     {1, 23.8},     {2, 27.299},   {50, 20.924},  {146, 19.996}, {147, 19.995},
        {148, 19.994}, {200, 19.987}, {292, 31.481}, {293, 30.703}, {1457, 19.404}, {1458, 19.404},
        {1459, 19.404}, {1460, 23.07}, {1461, 26.737}, {1462, 30.403}, {1466, 7.438}, {1467, 7.422},
        {2900, 7.338}, {2915, 7.327}, {2916, 7.396}, {2917, 7.306}, {2930, 8.364}, {9741, 6.851},
    };
    for (const auto& [i, v] : expected) EXPECT_EQ(t.samples[i], v) << "sample " << i;
}

TEST(Synthesize, LongTraceMatchesTheFormulasPastEveryDecay) {
    // 640 km at 20 m per sample: the launch, the peak and the ghost decay to nothing
    // long before the end, which the curve must not notice.
    SynthParams p;
    p.otdr_model = "EXFO FTB-7200";
    p.range_m = 640000;
    p.pulse_ns = 500;
    p.length_m = 100000;
    p.wavelengths = {1550};
    p.date = "01/01/2025";
    p.time = "00:00:00";
    p.events = {{45000, 0.5, -45.0}, {20000, 0.2, std::nullopt}};
    p.ghost = true;
    const Trace t = synthesize(p).at(0);
    ASSERT_EQ(t.samples.size(), 32000u);
    EXPECT_EQ(t.header.sample_spacing_m, 20.0);
    ASSERT_EQ(t.events.size(), 4u);
    // At 20 m per sample, 20 km is index 1000 and 45 km is 2250, while the far end at 100 km is
    // index 5000 less 1.
    EXPECT_EQ(t.events[1].sample_index, 1000u);
    EXPECT_EQ(t.events[2].sample_index, 2250u);
    EXPECT_EQ(t.events[3].sample_index, 4999u);
    const std::pair<std::size_t, double> expected[] = {
        {2, 33.243},     {3, 30.893},     {100, 20.89},    {1000, 17.449},  {2250, 21.45},   {2251, 19.249},
        {2400, 11.909},  {3000, 9.751},   {3500, 7.951},   {3700, 7.229},   {4000, 6.149},   {4999, 2.553},
        {5000, 3.383},   {5001, 4.213},   {9000, -24.425}, {10002, -26.107}, {10003, -26.698}, {10010, -28.019},
        {12000, -35.045}, {20000, -63.975}, {31999, -107.146},
    };
    // The plain fibre slope can be read off the list: samples 3000 and 3500 are 10 km apart and
    // differ by 1.8 dB, which is 0.18 dB/km. Levels are not cut off at zero and reach -107.146 at
    // the last sample.
    for (const auto& [i, v] : expected) EXPECT_EQ(t.samples[i], v) << "sample " << i;
    EXPECT_EQ(sum_in_order(t.samples), -1521542.6310000052);  // every sample, worked out alike
}

// Length jitter and noise depend on the place of a trace within its wavelength, not on the
// wavelength, so the first traces at 1310 and 1550 nm can be compared sample by sample.
TEST(Synthesize, FirstTracesOfEachWavelengthShareLengthAndNoise) {
    const std::vector<Trace> traces = from_form(rich_form());
    const Trace& a = traces[0];  // 1310 p0
    const Trace& b = traces[2];  // 1550 p0
    ASSERT_EQ(a.samples.size(), b.samples.size());
    EXPECT_EQ(a.events.back().sample_index, b.events.back().sample_index);
    EXPECT_EQ(a.events, b.events);
    // Away from the launch and the peaks, the two differ only by the attenuation slope:
    // the noise draws are the same (the floor noise alone spans ±0.09 dB here).
    const double v = a.header.sample_spacing_m;
    // Index 800 is about 164 m, well behind the last planned event at 60 m.
    for (std::size_t i = 800; i < a.samples.size(); ++i) {
        // The 1310 nm trace loses 0.14 dB/km more, so the gap grows with distance to about 0.28 dB
        // at 2 km.
        const double slope = (0.32 - 0.18) * static_cast<double>(i) * v / 1000.0;
        // Each sample is rounded to 0.001 dB and so may be off by 0.0005; the difference of two
        // can be off by 0.001, just inside the tolerance.
        ASSERT_NEAR(b.samples[i] - a.samples[i], slope, 0.0015) << i;
    }
    // p1 differs from p0 (other jitter, other noise).
    EXPECT_NE(traces[0].samples, traces[1].samples);
}

// With equal constants nothing else in the curve may depend on the wavelength, so the samples must
// match bit for bit.
TEST(Synthesize, SameConstantsAtTwoWavelengthsGiveTheSameCurve) {
    CreateTraceForm f = rich_form();
    f.attenuation_by_wl[1310] = 0.18;
    f.ior_by_wl[1310] = 1.4682;
    const std::vector<Trace> traces = from_form(f);
    EXPECT_EQ(traces[0].samples, traces[2].samples);
    EXPECT_EQ(traces[1].samples, traces[3].samples);
}

// Synthesis must not carry random state from one call to the next. The comparison takes in whole
// traces, so headers and random timestamps have to repeat as well.
TEST(Synthesize, SameParametersGiveIdenticalTraces) {
    const CreateTraceForm f = rich_form();
    const std::vector<Trace> first = from_form(f);
    const std::vector<Trace> second = from_form(f);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(first[k], second[k]) << k;
}

// Parameters set by hand, bypassing the form; the fields not named here keep the defaults of
// SynthParams, among them the 100 m length that puts the far end at index 486.
SynthParams plain() {
    SynthParams p;
    p.otdr_model = "AQ1000";
    p.date = "01/01/2025";
    p.time = "00:00:00";
    p.file_template = "T.sor";
    p.wavelengths = {1550};
    p.repetitions = 20000;  // little noise: steps show clearly
    return p;
}

TEST(Synthesize, PlannedEventsLandOnTheTrace) {
    SynthParams p = plain();
    p.events = {
        {0.05, 0.2, std::nullopt},   // rounds to index 0: dropped
        {99.99, 0.4, std::nullopt},  // would pass the end: placed on it, listed before it
        {20.0, 0.5, std::nullopt},
        {40.0, 0.5, -40.0},
        {60.0, 0.5, -10.0},
        {80.0, 0.5, -100.0},
        {20.0, 0.1, std::nullopt},   // same place, smaller loss: sorted first
    };
    // at(0) throws on an empty result instead of reading past it, and the copy outlives the
    // temporary list.
    const Trace t = synthesize(p).at(0);
    const std::uint64_t end_index = 486;
    // Of the seven planned events one is dropped; the other six plus start and end make eight.
    ASSERT_EQ(t.events.size(), 8u);
    EXPECT_EQ(t.events.front().kind, EventKind::Start);
    EXPECT_EQ(t.events[1].sample_index, 97u);
    EXPECT_EQ(t.events[1].loss_db, 0.1);
    EXPECT_EQ(t.events[2].sample_index, 97u);
    EXPECT_EQ(t.events[2].loss_db, 0.5);
    EXPECT_EQ(t.events[6].sample_index, end_index);
    EXPECT_EQ(t.events[6].loss_db, 0.4);
    EXPECT_EQ(t.events[6].kind, EventKind::Splice);
    EXPECT_EQ(t.events[7].sample_index, end_index);
    EXPECT_EQ(t.events[7].kind, EventKind::End);
    for (std::size_t i = 0; i < t.events.size(); ++i) EXPECT_EQ(t.events[i].number, i + 1);

    // The jump at an event: a step down by its loss, plus its peak for a reflection.
    struct Jump {
        std::uint64_t index;
        double step;
    };
    // At index 97 the two losses add up to 0.6 dB. Peak height follows the reflectance within
    // limits: -40 gives 12 dB, -10 gives 18 dB and -100 still gives 0.5 dB. The full peak stands
    // on the event's own sample.
    const Jump jumps[] = {{97, -0.6}, {195, -0.5 + 12.0}, {292, -0.5 + 18.0}, {390, -0.5 + 0.5}};
    const double v = t.header.sample_spacing_m;
    for (const Jump& j : jumps) {
        // Tolerance: noise and rounding, plus the tail of the peak before.
        const double slope = 0.18 * v / 1000.0;
        EXPECT_NEAR(t.samples[j.index] - t.samples[j.index - 1], j.step - slope, 0.006) << j.index;
    }
}

TEST(Synthesize, FibrePlusBufferPastTheRangeGrowsTheRange) {
    SynthParams p = plain();
    p.range_m = 50;
    p.length_m = 49;
    p.buffer_m = 1000;
    p.repetitions.reset();
    const Trace t = synthesize(p).at(0);
    // Fibre and buffer make 1049 m, and 0.262 m per ns of the 20 ns pulse adds 5.24 m so that the
    // far end still has room. The range becomes 1054.24 m, which at 0.2053 m per sample is 5135
    // points.
    EXPECT_DOUBLE_EQ(t.header.acquisition_range_m, 1049.0 + 0.262 * 20.0);
    EXPECT_EQ(t.samples.size(), 5135u);
    EXPECT_EQ(t.events.back().sample_index, 5109u);
    // Ends in its fall and floor: the last samples lie 12 dB under the fibre level.
    const std::pair<std::size_t, double> tail[] = {{5132, 8.708}, {5133, 8.759}, {5134, 8.712}};
    for (const auto& [i, v] : tail) EXPECT_EQ(t.samples[i], v) << i;
}

TEST(Synthesize, FarEndWithinHalfASampleEndsAtTheStart) {
    SynthParams p = plain();
    // 0.1 m is 0.49 samples and rounds to 0, so taking one off would give -1; the end index must
    // stop at 0 and share it with the start.
    p.length_m = 0.1;
    const Trace t = synthesize(p).at(0);
    ASSERT_EQ(t.events.size(), 2u);
    EXPECT_EQ(t.events[0].kind, EventKind::Start);
    EXPECT_EQ(t.events[0].sample_index, 0u);
    EXPECT_EQ(t.events[1].kind, EventKind::End);
    EXPECT_EQ(t.events[1].sample_index, 0u);
    EXPECT_EQ(t.events[1].number, 2u);
}

TEST(Synthesize, SingleTraceHasNoLengthJitter) {
    SynthParams p = plain();
    p.length_m = 1234.5;
    p.range_m = 5000;
    p.pulse_ns = 50;
    const Trace one = synthesize(p).at(0);
    const double v = one.header.sample_spacing_m;
    // Uses the same rounding as the far-end rule, so a single trace must hit the planned length
    // exactly.
    EXPECT_EQ(one.events.back().sample_index, static_cast<std::uint64_t>(std::nearbyint(1234.5 / v)) - 1);
    p.number = 3;
    const std::vector<Trace> three = synthesize(p);
    ASSERT_EQ(three.size(), 3u);
    // Jittered lengths stay within a quarter of a percent.
    for (const Trace& t : three) {
        // Adding 1 undoes the sample taken off at the far end, which gives the distance back in
        // metres.
        const double end_m = static_cast<double>(t.events.back().sample_index + 1) * v;
        // A quarter of a percent is about 3.1 m here; one more sample spacing allows for rounding
        // the length to a whole sample.
        EXPECT_NEAR(end_m, 1234.5, 1234.5 * 0.0025 + v);
    }
}

TEST(Synthesize, AveragingFactorIsBounded) {
    // Despite its name it returns the complete sample list, so equality means that the whole curve
    // is the same.
    auto floor_of = [](std::optional<std::uint32_t> reps) {
        SynthParams p = plain();
        p.repetitions = reps;
        return synthesize(p).at(0).samples;
    };
    // 1000 averages is the reference noise, as when no count is given.
    EXPECT_EQ(floor_of(1000u), floor_of(std::nullopt));
    // The factor stops at 0.25 (20000 averages already reach it) and at 4.
    EXPECT_EQ(floor_of(20000u), floor_of(10000000u));
    // A count of 0 is handled like 1, so it cannot lead to a division by zero in the noise factor.
    EXPECT_EQ(floor_of(0u), floor_of(1u));
    EXPECT_NE(floor_of(20000u), floor_of(std::nullopt));
}

TEST(Synthesize, GhostAppearsAtTwiceTheFibreDistance) {
    SynthParams p = plain();
    const Trace without = synthesize(p).at(0);
    p.ghost = true;
    const Trace with = synthesize(p).at(0);
    const std::size_t gi = 974;  // rint(2 × 100 / 0.2053)
    // Exact equality before the ghost shows that switching it on does not shift the noise draws.
    for (std::size_t i = 0; i < gi; ++i) ASSERT_EQ(with.samples[i], without.samples[i]) << i;
    // Both samples are rounded to 0.001 dB, which explains an error of up to 0.001 in their
    // difference.
    EXPECT_NEAR(with.samples[gi] - without.samples[gi], 4.8, 0.0011);  // 0.4 × the 12 dB launch peak
    EXPECT_GT(with.samples[gi + 1] - without.samples[gi + 1], 0.0);
    EXPECT_LT(with.samples[gi + 1] - without.samples[gi + 1], 4.8);
}

TEST(Synthesize, WavelengthConstantsFallBackToTheCommonOnes) {
    SynthParams p = plain();
    p.wavelengths = {1310, 1490, 1550};
    p.attenuation_db_km = 0.25;
    p.ior = 1.47;
    // 1490 is in neither table, and 1550 is in the attenuation table alone. Each constant is
    // looked up separately, so 1550 takes 0.19 from its table and 1.47 from the common index.
    p.attenuation_by_wl = {{"1310", 0.33}, {"1550", 0.19}};
    p.ior_by_wl = {{"1310", 1.4677}};
    p.file_template = "run.sor";
    p.default_wavelength = 1310;
    const std::vector<Trace> traces = synthesize(p);
    ASSERT_EQ(traces.size(), 3u);
    EXPECT_EQ(traces[0].header.attenuation_db_km, 0.33);
    EXPECT_EQ(traces[1].header.attenuation_db_km, 0.25);
    EXPECT_EQ(traces[2].header.attenuation_db_km, 0.19);
    EXPECT_EQ(traces[0].header.index_of_refraction, 1.4677);
    EXPECT_EQ(traces[1].header.index_of_refraction, 1.47);
    EXPECT_EQ(traces[2].header.index_of_refraction, 1.47);
    // The template holds no wavelength to replace, so one is inserted before the extension, which
    // keeps the files of a batch apart.
    EXPECT_EQ(traces[0].path, "run_1310.sor");
    EXPECT_EQ(traces[1].path, "run_1490.sor");
    EXPECT_EQ(traces[2].path, "run_1550.sor");
}

TEST(Synthesize, NoWavelengthUsesTheDefault) {
    SynthParams p = plain();
    p.wavelengths.clear();
    p.default_wavelength = 1625;
    const std::vector<Trace> traces = synthesize(p);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].header.wavelength_nm, 1625);
    EXPECT_EQ(traces[0].path, "T.sor");  // none chosen: the template is not rewritten
}

TEST(Synthesize, OneChosenWavelengthNamesTheFile) {
    struct Case {
        const char* file_template;
        std::int32_t w;
        const char* path;
    };
    // A wavelength at the end of the name is replaced and the 001 before it left alone. Without
    // one, "_1550" goes in front of the extension, or at the end of the name when there is no
    // extension.
    const Case cases[] = {
        {"Trace_001_1550.sor", 1310, "Trace_001_1310.sor"},
        {"Trace_001_1550.sor", 1550, "Trace_001_1550.sor"},
        {"T.sor", 1550, "T_1550.sor"},
        {"runs/span", 1625, "runs/span_1625"},
    };
    for (const Case& c : cases) {
        SynthParams p = plain();
        p.file_template = c.file_template;
        p.wavelengths = {0, c.w};  // a zero is no choice
        const std::vector<Trace> traces = synthesize(p);
        ASSERT_EQ(traces.size(), 1u);
        EXPECT_EQ(traces[0].header.wavelength_nm, c.w);
        EXPECT_EQ(traces[0].path, c.path) << c.file_template;
    }
}

TEST(Synthesize, LaterWavelengthsContinueTheTimestamps) {
    SynthParams p = plain();
    p.wavelengths = {1310, 1550};
    p.number = 2;
    // Equal bounds turn the random interval into a fixed 30 s, so the times can be listed exactly.
    p.interval_min_s = 30;
    p.interval_max_s = 30;
    p.date = "31/12/2025";
    p.time = "23:59:00";
    const std::vector<Trace> traces = synthesize(p);
    // The third trace is the first at 1550 nm and still comes 30 s after the last one at 1310 nm.
    // That step also crosses midnight and the year, so the date has to move along with the time.
    const char* times[] = {"23:59:00", "23:59:30", "00:00:00", "00:00:30"};
    const char* dates[] = {"31/12/2025", "31/12/2025", "01/01/2026", "01/01/2026"};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(traces[k].header.time, times[k]);
        EXPECT_EQ(traces[k].header.date, dates[k]);
    }
}

// Random forms, valid or not: synthesis must always give finite curves whose
// events lie on them, whatever the validation would have said.
double wild(std::mt19937_64& rng, double lo, double hi) {
    // Half of the draws are NaN, an infinity or a signed zero, and three in ten lie between lo and
    // hi, so most inputs contain several odd values at once.
    switch (rng() % 10) {
        case 0: return NaN;
        case 1: return INF;
        case 2: return -INF;
        case 3: return -0.0;
        case 4: return 0.0;
        case 5: return -std::uniform_real_distribution<double>(0, hi)(rng);
        case 6: return std::uniform_real_distribution<double>(hi, hi * 1e6)(rng);
        default: return std::uniform_real_distribution<double>(lo, hi)(rng);
    }
}

// Holds the rules that any synthesized batch must meet. It returns void because the ASSERT macros
// need that; a failed one leaves this helper but not the calling test, which goes on with its next
// round. The text in what names the round.
void check_traces(const std::vector<Trace>& traces, std::size_t max_count, const std::string& what,
                  bool dates_in_calendar = true) {
    ASSERT_GE(traces.size(), 1u) << what;
    // An upper limit rather than an exact count, since invalid or repeated wavelengths are removed
    // during synthesis.
    ASSERT_LE(traces.size(), max_count) << what;
    for (const Trace& t : traces) {
        ASSERT_GE(t.samples.size(), 2u) << what;
        ASSERT_EQ(t.header.number_of_data_pts, t.samples.size()) << what;
        ASSERT_TRUE(std::isfinite(t.header.sample_spacing_m) && t.header.sample_spacing_m >= 0.02) << what;
        for (double s : t.samples) ASSERT_TRUE(std::isfinite(s)) << what;
        ASSERT_GE(t.events.size(), 2u) << what;
        EXPECT_EQ(t.events.front().kind, EventKind::Start) << what;
        EXPECT_EQ(t.events.back().kind, EventKind::End) << what;
        for (std::size_t i = 0; i < t.events.size(); ++i) {
            ASSERT_LT(t.events[i].sample_index, t.samples.size()) << what;
            ASSERT_LE(t.events[i].sample_index, t.events.back().sample_index) << what;
            // Equal indices are allowed, because two events may round to the same sample or be
            // moved onto the far end.
            if (i > 0) {
                ASSERT_LE(t.events[i - 1].sample_index, t.events[i].sample_index) << what;
            }
            ASSERT_EQ(t.events[i].number, i + 1) << what;
            if (t.events[i].reflectance_db) {
                ASSERT_TRUE(std::isfinite(*t.events[i].reflectance_db)) << what;
            }
            ASSERT_TRUE(std::isfinite(t.events[i].loss_db)) << what;
        }
        // Absurd intervals may run past the year 9999; the form's never do.
        if (dates_in_calendar) {
            ASSERT_TRUE(parse_date(t.header.date)) << what << " " << t.header.date;
        }
        // Checked even when the date is not: the time of day must stay valid however far the date
        // has run.
        ASSERT_TRUE(parse_time(t.header.time)) << what << " " << t.header.time;
    }
}

TEST(SynthesizeProperty, RandomFormsNeverBreakSynthesis) {
    // The fixed seed gives the same raw numbers everywhere, but the real distributions may differ
    // between standard libraries, so a failing round is sure to repeat with the same library.
    std::mt19937_64 rng(20250101);
    const char* models[] = {"AQ1000", "MT9090", "EXFO FTB", "fluke", "", "  viavi  ", "x"};
    for (int round = 0; round < 200; ++round) {
        CreateTraceForm f = default_form();
        // All rows may end up unticked, which tests the path through the default wavelength.
        for (auto& row : f.wavelengths) row.ticked = rng() % 2;
        f.range_m = wild(rng, 10, 200000);
        f.pulse_ns = wild(rng, 1, 20000);
        f.length_m = wild(rng, 0.1, 100000);
        f.buffer_enabled = rng() % 2;
        f.buffer_m = wild(rng, 0, 100000);
        f.tune_loss_db = wild(rng, 0, 10);
        f.begin_connector = static_cast<BeginConnector>(rng() % 4);
        f.scan_interval = static_cast<ScanInterval>(rng() % 5);
        f.fiber_break = rng() % 2;
        f.ghost = rng() % 2;
        f.set_repetitions = rng() % 2;
        f.repetitions = static_cast<std::uint32_t>(rng());
        f.number = static_cast<std::uint32_t>(rng() % 3);
        // A quarter of the rounds start at the largest 32-bit number, so that numbering a second
        // trace goes past that limit.
        f.renumber_from = rng() % 4 == 0 ? 4294967295u : static_cast<std::uint32_t>(rng() % 1000);
        f.otdr_model = models[rng() % 7];
        for (auto& [w, a] : f.attenuation_by_wl) a = wild(rng, 0, 10);
        for (auto& [w, n] : f.ior_by_wl) n = wild(rng, 1, 2);
        if (rng() % 3 == 0) f.date = "31/02/2025";
        if (rng() % 3 == 0) f.time = "99:00";
        const int events = static_cast<int>(rng() % 5);
        for (int e = 0; e < events; ++e) {
            // Braces evaluate their items from left to right, which fixes the order of the random
            // draws; function arguments in parentheses would not promise that.
            SynthEvent ev{wild(rng, 0, 1000), wild(rng, 0, 30), std::nullopt};
            if (rng() % 2) ev.reflection_db = wild(rng, -100, 20);
            f.events.push_back(ev);
        }
        const std::vector<std::uint32_t> ticked = checked_wavelengths(f);
        // No ticked wavelength still gives one group, for the default, and a count of 0 still
        // gives one trace, so the limit matches what synthesis makes of such forms.
        const std::size_t groups = ticked.empty() ? 1 : ticked.size();
        const std::size_t per = f.number == 0 ? 1 : f.number;
        check_traces(synthesize(synth_params_from_form(f, ticked)), groups * per,
                     "round " + std::to_string(round));
    }
}

// Skips the form and its limits, so raw values such as negative wavelengths, buffers near 1e300
// and unknown connector names reach synthesize() directly.
TEST(SynthesizeProperty, RandomParametersNeverBreakSynthesis) {
    std::mt19937_64 rng(7);
    const char* begins[] = {"upc", "APC", " tune ", "sc", ""};
    const char* ends[] = {"pc", "UPC", "apc", "fiber_break", "x"};
    for (int round = 0; round < 200; ++round) {
        SynthParams p;
        p.otdr_model = rng() % 2 ? "MT9090" : "EXFO";
        p.range_m = wild(rng, 1, 700000);
        p.pulse_ns = wild(rng, 0.1, 30000);
        p.length_m = wild(rng, 0.01, 700000);
        p.buffer_m = wild(rng, 0, 1e300);
        p.attenuation_db_km = wild(rng, 0, 20);
        p.ior = wild(rng, 0.5, 3);
        p.backscatter_db = wild(rng, -90, -70);
        p.connector_begin = begins[rng() % 5];
        p.connector_end = ends[rng() % 5];
        if (rng() % 2) p.tune_db = wild(rng, -5, 20);
        p.interval_min_s = wild(rng, 0, 1e12);
        p.interval_max_s = wild(rng, 0, 1e15);
        p.default_wavelength = static_cast<std::int32_t>(rng());
        const int wl = static_cast<int>(rng() % 4);
        // The cast to a signed type must come before the subtraction, because the unsigned
        // remainder would wrap around instead of going negative. The results run from -500 to
        // 2499, so about one in six is not a usable wavelength.
        for (int i = 0; i < wl; ++i) p.wavelengths.push_back(static_cast<std::int32_t>(rng() % 3000) - 500);
        p.attenuation_by_wl = {{"1310", wild(rng, 0, 10)}, {"1550", wild(rng, 0, 10)}};
        p.ior_by_wl = {{"1310", wild(rng, 1, 2)}, {"1550", wild(rng, 1, 2)}};
        p.number = static_cast<std::uint32_t>(rng() % 3);
        p.renumber_from = static_cast<std::uint32_t>(rng());
        p.seed = rng();
        p.ghost = rng() % 2;
        if (rng() % 2) p.repetitions = static_cast<std::uint32_t>(rng());
        p.date = rng() % 2 ? "2025-06-01" : "not a date";
        // One second before midnight, so even the shortest step between two traces has to carry
        // into the next day.
        p.time = "23:59:59";
        const int events = static_cast<int>(rng() % 6);
        for (int e = 0; e < events; ++e) p.events.push_back({wild(rng, 0, 1e6), wild(rng, -10, 50), wild(rng, -200, 50)});
        const std::size_t groups = p.wavelengths.empty() ? 1 : p.wavelengths.size();
        const std::size_t per = p.number == 0 ? 1 : p.number;
        // Passes false because intervals of up to 1e15 s and more can push the date outside the
        // calendar that parse_date accepts.
        check_traces(synthesize(p), groups * per, "round " + std::to_string(round), false);
    }
}

}  // namespace
}  // namespace rv
