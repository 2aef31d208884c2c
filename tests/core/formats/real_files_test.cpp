// The instrument files beside the repository, read through open_trace. The facts
// below were taken from the files' blocks by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "core/formats/open_trace.h"
#include "core/measure/measure.h"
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
    std::vector<std::uint32_t> event_times;  // KeyEvents, 100 ps
    std::vector<EventKind> kinds;            // empty: not checked
};

using K = EventKind;

const RealFile FILES[] = {
    // Plain nanometres in FxdParams (1550), a vendor block before KeyEvents.
    {"otdrs/example1-noyes-ofl280.sor", 30000, 1550, 0.20428787597955703, 8.189, "Noyes", "OFL280C-100", "0.0.43",
     "C001", "009", 100000, {0, 532, 182802}, {K::Start, K::Reflective, K::Splice, K::End}},
    // The same trace re-saved: tenths of a nanometre (15500).
    {"otdrs/example1-noyes-ofl280-fastreporter-save.sor", 30000, 1550, 0.20428787597955703, 8.110, "Noyes", "", "",
     "C001", "009", 100000, {2150, 2680, 184950, 187100}, {K::Start, K::Reflective, K::Splice, K::Reflective, K::End}},
    // FxdParams says 37503 points, DataPts 38029; a broken language code.
    {"otdrparser/issue14.sor", 38029, 1625, 2.039404476190476, -8.001, "Anritsu", "CMA4500", "5236-000-OTDR-2", "", "045",
     1000000, {0, 24363, 453663, 867863, 1281363, 1456463, 1468963, 1481363, 1867063, 1962463, 2065863}, {}},
    {"otdrparser/issue15a.sor", 38029, 1310, 2.039404476190476, -8.001, "Anritsu", "CMA4500", "5236-000-OTDR-2", "",
     "045", 1000000, {}, {}},
    {"otdrparser/issue15b.sor", 38029, 1625, 2.039404476190476, -8.001, "Anritsu", "CMA4500", "5236-000-OTDR-2", "",
     "046", 1000000, {0, 24263, 452863, 727663, 1281563, 1468963, 1952863, 1962663, 2066363}, {}},
    // Bytes after the last block, a 130-byte FxdParams.
    {"otdrparser/otdr1.sor", 16384, 1310, 0.25527899609927795, 16.670, "FIBERCLOUD", "FC3200", "3537", "0", "0", 125003,
     {0, 13275}, {K::Start, K::Splice, K::End}},
    // No KeyEvents block at all: the two markers.
    {"otdrparser/otdr7.sor", 16384, 1310, 0.25527899609927795, 17.442, "FIBERCLOUD", "FC3200", "3537", "0", "0", 125003,
     {}, {K::Start, K::End}},
    // Event numbers from 2, a vendor block named with a trailing blank.
    {"otdrparser/1310_0001.sor", 25001, 1310, 1.0220069305066974, -13.536, "Anritsu", "MT1000A", "MU100022A-022", "", "",
     500346, {9557, 42229, 160561, 201139, 252625, 431598},
     {K::Start, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::End}},
    // GenParams fibre type 0 and 1650 nm, FxdParams 16513.
    {"otdrs/example5-exfo-rtu2ftbx735c-sm7r-ea-hrd.sor", 15692, 1651, 0.07972491515320307, -0.745, "", "",
     "FTBx-735C-SM7R-EA", "", "", 39063, {0, 750, 26297}, {K::Start, K::Reflective, K::End, K::End}},
    {"otdrparser/example.sor", 15676, 1307, 0.15957815480854398, -0.346, "", "", "MAX-715B-M3-EA", "1", "53", 78125,
     {0, 30344, 50305, 61157}, {K::Start, K::Reflective, K::End, K::Reflective, K::End}},
    {"pyOTDR/sample1310_lowDR.sor", 15736, 1310, 5.081226069203674, -20.624, "OptixS", "OPXOTDR", "SM/1310/1550", "",
     "", 2499999, {0, 99382, 839632}, {K::Start, K::Splice, K::Splice, K::End}},
    {"otdrs/example3-anritsu-accessmastermt9085.sor", 20001, 1310, 0.5112124503798923, -13.536, "ANRITSU", "MT9090A",
     "MU909014B-056", "Unit_M", "MO183", 250173, {49459, 340160, 390745},
     {K::Start, K::Reflective, K::Reflective, K::End}},
    // FxdParams 13129 tenths: 1312 nm. Codes "2E9999" (End by its second character)
    // in the middle, the last declared event End by position.
    {"otdrs/example2-exfo-maxtester730c.sor", 31343, 1312, 0.31915630961708796, -0.107, "", "", "MAX-730C-SM8-EA", "",
     "Fiber8", 156250, {0, 7359, 183062, 191547, 358734, 367266},
     {K::Start, K::Reflective, K::Reflective, K::End, K::Reflective, K::Reflective, K::End}},
    {"otdrs/example4-exfo-ftb4ftbx730c-mfdgainer-1310nm.sor", 25903, 1308, 0.15957815480854398, -2.793, "", "",
     "FTBx-730C-SM8-OPM-EA (iOLM)", "", "Fiber1", 78125, {0, 23383, 28281, 38117, 42742, 56555, 61141, 70875, 177648},
     {K::Start, K::Reflective, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::Reflective,
      K::End}},
    // Group index 146833 instead of 146770.
    {"otdrs/example4-exfo-ftb4ftbx730c-mfdgainer-1550nm.sor", 12952, 1548, 0.31901937277383147, -2.118, "", "",
     "FTBx-730C-SM8-OPM-EA (iOLM)", "", "Fiber1", 156250, {0, 23391, 28297, 38141, 42766, 56578, 61172, 70906, 177719},
     {K::Start, K::Reflective, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::Reflective,
      K::End}},
    // A single declared event, numbered 2, with code "0E9999".
    {"otdrparser/1310_0002.sor", 25001, 1310, 1.0220069305066974, -13.536, "Anritsu", "MT1000A", "MU100022A-022", "",
     "", 500346, {42479}, {K::Start, K::End}},
    {"otdrparser/1310_0045.sor", 25001, 1310, 1.0220069305066974, -13.536, "Anritsu", "MT1000A", "MU100022A-022", "",
     "", 500346, {178573, 203891, 230509, 287799, 389319, 421491, 431498},
     {K::Start, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::Splice, K::End}},
    {"otdrparser/1310_0046.sor", 25001, 1310, 1.0220069305066974, -13.536, "Anritsu", "MT1000A", "MU100022A-022", "",
     "", 500346, {179024, 271037, 287299, 389319}, {K::Start, K::Splice, K::Splice, K::Splice, K::End}},
    // The first event has number 1 and code "0M9999": a splice, so a begin marker goes in front.
    {"otdrparser/otdr2.sor", 16384, 1310, 0.5105579921985559, 12.235, "FIBERCLOUD", "FC3200", "3537", "0", "0", 250006,
     {0, 210205}, {K::Start, K::Splice, K::End}},
    {"otdrparser/otdr3.sor", 16384, 1310, 0.12764051914111715, 16.597, "FIBERCLOUD", "FC3200", "3537", "0", "0", 62502,
     {0, 3025}, {K::Start, K::Splice, K::End}},
    {"otdrparser/otdr4.sor", 16384, 1310, 0.12764051914111715, 16.625, "FIBERCLOUD", "FC3200", "3537", "0", "0", 62502,
     {0, 3013}, {K::Start, K::Splice, K::End}},
    {"otdrparser/otdr5.sor", 16384, 1310, 0.25527899609927795, 16.645, "FIBERCLOUD", "FC3200", "3537", "0", "0", 125003,
     {0, 3013}, {K::Start, K::Splice, K::End}},
    {"otdrparser/otdr6.sor", 16384, 1310, 0.25527899609927795, 16.666, "FIBERCLOUD", "FC3200", "3537", "0", "0", 125003,
     {0, 3013}, {K::Start, K::Splice, K::End}},
};

// Files of the older layout (no Map signature, a 2-byte revision 100 first).
const char* const OLDER_LAYOUT[] = {"pyOTDR/M200_Sample_005_S13.sor", "pyOTDR/demo_ab.sor",
                                    "jsOTDR/M200_Sample_005_S13.sor", "jsOTDR/demo_ab.sor"};

TEST(RealFiles, FactsReadByHand) {
    const fs::path dir = test::sor_testdata_dir();
    if (dir.empty()) GTEST_SKIP() << "no instrument files beside the repository";
    for (const RealFile& f : FILES) {
        const fs::path path = dir / f.name;
        if (!fs::exists(path)) continue;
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

        // A file's own events follow any inserted begin marker; the time of flight
        // over DS gives the index directly (the speed of light cancels).
        if (!f.event_times.empty()) {
            const std::size_t first = t->events.size() - f.event_times.size();
            ASSERT_LE(first, 1u);
            for (std::size_t i = 0; i < f.event_times.size(); ++i) {
                const double q = std::nearbyint(f.event_times[i] * 10000.0 / f.data_spacing);
                EXPECT_EQ(t->events[first + i].sample_index, std::min<std::uint64_t>(static_cast<std::uint64_t>(q), f.samples - 1))
                    << "event " << i;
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
    if (dir.empty()) GTEST_SKIP() << "no instrument files beside the repository";
    for (const char* name : OLDER_LAYOUT) {
        const fs::path path = dir / name;
        if (!fs::exists(path)) continue;
        SCOPED_TRACE(name);
        auto t = open_trace(path.string());
        ASSERT_FALSE(t);
        EXPECT_EQ(t.error(), "SR-4731 version 1 files are not supported.");
    }
}

// The end-to-end loss each instrument recorded after the events of its KeyEvents block.
const std::pair<const char*, double> INSTRUMENT_TOTAL_LOSS[] = {
    {"otdrparser/1310_0001.sor", 3.957},
    {"otdrs/example3-anritsu-accessmastermt9085.sor", 3.034},
    {"otdrs/example2-exfo-maxtester730c.sor", 1.912},
    {"otdrs/example1-noyes-ofl280.sor", 0.576},
};

TEST(RealFiles, TotalLossAgreesWithTheInstrument) {
    const fs::path dir = test::sor_testdata_dir();
    if (dir.empty()) GTEST_SKIP() << "no instrument files beside the repository";
    for (const auto& [name, loss_db] : INSTRUMENT_TOTAL_LOSS) {
        const fs::path path = dir / name;
        if (!fs::exists(path)) continue;
        SCOPED_TRACE(name);
        auto t = open_trace(path.string());
        ASSERT_TRUE(t) << t.error();
        const EndToEndMeasurement m = measure_end_to_end(*t);
        EXPECT_NEAR(m.loss_db, loss_db, 0.5);
        EXPECT_NEAR(m.attenuation_db_km, m.loss_db / (m.length_m / 1000.0), 1e-12);
    }
}

TEST(RealFiles, EveryFileOpensOrIsRefusedWithAMessage) {
    const auto files = test::sor_testdata_files();
    if (files.empty()) GTEST_SKIP() << "no instrument files beside the repository";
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
