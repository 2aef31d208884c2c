// The instrument files beside the repository, read through open_trace. The facts
// below were taken from the files' blocks by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <tuple>

#include "core/edit/sample_edits.h"
#include "core/formats/bytes.h"
#include "core/formats/open_trace.h"
#include "core/measure/measure.h"
#include "core/model/speed_of_light.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

struct RealFile {
    const char* name;  // below the test data folder
    std::uint64_t samples;
    std::int32_t wavelength_nm;
    double spacing_m;
    double first_sample_db;
    const char* supplier;
    const char* otdr_model;
    const char* module;
    const char* cable_id;
    const char* fiber_id;
    std::uint32_t data_spacing;              // FxdParams DS, 100 ps per 10000 points
    std::int64_t zero_time;                  // GenParams user offset + FxdParams front panel offset, 100 ps
    std::vector<std::uint32_t> event_times;  // KeyEvents, 100 ps
    std::vector<EventKind> kinds;            // empty: not checked
};

using K = EventKind;

const RealFile FILES[] = {
    // Plain nanometres in FxdParams (1550), a vendor block before KeyEvents.
    {"otdrs/example1-noyes-ofl280.sor", 30000, 1550, 0.20428787597955703, 8.189, "Noyes", "OFL280C-100", "0.0.43",
     "C001", "009", 100000, 26788, {0, 532, 182802}, {K::Start, K::Reflective, K::Splice, K::End}},
    // The same trace re-saved: tenths of a nanometre (15500).
    {"otdrs/example1-noyes-ofl280-fastreporter-save.sor", 30000, 1550, 0.20428787597955703, 8.110, "Noyes", "", "",
     "C001", "009", 100000, 26790, {2150, 2680, 184950, 187100}, {K::Start, K::Reflective, K::Splice, K::Reflective, K::End}},
    // FxdParams says 37503 points, DataPts 38029; a broken language code.
    {"otdrparser/issue14.sor", 38029, 1625, 2.039404476190476, -8.001, "Anritsu", "CMA4500", "5236-000-OTDR-2", "", "045",
     1000000, 52537, {0, 24363, 453663, 867863, 1281363, 1456463, 1468963, 1481363, 1867063, 1962463, 2065863}, {}},
    {"otdrparser/issue15a.sor", 38029, 1310, 2.039404476190476, -8.001, "Anritsu", "CMA4500", "5236-000-OTDR-2", "",
     "045", 1000000, 52550, {}, {}},
    {"otdrparser/issue15b.sor", 38029, 1625, 2.039404476190476, -8.001, "Anritsu", "CMA4500", "5236-000-OTDR-2", "",
     "046", 1000000, 52537, {0, 24263, 452863, 727663, 1281563, 1468963, 1952863, 1962663, 2066363}, {}},
    // Bytes after the last block, a 130-byte FxdParams.
    {"otdrparser/otdr1.sor", 16384, 1310, 0.25527899609927795, 16.670, "FIBERCLOUD", "FC3200", "3537", "0", "0", 125003, 0,
     {0, 13275}, {K::Start, K::Splice, K::End}},
    // No KeyEvents block at all: the two markers.
    {"otdrparser/otdr7.sor", 16384, 1310, 0.25527899609927795, 17.442, "FIBERCLOUD", "FC3200", "3537", "0", "0", 125003, 0,
     {}, {K::Start, K::End}},
    // Event numbers from 2, a vendor block named with a trailing blank.
    {"otdrparser/1310_0001.sor", 25001, 1310, 1.0220069305066974, -13.536, "Anritsu", "MT1000A", "MU100022A-022", "", "",
     500346, 1000, {9557, 42229, 160561, 201139, 252625, 431598},
     {K::Start, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::End}},
    // GenParams fibre type 0 and 1650 nm, FxdParams 16513.
    {"otdrs/example5-exfo-rtu2ftbx735c-sm7r-ea-hrd.sor", 15692, 1651, 0.07972491515320307, -0.745, "", "",
     "FTBx-735C-SM7R-EA", "", "", 39063, 0, {0, 750, 26297}, {K::Start, K::Reflective, K::End, K::End}},
    {"otdrparser/example.sor", 15676, 1307, 0.15957815480854398, -0.346, "", "", "MAX-715B-M3-EA", "1", "53", 78125, 49070,
     {0, 30344, 50305, 61157}, {K::Start, K::Reflective, K::End, K::Reflective, K::End}},
    {"pyOTDR/sample1310_lowDR.sor", 15736, 1310, 5.081226069203674, -20.624, "OptixS", "OPXOTDR", "SM/1310/1550", "",
     "", 2499999, 0, {0, 99382, 839632}, {K::Start, K::Splice, K::Splice, K::End}},
    {"otdrs/example3-anritsu-accessmastermt9085.sor", 20001, 1310, 0.5112124503798923, -13.536, "ANRITSU", "MT9090A",
     "MU909014B-056", "Unit_M", "MO183", 250173, 500, {49459, 340160, 390745},
     {K::Start, K::Reflective, K::Reflective, K::End}},
    // FxdParams 13129 tenths: 1312 nm. Codes "2E9999" (End by its second character)
    // in the middle, the last declared event End by position.
    {"otdrs/example2-exfo-maxtester730c.sor", 31343, 1312, 0.31915630961708796, -0.107, "", "", "MAX-730C-SM8-EA", "",
     "Fiber8", 156250, 0, {0, 7359, 183062, 191547, 358734, 367266},
     {K::Start, K::Reflective, K::Reflective, K::End, K::Reflective, K::Reflective, K::End}},
    {"otdrs/example4-exfo-ftb4ftbx730c-mfdgainer-1310nm.sor", 25903, 1308, 0.15957815480854398, -2.793, "", "",
     "FTBx-730C-SM8-OPM-EA (iOLM)", "", "Fiber1", 78125, 7422, {0, 23383, 28281, 38117, 42742, 56555, 61141, 70875, 177648},
     {K::Start, K::Reflective, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::Reflective,
      K::End}},
    // Group index 146833 instead of 146770.
    {"otdrs/example4-exfo-ftb4ftbx730c-mfdgainer-1550nm.sor", 12952, 1548, 0.31901937277383147, -2.118, "", "",
     "FTBx-730C-SM8-OPM-EA (iOLM)", "", "Fiber1", 156250, 7422, {0, 23391, 28297, 38141, 42766, 56578, 61172, 70906, 177719},
     {K::Start, K::Reflective, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::Reflective,
      K::End}},
    // A single declared event, numbered 2, with code "0E9999".
    {"otdrparser/1310_0002.sor", 25001, 1310, 1.0220069305066974, -13.536, "Anritsu", "MT1000A", "MU100022A-022", "",
     "", 500346, 1000, {42479}, {K::Start, K::End}},
    {"otdrparser/1310_0045.sor", 25001, 1310, 1.0220069305066974, -13.536, "Anritsu", "MT1000A", "MU100022A-022", "",
     "", 500346, 1000, {178573, 203891, 230509, 287799, 389319, 421491, 431498},
     {K::Start, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::End}},
    {"otdrparser/1310_0046.sor", 25001, 1310, 1.0220069305066974, -13.536, "Anritsu", "MT1000A", "MU100022A-022", "",
     "", 500346, 1000, {179024, 271037, 287299, 389319}, {K::Start, K::Splice, K::Splice, K::Splice, K::End}},
    // The first event has number 1 and code "0M9999": a splice, so a begin marker goes in front.
    {"otdrparser/otdr2.sor", 16384, 1310, 0.5105579921985559, 12.235, "FIBERCLOUD", "FC3200", "3537", "0", "0", 250006, 0,
     {0, 210205}, {K::Start, K::Splice, K::End}},
    {"otdrparser/otdr3.sor", 16384, 1310, 0.12764051914111715, 16.597, "FIBERCLOUD", "FC3200", "3537", "0", "0", 62502, 0,
     {0, 3025}, {K::Start, K::Splice, K::End}},
    {"otdrparser/otdr4.sor", 16384, 1310, 0.12764051914111715, 16.625, "FIBERCLOUD", "FC3200", "3537", "0", "0", 62502, 0,
     {0, 3013}, {K::Start, K::Splice, K::End}},
    {"otdrparser/otdr5.sor", 16384, 1310, 0.25527899609927795, 16.645, "FIBERCLOUD", "FC3200", "3537", "0", "0", 125003, 0,
     {0, 3013}, {K::Start, K::Splice, K::End}},
    {"otdrparser/otdr6.sor", 16384, 1310, 0.25527899609927795, 16.666, "FIBERCLOUD", "FC3200", "3537", "0", "0", 125003, 0,
     {0, 3013}, {K::Start, K::Splice, K::End}},
};

// Files of the older layout (no Map signature, a 2-byte revision 100 first).
const char* const OLDER_LAYOUT[] = {"pyOTDR/M200_Sample_005_S13.sor", "pyOTDR/demo_ab.sor",
                                    "jsOTDR/M200_Sample_005_S13.sor", "jsOTDR/demo_ab.sor"};

// The listed file beside the repository, opened; nothing when it is not there (a
// failure under CI), and a failure when it is there but does not open.
std::optional<Trace> open_listed(const char* name) {
    const fs::path path = test::sor_testdata_dir() / name;
    if (!test::testdata_file_present(path)) return std::nullopt;
    auto t = open_trace(path.string());
    if (!t) {
        ADD_FAILURE() << name << ": " << t.error();
        return std::nullopt;
    }
    return std::move(*t);
}

TEST(RealFiles, FactsReadByHand) {
    const fs::path dir = test::sor_testdata_dir();
    RV_REQUIRE_TESTDATA(!dir.empty(), "no instrument files beside the repository");
    for (const RealFile& f : FILES) {
        const fs::path path = dir / f.name;
        if (!test::testdata_file_present(path)) continue;
        SCOPED_TRACE(f.name);
        auto t = open_trace(path.string());
        ASSERT_TRUE(t) << t.error();
        const TraceHeader& h = t->header;
        EXPECT_EQ(t->samples.size(), f.samples);
        EXPECT_EQ(h.number_of_data_pts, f.samples);
        EXPECT_EQ(h.wavelength_nm, f.wavelength_nm);
        EXPECT_NEAR(h.sample_spacing_m, f.spacing_m, 1e-12);
        EXPECT_NEAR(t->samples[0], f.first_sample_db, 1e-9);
        EXPECT_EQ(h.supplier, f.supplier);
        EXPECT_EQ(h.otdr_model, f.otdr_model);
        EXPECT_EQ(h.module, f.module);
        EXPECT_EQ(h.cable_id, f.cable_id);
        EXPECT_EQ(h.fiber_id, f.fiber_id);
        EXPECT_EQ(h.source_vendor, "Yokogawa");
        ASSERT_TRUE(t->file_bytes);
        EXPECT_EQ(t->file_bytes->size(), fs::file_size(path));

        // A file's own events follow any inserted begin marker, which lies at the zero
        // point; the time of flight after the first sample over DS gives the index
        // directly (the speed of light cancels).
        const auto index_of = [&](std::int64_t time) {
            const double q = std::nearbyint(static_cast<double>(time + f.zero_time) * 10000.0 / f.data_spacing);
            return std::min<std::uint64_t>(static_cast<std::uint64_t>(q), f.samples - 1);
        };
        if (!f.event_times.empty()) {
            const std::size_t first = t->events.size() - f.event_times.size();
            ASSERT_LE(first, 1u);
            if (first == 1) {
                EXPECT_EQ(t->events[0].sample_index, index_of(0)) << "begin marker";
            }
            for (std::size_t i = 0; i < f.event_times.size(); ++i) {
                EXPECT_EQ(t->events[first + i].sample_index, index_of(f.event_times[i])) << "event " << i;
            }
        }
        if (!f.kinds.empty()) {
            std::vector<EventKind> kinds;
            for (const TraceEvent& e : t->events) kinds.push_back(e.kind);
            EXPECT_EQ(kinds, f.kinds);
        }
    }
}

TEST(RealFiles, OlderLayoutIsRefusedAsVersion1) {
    const fs::path dir = test::sor_testdata_dir();
    RV_REQUIRE_TESTDATA(!dir.empty(), "no instrument files beside the repository");
    for (const char* name : OLDER_LAYOUT) {
        const fs::path path = dir / name;
        if (!test::testdata_file_present(path)) continue;
        SCOPED_TRACE(name);
        auto t = open_trace(path.string());
        ASSERT_FALSE(t);
        EXPECT_EQ(t.error(), "SR-4731 version 1 files are not supported.");
    }
}

// The Noyes and CMA4500 instruments store 0 in the reflectance of their splices
// (code "0F9999"): those have none. The first event of the CMA4500 files has a
// reflective code and keeps its stored 0 dB.
TEST(RealFiles, SplicesStoringAReflectanceOf0HaveNone) {
    const fs::path dir = test::sor_testdata_dir();
    RV_REQUIRE_TESTDATA(!dir.empty(), "no instrument files beside the repository");
    const std::pair<const char*, std::vector<std::optional<double>>> files[] = {
        {"otdrs/example1-noyes-ofl280.sor", {std::nullopt, -46.671, std::nullopt, -23.027}},
        {"otdrparser/issue14.sor",
         {std::nullopt, 0.0, -45.665, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt, std::nullopt, std::nullopt, -12.445}},
        {"otdrparser/issue15b.sor",
         {std::nullopt, 0.0, -47.884, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt, -12.753}},
    };
    for (const auto& [name, want] : files) {
        SCOPED_TRACE(name);
        const auto t = open_listed(name);
        if (!t) continue;
        std::vector<std::optional<double>> got;
        for (const TraceEvent& e : t->events) got.push_back(e.reflectance_db);
        EXPECT_EQ(got, want);
    }
}

// The end-to-end loss each instrument recorded after the events of its KeyEvents block.
const std::pair<const char*, double> INSTRUMENT_TOTAL_LOSS[] = {
    {"otdrparser/1310_0001.sor", 3.957},
    // The event after the begin lies inside the begin's dead zone.
    {"otdrparser/issue14.sor", 9.345},
    {"otdrparser/issue15b.sor", 9.614},
    {"otdrs/example3-anritsu-accessmastermt9085.sor", 3.034},
    {"otdrs/example2-exfo-maxtester730c.sor", 1.912},
    {"otdrs/example1-noyes-ofl280.sor", 0.576},
};

TEST(RealFiles, TotalLossAgreesWithTheInstrument) {
    const fs::path dir = test::sor_testdata_dir();
    RV_REQUIRE_TESTDATA(!dir.empty(), "no instrument files beside the repository");
    for (const auto& [name, loss_db] : INSTRUMENT_TOTAL_LOSS) {
        SCOPED_TRACE(name);
        const auto t = open_listed(name);
        if (!t) continue;
        const EndToEndMeasurement m = measure_end_to_end(*t);
        EXPECT_NEAR(m.loss_db, loss_db, 0.5);
        EXPECT_NEAR(m.attenuation_db_km, m.loss_db / (m.length_m / 1000.0), 1e-12);
    }
}

// issue15a keeps no end-to-end loss of its own. Read by hand, its backscatter stands
// at about 23.3 dB after the begin's reflection and at about 8 dB just before the
// end's reflection, which rises at sample 21180, saturates, and falls back right at
// the End (21256): the loss is the 15 dB between, not what a line through the
// reflection gives (1.7 dB).
TEST(RealFiles, TotalLossIsTheFallTheCurveShows) {
    const fs::path path = test::sor_testdata_dir() / "otdrparser/issue15a.sor";
    RV_REQUIRE_TESTDATA(!test::sor_testdata_dir().empty() && fs::exists(path), "no issue15a.sor beside the repository");
    auto t = open_trace(path.string());
    ASSERT_TRUE(t) << t.error();
    ASSERT_EQ(t->end_of_fiber_index(), 21256u);
    EXPECT_NEAR(measure_end_to_end(*t).loss_db, 15.0, 0.4);
}

// The fibre's slope of instrument files whose own blocks give none, read by hand as
// the least-squares slope over a stretch of plain backscatter: example.sor's fibre
// behind its 1 km launch cable, example4's longest section, 1310_0002's one section.
const std::tuple<const char*, double, std::uint64_t, std::uint64_t> FIBRE_SLOPES[] = {
    {"otdrparser/example.sor", 0.390, 6400, 10100},
    {"otdrs/example4-exfo-ftb4ftbx730c-mfdgainer-1310nm.sor", 0.329, 10200, 23600},
    {"otdrparser/1310_0002.sor", 0.315, 150, 850},
};

TEST(RealFiles, TheAttenuationIsTheFibresSlope) {
    const fs::path dir = test::sor_testdata_dir();
    RV_REQUIRE_TESTDATA(!dir.empty(), "no instrument files beside the repository");
    for (const auto& [name, slope, from, to] : FIBRE_SLOPES) {
        SCOPED_TRACE(name);
        auto t = open_listed(name);
        if (!t) continue;
        EXPECT_NEAR(t->header.attenuation_db_km, slope, 0.03);
        // Asked for 0.2 dB/km, the fibre falls 0.2 dB/km.
        ASSERT_TRUE(change_attenuation(*t, 0.2));
        const double s = t->header.sample_spacing_m;
        auto fall = [&](std::uint64_t i, std::uint64_t span) {
            double sum = 0.0;
            for (std::uint64_t k = i; k < i + span; ++k) sum += t->samples[k];
            return sum / static_cast<double>(span);
        };
        const std::uint64_t span = (to - from) / 10;
        const double km = static_cast<double>(to - from - span) * s / 1000.0;
        EXPECT_NEAR((fall(from, span) - fall(to - span, span)) / km, 0.2, 0.03);
    }
}

// otdr5 ends 61 m out: 0.1 dB/km more moves its end by 0.006 dB, not by the tilt of
// the launch region that its first samples hold.
TEST(RealFiles, ChangeAttenuationOfAShortTraceKeepsItsEnd) {
    const fs::path path = test::sor_testdata_dir() / "otdrparser/otdr5.sor";
    RV_REQUIRE_TESTDATA(!test::sor_testdata_dir().empty() && fs::exists(path), "no otdr5.sor beside the repository");
    auto t = open_trace(path.string());
    ASSERT_TRUE(t) << t.error();
    const std::uint64_t end = t->end_of_fiber_index();
    const double before = t->samples[end];
    ASSERT_TRUE(change_attenuation(*t, 0.1));
    EXPECT_LT(std::fabs(t->samples[end] - before), 0.1);
}

// otdr7 has no KeyEvents: its backscatter stands at 13 dB up to sample 258 and then
// falls by 6 dB into a rough band that runs on to a reflection at 1606 and the noise
// floor (read by hand). Its instrument's otdr1, drawn alike, puts its End at such a
// first fall (1062), not at the reflection after the band: so does the reader.
TEST(RealFiles, DefaultEndLiesAtTheFirstLastingFall) {
    const fs::path path = test::sor_testdata_dir() / "otdrparser/otdr7.sor";
    RV_REQUIRE_TESTDATA(!test::sor_testdata_dir().empty() && fs::exists(path), "no otdr7.sor beside the repository");
    auto t = open_trace(path.string());
    ASSERT_TRUE(t) << t.error();
    const double s = t->header.sample_spacing_m;
    EXPECT_NEAR(static_cast<double>(t->end_of_fiber_index()) * s, 258 * s, 5.0);
}

TEST(RealFiles, EveryFileOpensOrIsRefusedWithAMessage) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "no instrument files beside the repository");
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        auto t = open_trace(path.string());
        std::ifstream in(path, std::ios::binary);
        char sig[4] = {};
        in.read(sig, 4);
        if (std::string(sig, 4) == std::string("Map\0", 4)) {
            ASSERT_TRUE(t) << t.error();
            EXPECT_FALSE(t->samples.empty());
            EXPECT_GE(t->events.size(), 2u);
            for (const TraceEvent& e : t->events) EXPECT_LT(e.sample_index, t->samples.size());
            // Within what the Change attenuation dialog accepts.
            EXPECT_GE(t->header.attenuation_db_km, 0.0);
            EXPECT_LE(t->header.attenuation_db_km, 10.0);
        } else {
            // The older layout without the Map signature is not one this program reads.
            ASSERT_FALSE(t);
            EXPECT_EQ(t.error(), "SR-4731 version 1 files are not supported.");
        }
    }
}

}  // namespace
}  // namespace rv

namespace rv {
namespace {

// Where the level first leaves the backscatter before sample `at`: a line is fitted to
// the `fit` samples that end `back` samples before it, and the first of two samples in
// a row that lie on one side of it, further than six times its rms residual (and at
// least 0.02 dB) away, is the departure. Looked for from `at - back` up to `at + ahead`.
struct Departure {
    std::optional<std::uint64_t> index;
    double threshold_db = 0.0;
};
Departure departure_near(const Samples& s, std::uint64_t at, std::uint64_t back, std::uint64_t fit,
                         std::uint64_t ahead) {
    const std::uint64_t lo = at - back - fit, hi = at - back;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double count = static_cast<double>(fit);
    for (std::uint64_t i = lo; i < hi; ++i) {
        const double x = static_cast<double>(i - lo);
        sx += x;
        sy += s[i];
        sxx += x * x;
        sxy += x * s[i];
    }
    const double slope = (sxy - sx * sy / count) / (sxx - sx * sx / count);
    const double offset = (sy - slope * sx) / count;
    const auto line = [&](std::uint64_t i) { return offset + slope * (static_cast<double>(i) - static_cast<double>(lo)); };
    double rss = 0;
    for (std::uint64_t i = lo; i < hi; ++i) rss += (s[i] - line(i)) * (s[i] - line(i));
    Departure d;
    d.threshold_db = std::max(6.0 * std::sqrt(rss / count), 0.02);
    const std::uint64_t last = std::min<std::uint64_t>(at + ahead, s.size() - 2);
    for (std::uint64_t j = hi; j <= last; ++j) {
        const double a = s[j] - line(j), b = s[j + 1] - line(j + 1);
        if (std::fabs(a) > d.threshold_db && std::fabs(b) > d.threshold_db && (a > 0) == (b > 0)) {
            d.index = j;
            break;
        }
    }
    return d;
}

// Every event of every instrument file lies where its reflection or step begins: the
// level leaves the backscatter before it at most a pulse length and a few samples
// after the event (a splice's step spreads over the pulse) and not before it. Passed
// over, as no one could place them: events within the first samples or within the
// dead zone of the event before them (no backscatter to leave), and events whose loss
// is below the noise that do not reflect at -50 dB or more.
TEST(RealFiles, EventsLieOnTheirReflectionsAndSteps) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "no instrument files beside the repository");
    std::size_t checked = 0;
    for (const fs::path& path : files) {
        // A PC program shifted this copy's samples and its event times against each
        // other: no reading places both.
        if (path.filename() == "example1-noyes-ofl280-fastreporter-save.sor") continue;
        auto t = open_trace(path.string());
        if (!t) continue;
        // Without KeyEvents the end is the reader's own estimate (tested on its own).
        if (!contains_bytes(*t->file_bytes, "KeyEvents")) continue;
        SCOPED_TRACE(path.string());
        const TraceHeader& h = t->header;
        const double pulse = std::ceil(h.pulse_width_ns * LIGHT_M_PER_NS / h.index_of_refraction / h.sample_spacing_m);
        const std::uint64_t p = static_cast<std::uint64_t>(std::max(pulse, 2.0));
        const std::uint64_t fit = std::max<std::uint64_t>(2 * p, 40);
        const std::uint64_t back = 3;
        const std::uint64_t dz = dead_zone_samples(h);
        for (const TraceEvent& e : t->events) {
            const std::uint64_t i = e.sample_index;
            if (i < back + fit) continue;
            std::uint64_t before = 0;
            for (const TraceEvent& o : t->events) {
                if (o.sample_index < i) before = std::max(before, o.sample_index + dz);
            }
            if (before > i - back - fit) continue;
            const Departure d = departure_near(t->samples, i, back, fit, 4 * p);
            // Some instruments give splices a reflectance of 0.
            const bool reflects = e.kind != EventKind::Splice && e.reflectance_db && *e.reflectance_db >= -50.0;
            if (std::fabs(e.loss_db) < d.threshold_db && !reflects) continue;
            ++checked;
            if (!d.index) {
                ADD_FAILURE() << "event at " << i << " leaves no trace";
                continue;
            }
            EXPECT_LE(*d.index, i + p + back) << "event at " << i << " lies before its reflection or step at " << *d.index;
        }
    }
    EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace rv
