/*
 * Feeds hand-made parameter lists to parse_param_list and walk_param_list and checks the values,
 * the clean ends and the truncation error. An entry is a name with its NUL, a two-byte type, a
 * four-byte count and the payload, all little-endian. The parser builds a map in which the last
 * entry of a name stays, while the walker hands entries to a callback one at a time, and one test
 * holds the two against each other. The last tests build ParamValue objects directly and check
 * their conversions to numbers, text and lists.
 */
#include "core/sr4731/param_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/sor_builder.h"

namespace rv {
namespace {

using test::ByteVec;
using test::concat;
using test::param;
using PV = ParamValue;

// A failed parse is reported and gives an empty map. A later at() then throws, which ends that
// test as a failure.
ParamMap parse_ok(const ByteVec& body) {
    auto m = parse_param_list(body);
    EXPECT_TRUE(m) << m.error();
    return m ? *m : ParamMap{};
}

// Does no reordering: the caller writes the bytes in little-endian order already.
ByteVec le(std::initializer_list<std::uint8_t> b) { return ByteVec(b); }

TEST(ParamList, EveryTypeCode) {
    // For numbers, counts 0 and 1 both mean a single value, and a list starts at 2. Text ignores
    // its count, here 99, and ends at its NUL. Types 0 and 9 take no payload whatever their count
    // says; if they did, the entries behind them would be misread.
    const ByteVec body = concat({
        param("b", 1, 3, le({1, 2, 3})),
        param("u16", 2, 1, le({0xFF, 0xFF})),
        param("u16b", 6, 0, le({0x02, 0x00})),
        param("i32", 3, 0, le({0xFE, 0xFF, 0xFF, 0xFF})),
        param("i32s", 3, 2, le({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})),
        param("f", 4, 1, le({0x00, 0x00, 0x80, 0x3F})),
        param("t", 5, 99, le({'h', 0xE9, 0})),
        param("u32", 7, 1, le({0xFF, 0xFF, 0xFF, 0xFF})),
        param("none", 9, 1000, {}),
        param("zero", 0, 5, {}),
        param("", 2, 1, le({5, 0})),
    });
    const ParamMap m = parse_ok(body);
    EXPECT_EQ(m.at("b"), (PV{PV::Bytes{{1, 2, 3}}}));
    EXPECT_EQ(m.at("u16"), (PV{PV::Int{65535}}));
    EXPECT_EQ(m.at("u16b"), (PV{PV::Int{2}}));
    EXPECT_EQ(m.at("i32"), (PV{PV::Int{-2}}));
    EXPECT_EQ(m.at("i32s"), (PV{PV::List{{PV{PV::Int{1}}, PV{PV::Int{-1}}}}}));
    EXPECT_EQ(m.at("f"), (PV{PV::Float{1.0}}));
    EXPECT_EQ(m.at("t"), (PV{PV::Text{"h\xC3\xA9"}}));
    // Only the 32-bit unsigned type gives a UInt; the 16-bit ones fit into a signed Int.
    EXPECT_EQ(m.at("u32"), (PV{PV::UInt{4294967295u}}));
    EXPECT_EQ(m.at("none").tag(), 0u);
    EXPECT_EQ(m.at("zero").tag(), 0u);
    // An empty name is a valid key. Its first four bytes are 0, 2, 0, 1, so it is not mistaken for
    // the zeros that end a list.
    EXPECT_EQ(m.at(""), (PV{PV::Int{5}}));
    // One for each entry, so no entry was dropped or split.
    EXPECT_EQ(m.size(), 11u);
}

// Walking a body sees the entries the map is built from: the same values, the same
// list lengths and elements, and the same failure.
TEST(ParamList, WalkAgreesWithTheParsedMap) {
    // The first body names "b" twice with different types, so both ways must let the last entry
    // win. The next two end early but are still valid, and the last fails after one good entry.
    const ByteVec bodies[] = {
        concat({param("b", 1, 3, le({1, 2, 3})), param("u16s", 2, 3, le({1, 0, 2, 0, 0xFF, 0xFF})),
                param("u16b", 6, 0, le({2, 0})), param("i32s", 3, 2, le({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})),
                param("fs", 4, 2, le({0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0})), param("t", 5, 9, le({'h', 0})),
                param("u32s", 7, 2, le({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})), param("none", 9, 1000, {}),
                param("b", 3, 1, le({9, 0, 0, 0}))}),
        param("cut", 1, 50, le({1, 2})),       // bytes cut at the end of the body
        param("t", 5, 0, le({'n', 'o', 'n'})),  // text without its NUL
        concat({param("ok", 3, 1, le({1, 0, 0, 0})), param("short", 3, 2, le({1, 0, 0, 0, 2}))}),
    };
    for (const ByteVec& body : bodies) {
        ParamMap walked;
        std::map<std::string, std::size_t> lengths;
        std::map<std::string, std::vector<PV>> items;
        const Status st = walk_param_list(body, [&](const ParamEntry& e) {
            const std::string name(e.name.begin(), e.name.end());
            walked.insert_or_assign(name, param_value(e));
            lengths[name] = param_list_length(e);
            // Drops the elements of an earlier entry with the same name. Without this, "b" would
            // hold its old bytes as well as the 9.
            items[name].clear();
            for (std::size_t i = 0; i < param_list_length(e); ++i) items[name].push_back(param_list_item(e, i));
        });
        const auto parsed = parse_param_list(body);
        // Both must succeed or both fail before either result is used: the error may only be read
        // after a failure and the map only after a success.
        ASSERT_EQ(st.has_value(), parsed.has_value());
        if (!parsed) {
            EXPECT_EQ(st.error(), parsed.error());
            continue;
        }
        EXPECT_EQ(walked, *parsed);
        for (const auto& [name, value] : *parsed) {
            // A single value counts as a list of one, and a value of no known type as an empty
            // list.
            EXPECT_EQ(lengths[name], value.to_list().size()) << name;
            EXPECT_EQ(items[name], value.to_list()) << name;
        }
    }
}

TEST(ParamList, EndsAndTruncations) {
    const ByteVec one = param("x", 3, 1, le({7, 0, 0, 0}));
    EXPECT_TRUE(parse_ok({}).empty());
    // Four or more zero bytes end the list cleanly; one to three are a broken entry.
    EXPECT_EQ(parse_ok(concat({one, ByteVec(4, 0), param("y", 3, 1, le({1, 0, 0, 0}))})).size(), 1u);
    EXPECT_EQ(parse_ok(concat({one, ByteVec(9, 0)})).size(), 1u);
    // One to three zeros read as an empty name followed by a type or count that is cut off.
    for (std::size_t zeros = 1; zeros <= 3; ++zeros) {
        auto r = parse_param_list(concat({one, ByteVec(zeros, 0)}));
        ASSERT_FALSE(r) << zeros;
        EXPECT_EQ(r.error(), "truncated block: unexpected end of data");
    }
    // A trailing name without NUL just ends the list.
    EXPECT_EQ(parse_ok(concat({one, ByteVec{'a', 'b'}})).size(), 1u);
    // In the fourth case 0x40000001 * 4 would wrap to 4 in 32 bits and seem to fit the eight bytes
    // given, so the size has to be worked out in a wider type or checked by division.
    const ByteVec bad[] = {
        param("x", 3, 1, le({7, 0, 0})),                    // value cut
        param("x", 3, 3, le({1, 0, 0, 0, 2, 0, 0, 0})),     // list cut
        param("x", 2, 0xFFFFFFFFu, le({1, 0})),             // a count that lies
        param("x", 4, 0x40000001u, ByteVec(8, 0)),          // count * 4 beyond 32 bits
        ByteVec{'x', 0, 3, 0, 1, 0, 0},                     // count cut
        ByteVec{'x', 0, 3},                                 // type cut
    };
    for (const ByteVec& b : bad) {
        auto r = parse_param_list(b);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), "truncated block: unexpected end of data");
    }
    // Bytes and text are cut at the end and end the list.
    const ParamMap cut_bytes = parse_ok(param("b", 1, 1000, le({1, 2})));
    EXPECT_EQ(cut_bytes.at("b"), (PV{PV::Bytes{{1, 2}}}));
    EXPECT_EQ(parse_ok(param("t", 5, 1, le({'a', 'b'}))).at("t"), (PV{PV::Text{"ab"}}));
}

TEST(ParamList, LastOfTwoNamesWins) {
    const ParamMap m = parse_ok(concat({test::param_f32("pulseWidth", 10.0f), test::param_f32("pulseWidth", 30.0f)}));
    EXPECT_EQ(m.at("pulseWidth"), (PV{PV::Float{30.0}}));
}

TEST(ParamValueConversions, AsFloatAndAsInt) {
    const double big = 1e300;
    // Floats are cut toward zero and limited to the int64 range, so -2.7 gives -2 and 1e300 the
    // largest value. Bytes are read as an f32 from their first four, ignoring the ninth-valued
    // extra one, and fewer than four give nothing. Text and lists give no number, even "12" or a
    // list of one.
    const struct {
        PV v;
        std::optional<double> f;
        std::optional<std::int64_t> i;
    } cases[] = {
        {PV{PV::Float{-2.7}}, -2.7, -2},
        {PV{PV::Float{2.7}}, 2.7, 2},
        {PV{PV::Float{big}}, big, std::numeric_limits<std::int64_t>::max()},
        {PV{PV::Float{-big}}, -big, std::numeric_limits<std::int64_t>::min()},
        {PV{PV::Int{-5}}, -5.0, -5},
        {PV{PV::UInt{UINT64_MAX}}, 18446744073709551615.0, std::numeric_limits<std::int64_t>::max()},
        {PV{PV::Bytes{{0x00, 0x00, 0x80, 0x3F, 9}}}, 1.0, 1},
        {PV{PV::Bytes{{0x00, 0x00, 0x80}}}, std::nullopt, std::nullopt},
        {PV{PV::Text{"12"}}, std::nullopt, std::nullopt},
        {PV{PV::None{}}, std::nullopt, std::nullopt},
        {PV{PV::List{{PV{PV::Int{1}}}}}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.as_float(), c.f) << c.v.to_text();
        EXPECT_EQ(c.v.as_int(), c.i) << c.v.to_text();
    }
    // Kept out of the table because NaN is not equal to itself and the comparison there would
    // fail.
    const PV nan{PV::Float{std::nan("")}};
    EXPECT_TRUE(std::isnan(*nan.as_float()));
    EXPECT_EQ(nan.as_int(), 0);
}

TEST(ParamValueConversions, ToTextAndToList) {
    // Floats print with just the digits needed to read back the same double, and without an
    // exponent even at 1e21. The f32 0.64 shows its widened value. Bytes are read as Latin-1 and
    // come out as UTF-8, and a list gives empty text even with one element.
    const struct {
        PV v;
        const char* text;
    } cases[] = {
        {PV{PV::Float{1.0}}, "1"},
        {PV{PV::Float{0.5}}, "0.5"},
        {PV{PV::Float{static_cast<double>(0.64f)}}, "0.6399999856948853"},
        {PV{PV::Float{1e21}}, "1000000000000000000000"},
        {PV{PV::Float{-0.000125}}, "-0.000125"},
        {PV{PV::Int{-5}}, "-5"},
        {PV{PV::UInt{18446744073709551615u}}, "18446744073709551615"},
        {PV{PV::Bytes{{'a', 0xE9}}}, "a\xC3\xA9"},
        {PV{PV::Text{" keep "}}, " keep "},
        {PV{PV::None{}}, ""},
        {PV{PV::List{{PV{PV::Int{1}}}}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.to_text(), c.text);

    EXPECT_TRUE(PV{}.to_list().empty());
    const PV text{PV::Text{"x"}};
    // A value that is not a list is wrapped in a list of one, so callers can loop over either
    // form.
    EXPECT_EQ(text.to_list(), std::vector<PV>{text});
    const PV list{PV::List{{PV{PV::Int{1}}, PV{PV::Float{2.0}}}}};
    EXPECT_EQ(list.to_list().size(), 2u);
    // Copies are deep.
    PV copy = list;
    // Clearing the copy's items must leave the original's two in place, which would fail if both
    // shared one vector.
    std::get<PV::List>(copy.value).items.clear();
    EXPECT_EQ(list.to_list().size(), 2u);
}

}  // namespace
}  // namespace rv
