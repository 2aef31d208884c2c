/*
 * Pins the exact bytes write_sor produces for a trace, mostly through little-endian reads at fixed
 * offsets inside named blocks. A test takes a trace from make_trace, edits its header or passes
 * samples and events, writes it and cuts the file into blocks. Each test builds its own trace, so
 * none depends on another having run. Offsets into GenParams move with the strings stored before
 * them, so tests that read numbers there leave the cable and fiber ids at their defaults. The
 * framing of a single block is checked apart from the writer at the end.
 */
#include "core/sr4731/write_sor.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/checksum/crc16.h"
#include "tests/core/sr4731/write_blocks.h"

namespace rv {
namespace {

using test::block_named;
using test::bytes_of;
using test::le_i16;
using test::le_i32;
using test::le_u16;
using test::le_u32;
using test::make_trace;
using test::text_at;
using test::written_blocks;

// At namespace scope, so that the captureless lambdas in the header table below can name it.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// The written file is a temporary that lives until the end of this full expression, so the block
// is found and turned into Bytes within the one statement.
Bytes fxd_of(const Trace& t) { return bytes_of(block_named(write_sor(t).value(), "FxdParams").body); }
Bytes gen_of(const Trace& t) { return bytes_of(block_named(write_sor(t).value(), "GenParams").body); }

// Takes a plain function pointer, so an edit must be a lambda without captures. Every call starts
// from a new trace, so edits from different cases do not add up.
Trace with_header(void (*edit)(TraceHeader&)) {
    Trace t = make_trace();
    edit(t.header);
    return t;
}

TEST(WriteSor, DefaultEmptyTraceHasTheFixedFraming) {
    const Bytes file = write_sor(make_trace()).value();
    // Stops the test before the fixed-offset reads below could run past the end of a short file.
    ASSERT_GE(file.size(), 117u);
    // The explicit length keeps the NUL; built from the literal alone, the string would end at
    // "Map".
    EXPECT_EQ(text_at(file, 0, 4), std::string("Map\0", 4));
    EXPECT_EQ(le_u16(file, 4), 200);
    EXPECT_EQ(le_u32(file, 6), 117u);
    EXPECT_EQ(le_u16(file, 10), 8);

    const auto blocks = written_blocks(file);
    const std::vector<std::string> names = {"Map", "GenParams", "SupParams", "FxdParams",
                                            "KeyEvents", "DataPts", "RoreVIVI", "Cksum"};
    // Must be an ASSERT, because the loop and the checks below index blocks by position.
    ASSERT_EQ(blocks.size(), names.size());
    std::size_t total = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
        EXPECT_EQ(blocks[k].name, names[k]);
        EXPECT_EQ(text_at(blocks[k].whole, 0, names[k].size() + 1), names[k] + '\0') << names[k];
        total += blocks[k].whole.size();
    }
    EXPECT_EQ(total, file.size());  // blocks back to back, nothing after the checksum

    // Every Map entry carries revision 200; the six entry lengths and the checksum entry.
    std::size_t o = 12;
    for (std::size_t k = 1; k < names.size(); ++k) {
        // An entry is the name, its NUL, a 16-bit revision and a 32-bit length. GenParams takes 10
        // + 6 = 16 bytes, and the seven entries take 4 x 16 + 14 + 15 + 12 = 105. With the 12
        // bytes before them that gives the Map size of 117.
        o += names[k].size() + 1;
        EXPECT_EQ(le_u16(file, o), 200) << names[k];
        o += 6;
    }
    EXPECT_EQ(o, 117u);
    EXPECT_EQ(blocks[1].whole.size(), 33u);   // GenParams
    EXPECT_EQ(blocks[2].whole.size(), 17u);   // SupParams: name, NUL, seven empty strings
    EXPECT_EQ(blocks[3].whole.size(), 92u);   // FxdParams
    EXPECT_EQ(blocks[4].whole.size(), 128u);  // KeyEvents: 10 + 118
    EXPECT_EQ(blocks[5].whole.size(), 20u);   // DataPts: 8 + 12
    EXPECT_EQ(blocks[7].whole.size(), 8u);    // Cksum
    EXPECT_EQ(bytes_of(blocks[2].body), Bytes(7, 0));
    // With no samples the block still has its full fixed part. The last two bytes are 0x03E8 =
    // 1000, the scale that FxdParams repeats at its offset 54.
    EXPECT_EQ(bytes_of(blocks[5].body), (Bytes{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xE8, 0x03}));
}

TEST(WriteSor, GenParamsOfADefaultHeaderIs23Bytes) {
    // "EN", two empty ids, 0x028C = 652 for the fiber type, 0x060E = 1550 for the wavelength,
    // three empty strings, "BC", eight zero bytes, then an empty operator and an empty comment: 2
    // + 2 + 2 + 2 + 3 + 2 + 8 + 1 + 1 = 23.
    const Bytes expected = {0x45, 0x4E, 0x00, 0x00, 0x8C, 0x02, 0x0E, 0x06, 0x00, 0x00, 0x00, 0x42,
                            0x43, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(gen_of(make_trace()), expected);
}

TEST(WriteSor, GenParamsCarriesIdsJobEntriesAndComment) {
    Trace t = make_trace();
    t.header.cable_id = "CAB";
    t.header.fiber_id = "F7";
    t.header.wavelength_nm = 1310;
    // Four keys have a place in the block, and the fifth must leave no bytes behind. The
    // comparison of the whole body below would show any extra text.
    t.header.job_info = {{"Location A", "North"}, {"Location B", "South"}, {"Cable Code", "CC9"},
                         {"Operator", "Op"}, {"Other key", "not written"}};
    t.header.other = "note";
    // The NULs are added as single chars, since appending a literal stops at its first NUL. The
    // two number pairs are low byte first: 652, then 0x051E = 1310.
    std::string expected = std::string("EN") + "CAB" + '\0' + "F7" + '\0' + "\x8C\x02" + "\x1E\x05" + "North" + '\0' +
                           "South" + '\0' + "CC9" + '\0' + "BC" + std::string(8, '\0') + "Op" + '\0' + "note" + '\0';
    EXPECT_EQ(gen_of(t), Bytes(expected.begin(), expected.end()));
}

TEST(WriteSor, JobEntryOutsideLatin1IsQuestionMarkInGenParamsOnly) {
    Trace t = make_trace();
    t.header.job_info = {{"Operator", "\xE2\x82\xAC \"Q\""}};
    const Bytes file = write_sor(t).value();
    const auto gen = block_named(file, "GenParams").body;
    // The three UTF-8 bytes of the euro sign become one question mark, so the tail is five
    // characters, the operator's NUL and the NUL of the empty comment.
    EXPECT_EQ(text_at(gen, gen.size() - 7, 7), std::string("? \"Q\"\0\0", 7));  // operator, then the empty comment
    const auto meta = block_named(file, "RoreVIVI").body;
    EXPECT_NE(std::string(meta.begin(), meta.end()).find("\"job_info\":{\"Operator\":\"\xE2\x82\xAC \\\"Q\\\"\"}"),
              std::string::npos);
}

TEST(WriteSor, NominalWavelengthClamped) {
    struct Case {
        std::int32_t nm;
        std::uint16_t code;
    };
    // A plain cast to 16 bits would wrap 70000 to 4464 and -1 to 65535; the code must stop at the
    // nearer end instead.
    for (const Case c : {Case{1550, 1550}, Case{70000, 65535}, Case{-1, 0}, Case{2147483647, 65535}}) {
        SCOPED_TRACE(c.nm);
        Trace t = make_trace();
        t.header.wavelength_nm = c.nm;
        // Offset 6 holds only while both ids are empty: two language bytes, two lone NULs and the
        // two-byte fiber type come first.
        EXPECT_EQ(le_u16(gen_of(t), 6), c.code);
    }
}

TEST(WriteSor, FiberTypeCode) {
    struct Case {
        const char* type;
        std::uint16_t code;
    };
    // Letter case is ignored, but the rest must match whole: a leading space or a hyphen is enough
    // to fall back to 652, as do unknown and empty texts.
    const Case cases[] = {{"multi", 651},  {"MultiMode", 651}, {"MULTI", 651},  {"651", 651},
                          {"multi-mode", 652}, {"62.5", 652}, {"single", 652}, {"", 652},
                          {" multi", 652}, {"652", 652}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Trace t = make_trace();
        t.header.fiber_type = c.type;
        EXPECT_EQ(le_u16(gen_of(t), 4), c.code);
    }
}

TEST(WriteSor, FxdParamsOfADefaultEmptyTrace) {
    const Bytes f = fxd_of(make_trace());
    // The last field read below is four bytes at offset 78, so the body must reach 82.
    ASSERT_EQ(f.size(), 82u);
    EXPECT_EQ(le_u32(f, 0), 0u);        // stamp
    EXPECT_EQ(text_at(f, 4, 2), "km");
    EXPECT_EQ(le_u16(f, 6), 15500);     // actual wavelength
    EXPECT_EQ(le_i32(f, 8), 0);
    EXPECT_EQ(le_i32(f, 12), 0);
    EXPECT_EQ(le_u16(f, 16), 1);        // pulse widths
    EXPECT_EQ(le_i16(f, 18), 10);       // pulse width
    EXPECT_EQ(le_u32(f, 20), 313433u);  // data spacing
    EXPECT_EQ(le_i32(f, 24), 0);        // points
    EXPECT_EQ(le_i32(f, 28), 146820);   // group index
    EXPECT_EQ(le_i16(f, 32), 815);      // backscatter
    EXPECT_EQ(le_u32(f, 34), 1u);       // averages
    EXPECT_EQ(le_u16(f, 38), 0);        // averaging time
    EXPECT_EQ(le_i32(f, 40), 0);        // range
    EXPECT_EQ(le_i32(f, 44), 0);        // range distance
    EXPECT_EQ(le_i32(f, 48), 0);
    EXPECT_EQ(le_u16(f, 52), 1);        // noise floor level = DataPts offset
    EXPECT_EQ(le_u16(f, 54), 1000);     // noise floor scale = DataPts scale
    EXPECT_EQ(le_u16(f, 56), 0);
    EXPECT_EQ(le_u16(f, 58), 100);
    EXPECT_EQ(le_u16(f, 60), 55000);
    EXPECT_EQ(le_u16(f, 62), 10000);
    EXPECT_EQ(text_at(f, 64, 2), "ST");
    EXPECT_EQ(le_u32(f, 66), 0u);
    EXPECT_EQ(le_u32(f, 70), 65535u);
    EXPECT_EQ(le_u32(f, 74), 0u);
    EXPECT_EQ(le_u32(f, 78), 65535u);
}

TEST(WriteSor, FxdParamsRepeatsTheSampleScaleAndCount) {
    const Bytes f = fxd_of(make_trace({-10.0, 30.0, 5.0}));
    EXPECT_EQ(le_i32(f, 24), 3);
    // The largest sample, 30.0, times the scale of 1000. The trace without samples gives 1 here
    // instead.
    EXPECT_EQ(le_u16(f, 52), 30000);
    EXPECT_EQ(le_u16(f, 54), 1000);
}

TEST(WriteSor, FxdParamsFieldsRoundedAndClamped) {
    struct Case {
        const char* what;
        void (*edit)(TraceHeader&);
        std::size_t offset;
        // The sign tells signed from unsigned and the size is the byte count. A wrong width would
        // read neighbouring fields or misread values with the top bit set.
        int width;  // -2 i16, 2 u16, -4 i32, 4 u32
        // 64 bits wide, so that one column can hold both -489739 and 4294967295.
        std::int64_t value;
    };
    // Expected values include the unit change. At index 1.4682 light covers 10000 m in about
    // 48.9739 µs, written as 489739 units of 0.1 ns, while the range distance counts 100 m steps.
    // A 2 m spacing takes 9.79478 ns and is written as 979478, so that field is 10000 times finer.
    // Non-finite input gets a fixed fallback, but a finite value that is too large stops at the
    // field's limit: an infinite range gives 0, 1e300 gives 2147483647.
    const Case cases[] = {
        {"backscatter 0 gives 800", [](TraceHeader& h) { h.backscatter_coeff_db = 0.0; }, 32, -2, 800},
        {"backscatter -80.04 rounds to 800", [](TraceHeader& h) { h.backscatter_coeff_db = -80.04; }, 32, -2, 800},
        {"backscatter NaN", [](TraceHeader& h) { h.backscatter_coeff_db = NaN; }, 32, -2, 0},
        {"backscatter +5", [](TraceHeader& h) { h.backscatter_coeff_db = 5.0; }, 32, -2, -50},
        {"backscatter huge", [](TraceHeader& h) { h.backscatter_coeff_db = -1e9; }, 32, -2, 32767},
        {"pulse 0.4 raised", [](TraceHeader& h) { h.pulse_width_ns = 0.4; }, 18, -2, 1},
        {"pulse -3 raised", [](TraceHeader& h) { h.pulse_width_ns = -3.0; }, 18, -2, 1},
        {"pulse NaN raised", [](TraceHeader& h) { h.pulse_width_ns = NaN; }, 18, -2, 1},
        {"pulse 70000 clamped", [](TraceHeader& h) { h.pulse_width_ns = 70000.0; }, 18, -2, 32767},
        {"pulse 2.5 away from zero", [](TraceHeader& h) { h.pulse_width_ns = 2.5; }, 18, -2, 3},
        {"wavelength 1310", [](TraceHeader& h) { h.wavelength_nm = 1310; }, 6, 2, 13100},
        {"wavelength 7000 clamped", [](TraceHeader& h) { h.wavelength_nm = 7000; }, 6, 2, 65535},
        {"wavelength negative", [](TraceHeader& h) { h.wavelength_nm = -5; }, 6, 2, 0},
        {"wavelength largest", [](TraceHeader& h) { h.wavelength_nm = 2147483647; }, 6, 2, 65535},
        {"wavelength smallest", [](TraceHeader& h) { h.wavelength_nm = -2147483647 - 1; }, 6, 2, 0},
        {"index 0 written as 1.4682", [](TraceHeader& h) { h.index_of_refraction = 0.0; }, 28, -4, 146820},
        {"index NaN written as 1.4682", [](TraceHeader& h) { h.index_of_refraction = NaN; }, 28, -4, 146820},
        {"index tiny raised to 1", [](TraceHeader& h) { h.index_of_refraction = 1e-9; }, 28, -4, 1},
        {"index huge clamped", [](TraceHeader& h) { h.index_of_refraction = 1e12; }, 28, -4, 2147483647},
        {"repetitions absent", [](TraceHeader& h) { h.repetitions.reset(); }, 34, 4, 1},
        {"repetitions 0", [](TraceHeader& h) { h.repetitions = 0; }, 34, 4, 0},
        {"repetitions max", [](TraceHeader& h) { h.repetitions = 4294967295u; }, 34, 4, 4294967295},
        {"scan time 15.04", [](TraceHeader& h) { h.scan_time_s = 15.04; }, 38, 2, 150},
        {"scan time negative", [](TraceHeader& h) { h.scan_time_s = -2.0; }, 38, 2, 0},
        {"scan time huge", [](TraceHeader& h) { h.scan_time_s = 1e7; }, 38, 2, 65535},
        {"range 10 km", [](TraceHeader& h) { h.acquisition_range_m = 10000.0; }, 40, -4, 489739},
        {"range distance 10 km", [](TraceHeader& h) { h.acquisition_range_m = 10000.0; }, 44, -4, 100},
        {"range negative", [](TraceHeader& h) { h.acquisition_range_m = -10000.0; }, 40, -4, -489739},
        {"range infinite", [](TraceHeader& h) { h.acquisition_range_m = INF; }, 40, -4, 0},
        {"range huge", [](TraceHeader& h) { h.acquisition_range_m = 1e300; }, 44, -4, 2147483647},
        {"spacing 0 gives data spacing 1", [](TraceHeader& h) { h.sample_spacing_m = 0.0; }, 20, 4, 1},
        {"spacing NaN gives data spacing 1", [](TraceHeader& h) { h.sample_spacing_m = NaN; }, 20, 4, 1},
        {"spacing 2 m", [](TraceHeader& h) { h.sample_spacing_m = 2.0; }, 20, 4, 979478},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes f = fxd_of(with_header(c.edit));
        std::int64_t got = 0;
        switch (c.width) {
            case -2: got = le_i16(f, c.offset); break;
            case 2: got = le_u16(f, c.offset); break;
            case -4: got = le_i32(f, c.offset); break;
            default: got = le_u32(f, c.offset); break;
        }
        EXPECT_EQ(got, c.value);
    }
}

TEST(WriteSor, TimeStamp) {
    struct Case {
        const char* date;
        const char* time;
        std::uint32_t timestamp;
        std::uint32_t stamp;
    };
    // Date and time are read as UTC: 29 February 2024 starts at 1709164800, and 12:30 adds 45000
    // s. A result of 0 stands for a date or time that is refused, empty, before 1970 or too late
    // for 32 bits.
    const Case cases[] = {
        {"01/01/1970", "00:00:01", 0, 1},
        {"31/12/1969", "23:59:59", 0, 0},
        {"2024-02-29", "12:30", 0, 1709209800},
        {"07/02/2106", "06:28:15", 0, 4294967295u},  // the last second that fits
        {"07/02/2106", "06:28:16", 0, 0},            // one past it
        {"31/02/2024", "12:00:00", 0, 0},            // refused date
        {"01/01/2024", "25:00", 0, 0},               // refused time
        {"", "", 0, 0},
        {"01/01/2024", "00:00:00", 77, 77},          // a given stamp wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        Trace t = make_trace();
        t.header.date = c.date;
        t.header.time = c.time;
        t.header.timestamp = c.timestamp;
        EXPECT_EQ(le_u32(fxd_of(t), 0), c.stamp);
        // The computed stamp goes into the file only; the header keeps the value it was given.
        EXPECT_EQ(t.header.timestamp, c.timestamp);
    }
}

TEST(WriteSor, TextsOutsideLatin1AsQuestionMarkInBothBlocks) {
    Trace t = make_trace();
    t.header.other = "\xC3\xA9\xE2\x82\xAC";  // é then €
    t.header.supplier = "S\xC3\xBC";       // Sü
    const Bytes file = write_sor(t).value();
    const auto gen = block_named(file, "GenParams").body;
    // The é has a Latin-1 code and becomes the single byte 0xE9, while the euro sign has none and
    // becomes a question mark.
    EXPECT_EQ(text_at(gen, gen.size() - 3, 3), std::string("\xE9?\0", 3));
    const auto sup = block_named(file, "SupParams").body;
    // The supplier comes first and the same comment text that ends GenParams comes last. Of the
    // six zeros between them, one ends the supplier and five are empty strings.
    EXPECT_EQ(bytes_of(sup), (Bytes{'S', 0xFC, 0, 0, 0, 0, 0, 0, 0xE9, '?', 0}));
}

TEST(WriteSor, ChecksumCoversEverythingBeforeIt) {
    TraceEvent e;
    e.kind = EventKind::Reflective;
    e.sample_index = 3;
    e.reflectance_db = -40.0;
    const Bytes file = write_sor(make_trace({1.0, 2.0, 3.0, 4.0, 5.0}, {e})).value();
    // The sizes are unsigned, so subtracting 8 from a shorter file would wrap to a huge offset.
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(text_at(file, file.size() - 8, 6), std::string("Cksum\0", 6));
    const std::uint16_t stored = le_u16(file, file.size() - 2);
    // Only the two stored checksum bytes are left out; the block's own name and NUL are covered.
    EXPECT_EQ(stored, crc16_ccitt_false(std::span(file.data(), file.size() - 2)));
    // Any change before the checksum changes it.
    Bytes changed = file;
    // Byte 200 lies in FxdParams, which spans 167 to 258 here (117 + 33 + 17 bytes precede it). A
    // CRC detects every single-bit change, so the inequality below cannot fail by chance.
    changed[200] ^= 1;
    EXPECT_NE(crc16_ccitt_false(std::span(changed.data(), changed.size() - 2)), stored);
}

TEST(WriteSor, MetadataBlockIsTheSeventhWithTheTag) {
    const Bytes file = write_sor(make_trace()).value();
    const auto meta = block_named(file, "RoreVIVI").body;
    const std::string text(meta.begin(), meta.end());
    EXPECT_EQ(text.front(), '{');
    // The closing brace is the very last byte, so this text has no NUL after it, unlike the
    // strings in the other blocks.
    EXPECT_EQ(text.back(), '}');
    EXPECT_NE(text.find("\"format\":\"rorevivi-meta-v1\""), std::string::npos);
}

TEST(WriteSor, LeavesTheTraceUnchanged) {
    TraceEvent a;
    a.sample_index = 4;
    a.comment = "later";
    TraceEvent b;
    b.sample_index = 1;
    b.comment = "earlier";
    // The events are passed out of position order, 4 before 1, so a writer that sorted them in
    // place would be caught by the comparison below.
    Trace t = make_trace({1.0, -2.0, 3.0, 4.0, 70.0}, {a, b});
    t.header.date = "01/01/2024";
    t.header.time = "00:00:00";
    const Trace before = t;
    const Bytes file = write_sor(t).value();
    EXPECT_EQ(t, before);
    // The date and time give a nonzero stamp for the file, so a writer that stored it back in the
    // header would show here.
    EXPECT_EQ(t.header.timestamp, 0u);
    EXPECT_EQ(t.events[0].comment, "later");
    EXPECT_EQ(write_sor(t).value(), file);  // and the result depends on the trace only
}

TEST(BuildSorBlock, NameNulBody) {
    const Bytes body = {1, 2, 3};
    EXPECT_EQ(build_sor_block("Cksum", body), (Bytes{'C', 'k', 's', 'u', 'm', 0, 1, 2, 3}));
    // The NUL is written even when both name and body are empty, so a block is never shorter than
    // one byte.
    EXPECT_EQ(build_sor_block("", {}), Bytes{0});
}

}  // namespace
}  // namespace rv
