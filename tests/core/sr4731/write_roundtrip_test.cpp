// Files the writer produces, read back by the Map-first reader: every field the
// file carries comes back (within the codes' quantisation), and a re-save of
// what was read gives the same bytes.
#include <chrono>
#include <functional>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/edit/sample_edits.h"
#include "core/edit/trace_ops.h"
#include "core/fileio/fileio.h"
#include "core/formats/open_trace.h"
#include "core/mapfirst/read_map_first.h"
#include "core/model/speed_of_light.h"
#include "core/sr4731/write_data_pts.h"
#include "core/sr4731/write_key_events.h"
#include "core/sr4731/write_sor.h"
#include "tests/support/round_trip_check.h"
#include "tests/support/stored_events.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

Trace read_back(const Bytes& file) {
    auto t = read_map_first_sor(file);
    EXPECT_TRUE(t.has_value()) << (t ? "" : t.error());
    return t ? *t : Trace{};
}

// Where two files first differ, for a readable failure.
std::string first_difference(const Bytes& a, const Bytes& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return "identical";
    const std::size_t from = i < 40 ? 0 : i - 40;
    auto show = [&](const Bytes& x) {
        std::string s;
        for (std::size_t k = from; k < std::min(x.size(), i + 40); ++k) {
            const std::uint8_t c = x[k];
            s += (c >= 0x20 && c < 0x7F) ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c) + " ";
        }
        return s;
    };
    return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ", first difference at " +
           std::to_string(i) + "\n  " + show(a) + "\n  " + show(b);
}

#define EXPECT_SAME_FILE(a, b) EXPECT_TRUE((a) == (b)) << first_difference((a), (b))

// ---------------------------------------------------------------- generators

class Gen {
public:
    explicit Gen(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t below(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    template <class T>
    const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }

    // Letters, digits, inner blanks and Latin-1 letters; no white space at either end.
    std::string latin1_text(std::size_t max_chars) {
        static const std::vector<std::string> pieces = {"a", "Z", "7", "-", "_", "/", "\xC3\xA9", "\xC3\xBC",
                                                        "\xC3\x9F", "\xC2\xB0", "\xC3\xBF", "q", "#"};
        std::string s;
        const std::size_t n = below(max_chars + 1);
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0 && i + 1 < n && chance(0.15)) s += ' ';
            s += pick(pieces);
        }
        return s;
    }

    // Anything: characters above U+00FF, quotes, backslashes, controls, NULs, edge blanks.
    std::string any_text(std::size_t max_chars) {
        static const std::vector<std::string> pieces = {
            "a", " ", "\t", "\"", "\\", std::string(1, '\0'), "\x01", "\n", "\xC3\xA9", "\xC2\xA0", "\xC2\x85",
            "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE4\xB8\xAD", "x", "9", "{", "}"};
        std::string s;
        const std::size_t n = below(max_chars + 1);
        for (std::size_t i = 0; i < n; ++i) s += pick(pieces);
        return s;
    }

    // A double that the reader takes from the metadata block as it is: finite, above 0.
    double positive(double lo, double hi) { return std::exp(uniform(std::log(lo), std::log(hi))); }

    double wild_number() {
        static const std::vector<double> odd = {NaN, INF, -INF, 0.0, -0.0, -1.0, -1e300, 1e300,
                                                std::numeric_limits<double>::max(), 5e-324, 1e-9, 65536.0};
        return chance(0.6) ? pick(odd) : uniform(-1e6, 1e6);
    }

private:
    std::mt19937_64 rng_;
};

const std::vector<EventKind> KINDS = {EventKind::Start, EventKind::Splice, EventKind::Reflective, EventKind::End,
                                      EventKind::Other};

// A trace whose every value is one the file carries: the standard-block texts in
// Latin-1 without edge blanks, the metadata numbers finite (the positive ones above
// 0), wavelengths the file holds in tenths, levels on the 1/1000 dB code grid.
Trace clean_trace(Gen& g, bool long_ones = true) {
    TraceHeader h;
    h.tune_db = g.chance(0.5) ? std::optional<double>(g.uniform(-10, 10)) : std::nullopt;
    h.orl_db = g.chance(0.5) ? std::optional<double>(g.uniform(0, 70)) : std::nullopt;
    h.scan_time_s = g.chance(0.5) ? std::optional<double>(g.uniform(0, 7000)) : std::nullopt;
    h.date = g.chance(0.7) ? std::to_string(1 + g.below(28)) + "/" + std::to_string(1 + g.below(12)) + "/" +
                                 std::to_string(1970 + g.below(130))
                           : g.any_text(8);
    h.time = g.chance(0.7) ? std::to_string(g.below(24)) + ":" + std::to_string(g.below(60)) + ":" +
                                 std::to_string(g.below(60))
                           : g.any_text(6);
    h.fiber_id = g.latin1_text(12);
    h.cable_id = std::string("C").append(g.latin1_text(10));  // never empty: an empty one reads back the cable code
    h.source_vendor = g.any_text(10);
    h.supplier = g.latin1_text(10);
    h.otdr_model = g.latin1_text(10);
    h.otdr_serial = g.latin1_text(10);
    h.module = g.latin1_text(10);
    h.software = g.latin1_text(10);
    h.other = g.any_text(14);
    h.fiber_type = g.pick(std::vector<std::string>{"single", "multi", "MultiMode", "651", g.any_text(6)});
    h.connector_begin = g.any_text(6);
    h.connector_end = g.any_text(6);
    h.module_serial = g.any_text(8);
    if (g.chance(0.8)) h.repetitions = static_cast<std::uint32_t>(g.below(1ull << 32));
    h.pulse_width_ns = g.positive(0.1, 40000);
    h.sample_spacing_m = g.positive(0.025, 40);  // finer ones are below the 100 ps time step
    h.index_of_refraction = g.uniform(1.3, 1.7);
    h.backscatter_coeff_db = g.chance(0.1) ? 0.0 : g.uniform(-95, -30);
    h.acquisition_range_m = g.positive(1, 5e5);
    h.attenuation_db_km = g.chance(0.1) ? 0.0 : g.uniform(-2, 5);
    for (const char* key : {"Operator", "Location A", "Location B", "Cable Code", "Job"}) {
        if (g.chance(0.4)) h.job_info[key] = g.any_text(8);
    }
    if (g.chance(0.3)) h.job_info[g.any_text(4)] = g.any_text(4);
    h.wavelength_nm = static_cast<std::int32_t>(800 + g.below(6553 - 800 + 1));
    h.timestamp = g.chance(0.5) ? static_cast<std::uint32_t>(g.below(1ull << 32)) : 0u;
    h.number_of_traces = static_cast<std::uint32_t>(g.below(1ull << 32));
    h.ghost = g.chance(0.5);

    // Now and then a long trace, where a time base off by a rounding would show.
    const std::size_t n = g.chance(0.1) ? 0 : long_ones && g.chance(0.03) ? 100000 + g.below(400000) : g.below(3000);
    std::vector<double> levels(n);
    for (double& v : levels) v = static_cast<double>(g.below(65536)) / 1000.0;

    std::vector<TraceEvent> events;
    const std::size_t k = g.chance(0.15) ? 0 : g.below(9);
    for (std::size_t i = 0; i < k; ++i) {
        TraceEvent e;
        e.kind = g.pick(KINDS);
        e.sample_index = n == 0 ? 0 : g.below(n);
        e.number = static_cast<std::uint32_t>(g.chance(0.5) ? g.below(6) : g.below(70000));
        e.loss_db = g.uniform(-32, 32);
        if (g.chance(0.6)) e.reflectance_db = g.uniform(-79.9, -5);
        if (g.chance(0.6)) e.slope_db_km = g.uniform(-32, 32);
        e.comment = std::string("e").append(g.latin1_text(10));  // never "begin", "start" or "end"
        events.push_back(e);
    }
    Trace t(std::move(h), Samples(std::move(levels)), std::move(events));
    // Now and then an instrument's zero point in front of (or, trimmed, behind) the
    // first sample, with offsets that name it or, after an edit, no longer do.
    if (g.chance(0.3)) {
        t.zero.index = static_cast<std::int64_t>(g.below(6001)) - 3000;
        t.zero.user_offset = static_cast<std::int32_t>(g.below(200001)) - 100000;
        t.zero.front_panel_offset = static_cast<std::int32_t>(g.below(5001));
    }
    return t;
}

// Anything at all: non-finite, negative and huge numbers, texts with NULs and
// characters outside Latin-1, events past the end, levels far outside the range.
Trace wild_trace(Gen& g) {
    Trace t = clean_trace(g, false);
    TraceHeader& h = t.header;
    double* numbers[] = {&h.pulse_width_ns,       &h.sample_spacing_m,     &h.index_of_refraction,
                         &h.backscatter_coeff_db, &h.acquisition_range_m, &h.attenuation_db_km};
    for (double* v : numbers) {
        if (g.chance(0.5)) *v = g.wild_number();
    }
    if (g.chance(0.5)) h.tune_db = g.wild_number();
    if (g.chance(0.5)) h.orl_db = g.wild_number();
    if (g.chance(0.5)) h.scan_time_s = g.wild_number();
    std::string* texts[] = {&h.fiber_id, &h.cable_id, &h.supplier, &h.otdr_model,
                            &h.otdr_serial, &h.module, &h.software};
    for (std::string* s : texts) {
        if (g.chance(0.5)) *s = g.any_text(10);
    }
    if (g.chance(0.3)) h.wavelength_nm = static_cast<std::int32_t>(g.below(200000)) - 100000;
    std::vector<double>& levels = t.samples.mut();
    for (double& v : levels) {
        if (g.chance(0.05)) v = g.wild_number();
    }
    if (g.chance(0.3)) {
        for (double& v : levels) v = g.uniform(-200, 200);
    }
    for (TraceEvent& e : t.events) {
        if (g.chance(0.2)) e.sample_index = g.chance(0.5) ? levels.size() + g.below(10) : ~0ull - g.below(3);
        if (g.chance(0.2)) e.loss_db = g.wild_number();
        if (g.chance(0.2)) e.reflectance_db = g.wild_number();
        if (g.chance(0.2)) e.slope_db_km = g.wild_number();
        if (g.chance(0.3)) e.comment = g.any_text(8);
    }
    return t;
}

// ---------------------------------------------------------------- expectations

std::uint32_t expected_stamp(const TraceHeader& h) {
    if (h.timestamp != 0) return h.timestamp;
    // Independent of the program's own date code: the dates made above are d/m/y.
    unsigned d = 0, m = 0, hh = 0, mm = 0, ss = 0;
    int y = 0;
    char tail = 0;
    if (std::sscanf(h.date.c_str(), "%u/%u/%d%c", &d, &m, &y, &tail) != 3) return 0;
    if (std::sscanf(h.time.c_str(), "%u:%u:%u%c", &hh, &mm, &ss, &tail) != 3) return 0;
    using namespace std::chrono;
    const year_month_day ymd{year{y}, month{m}, day{d}};
    if (!ymd.ok()) return 0;
    const long long v = sys_days(ymd).time_since_epoch().count() * 86400LL + hh * 3600LL + mm * 60LL + ss;
    return (v >= 0 && v <= 4294967295LL) ? static_cast<std::uint32_t>(v) : 0;
}

// Both absent, or both present and equal within half of 0.001, the unit written.
void expect_within_a_code(const std::optional<double>& got, const std::optional<double>& want, const char* what) {
    ASSERT_EQ(got.has_value(), want.has_value()) << what;
    if (want) {
        EXPECT_NEAR(*got, *want, 0.0005 + 1e-12) << what;
    }
}

// Every field a clean trace carries through the file.
void expect_clean_round_trip(const Trace& t, const Trace& r) {
    const TraceHeader& h = t.header;
    const TraceHeader& b = r.header;
    const std::size_t n = t.samples.size();

    // The metadata block: exact.
    EXPECT_EQ(b.tune_db, h.tune_db);
    EXPECT_EQ(b.orl_db, h.orl_db);
    EXPECT_EQ(b.scan_time_s, h.scan_time_s);
    EXPECT_EQ(b.date, h.date);
    EXPECT_EQ(b.time, h.time);
    EXPECT_EQ(b.source_vendor, h.source_vendor);
    EXPECT_EQ(b.other, h.other);
    EXPECT_EQ(b.fiber_type, h.fiber_type);
    EXPECT_EQ(b.connector_begin, h.connector_begin);
    EXPECT_EQ(b.connector_end, h.connector_end);
    EXPECT_EQ(b.module_serial, h.module_serial);
    EXPECT_EQ(b.repetitions, h.repetitions);
    EXPECT_EQ(b.pulse_width_ns, h.pulse_width_ns);
    EXPECT_EQ(b.sample_spacing_m, h.sample_spacing_m);
    EXPECT_EQ(b.index_of_refraction, h.index_of_refraction);
    EXPECT_EQ(b.backscatter_coeff_db, h.backscatter_coeff_db);
    EXPECT_EQ(b.acquisition_range_m, h.acquisition_range_m);
    EXPECT_EQ(b.attenuation_db_km, h.attenuation_db_km);
    EXPECT_EQ(b.job_info, h.job_info);
    EXPECT_EQ(b.number_of_traces, h.number_of_traces);
    EXPECT_EQ(b.ghost, h.ghost);
    // The standard blocks.
    EXPECT_EQ(b.fiber_id, h.fiber_id);
    EXPECT_EQ(b.cable_id, h.cable_id);
    EXPECT_EQ(b.supplier, h.supplier);
    EXPECT_EQ(b.otdr_model, h.otdr_model);
    EXPECT_EQ(b.otdr_serial, h.otdr_serial);
    EXPECT_EQ(b.module, h.module);
    EXPECT_EQ(b.software, h.software);
    EXPECT_EQ(b.wavelength_nm, h.wavelength_nm);
    EXPECT_EQ(b.timestamp, expected_stamp(h));
    EXPECT_EQ(b.number_of_data_pts, n);
    const SampleScale s = choose_sample_scale(t.samples);
    EXPECT_EQ(b.noise_floor_level, s.offset);
    EXPECT_EQ(b.scaling_factor, s.scale);

    ASSERT_EQ(r.samples.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_NEAR(r.samples[i], t.samples[i], 0.5 / s.scale + 1e-12) << "sample " << i;
    }

    EXPECT_EQ(r.zero.index, t.zero.index);
    EXPECT_EQ(r.zero.front_panel_offset, t.zero.front_panel_offset);

    const std::vector<TraceEvent> w = written_events(t);
    const std::vector<std::uint16_t> numbers = written_event_numbers(w);
    ASSERT_EQ(r.events.size(), w.size());
    for (std::size_t k = 0; k < w.size(); ++k) {
        SCOPED_TRACE(k);
        const TraceEvent& e = w[k];
        const TraceEvent& got = r.events[k];
        EXPECT_EQ(got.sample_index, n == 0 ? 0 : std::min<std::uint64_t>(e.sample_index, n - 1));
        EXPECT_EQ(got.kind, e.kind == EventKind::Other ? EventKind::Splice : e.kind);
        EXPECT_EQ(got.number, numbers[k]);
        EXPECT_EQ(got.comment, e.comment);
        EXPECT_NEAR(got.loss_db, e.loss_db, 0.0005 + 1e-12);
        expect_within_a_code(got.reflectance_db, e.reflectance_db, "reflectance");
        expect_within_a_code(got.slope_db_km, e.slope_db_km, "slope");
    }
}

// ---------------------------------------------------------------- properties

TEST(WriteRoundTrip, CleanTracesComeBackAndResaveByteIdentical) {
    Gen g(0x5EED1234);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const Trace t = clean_trace(g);
        const Bytes file = write_sor(t).value();
        const Trace r = read_back(file);
        expect_clean_round_trip(t, r);
        EXPECT_EQ(test::round_trip_difference(t, r), std::nullopt);
        EXPECT_SAME_FILE(write_sor(r).value(), file);
        if (testing::Test::HasFailure()) break;
    }
}

TEST(WriteRoundTrip, AnyTraceIsWrittenReadAndSettlesAfterOneResave) {
    Gen g(0xBADC0DE);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const Trace t = wild_trace(g);
        const Bytes first = write_sor(t).value();
        const Trace r1 = read_back(first);
        EXPECT_EQ(test::round_trip_difference(t, r1), std::nullopt);
        EXPECT_EQ(r1.samples.size(), t.samples.size());
        EXPECT_EQ(r1.events.size(), t.events.empty() ? 2 : t.events.size());
        for (const TraceEvent& e : r1.events) EXPECT_LT(e.sample_index, std::max<std::size_t>(t.samples.size(), 1));

        // What was read is saved as it is: one resave settles the bytes. The one
        // exception is a time base coarser than a sample (a spacing or group index
        // far below any real fibre's), where event times round to the same tick
        // for neighbouring samples; such files settle one resave later.
        const double ticks_per_sample = r1.header.sample_spacing_m * r1.header.index_of_refraction / LIGHT_M_PER_100PS;
        const Bytes second = write_sor(r1).value();
        const Bytes third = write_sor(read_back(second)).value();
        if (ticks_per_sample >= 1.0) {
            EXPECT_SAME_FILE(third, second);
        } else {
            EXPECT_SAME_FILE(write_sor(read_back(third)).value(), third);
        }
        if (testing::Test::HasFailure()) break;
    }
}

TEST(WriteRoundTrip, BadValuesAreClampedAndReadBack) {
    TraceHeader h;
    h.tune_db = NaN;
    h.orl_db = INF;
    h.scan_time_s = -5.0;
    h.date = "";
    h.time = std::string("1\0", 2);
    h.fiber_id = std::string("a\0b", 3) + "\xE2\x82\xAC";  // NUL and a character above U+00FF
    h.cable_id = "";
    h.supplier = "  padded \xC3\xA9  ";
    h.otdr_model = "\xF0\x9F\x98\x80";
    h.other = std::string("x\0y", 3);
    h.module_serial = "\xE4\xB8\xAD";
    h.job_info = {{"Operator", "\xE2\x82\xAC\"q\""}, {std::string("k\0", 2), "v"}};
    h.pulse_width_ns = NaN;
    h.sample_spacing_m = -1.0;
    h.index_of_refraction = -INF;
    h.backscatter_coeff_db = NaN;
    h.acquisition_range_m = INF;
    h.attenuation_db_km = NaN;
    h.wavelength_nm = -1310;
    h.number_of_traces = 4294967295u;
    TraceEvent e;
    e.kind = EventKind::Reflective;
    e.sample_index = ~0ull;
    e.loss_db = NaN;
    e.reflectance_db = -INF;
    e.slope_db_km = 1e300;
    e.number = 4294967295u;
    e.comment = std::string("\0", 1);
    std::vector<double> levels(200, 1e308);
    levels[0] = NaN;
    levels[1] = -INF;
    levels[2] = -1e308;
    const Trace t(h, Samples(levels), {e});

    const Trace r = read_back(write_sor(t).value());
    const TraceHeader& b = r.header;
    // Texts of the standard blocks: Latin-1 with "?", NUL as "?", trimmed by the reader.
    EXPECT_EQ(b.fiber_id, "a?b?");
    EXPECT_EQ(b.cable_id, "");
    EXPECT_EQ(b.supplier, "padded \xC3\xA9");
    EXPECT_EQ(b.otdr_model, "?");
    // Texts of the metadata block: exact.
    EXPECT_EQ(b.other, h.other);
    EXPECT_EQ(b.time, h.time);
    EXPECT_EQ(b.module_serial, h.module_serial);
    EXPECT_EQ(b.job_info, h.job_info);
    // Non-finite optionals are null, so absent; a negative scan time writes 0.
    EXPECT_FALSE(b.tune_db);
    EXPECT_FALSE(b.orl_db);
    EXPECT_EQ(b.scan_time_s, -5.0);
    // Numbers the metadata block cannot give come from the clamped standard fields.
    EXPECT_EQ(b.pulse_width_ns, 1.0);
    EXPECT_EQ(b.index_of_refraction, 1.4682);
    EXPECT_NEAR(b.sample_spacing_m, 1e-8 * LIGHT_M_PER_NS / 1.4682 * 1000.0, 1e-15);  // data spacing 1
    EXPECT_EQ(b.backscatter_coeff_db, -81.5);
    EXPECT_TRUE(std::isfinite(b.attenuation_db_km));
    EXPECT_EQ(b.wavelength_nm, 0);
    EXPECT_EQ(b.number_of_traces, 4294967295u);
    EXPECT_EQ(b.timestamp, 0u);
    // Samples: non-finite as 0 dB, the rest clamped into the codes.
    ASSERT_EQ(r.samples.size(), 200u);
    for (std::size_t i = 0; i < r.samples.size(); ++i) EXPECT_TRUE(std::isfinite(r.samples[i])) << i;
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].sample_index, 199u);
    EXPECT_EQ(r.events[0].loss_db, 0.0);
    EXPECT_EQ(r.events[0].reflectance_db, 0.0);          // not finite: written as 0
    EXPECT_EQ(r.events[0].slope_db_km, std::nullopt);    // saturated at 32767, the mark of none
    EXPECT_EQ(r.events[0].number, 1u);
    EXPECT_EQ(r.events[0].comment, "?");
    EXPECT_EQ(r.events[0].kind, EventKind::Reflective);
}

// ---------------------------------------------------------------- limits

Trace levels_and_events(std::size_t samples, std::size_t events) {
    std::vector<TraceEvent> list(events);
    for (std::size_t k = 0; k < events; ++k) list[k].sample_index = k;
    return Trace(TraceHeader{}, Samples(std::vector<double>(samples, 1.5)), std::move(list));
}

TEST(WriteSorLimits, WhatAReaderTakesIsWrittenAndNothingMore) {
    // At both limits the file is written and read back whole, every event numbered.
    const Trace full = levels_and_events(MAX_DATA_POINTS, MAX_KEY_EVENTS);
    const Trace r = read_back(write_sor(full).value());
    EXPECT_EQ(r.samples.size(), MAX_DATA_POINTS);
    ASSERT_EQ(r.events.size(), MAX_KEY_EVENTS);
    EXPECT_EQ(r.events.back().number, 65535u);
    EXPECT_EQ(r.events.back().sample_index, MAX_KEY_EVENTS - 1);

    // One past either limit is refused, not cut to what the fields hold.
    const struct {
        Trace trace;
        std::string message;
    } refused[] = {
        {levels_and_events(MAX_DATA_POINTS + 1, 2), "trace has 4000001 samples, above the 4000000 limit"},
        {levels_and_events(10, MAX_KEY_EVENTS + 1), "trace has 65536 events, above the 65535 limit"},
    };
    for (const auto& c : refused) {
        const auto file = write_sor(c.trace);
        ASSERT_FALSE(file) << c.message;
        EXPECT_EQ(file.error(), c.message);
    }
}

TEST(WriteSorLimits, AFileTooLargeToOpenIsRefused) {
    // The fibre ID is written once, byte for byte: a file of exactly the largest size
    // that opens is written and opens; one byte more is refused.
    Trace t = levels_and_events(100, 2);
    const std::size_t base = write_sor(t).value().size();
    t.header.fiber_id.assign(MAX_TRACE_FILE_BYTES - base, 'f');
    const Bytes at_limit = write_sor(t).value();
    ASSERT_EQ(at_limit.size(), MAX_TRACE_FILE_BYTES);
    const std::string path = (test::temp_dir("file-limit") / "big.sor").string();
    ASSERT_TRUE(write_file_atomic(path, at_limit));
    const auto opened = open_trace(path);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened->header.fiber_id.size(), MAX_TRACE_FILE_BYTES - base);

    t.header.fiber_id += 'f';
    EXPECT_EQ(write_sor(t).error(), "the file would be 67.1 MB, larger than the 67.108864 MB parser limit");
    // Texts written three times (the comment) reach it sooner.
    t.header.fiber_id.clear();
    t.header.other.assign(30'000'000, 'o');
    EXPECT_EQ(write_sor(t).error(), "the file would be 90.0 MB, larger than the 67.108864 MB parser limit");
}

// Doubled until the result would not fit: the last doubling is refused, and the
// trace as it stands still saves and opens again.
void expect_doubling_stops_and_saves(Trace t, int expected_doublings) {
    int doublings = 0;
    Status s;
    while ((s = double_resolution(t)) && doublings < 40) ++doublings;
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().rfind("the doubled trace would have ", 0), 0u) << s.error();
    if (expected_doublings >= 0) {
        EXPECT_EQ(doublings, expected_doublings);
    }
    const Trace r = read_back(write_sor(t).value());
    EXPECT_EQ(r.samples.size(), t.samples.size());
    EXPECT_LE(r.samples.size(), MAX_DATA_POINTS);
}

TEST(WriteSorLimits, DoubleResolutionStopsWhileTheTraceStillSaves) {
    // 30,000 samples: seven doublings give 3,839,873; the eighth would give 7,679,745.
    Trace synthetic = levels_and_events(30'000, 0);
    std::vector<double>& v = synthetic.samples.mut();
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.0002 * static_cast<double>(i);
    expect_doubling_stops_and_saves(synthetic, 7);
    Trace refused = synthetic;
    for (int k = 0; k < 7; ++k) ASSERT_TRUE(double_resolution(refused));
    EXPECT_EQ(double_resolution(refused).error(),
              "the doubled trace would have 7679745 samples, above the 4000000 limit");

    bool doubled_real = false;
    for (const auto& path : test::sor_testdata_files()) {
        auto real = open_trace(path.string());
        if (!real || real->samples.empty()) continue;
        SCOPED_TRACE(path.string());
        expect_doubling_stops_and_saves(*real, -1);
        doubled_real = true;
        break;
    }
    RV_REQUIRE_TESTDATA(doubled_real, "no instrument file beside the repository to double");
}

// 1000 samples of 0.64 m at 1.4682 (31.34 x 100 ps each), the fibre starting 100
// samples in behind a user offset and a front-panel offset of 1567 each; an event
// in the launch fibre, the begin on the zero point, a connector and the end.
Trace launch_fibre_trace() {
    std::vector<double> levels(1000);
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = 10.0 + 0.001 * static_cast<double>(i);
    std::vector<TraceEvent> events(4);
    const std::pair<std::uint64_t, EventKind> at[] = {
        {50, EventKind::Splice}, {100, EventKind::Start}, {300, EventKind::Reflective}, {900, EventKind::End}};
    for (std::size_t k = 0; k < events.size(); ++k) {
        events[k].sample_index = at[k].first;
        events[k].kind = at[k].second;
        events[k].comment = std::string("e").append(std::to_string(k));
    }
    TraceHeader h;
    h.acquisition_range_m = 640.0;  // what the file gives back for 1000 samples
    Trace t(std::move(h), Samples(std::move(levels)), std::move(events));
    t.zero = {100, 1567, 1567};
    return t;
}

TEST(WriteZeroPoint, OffsetsAsCarriedAndTimesFromTheZeroPoint) {
    const Trace t = launch_fibre_trace();
    const Bytes file = write_sor(t).value();
    const auto stored = test::stored_events(file);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->user_offset, 1567);
    EXPECT_EQ(stored->front_panel_offset, 1567);
    ASSERT_EQ(stored->events.size(), 4u);
    // Times count from the zero point; the launch fibre's event before it is negative.
    const std::int64_t want[] = {-1567, 0, 6269, 25075};  // 31.3433 x (index - 100), rounded
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(static_cast<std::int32_t>(stored->events[k].time), want[k], 1.0) << k;
    }
    // Read back: the same zero point and samples; written again: the same bytes.
    const Trace r = read_back(file);
    EXPECT_EQ(r.zero, t.zero);
    EXPECT_EQ(test::round_trip_difference(t, r), std::nullopt);
    EXPECT_SAME_FILE(write_sor(r).value(), file);
}

TEST(WriteZeroPoint, AnEditedTraceIsWrittenWithOffsetsThatNameItsZeroPoint) {
    struct Case {
        const char* what;
        std::function<void(Trace&)> edit;
        std::int64_t zero;
        std::int32_t user_offset;  // written, with the front panel's 1567 kept
    };
    const auto header_with_spacing = [](double s) {
        return [s](Trace& t) {
            TraceHeader h = t.header;
            h.sample_spacing_m = s;
            ASSERT_TRUE(change_parameters(t, h));
        };
    };
    const Case cases[] = {
        {"as read", [](Trace&) {}, 100, 1567},
        {"the launch fibre trimmed off", [](Trace& t) { ASSERT_TRUE(trim_trace(t, 0.0, 1e6)); }, 0, -1567},
        {"half of it trimmed off", [](Trace& t) { ASSERT_TRUE(trim_trace(t, -32.0, 1e6)); }, 50, 0},
        {"trimmed beyond the start", [](Trace& t) { ASSERT_TRUE(trim_trace(t, 64.0, 1e6)); }, -100, -4701},
        {"double resolution", [](Trace& t) { ASSERT_TRUE(double_resolution(t)); }, 200, 1567},
        {"a new spacing", header_with_spacing(1.0), 100, 3330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trace t = launch_fibre_trace();
        c.edit(t);
        ASSERT_EQ(t.zero.index, c.zero);
        const Bytes file = write_sor(t).value();
        const auto stored = test::stored_events(file);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->user_offset, c.user_offset);
        EXPECT_EQ(stored->front_panel_offset, 1567);
        const Trace r = read_back(file);
        EXPECT_EQ(r.zero.index, t.zero.index);
        EXPECT_EQ(test::round_trip_difference(t, r), std::nullopt);
        // The begin, where kept, lies on the zero point and is stored at time 0.
        for (std::size_t k = 0; k < t.events.size(); ++k) {
            if (t.events[k].kind != EventKind::Start) continue;
            EXPECT_NEAR(static_cast<std::int32_t>(stored->events[k].time), 0, 1);
        }
        EXPECT_SAME_FILE(write_sor(r).value(), file);
    }
}

TEST(WriteZeroPoint, InstrumentFilesKeepTheirOffsetsAndEventTimes) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "no instrument files beside the repository");
    int compared = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        const auto original = open_trace(path.string());
        if (!original) continue;
        const auto own = test::stored_events(ByteView(*original->file_bytes));
        ASSERT_TRUE(own);
        const Bytes file = write_sor(*original).value();
        const auto written = test::stored_events(file);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->user_offset, own->user_offset);
        EXPECT_EQ(written->front_panel_offset, own->front_panel_offset);
        EXPECT_EQ(read_back(file).zero, original->zero);
        // Each of the instrument's times comes back within half a sample's flight time
        // (events lie on samples here) and one step of rounding.
        const double half_sample = original->header.sample_spacing_m * original->header.index_of_refraction /
                                       LIGHT_M_PER_100PS / 2.0 + 1.0;
        for (const auto& e : own->events) {
            double nearest = INF;
            for (const auto& w : written->events) {
                nearest = std::min(nearest, std::fabs(static_cast<double>(static_cast<std::int32_t>(w.time)) -
                                                      static_cast<std::int32_t>(e.time)));
            }
            EXPECT_LE(nearest, half_sample) << e.time;
        }
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST(WriteRoundTrip, InstrumentFilesKeepTheirMeasurement) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "no instrument files beside the repository");
    int opened = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        const auto original = open_trace(path.string());
        if (!original) continue;  // files the readers refuse are their tests' business
        ++opened;
        const Trace& o = *original;
        const Bytes file = write_sor(o).value();
        const Trace r = read_back(file);
        EXPECT_EQ(test::round_trip_difference(o, r), std::nullopt);
        EXPECT_EQ(r.samples.size(), o.samples.size());
        EXPECT_EQ(r.header.wavelength_nm, o.header.wavelength_nm);
        EXPECT_NEAR(r.header.sample_spacing_m, o.header.sample_spacing_m, 1e-6 * std::fabs(o.header.sample_spacing_m));
        ASSERT_EQ(r.events.size(), o.events.size());
        for (std::size_t k = 0; k < o.events.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(r.events[k].kind, o.events[k].kind == EventKind::Other ? EventKind::Splice : o.events[k].kind);
            EXPECT_EQ(r.events[k].sample_index, o.events[k].sample_index);
        }
        EXPECT_SAME_FILE(write_sor(r).value(), file);
    }
    EXPECT_GT(opened, 0) << "none of the instrument files opened";
}

}  // namespace
}  // namespace rv
