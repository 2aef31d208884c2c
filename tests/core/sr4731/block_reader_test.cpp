/*
 * Builds SOR files in memory and checks what read_sor_blocks makes of them, both the Trace it
 * returns and the exact error text. A block is laid out as name, NUL, four-byte little-endian
 * length and body, and the body of a known block is a run of parameter entries. Tests join such
 * blocks in file order and pass them mainly through read_ok or read_error, which pick out the
 * trace or the message. Two tests share one complete file; the others use small files that each
 * show one rule, so header defaults appear where a key is absent or unusable.
 */
#include "core/sr4731/block_reader.h"

#include <gtest/gtest.h>

#include "tests/support/sor_builder.h"

namespace rv {
namespace {

using test::ByteVec;
using test::concat;
using test::param;
using test::param_f32;
using test::param_f32_list;
using test::param_i32;
using test::param_i32_list;
using test::param_text;
using test::seq_block;

// EXPECT is used because an ASSERT returns void and cannot stand in a function with a result.
// After a failed read the caller goes on with an empty Trace, so the test reports more mismatches
// instead of dereferencing a missing value. The error text is only evaluated when the check fails,
// as a successful read has no error to show.
Trace read_ok(const ByteVec& bytes) {
    auto t = read_sor_blocks(bytes, "x.sor");
    EXPECT_TRUE(t) << t.error();
    return t ? *t : Trace{};
}

// An unexpected success gives "(read)", which matches none of the messages the tests compare with,
// so the comparison in the caller fails as well and shows the cause.
std::string read_error(const ByteVec& bytes) {
    auto t = read_sor_blocks(bytes, "x.sor");
    EXPECT_FALSE(t);
    return t ? std::string("(read)") : t.error();
}

// The block "Vendor X" sits between known blocks on purpose: its five bytes are no parameter list,
// so the blocks behind it are only found if the reader skips it by its length. Changing a value
// here affects both tests that read the complete file.
ByteVec full_file() {
    // The fiber ID and the job info both carry outer spaces, with opposite results: the text keeps
    // them, while the JSON reader accepts them around the object.
    const ByteVec gen = concat({param_text("cableID", "CAB"), param_text("fiberID", " F 7 "),
                                param_text("sourceVendor", "Vend"), param_text("date", "01/02/2024"),
                                param_text("time", "12:00:00"), param_text("fiberType", "multi"),
                                param_text("connectorBegin", "apc"), param_text("connectorEnd", "pc"),
                                param_f32("tuneDb", 0.5f), param_i32("repetitions", 64), param_f32("orlDb", 30.0f),
                                param_f32("scanTimeS", 15.0f), param_i32("ghost", 2),
                                param_text("jobInfo", R"( {"Operator":"Ann","Cable Code":"X"} )")});
    const ByteVec sup = concat({param_text("supplier", "Sup"), param_text("otdrModel", "M1"),
                                param_text("otdrSerial", "S1"), param_text("module", "Mod"),
                                param_text("software", "2.0"), param_text("other", "oth"),
                                param_text("moduleSerial", "MS")});
    // No key here gives the number of samples, which makes the header take it from the three
    // entries in DataPts.
    const ByteVec fxd = concat({param_f32("pulseWidth", 100.0f), param_f32("sampleSpacing", 0.5f),
                                param_f32("indexOfRefraction", 1.5f), param_f32("backscatterCoeff", -80.0f),
                                param_f32("attenuation", 0.25f), param_f32("acquisitionRange", 5000.0f),
                                param_f32("wavelength", 1310.7f), param_i32("timestamp", 1700000000),
                                param_i32("noiseFloorLevel", 7), param_i32("noiseFloorScale", 8),
                                param_i32("scalingFactor", 9), param_i32("numberOfTraces", 1)});
    // Samples are stored in thousandths and keep their sign when scaled, so -12500 becomes -12.5.
    const ByteVec data = param_i32_list("dataPts", {0, -3000, -12500});
    // The lists differ in length on purpose. Distances and losses decide how many events there
    // are, the smaller of 6 and 5, so the distance 1000 is dropped. The other lists are shorter or
    // equal, and an event past the end of one goes without that value: event 3 has a kind but no
    // reflectance, number or slope. Comments are separate entries tied to an event by the position
    // in their name.
    const ByteVec events = concat({
        param_f32_list("eventDistances", {0.75f, 1.25f, 0.25f, 0.2f, 0.0f, 1000.0f}),
        param_f32_list("eventLosses", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}),
        param_f32_list("eventReflectances", {-80.0f, -80.0f, -40.0f}),
        param_i32_list("eventKinds", {-1, 2, 7, 3, 0}),
        param_i32_list("eventNumbers", {0, -1, 5}),
        param_f32_list("eventSlopes", {-32767.0f, -32766.0f}),
        param_text("eventComment0", " a "),
        param_text("eventComment3", "end"),
    });
    return concat({seq_block("GenParams", gen), seq_block("SupParams", sup), seq_block("Vendor X", ByteVec(5, 1)),
                   seq_block("FxdParams", fxd), seq_block("DataPts", data), seq_block("KeyEvents", events)});
}

TEST(BlockSequence, HeaderFromKeys) {
    const ByteVec bytes = full_file();
    const Trace t = read_ok(bytes);
    const TraceHeader& h = t.header;
    EXPECT_EQ(h.cable_id, "CAB");
    EXPECT_EQ(h.fiber_id, " F 7 ");  // texts are not trimmed
    EXPECT_EQ(h.source_vendor, "Vend");
    EXPECT_EQ(h.date, "01/02/2024");
    EXPECT_EQ(h.time, "12:00:00");
    EXPECT_EQ(h.fiber_type, "multi");
    EXPECT_EQ(h.connector_begin, "apc");
    EXPECT_EQ(h.connector_end, "pc");
    // Exact comparison works for the floats in this header because values such as 0.5, 30 and 0.25
    // have the same value as f32 and as double.
    EXPECT_EQ(h.tune_db, 0.5);
    EXPECT_EQ(h.repetitions, 64u);
    EXPECT_EQ(h.orl_db, 30.0);
    EXPECT_EQ(h.scan_time_s, 15.0);
    // The stored value is 2, so the flag does not depend on the number being exactly 1.
    EXPECT_TRUE(h.ghost);
    EXPECT_EQ(h.job_info, (std::map<std::string, std::string>{{"Cable Code", "X"}, {"Operator", "Ann"}}));
    EXPECT_EQ(h.supplier, "Sup");
    EXPECT_EQ(h.otdr_model, "M1");
    EXPECT_EQ(h.otdr_serial, "S1");
    EXPECT_EQ(h.module, "Mod");
    EXPECT_EQ(h.software, "2.0");
    EXPECT_EQ(h.other, "oth");
    EXPECT_EQ(h.module_serial, "MS");
    EXPECT_EQ(h.pulse_width_ns, 100.0);
    EXPECT_EQ(h.sample_spacing_m, 0.5);
    EXPECT_EQ(h.index_of_refraction, 1.5);
    EXPECT_EQ(h.backscatter_coeff_db, -80.0);
    EXPECT_EQ(h.attenuation_db_km, 0.25);
    EXPECT_EQ(h.acquisition_range_m, 5000.0);
    EXPECT_EQ(h.wavelength_nm, 1310);  // 1310.7 truncated
    EXPECT_EQ(h.timestamp, 1700000000u);
    EXPECT_EQ(h.noise_floor_level, 7u);
    EXPECT_EQ(h.noise_floor_scale, 8u);
    EXPECT_EQ(h.scaling_factor, 9u);
    EXPECT_EQ(h.number_of_traces, 1u);
    EXPECT_EQ(h.number_of_data_pts, 3u);  // from the samples, as the key is absent
    EXPECT_EQ(t.samples.vec(), (std::vector<double>{0.0, -3.0, -12.5}));
    EXPECT_EQ(t.format, "sor");
    EXPECT_EQ(t.path, "x.sor");
    // Stops the test here if there is no buffer, since the next line dereferences the pointer.
    ASSERT_TRUE(t.file_bytes);
    EXPECT_EQ(*t.file_bytes, bytes);
}

TEST(BlockSequence, EventsFromParallelLists) {
    const Trace t = read_ok(full_file());
    // Six distances, five losses: five events.
    ASSERT_EQ(t.events.size(), 5u);
    // The size check above has to be an ASSERT, because the indexes up to 4 used below would
    // otherwise run past the end of a shorter list.
    const auto& e = t.events;
    // Spacing 0.5: 0.75 -> 1.5 -> 2, 1.25 -> 2.5 -> 3 (halves away from zero), 0.25 -> 1, 0.2 -> 0.
    EXPECT_EQ(e[0].sample_index, 2u);
    EXPECT_EQ(e[1].sample_index, 3u);
    EXPECT_EQ(e[2].sample_index, 1u);
    EXPECT_EQ(e[3].sample_index, 0u);
    EXPECT_EQ(e[4].sample_index, 0u);
    // -80 without a code: Splice without reflectance; -80 with code 2: Reflective keeps it.
    EXPECT_EQ(e[0].kind, EventKind::Splice);
    EXPECT_FALSE(e[0].reflectance_db);
    EXPECT_EQ(e[1].kind, EventKind::Reflective);
    EXPECT_EQ(e[1].reflectance_db, -80.0);
    // Code 7 is no code: -40 makes it Reflective.
    EXPECT_EQ(e[2].kind, EventKind::Reflective);
    EXPECT_EQ(e[2].reflectance_db, -40.0);
    // No reflectance: the code, or Splice.
    EXPECT_EQ(e[3].kind, EventKind::End);
    EXPECT_EQ(e[4].kind, EventKind::Start);
    // The loss was stored as an f32, and 0.3f widened to double is about 0.30000001, so an exact
    // comparison with 0.3 would fail.
    EXPECT_NEAR(e[2].loss_db, 0.3, 1e-6);
    EXPECT_EQ(e[0].number, 0u);
    // The stored number is -1, and a negative number becomes 0 rather than wrapping to a huge
    // unsigned value.
    EXPECT_EQ(e[1].number, 0u);
    EXPECT_EQ(e[2].number, 5u);
    // A slope of -32767 means that there is none, while -32766 right next to it is an ordinary
    // value. Event 2 has no slope for another reason: the list holds only two entries.
    EXPECT_FALSE(e[0].slope_db_km);
    EXPECT_EQ(e[1].slope_db_km, -32766.0);
    EXPECT_FALSE(e[2].slope_db_km);
    EXPECT_EQ(e[0].comment, " a ");
    EXPECT_EQ(e[1].comment, "");
    EXPECT_EQ(e[3].comment, "end");
}

TEST(BlockSequence, EventEdgeCases) {
    const ByteVec fxd = seq_block("FxdParams", param_f32("sampleSpacing", 0.0f));  // not above 0: 0.64
    // Each file built here starts with the FxdParams block above, so distances are divided by the
    // default spacing of 0.64.
    auto with_events = [&](const ByteVec& body) { return concat({fxd, seq_block("KeyEvents", body)}); };
    Trace t = read_ok(with_events(concat({param_i32_list("eventPropagDistance", {16, 6400000}),
                                          param_i32_list("eventDistances", {1, 1, 1}),
                                          param_i32_list("eventLosses", {1, 2, 3})})));
    // Two propagation distances and three losses give two events, and the three entries of
    // "eventDistances" play no part once the first key has values. The positions are 16 / 0.64 =
    // 25 and 6400000 / 0.64 = 10000000.
    ASSERT_EQ(t.events.size(), 2u);
    EXPECT_EQ(t.events[0].sample_index, 25u);
    EXPECT_EQ(t.events[1].sample_index, 10000000u);  // beyond the samples, not limited
    EXPECT_EQ(t.events[0].kind, EventKind::Splice);
    // An empty first key falls back to the second; no losses: no events.
    t = read_ok(with_events(concat({param("eventPropagDistance", 9, 0, {}), param_i32_list("eventDistances", {16}),
                                    param_i32("eventLosses", 1)})));
    // The single loss is not stored as a list, yet it counts as a list of one and pairs with the
    // one distance.
    EXPECT_EQ(t.events.size(), 1u);
    t = read_ok(with_events(param_i32_list("eventDistances", {16, 32})));
    EXPECT_TRUE(t.events.empty());
    // A broken KeyEvents list fails the file.
    EXPECT_EQ(read_error(with_events(param("eventLosses", 3, 2, ByteVec(5, 0)))),
              "truncated block: unexpected end of data");
    // Within a list, the last entry of a name counts; losses of an unknown type are an
    // empty list; a comment of any type reads as its text; a comment name must be the
    // position in plain decimal.
    t = read_ok(with_events(concat({param_i32_list("eventDistances", {16, 32, 48}), param_i32_list("eventDistances", {64}),
                                    param_i32_list("eventLosses", {500, 700}), param_i32("eventComment0", -5),
                                    param_text("eventComment00", "no")})));
    ASSERT_EQ(t.events.size(), 1u);
    // The second distance list replaces the first instead of extending it, leaving only 64 / 0.64
    // = 100. With one distance, the second loss has no event.
    EXPECT_EQ(t.events[0].sample_index, 100u);
    // Losses are taken as they stand, unlike samples, which are divided by 1000.
    EXPECT_EQ(t.events[0].loss_db, 500.0);
    EXPECT_EQ(t.events[0].comment, "-5");
    t = read_ok(with_events(concat({param_i32_list("eventDistances", {16}), param("eventLosses", 0, 1, {})})));
    EXPECT_TRUE(t.events.empty());
    // The last KeyEvents block is the one read.
    t = read_ok(concat({with_events(concat({param_i32_list("eventDistances", {16}), param_i32("eventLosses", 1)})),
                        seq_block("KeyEvents", {})}));
    EXPECT_TRUE(t.events.empty());
}

TEST(BlockSequence, ValueConversions) {
    // Reads a file of one FxdParams block, so every field not given in the parameters shows its
    // default.
    auto fxd = [](const ByteVec& params) { return read_ok(seq_block("FxdParams", params)).header; };
    EXPECT_EQ(fxd(param_i32("wavelength", -5)).wavelength_nm, -5);
    // The timestamp is unsigned, so -1 is raised to 0 instead of wrapping around.
    EXPECT_EQ(fxd(param_i32("timestamp", -1)).timestamp, 0u);
    // The text is not parsed even though it holds digits. Both this field and the pulse width
    // below keep their defaults, 1550 and 10.
    EXPECT_EQ(fxd(param_text("wavelength", "1310")).wavelength_nm, 1550);  // a text gives no number
    EXPECT_EQ(fxd(param_text("pulseWidth", "5")).pulse_width_ns, 10.0);
    // Repeated blocks: the last value wins.
    const Trace t = read_ok(concat({seq_block("FxdParams", param_i32("wavelength", 850)),
                                    seq_block("FxdParams", param_i32("timestamp", 5))}));
    // The second block does not mention the wavelength and leaves 850 in place, so blocks of the
    // same name add to one header rather than starting it afresh.
    EXPECT_EQ(t.header.wavelength_nm, 850);
    EXPECT_EQ(t.header.timestamp, 5u);

    auto gen = [](const ByteVec& params) { return read_ok(seq_block("GenParams", params)).header; };
    EXPECT_FALSE(gen(param_text("ghost", "1")).ghost);
    EXPECT_FALSE(gen(param_i32("repetitions", -1)).repetitions);
    EXPECT_EQ(gen(param_i32("cableID", 42)).cable_id, "42");  // any value reads as text
    // A list gives the empty text and no number.
    EXPECT_EQ(gen(concat({param_text("cableID", "x"), param_i32_list("cableID", {1, 2})})).cable_id, "");
    // A list counts as no number even though its first element would do, so the default 1550
    // stays.
    EXPECT_EQ(fxd(param_i32_list("wavelength", {1310, 1550})).wavelength_nm, 1550);
    EXPECT_EQ(fxd(concat({param_i32_list("wavelength", {1, 2}), param_i32("wavelength", 850)})).wavelength_nm, 850);
    // A single-element count is one value, not a list.
    EXPECT_EQ(fxd(param("wavelength", 3, 1, {0x1E, 0x05, 0, 0})).wavelength_nm, 1310);
    // 10,000 levels of nesting, unbalanced and balanced: refused without a stack overflow.
    std::string deep_object;
    // Each round opens one more object as the value of "a", and the closing braces below balance
    // them, so only the depth and not the syntax can be the reason for refusal.
    for (int i = 0; i < 10000; ++i) deep_object += R"({"a":)";
    deep_object += "\"v\"" + std::string(10000, '}');
    // The reader takes only a flat object of texts. The cases break that in different ways: no
    // JSON at all, a number as value, characters after the object, an array, nothing, and the two
    // deep nestings.
    const std::string bads[] = {"not json", R"({"a":1})", R"({"a":"b"} x)", "[]", "", std::string(10000, '['),
                                deep_object};
    for (const std::string& bad : bads) {
        TraceHeader h = gen(concat({param_text("jobInfo", R"({"k":"v"})"), param_text("jobInfo", bad)}));
        EXPECT_TRUE(h.job_info.empty()) << bad.substr(0, 40);  // the second entry replaced the first, then was ignored
    }
    const TraceHeader h = read_ok(concat({seq_block("GenParams", param_text("jobInfo", R"({"k":"v"})")),
                                          seq_block("GenParams", param_text("jobInfo", "oops"))}))
                              .header;
    // With two blocks the result differs from two entries in one block. The first block has
    // already stored its map when the second is read, and the unusable text there leaves it alone,
    // whereas inside one list the last entry replaces the earlier text before any JSON is read.
    EXPECT_EQ(h.job_info, (std::map<std::string, std::string>{{"k", "v"}}));
}

TEST(BlockSequence, SampleLists) {
    auto samples = [](const ByteVec& params) { return read_ok(seq_block("DataPts", params)).samples.vec(); };
    // Type 9 carries no value, so "dataPts" is empty here and the second key supplies the samples.
    EXPECT_EQ(samples(concat({param("dataPts", 9, 0, {}), param_i32_list("dataPoints", {1000, 2000, 3000, 4000, 5000})})),
              (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(samples(param_text("dataPts", "x")), std::vector<double>{});  // no number: left out
    EXPECT_TRUE(samples({}).empty());
    // A later DataPts block without the keys leaves no samples.
    const Trace t = read_ok(concat({seq_block("DataPts", param_i32_list("dataPts", {1, 2})), seq_block("DataPts", {})}));
    EXPECT_TRUE(t.samples.empty());

    // Which list, and which elements: the last entry of a name counts; a list that is
    // empty (an unknown type) gives way to "dataPoints"; single values are lists of one.
    const struct {
        const char* what;
        ByteVec params;
        // Expected values are after the division by 1000. In the u16 case 0x2710 is 10000 and
        // gives 10, and 0xFFFF is read unsigned as 65535. In the bytes case the four bytes form
        // the f32 1.0, which gives one sample of 0.001 rather than four.
        std::vector<double> samples;
    } cases[] = {
        {"last dataPts wins", concat({param_i32_list("dataPts", {1000, 2000}), param_i32_list("dataPts", {7000})}),
         {7.0}},
        {"none-typed dataPts", concat({param("dataPts", 12, 2, {}), param_i32_list("dataPoints", {3000})}), {3.0}},
        {"single value", param_i32("dataPts", -500), {-0.5}},
        {"u16 list", param("dataPoints", 2, 2, {0x10, 0x27, 0xFF, 0xFF}), {10.0, 65.535}},
        {"bytes as f32", param("dataPts", 1, 4, {0x00, 0x00, 0x80, 0x3F}), {0.001}},
        {"dataPts before dataPoints", concat({param_i32_list("dataPoints", {1000}), param_f32_list("dataPts", {2000.0f})}),
         {2.0}},
    };
    for (const auto& c : cases) EXPECT_EQ(samples(c.params), c.samples) << c.what;
    // A broken entry after the list fails the block as before.
    EXPECT_EQ(read_error(seq_block("DataPts", concat({param_i32_list("dataPts", {1}), param("x", 3, 1, {1, 2})}))),
              "truncated block: unexpected end of data");

    // Two bytes for each u16 sample, so the data is really present and the limit, not a truncated
    // list, causes the error.
    ByteVec codes(2 * (MAX_DATA_POINTS + 1), 0);
    EXPECT_EQ(read_error(seq_block("DataPts", param("dataPts", 2, static_cast<std::uint32_t>(MAX_DATA_POINTS + 1), codes))),
              "DataPts claims 4000001 samples, above the 4000000 limit");
    // Exactly the limit is read; a longer "dataPoints" behind a usable "dataPts" is not looked at.
    codes.resize(2 * MAX_DATA_POINTS);
    const Trace at_limit = read_ok(seq_block(
        "DataPts", concat({param("dataPts", 2, static_cast<std::uint32_t>(MAX_DATA_POINTS), codes),
                           param("dataPoints", 2, static_cast<std::uint32_t>(MAX_DATA_POINTS + 1),
                                 ByteVec(2 * (MAX_DATA_POINTS + 1), 0))})));
    EXPECT_EQ(at_limit.samples.size(), MAX_DATA_POINTS);
}

TEST(BlockSequence, ScanningAndItsMessages) {
    const ByteVec gen = seq_block("GenParams", param_text("cableID", "C"));
    // A name may have up to 32 characters. One more ends the scan: alone it leaves nothing found,
    // while after a good block the read succeeds with what came before, and the SupParams block
    // behind it is never reached.
    const ByteVec long_name = seq_block(std::string(33, 'N'), {});
    EXPECT_EQ(read_error(long_name), "no SOR blocks found");
    EXPECT_EQ(read_ok(concat({gen, long_name, seq_block("SupParams", param_text("supplier", "S"))})).header.supplier, "");
    EXPECT_EQ(read_ok(concat({gen, seq_block(std::string(32, 'N'), {}), seq_block("SupParams", param_text("supplier", "S"))}))
                  .header.supplier,
              "S");
    EXPECT_EQ(read_error({}), "no SOR blocks found");
    EXPECT_EQ(read_error(ByteVec{'a', 'b', 'c'}), "no SOR blocks found");
    EXPECT_EQ(read_error(ByteVec{'N', 'o', 'N', 'u', 'l', 'H', 'e', 'r', 'e'}), "no SOR blocks found");
    // An unterminated name at the end is harmless once a block has been seen; the same bytes alone
    // are an error.
    EXPECT_EQ(read_ok(concat({gen, ByteVec{'N', 'o', 'N', 'u', 'l'}})).header.cable_id, "C");
    EXPECT_EQ(read_error(seq_block("", {})), "no SOR blocks found");
    // 0x7F and 0x85 are control characters and not accepted in a name, while 0xE9 further down is
    // a printable Latin-1 letter and is.
    EXPECT_EQ(read_error(seq_block("Bad\x7F", {})), "no SOR blocks found");
    EXPECT_EQ(read_error(seq_block("Bad\x85", {})), "no SOR blocks found");
    EXPECT_EQ(read_error(ByteVec{'G', 0, 1, 0}), "no SOR blocks found");  // no room for the length
    // An unknown block alone is a block seen.
    EXPECT_TRUE(read_sor_blocks(seq_block("Whatever\xE9", {1, 2})));

    // A length reaching exactly the end is fine; one more byte is a truncated block.
    ByteVec exact = gen;
    EXPECT_TRUE(read_sor_blocks(exact));
    exact[10] += 1;  // length low byte after "GenParams" and NUL
    EXPECT_EQ(read_error(exact), "truncated block 'GenParams'");
    // The name takes seven bytes and its NUL one, so the length is at 8 to 11. The message shows
    // the Latin-1 name as UTF-8, turning 0xE9 into C3 A9.
    ByteVec huge = seq_block("Vendor\xE9", {});
    huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;
    EXPECT_EQ(read_error(huge), "truncated block 'Vendor\xC3\xA9'");
    // A known block whose list is broken.
    EXPECT_EQ(read_error(seq_block("SupParams", ByteVec{'x', 0, 3})), "truncated block: unexpected end of data");
}

TEST(BlockSequence, MapSignatureGoesToTheMapFirstReader) {
    // A leading "Map" with its NUL decides which reader is used, even if an ordinary block
    // follows. The GenParams block here would be readable by itself, but the other reader does not
    // find the blocks it needs.
    ByteVec bytes{'M', 'a', 'p', 0};
    const ByteVec rest = seq_block("GenParams", {});
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    EXPECT_EQ(read_error(bytes), "file does not expose the expected SOR blocks");
    const test::MapFirstSpec spec;
    const ByteVec map_first = test::map_first_file(spec);
    const Trace t = read_ok(map_first);
    EXPECT_EQ(t.header.source_vendor, "Yokogawa");
    auto shared = std::make_shared<const Bytes>(map_first);
    auto again = read_sor_blocks(shared, "y");
    ASSERT_TRUE(again);
    // Compares addresses, not contents: given a shared buffer, the trace must hold that same
    // buffer rather than a copy.
    EXPECT_EQ(again->file_bytes.get(), shared.get());
}

}  // namespace
}  // namespace rv
