/*
 * Builds small instrument files in memory, reads them with read_map_first_sor and compares the
 * resulting Trace with expected values. A MapFirstSpec gives the contents; map_first_file turns
 * it, or a list of blocks taken from it, into bytes, and with_block swaps in a hand-made body
 * where a spec cannot express the layout. Most cases then go through read_ok, while the refusals
 * call the reader directly to see its error text. Several tests change one spec step by step
 * between reads, so a later step relies on the fields set before it. A few cases at the end also
 * call event_time directly.
 */
#include "core/mapfirst/read_map_first.h"
#include "core/mapfirst/key_events.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/model/speed_of_light.h"
#include "tests/support/sor_builder.h"

namespace rv {
namespace {

using test::ByteVec;
using test::MapFirstSpec;

// A refused file records a non-fatal failure and gives an empty Trace, so the caller carries on
// and its later checks may fail as a result. The streamed t.error() is evaluated only when the
// check fails, that is, when there is an error to read.
Trace read_ok(const ByteVec& bytes) {
    auto t = read_map_first_sor(bytes, "p.sor");
    EXPECT_TRUE(t) << t.error();
    return t ? *t : Trace{};
}

// Replaces one block's body of a spec-built file.
ByteVec with_block(const MapFirstSpec& spec, const std::string& name, ByteVec body) {
    auto blocks = test::map_first_blocks(spec);
    for (auto& b : blocks) {
        // The body is moved out, so the name should fit a single block. A name that fits none
        // leaves the file as the spec describes it.
        if (b.name == name) b.body = std::move(body);
    }
    return test::map_first_file(blocks);
}

TEST(MapFirstHeader, InstrumentFileFillsTheStandardFields) {
    MapFirstSpec spec;
    // With a scale of 1000, 64535 lies 1000 codes below the highest, 65535, and reads as 1.0 dB;
    // 55035 lies 10500 below and reads as 10.5 dB. A lower code is a larger value.
    spec.codes = {65535, 64535, 60000, 55035};
    const ByteVec bytes = test::map_first_file(spec);
    const Trace t = read_ok(bytes);
    const TraceHeader& h = t.header;
    EXPECT_EQ(h.source_vendor, "Yokogawa");
    EXPECT_EQ(h.cable_id, "C1");
    EXPECT_EQ(h.fiber_id, "F1");
    EXPECT_EQ(h.fiber_type, "single");
    EXPECT_EQ(h.wavelength_nm, 1550);
    EXPECT_EQ(h.job_info, (std::map<std::string, std::string>{{"Operator", "op"}}));
    EXPECT_EQ(h.supplier, "Acme");
    EXPECT_EQ(h.otdr_model, "OT-1");
    EXPECT_EQ(h.otdr_serial, "SN1");
    EXPECT_EQ(h.module, "MOD");
    EXPECT_EQ(h.module_serial, "MSN");
    EXPECT_EQ(h.software, "1.0");
    EXPECT_EQ(h.other, "other");  // seven SupParams pieces replace the GenParams comment
    EXPECT_EQ(h.timestamp, 1700000000u);
    EXPECT_EQ(h.pulse_width_ns, 30.0);
    // The spacing is computed from the stored spacing and the index of refraction, not stored in
    // metres, hence the tolerance.
    EXPECT_NEAR(h.sample_spacing_m, 0.64000034, 1e-8);
    EXPECT_DOUBLE_EQ(h.index_of_refraction, 1.4682);
    EXPECT_DOUBLE_EQ(h.backscatter_coeff_db, -81.5);
    EXPECT_EQ(h.repetitions, 100u);
    EXPECT_EQ(h.scan_time_s, 15.0);
    EXPECT_EQ(h.noise_floor_level, 0u);
    EXPECT_EQ(h.noise_floor_scale, 1000u);
    EXPECT_EQ(h.number_of_data_pts, 4u);
    EXPECT_EQ(h.number_of_traces, 1u);
    EXPECT_EQ(h.scaling_factor, 1000u);
    EXPECT_DOUBLE_EQ(h.acquisition_range_m, 4 * h.sample_spacing_m);
    // Both are optional; neither has a value unless the metadata block gives one.
    EXPECT_FALSE(h.tune_db || h.orl_db);
    EXPECT_EQ(h.connector_begin, "upc");
    EXPECT_EQ(h.date, "");
    // No noise floor level: the highest code is 0 dB.
    EXPECT_EQ(t.samples.vec(), (std::vector<double>{0.0, 1.0, 5.535, 10.5}));
    EXPECT_EQ(t.format, "sor");
    EXPECT_EQ(t.path, "p.sor");
    ASSERT_TRUE(t.file_bytes);
    EXPECT_EQ(*t.file_bytes, bytes);
    EXPECT_FALSE(t.modified);
}

TEST(MapFirstHeader, SharedBufferBecomesTheFileBytes) {
    const MapFirstSpec spec;
    auto buffer = std::make_shared<const Bytes>(test::map_first_file(spec));
    auto t = read_map_first_sor(buffer, "x");
    ASSERT_TRUE(t);
    // Compares addresses, not contents: a copied buffer would hold equal bytes and still fail
    // here.
    EXPECT_EQ(t->file_bytes.get(), buffer.get());
}

TEST(MapFirstHeader, GenParamsVariants) {
    MapFirstSpec spec;
    spec.sup = {"S"};  // fewer than six pieces: the GenParams comment stays
    spec.gen.fiber_type = 651;
    // From 8000 up the value is in tenths of a nanometre, so 13100 reads as 1310 nm.
    spec.gen.wavelength = 13100;
    spec.fxd.wavelength = 0;  // FxdParams 0 keeps the GenParams value
    // An empty cable_id falls back on cable_code, with the spaces around it trimmed.
    spec.gen.cable_id = "";
    spec.gen.cable_code = "  CODE ";
    // An empty operator name adds no "Operator" entry at all, rather than an entry with an empty
    // value.
    spec.gen.operator_name = "";
    Trace t = read_ok(test::map_first_file(spec));
    EXPECT_EQ(t.header.fiber_type, "multi");
    EXPECT_EQ(t.header.wavelength_nm, 1310);
    EXPECT_EQ(t.header.cable_id, "CODE");
    EXPECT_TRUE(t.header.job_info.empty());
    EXPECT_EQ(t.header.other, "note");
    EXPECT_EQ(t.header.supplier, "S");

    spec.gen.fiber_type = 0;
    spec.gen.wavelength = 1310;  // below 8000: nanometres
    EXPECT_EQ(read_ok(test::map_first_file(spec)).header.fiber_type, "single");
    EXPECT_EQ(read_ok(test::map_first_file(spec)).header.wavelength_nm, 1310);

    // Strings that do not line up: the wavelength comes from offset 6 (here 8000 -> 800).
    ByteVec odd{'E', 'N', 'a', 'b', 'c', 'd', 0x40, 0x1F, 'e'};
    // Bytes 6 and 7 are 0x40 and 0x1F, low byte first: 0x1F40 is 8000. The body holds no NUL, so
    // none of its strings ends and cable_id stays empty. The FxdParams wavelength is still 0 from
    // above; otherwise it would replace this one.
    t = read_ok(with_block(spec, "GenParams", odd));
    EXPECT_EQ(t.header.wavelength_nm, 800);
    EXPECT_EQ(t.header.cable_id, "");

    // A body shorter than 8 bytes is ignored; the FxdParams wavelength still applies.
    spec.fxd.wavelength = 15500;
    t = read_ok(with_block(spec, "GenParams", {'E', 'N', 0}));
    EXPECT_EQ(t.header.wavelength_nm, 1550);
}

TEST(MapFirstHeader, SupParamsPieceCounts) {
    MapFirstSpec spec;
    // Six pieces leave none for module_serial: the fifth is the software and the sixth is "other".
    spec.sup = {"A", "B", "C", "D", "E", "F"};
    Trace t = read_ok(test::map_first_file(spec));
    EXPECT_EQ(t.header.software, "E");
    EXPECT_EQ(t.header.other, "F");
    EXPECT_EQ(t.header.module_serial, "");

    // The last piece may lack its NUL; two NULs in a row give an empty piece.
    ByteVec body{'A', 0, 0, 'C', 0, 'D', 0, 'E', 0, 'F', 0, 'G'};
    // This body splits into seven pieces: A, an empty one, C, D, E, F and G. The empty piece keeps
    // its place as otdr_model, so the software is the sixth piece, F, and "other" the seventh, G.
    t = read_ok(with_block(spec, "SupParams", body));
    EXPECT_EQ(t.header.supplier, "A");
    EXPECT_EQ(t.header.otdr_model, "");
    EXPECT_EQ(t.header.other, "G");  // six pieces: the sixth is "other"
    EXPECT_EQ(t.header.software, "F");
}

TEST(MapFirstHeader, MissingSupParamsReadsAsEmpty) {
    MapFirstSpec spec;
    auto blocks = test::map_first_blocks(spec);
    // Taking the block out before the file is built shows that SupParams is optional: the read
    // succeeds, and the GenParams comment stays as "other".
    std::erase_if(blocks, [](const test::SorBlock& b) { return b.name == "SupParams"; });
    const Trace t = read_ok(test::map_first_file(blocks));
    EXPECT_EQ(t.header.supplier, "");
    EXPECT_EQ(t.header.other, "note");
}

TEST(MapFirstHeader, FxdParamsLayouts) {
    MapFirstSpec spec;
    // 28 bytes with R = 0: the long layout, nothing read after the point count.
    ByteVec body = test::fxd_params_body(spec.fxd);
    // R, the number of pulse widths, is at byte 16. The sizes given below, 38 bytes for R = 2 and
    // 68 for R = 5, fit 18 + 10 * R. A count of 0 in 28 bytes still yields one pulse width and one
    // spacing.
    body[16] = 0;
    body.resize(28);
    Trace t = read_ok(with_block(spec, "FxdParams", body));
    EXPECT_EQ(t.header.pulse_width_ns, 30.0);
    // The index of refraction lies past the cut, so this spacing is computed with the default
    // index, 1.4682.
    EXPECT_NEAR(t.header.sample_spacing_m, 0.64000034, 1e-8);
    EXPECT_FALSE(t.header.repetitions);
    EXPECT_EQ(t.header.backscatter_coeff_db, -81.5);  // the default

    // 30 bytes with R = 2 (needs 38): neither layout; stamp and wavelength still taken.
    spec.fxd.pulse_widths = 2;
    spec.fxd.wavelength = 13100;
    spec.fxd.data_spacing = 100000;
    body = test::fxd_params_body(spec.fxd);
    body.resize(30);
    // Two samples, so that the range checked below can only come from the DataPts count.
    spec.codes = {1, 2};
    t = read_ok(with_block(spec, "FxdParams", body));
    EXPECT_EQ(t.header.wavelength_nm, 1310);
    EXPECT_EQ(t.header.timestamp, 1700000000u);
    // The default spacing. Had the stored 100000 been read, it would give about 0.204 m at an
    // index of 1.4682.
    EXPECT_EQ(t.header.sample_spacing_m, 0.64);
    EXPECT_EQ(t.header.pulse_width_ns, 10.0);
    // The DataPts step still sets the range from the count and spacing.
    EXPECT_DOUBLE_EQ(t.header.acquisition_range_m, 2 * 0.64);

    // Short layout (34 bytes, R = 5 would need 68): unsigned pulse, index at 28.
    ByteVec short_body(34, 0);
    // R = 5 rules out the long layout, since 18 + 10 * 5 = 68 is more than the 34 bytes here.
    short_body[16] = 5;
    short_body[18] = 0xFF;  // pulse 65535 read unsigned
    short_body[19] = 0xFF;
    const std::uint32_t ds = 200000, gi = 150000;
    for (int i = 0; i < 4; ++i) {
        // Writes both values low byte first, the spacing at bytes 20 to 23 and the index at 28 to
        // 31.
        short_body[20 + i] = static_cast<std::uint8_t>(ds >> (8 * i));
        short_body[28 + i] = static_cast<std::uint8_t>(gi >> (8 * i));
    }
    short_body[32] = 0x20;  // backscatter 800
    short_body[33] = 0x03;
    t = read_ok(with_block(spec, "FxdParams", short_body));
    EXPECT_EQ(t.header.pulse_width_ns, 65535.0);
    // The index is stored times 100000: 150000 gives 1.5.
    EXPECT_DOUBLE_EQ(t.header.index_of_refraction, 1.5);
    // The backscatter is stored as positive tenths of a dB: bytes 0x20 and 0x03 make 0x0320, which
    // is 800 and reads as -80.0.
    EXPECT_DOUBLE_EQ(t.header.backscatter_coeff_db, -80.0);
    // 200000 * 1e-8 is 0.002; times the speed of light, divided by 1.5 and times 1000, that is
    // about 0.3997 m.
    EXPECT_DOUBLE_EQ(t.header.sample_spacing_m, 200000 * 1e-8 * LIGHT_M_PER_NS / 1.5 * 1000);

    // Index 0 keeps the default index, and the spacing uses it.
    MapFirstSpec zero_index;
    zero_index.fxd.group_index = 0;
    // A zero here means "not given": repetitions and scan_time_s stay without a value, while the
    // index and the backscatter take their defaults.
    zero_index.fxd.averages = 0;
    zero_index.fxd.averaging_time = 0;
    zero_index.fxd.backscatter = 0;
    // 40000 does not fit a signed 16-bit number, where its bits would mean -25536; the header gets
    // 0 instead.
    zero_index.fxd.noise_floor_scale = 40000;
    t = read_ok(test::map_first_file(zero_index));
    EXPECT_DOUBLE_EQ(t.header.index_of_refraction, 1.4682);
    EXPECT_NEAR(t.header.sample_spacing_m, 0.64000034, 1e-8);
    EXPECT_FALSE(t.header.repetitions);
    EXPECT_FALSE(t.header.scan_time_s);
    EXPECT_EQ(t.header.backscatter_coeff_db, -81.5);
    EXPECT_EQ(t.header.noise_floor_scale, 0u);
}

TEST(MapFirstSamples, ScaleAndNoiseFloor) {
    MapFirstSpec spec;
    spec.codes = {1000, 3000, 2000};
    spec.scale = 0;  // divides by 1000
    Trace t = read_ok(test::map_first_file(spec));
    // The highest code, 3000, is 0 dB, so 1000 gives (3000 - 1000) / 1000 = 2.0.
    EXPECT_EQ(t.samples.vec(), (std::vector<double>{2.0, 0.0, 1.0}));
    // The header keeps the stored 0, although the samples were divided by 1000.
    EXPECT_EQ(t.header.scaling_factor, 0u);

    spec.scale = 500;
    // A noise floor level above 0 takes the place of the highest code as the reference: (4000 -
    // 1000) / 500 = 6.0, and the highest code, 3000, now reads 2.0 instead of 0.
    spec.fxd.noise_floor_level = 4000;
    t = read_ok(test::map_first_file(spec));
    EXPECT_EQ(t.samples.vec(), (std::vector<double>{6.0, 2.0, 4.0}));
    EXPECT_EQ(t.header.noise_floor_level, 4000u);

    // No samples is not an error: the trace is empty but still gets its two default markers.
    spec.codes.clear();
    t = read_ok(test::map_first_file(spec));
    EXPECT_TRUE(t.samples.empty());
    EXPECT_EQ(t.events.size(), 2u);
}

TEST(MapFirstSamples, DataPtsRefusals) {
    MapFirstSpec spec;
    ByteVec mismatch = test::data_pts_body({1, 2, 3});
    // Byte 6 is the low byte of the second count; the first one, at byte 0, still says 3.
    mismatch[6] = 2;
    // The body holds no samples, yet the limit message is expected and not the length one. So the
    // count is checked against the limit before the length, and a huge claim is refused for its
    // size alone.
    ByteVec too_many = test::data_pts_body({});
    too_many[0] = 0x01;  // 4,000,001 = 0x003D0901 in both counts
    too_many[1] = 0x09;
    too_many[2] = 0x3D;
    too_many[6] = 0x01;
    too_many[7] = 0x09;
    too_many[8] = 0x3D;
    ByteVec short_data = test::data_pts_body({1, 2, 3});
    // Cuts the last sample in half, so three samples of two bytes no longer fit the body.
    short_data.pop_back();
    const struct {
        ByteVec body;
        const char* message;
    } cases[] = {
        {ByteVec(11, 0), "DataPts header is truncated"},
        {mismatch, "DataPts count mismatch: 3 vs 2"},
        {too_many, "DataPts claims 4000001 samples, above the 4000000 limit"},
        {short_data, "DataPts length does not match its count"},
    };
    for (const auto& c : cases) {
        auto r = read_map_first_sor(with_block(spec, "DataPts", c.body));
        // ASSERT rather than EXPECT, because r.error() may be read only when the read failed.
        ASSERT_FALSE(r) << c.message;
        EXPECT_EQ(r.error(), c.message);
    }
    // A Map whose length is the whole file: every block is empty.
    ByteVec map_only = test::map_block({{"GenParams", 10}, {"FxdParams", 10}, {"DataPts", 10}});
    // The Map claims 10 bytes for each block, but nothing follows it. Empty GenParams and
    // FxdParams do not refuse the file; the missing DataPts header does.
    EXPECT_EQ(read_map_first_sor(map_only).error(), "DataPts header is truncated");
}

TEST(MapFirstSamples, ExactlyTheLimitIsRead) {
    MapFirstSpec spec;
    // All codes are equal, so each of them is the highest and reads as 0 dB, including the last
    // one checked below.
    spec.codes.assign(MAX_DATA_POINTS, 50000);
    const Trace t = read_ok(test::map_first_file(spec));
    EXPECT_EQ(t.samples.size(), MAX_DATA_POINTS);
    EXPECT_EQ(t.samples[MAX_DATA_POINTS - 1], 0.0);
}

// The members differ from what the standard blocks of a default spec give, so a test can tell
// which source won. In job_info, "n" is a number and must not reach the map, which holds strings.
// There is no wavelength member.
const char* FULL_META =
    R"({"acquisition_range_m":1234.5,"attenuation_db_km":0.25,"backscatter_coeff_db":-79.5,)"
    R"("connector_begin":"apc","connector_end":"pc","date":"01/02/2025","fiber_type":"multimode",)"
    R"("format":"rorevivi-meta-v1","ghost":true,"index_of_refraction":1.47,)"
    R"("job_info":{"Location A":"here","Operator":"Zoë","n":5},"module_serial":"MS9",)"
    R"("number_of_traces":3,"orl_db":32.5,"other":"o","pulse_width_ns":100.0,"repetitions":0,)"
    R"("sample_spacing_m":0.5,"scan_time_s":30.0,"source_vendor":"RoreVIVI","time":"10:20:30","tune_db":-1.5})";

TEST(MapFirstMetadata, MembersReplaceTheStandardValues) {
    MapFirstSpec spec;
    spec.meta = FULL_META;
    const TraceHeader h = read_ok(test::map_first_file(spec)).header;
    // A given range stays as it is; it is not recomputed from the count and the spacing given
    // beside it.
    EXPECT_EQ(h.acquisition_range_m, 1234.5);
    EXPECT_EQ(h.attenuation_db_km, 0.25);
    EXPECT_EQ(h.backscatter_coeff_db, -79.5);
    EXPECT_EQ(h.connector_begin, "apc");
    EXPECT_EQ(h.connector_end, "pc");
    EXPECT_EQ(h.date, "01/02/2025");
    EXPECT_EQ(h.time, "10:20:30");
    EXPECT_EQ(h.fiber_type, "multimode");
    EXPECT_TRUE(h.ghost);
    EXPECT_EQ(h.index_of_refraction, 1.47);
    // The given object replaces the whole map, including the operator from GenParams. The two
    // escaped bytes are the UTF-8 form of the accented letter.
    EXPECT_EQ(h.job_info, (std::map<std::string, std::string>{{"Location A", "here"}, {"Operator", "Zo\xC3\xAB"}}));
    EXPECT_EQ(h.module_serial, "MS9");
    EXPECT_EQ(h.number_of_traces, 3u);
    EXPECT_EQ(h.orl_db, 32.5);
    EXPECT_EQ(h.other, "o");
    EXPECT_EQ(h.pulse_width_ns, 100.0);
    // Here 0 is a real value, unlike a zero average count in FxdParams, which leaves repetitions
    // without one.
    EXPECT_EQ(h.repetitions, 0u);
    EXPECT_EQ(h.sample_spacing_m, 0.5);
    EXPECT_EQ(h.scan_time_s, 30.0);
    EXPECT_EQ(h.source_vendor, "RoreVIVI");
    EXPECT_EQ(h.tune_db, -1.5);
    EXPECT_EQ(h.wavelength_nm, 1550);  // never from the block
    EXPECT_EQ(h.timestamp, 1700000000u);
}

TEST(MapFirstMetadata, BadOrOddBlocksChangeOnlyWhatTheyMay) {
    // Rising samples, so the computed attenuation is not 0.
    std::vector<std::uint16_t> codes(1000);
    // Each code is 10 lower than the last, so the samples rise by 0.01 dB every 0.64 m, about 15.6
    // dB/km. The lowest code, 60000 - 9990 = 50010, still fits 16 bits.
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::uint16_t>(60000 - 10 * i);
    MapFirstSpec base;
    base.codes = codes;
    const Trace plain = read_ok(test::map_first_file(base));
    // With an attenuation of 0, the computed cases below would compare 0 with 0 and show nothing.
    ASSERT_GT(plain.header.attenuation_db_km, 0.0);

    std::string deep_array(10000, '[');
    deep_array += std::string(10000, ']');
    // The reader has to get past an unknown member nested 10,000 deep and still take the
    // attenuation after it. Recursion for each bracket could use up the stack.
    const std::string deep_member = R"({"x":)" + deep_array + R"(,"attenuation_db_km":2.0})";
    // A block that is not one whole JSON object is ignored entirely; in a valid one, each member
    // is judged by itself. Attenuation takes any number, even 0 or -3, while a spacing of 0 or -1
    // is dropped. A null or a string in place of a number changes nothing. An empty job_info
    // object clears the operator, but an array leaves it.
    const struct {
        std::string meta;
        double attenuation;  // NaN: the computed one
        double spacing;      // NaN: the FxdParams one
        bool operator_kept;
    } cases[] = {
        {"not json", NAN, NAN, true},
        {R"({"attenuation_db_km":1.0} trailing)", NAN, NAN, true},
        {"[1,2]", NAN, NAN, true},
        {std::string(10000, '['), NAN, NAN, true},  // unbalanced, 10,000 deep
        {deep_array, NAN, NAN, true},
        {deep_member, 2.0, NAN, true},
        {R"(  {"attenuation_db_km":0,"sample_spacing_m":0}  )", 0.0, NAN, true},
        {R"({"attenuation_db_km":-3,"sample_spacing_m":-1,"job_info":{}})", -3.0, NAN, false},
        {R"({"attenuation_db_km":null,"sample_spacing_m":"1","job_info":[]})", NAN, NAN, true},
        {R"({"sample_spacing_m":2.5,"repetitions":-1,"number_of_traces":1.5})", NAN, 2.5, true},
    };
    for (const auto& c : cases) {
        MapFirstSpec spec = base;
        spec.meta = c.meta;
        const Trace t = read_ok(test::map_first_file(spec));
        // Shortened so that a failure does not print 20,000 brackets.
        const std::string what = c.meta.substr(0, 60);
        const double spacing = std::isnan(c.spacing) ? plain.header.sample_spacing_m : c.spacing;
        EXPECT_EQ(t.header.sample_spacing_m, spacing) << what;
        if (std::isnan(c.attenuation)) {
            // Computed with the final spacing.
            const double expected = plain.header.attenuation_db_km * plain.header.sample_spacing_m / spacing;
            EXPECT_NEAR(t.header.attenuation_db_km, expected, 1e-9) << what;
        } else {
            EXPECT_EQ(t.header.attenuation_db_km, c.attenuation) << what;
        }
        EXPECT_EQ(t.header.job_info.count("Operator"), c.operator_kept ? 1u : 0u) << what;
        // Passes when repetitions is 100 or has no value; the -1 of the last case must not come
        // through.
        EXPECT_FALSE(t.header.repetitions && *t.header.repetitions != 100u) << what;
    }
}

TEST(MapFirstEvents, OwnFileStartCodeReadsAsStart) {
    // A Start event keeps its kind through a save whatever its number and comment.
    MapFirstSpec spec;
    // Even an empty object marks the file as our own, which switches the event rules checked here.
    spec.meta = "{}";
    // Times are in units of 100 ps. At 1.4682 and 0.64 m, 3134 is 99.99 samples, rounded to 100.
    spec.events = std::vector<test::KeyEventSpec>{
        {.number = 1, .time = 0, .code = "0A9999", .comment = "launch"},
        {.number = 2, .time = 3134, .code = "0F9999", .comment = ""},
        {.number = 3, .time = 6269, .code = "0A9999", .comment = "second start"},
        {.number = 4, .time = 9403, .reflectance = -45000, .code = "1E9999", .comment = ""},
    };
    Trace t = read_ok(test::map_first_file(spec));
    ASSERT_EQ(t.events.size(), 4u);
    EXPECT_EQ(t.events[0].kind, EventKind::Start);
    EXPECT_EQ(t.events[0].comment, "launch");
    EXPECT_EQ(t.events[1].kind, EventKind::Splice);
    EXPECT_EQ(t.events[1].sample_index, 100u);
    EXPECT_EQ(t.events[2].kind, EventKind::Start);
    EXPECT_EQ(t.events[3].kind, EventKind::End);
    // Reflectance is stored in thousandths of a dB: -45000 reads as -45.0.
    EXPECT_EQ(t.events[3].reflectance_db, -45.0);

    // Without our block the instrument rules hold: number 1 makes "0A" a splice,
    // and a begin marker is put in front.
    spec.meta.reset();
    t = read_ok(test::map_first_file(spec));
    ASSERT_EQ(t.events.size(), 5u);
    EXPECT_EQ(t.events[0].kind, EventKind::Start);
    EXPECT_EQ(t.events[0].comment, "begin");
    EXPECT_EQ(t.events[1].kind, EventKind::Splice);
    // The begin marker shifts the events by one, so this is the event numbered 3; its "0A" code
    // reads as a splice here too.
    EXPECT_EQ(t.events[3].kind, EventKind::Splice);
}

TEST(MapFirstEvents, NoUsableEventsGiveTheDefaultMarkers) {
    MapFirstSpec spec;
    std::vector<std::uint16_t> codes(100);
    // Falling codes give values that rise by 0.6 dB a sample, so the last quarter is the highest
    // part of the trace and the end marker falls on the last sample. The lowest code is 65535 -
    // 59400 = 6135.
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::uint16_t>(65535 - 600 * i);
    spec.codes = codes;
    // In order: an empty body, one too short for a count, a count of 0, and a body built from an
    // empty event list.
    for (const ByteVec& body : {ByteVec{}, ByteVec{1}, ByteVec{0, 0}, test::key_events_body({}, false, 3)}) {
        auto blocks = test::map_first_blocks(spec);
        blocks.insert(blocks.begin() + 3, test::SorBlock{"KeyEvents", body});
        const Trace t = read_ok(test::map_first_file(blocks));
        ASSERT_EQ(t.events.size(), 2u);
        EXPECT_EQ(t.events[0].kind, EventKind::Start);
        EXPECT_EQ(t.events[1].kind, EventKind::End);
        EXPECT_EQ(t.events[1].sample_index, 99u);  // nothing stands above the last quarter
    }
}

TEST(MapFirstEvents, UserAndFrontPanelOffsetsMoveTheZeroPoint) {
    // 3134 x 100 ps is 100 samples; the user's 1567 and the front panel's 1567 put the
    // zero point 100 samples in. The acquisition offset is not read.
    MapFirstSpec spec;
    spec.codes = std::vector<std::uint16_t>(1000, 60000);
    spec.gen.user_offset = 1567;
    spec.fxd.front_panel_offset = 1567;
    // Were this offset read, the sum would be 1567 and the zero point 50 instead of 100.
    spec.fxd.acquisition_offset = -1567;
    spec.events = std::vector<test::KeyEventSpec>{{.number = 1, .time = 3134, .code = "1F9999"},
                                                  {.number = 2, .time = 6268, .code = "1E9999"}};
    Trace t = read_ok(test::map_first_file(spec));
    ASSERT_EQ(t.events.size(), 3u);
    EXPECT_EQ(t.events[0].comment, "begin");
    EXPECT_EQ(t.events[0].sample_index, 100u);
    // Event times count from the zero point: 100 + 100 = 200.
    EXPECT_EQ(t.events[1].sample_index, 200u);
    EXPECT_EQ(t.events[2].sample_index, 300u);
    // Distances stay those of the samples: the length between events keeps its value.
    EXPECT_NEAR(static_cast<double>(t.events[2].sample_index - t.events[1].sample_index) * t.header.sample_spacing_m,
                64.0, 1e-4);

    // Without KeyEvents the begin of the default markers lies at the zero point too.
    spec.events.reset();
    t = read_ok(test::map_first_file(spec));
    ASSERT_EQ(t.events.size(), 2u);
    EXPECT_EQ(t.events[0].sample_index, 100u);

    // A negative user offset moves it back; an event before the first sample lands on it.
    spec.gen.user_offset = -1567;
    spec.events = std::vector<test::KeyEventSpec>{{.number = 1, .time = 3134, .code = "1E9999"}};
    t = read_ok(test::map_first_file(spec));
    EXPECT_EQ(t.events[0].sample_index, 0u);
    EXPECT_EQ(t.events[1].sample_index, 100u);
}

TEST(MapFirstEvents, TheTraceKeepsItsZeroPointAndOffsets) {
    // 3134 x 100 ps is 100 samples of 0.64 m at 1.4682.
    struct Case {
        std::int32_t user, front_panel;
        // Signed, unlike an event's sample_index, because the fibre may start before the first
        // sample.
        std::int64_t zero;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1567, 1567, 100},
        {3134, 0, 100},       // a launch fibre alone
        {0, 1567, 50},        // the front panel alone
        {1583, 0, 51},        // 50.51 samples: the nearest
        {-1567, 1567, 0},
        {-3134, 0, -100},     // the fibre starts before the first sample
        {3134 * 20, 0, 2000}, // past the last of the 1000 samples
    };
    for (const Case& c : cases) {
        MapFirstSpec spec;
        spec.codes = std::vector<std::uint16_t>(1000, 60000);
        spec.gen.user_offset = c.user;
        spec.fxd.front_panel_offset = c.front_panel;
        spec.events = std::vector<test::KeyEventSpec>{{.number = 1, .time = 0, .code = "1F9999"},
                                                      {.number = 2, .time = 3134, .code = "1E9999"}};
        const Trace t = read_ok(test::map_first_file(spec));
        // The zero point is kept unclamped, so -100 and 2000 stand although the trace has samples
        // 0 to 999. Both offsets are kept as stored, not as their sum.
        EXPECT_EQ(t.zero, (ZeroPoint{c.zero, c.user, c.front_panel})) << c.user << " " << c.front_panel;
    }
}

TEST(MapFirstEvents, ATimeStoredNegativeLiesBeforeTheZeroPoint) {
    // The zero point 100 samples in; times of -50 and -100 samples stored as 32-bit
    // two's complement lie between it and the first sample. Without a zero point
    // (or beyond the first sample) such a time reads unsigned: past the trace.
    const std::uint32_t minus_50 = static_cast<std::uint32_t>(-1567);
    const std::uint32_t minus_100 = static_cast<std::uint32_t>(-3134);
    const std::uint32_t minus_101 = static_cast<std::uint32_t>(-3165);
    struct Case {
        std::int32_t user;
        std::uint32_t time;
        std::uint64_t index;
    };
    // With the zero point at 100, -50 samples gives 50 and -100 gives exactly 0. One sample
    // further back lies before the trace, so the time reads unsigned and is held at the last
    // sample, 999.
    const Case cases[] = {
        {3134, minus_50, 50}, {3134, minus_100, 0}, {3134, minus_101, 999}, {0, minus_50, 999}, {3134, 1567, 150},
    };
    for (const Case& c : cases) {
        MapFirstSpec spec;
        spec.codes = std::vector<std::uint16_t>(1000, 60000);
        spec.gen.user_offset = c.user;
        spec.events = std::vector<test::KeyEventSpec>{{.number = 1, .time = c.time, .code = "0F9999"}};
        // Marks the file as our own, so no begin marker is put in front and events[0] is the event
        // under test.
        spec.meta = R"({"format":"rorevivi-meta-v1"})";
        const Trace t = read_ok(test::map_first_file(spec));
        ASSERT_EQ(t.events.size(), 1u);
        EXPECT_EQ(t.events[0].sample_index, c.index) << c.user << " " << static_cast<std::int32_t>(c.time);
    }
    EXPECT_EQ(event_time(minus_50, 3134), -1567);
    // The limit is exact: 1566 is one unit short of 1567, so the time stays unsigned. The result
    // type has to be wider than 32 bits to hold both readings.
    EXPECT_EQ(event_time(minus_50, 1566), 4294965729);
    EXPECT_EQ(event_time(4294967295u, 0), 4294967295);
    // A negative offset leaves an ordinary positive time alone.
    EXPECT_EQ(event_time(77, -5000), 77);
}

}  // namespace
}  // namespace rv
