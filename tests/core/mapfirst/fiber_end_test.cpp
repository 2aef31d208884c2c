#include "core/mapfirst/fiber_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/mapfirst/map.h"
#include "core/mapfirst/read_map_first.h"
#include "core/model/speed_of_light.h"
#include "core/sr4731/write_sor.h"
#include "core/synthesize/synthesize.h"
#include "tests/support/sor_builder.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

// 100 ns at an index of 1.5 and 1 m spacing: a pulse is 20 samples.
TraceHeader header_1m() {
    TraceHeader h;
    h.pulse_width_ns = 100.0;
    h.index_of_refraction = 1.5;
    h.sample_spacing_m = 1.0;
    return h;
}
constexpr double PULSE = 20.0;

// A repeatable jitter in -1 .. 1.
double jitter(std::size_t i) { return static_cast<double>((i * 7919 + 13) % 201) / 100.0 - 1.0; }

// One link as an instrument draws it: a launch reflection at the begin (saturated
// for 10 samples, then decaying over a pulse or two), backscatter at 20 dB falling
// 0.35 dB/km with optional steps, and from `end` on whatever the case puts there.
struct Link {
    const char* what;
    std::size_t n = 10000;
    std::size_t begin = 0;
    std::size_t end = 6000;
    double slope_db_km = 0.35;
    double backscatter_jitter_db = 0.02;
    std::vector<std::pair<std::size_t, double>> steps = {};        // sample, loss
    std::vector<std::pair<std::size_t, double>> reflections = {};  // sample, height (before the end)
    // After the end, relative to the backscatter at the end.
    double end_peak_db = 0.0;   // 0: no reflection
    double tail_start_db = -12.0;  // where the level starts after the reflection
    double tail_samples = 1.0;     // how slowly it decays to the floor
    double floor_db = -12.0;
    double floor_jitter_db = 1.0;
    double floor_clip_db = -1e9;  // levels below it are held there, as a receiver does
    std::vector<std::pair<std::size_t, double>> later = {};  // reflections in the noise: sample, height
};

std::vector<double> draw(const Link& c) {
    std::vector<double> v(c.n);
    const double per_sample = c.slope_db_km / 1000.0;
    auto backscatter = [&](std::size_t i) {
        double level = 20.0 - per_sample * static_cast<double>(i - std::min(i, c.begin));
        for (const auto& [at, loss] : c.steps) {
            if (i >= at) level -= loss;
        }
        return level;
    };
    const double at_end = backscatter(c.end);
    for (std::size_t i = 0; i < c.n; ++i) {
        double level;
        if (i < c.end) {
            level = backscatter(i) + c.backscatter_jitter_db * jitter(i);
            if (i >= c.begin) {
                const double d = static_cast<double>(i - c.begin);
                level = d < 10.0 ? 32.0 : std::max(level, 32.0 - (d - 10.0) * 0.5);
            }
            for (const auto& [at, height] : c.reflections) {
                if (i >= at && i < at + 2 * static_cast<std::size_t>(PULSE)) level += height;
            }
        } else {
            const double d = static_cast<double>(i - c.end);
            const double tail = c.floor_db + (c.tail_start_db - c.floor_db) * std::exp(-d / c.tail_samples);
            level = at_end + std::max(tail + c.floor_jitter_db * jitter(i), c.floor_clip_db);
            if (c.end_peak_db > 0.0 && d < 1.5 * PULSE) level = at_end + c.end_peak_db;
            for (const auto& [at, height] : c.later) {
                if (i >= at && i < at + 2 * static_cast<std::size_t>(PULSE)) level += height;
            }
        }
        v[i] = level;
    }
    return v;
}

TEST(FiberEndSearch, TheFirstLastingFallAfterTheBegin) {
    const Link cases[] = {
        {.what = "a break into the noise"},
        {.what = "a reflective end whose receiver tail starts above the backscatter and crosses it",
         .end_peak_db = 18.0, .tail_start_db = 6.0, .tail_samples = 150.0},
        {.what = "a strong reflection with a slow tail just below the backscatter",
         .end_peak_db = 20.0, .tail_start_db = -1.0, .tail_samples = 400.0},
        {.what = "a tail that stays 5 dB down for kilometres", .end_peak_db = 20.0, .tail_start_db = -5.0,
         .tail_samples = 6000.0, .floor_db = -15.0},
        {.what = "fibre filling 95 % of the trace", .end = 9500},
        {.what = "fibre filling 10 % of the trace", .end = 1000},
        {.what = "noisy backscatter into a clipped noise floor", .backscatter_jitter_db = 1.2, .end_peak_db = 15.0,
         .floor_db = -10.0, .floor_jitter_db = 8.0, .floor_clip_db = -14.0},
        {.what = "events on the way and a ghost in the noise",
         .steps = {{2000, 1.0}, {4000, 0.5}},
         .reflections = {{4000, 8.0}, {5900, 2.0}},
         .end_peak_db = 12.0,
         .later = {{8000, 14.0}}},
        {.what = "a reflection in the noise as strong as the launch", .end = 3000, .later = {{7000, 30.0}}},
        {.what = "a launch cable before the begin", .begin = 2000, .end = 8000, .end_peak_db = 10.0},
        {.what = "steep fibre, 5 dB/km", .end = 3000, .slope_db_km = 5.0},
    };
    for (const Link& c : cases) {
        const auto end = find_end_of_fiber(draw(c), c.begin, header_1m());
        EXPECT_NEAR(static_cast<double>(end), static_cast<double>(c.end), 2.0 * PULSE) << c.what;
    }
}

TEST(FiberEndSearch, AFallIntoAWeakerSectionEndsTheFibre) {
    // 7 dB down at 3000 into a rough band that runs on to 7000, then a reflection and
    // the noise floor: the band is past the end, as its own instrument counts it.
    Link c{.what = "band", .end = 3000, .tail_start_db = -7.0, .floor_db = -7.0, .floor_jitter_db = 2.5};
    std::vector<double> v = draw(c);
    for (std::size_t i = 7000; i < v.size(); ++i) v[i] = (i < 7030 ? 12.0 : 1.0) + jitter(i);
    EXPECT_NEAR(static_cast<double>(find_end_of_fiber(v, 0, header_1m())), 3000.0, 2.0 * PULSE);
    // A step of less than a fall is a splice: the fibre goes on to its real end.
    c = Link{.what = "splice", .steps = {{3000, 2.5}}};
    EXPECT_NEAR(static_cast<double>(find_end_of_fiber(draw(c), 0, header_1m())), 6000.0, 2.0 * PULSE);
}

TEST(FiberEndSearch, TracesWithoutAFallEndAtTheirLastSample) {
    const TraceHeader h = header_1m();
    EXPECT_EQ(find_end_of_fiber(std::vector<double>{}, 0, h), 0u);
    EXPECT_EQ(find_end_of_fiber(std::vector<double>{3.0}, 0, h), 0u);
    EXPECT_EQ(find_end_of_fiber(std::vector<double>{3.0, 1.0}, 0, h), 1u);
    // Fibre past the end of the trace, a flat line, nothing but NaN.
    EXPECT_EQ(find_end_of_fiber(draw(Link{.what = "long", .end = 10000}), 0, h), 9999u);
    EXPECT_EQ(find_end_of_fiber(std::vector<double>(5000, 7.0), 0, h), 4999u);
    EXPECT_EQ(find_end_of_fiber(std::vector<double>(5000, NAN), 0, h), 4999u);
    // A begin past the fibre's end finds no fall after it.
    EXPECT_EQ(find_end_of_fiber(draw(Link{.what = "late begin"}), 8000, h), 9999u);
    // A header without a pulse width or spacing still finds the end.
    TraceHeader unknown;
    unknown.pulse_width_ns = 0.0;
    unknown.sample_spacing_m = 0.0;
    EXPECT_NEAR(static_cast<double>(find_end_of_fiber(draw(Link{.what = "no header"}), 0, unknown)), 6000.0,
                2.0 * PULSE);
}

// The bytes of a file as they are on disk.
test::ByteVec file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return test::ByteVec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every instrument file read again without its KeyEvents block gets the reader's own
// End: it lies where the instrument put its End, within 200 m or 2 % of its distance.
TEST(FiberEndSearch, RealFilesWithoutTheirKeyEventsEndWhereTheInstrumentSays) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "no instrument files beside the repository");
    std::size_t checked = 0;
    for (const fs::path& path : files) {
        const test::ByteVec bytes = file_bytes(path);
        if (!is_map_first_sor(ByteView(bytes)) || !contains_bytes(ByteView(bytes), "KeyEvents")) continue;
        SCOPED_TRACE(path.string());
        auto instrument = read_map_first_sor(ByteView(bytes), path.string());
        ASSERT_TRUE(instrument) << instrument.error();
        const test::ByteVec stripped = test::without_block(bytes, "KeyEvents");
        ASSERT_FALSE(contains_bytes(ByteView(stripped), "KeyEvents"));
        auto own = read_map_first_sor(ByteView(stripped), path.string());
        ASSERT_TRUE(own) << own.error();
        ASSERT_EQ(own->events.size(), 2u);
        const double s = instrument->header.sample_spacing_m;
        const double want = static_cast<double>(instrument->end_of_fiber_index()) * s;
        const double got = static_cast<double>(own->end_of_fiber_index()) * s;
        EXPECT_LE(std::fabs(got - want), std::max(200.0, 0.02 * want)) << "End " << got << " m, instrument " << want << " m";
        ++checked;
    }
    EXPECT_GT(checked, 0u);
}

// Synthesized links whose fibre fills half to nearly all of the range, with a
// reflective end, a weak one or a break, read back without their KeyEvents block:
// the End lies where the fibre ends, within two pulse lengths or eight samples.
TEST(FiberEndSearch, SynthesizedLinksEndWhereTheirFibreEnds) {
    struct Case {
        double range_m;
        double pulse_ns;
        const char* model;
    };
    const Case ranges[] = {{1300, 10, "AQ1000"}, {2000, 20, "FTB-1"},     {10000, 100, "MT9090A"},
                           {20000, 200, "VIAVI"}, {40000, 1000, "FLUKE"}, {80000, 2000, "AQ1000"}};
    std::size_t k = 0;
    for (const Case& c : ranges) {
        for (const double fill : {0.5, 0.7, 0.9, 0.95}) {
            for (const char* end : {"pc", "apc", "fiber_break"}) {
                ++k;
                SynthParams p;
                p.wavelengths = {1550};
                p.range_m = c.range_m;
                p.length_m = c.range_m * fill;
                p.pulse_ns = c.pulse_ns;
                p.otdr_model = c.model;
                p.connector_end = end;
                p.ghost = k % 2 == 0;
                p.repetitions = k % 3 == 0 ? 30u : 1000u;  // some noisy
                p.events = {{p.length_m * 0.3, 0.2, std::nullopt}, {p.length_m * 0.6, 0.4, -45.0}};
                const Trace t = synthesize(p).at(0);
                auto bytes = write_sor(t);
                ASSERT_TRUE(bytes) << bytes.error();
                const test::ByteVec stripped = test::without_block(test::ByteVec(bytes->begin(), bytes->end()), "KeyEvents");
                auto r = read_map_first_sor(ByteView(stripped), "link.sor");
                ASSERT_TRUE(r) << r.error();
                const double s = t.header.sample_spacing_m;
                const double want = static_cast<double>(t.end_of_fiber_index()) * s;
                const double got = static_cast<double>(r->end_of_fiber_index()) * s;
                const double pulse_m = c.pulse_ns * LIGHT_M_PER_NS / t.header.index_of_refraction;
                EXPECT_LE(std::fabs(got - want), std::max(2.0 * pulse_m, 8.0 * s))
                    << c.range_m << " m range, " << fill * 100 << " % fibre, end " << end << ": End " << got
                    << " m, fibre " << want << " m";
            }
        }
    }
}

}  // namespace
}  // namespace rv
