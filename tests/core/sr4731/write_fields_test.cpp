/*
 * Checks the low-level field writers against literal values: rounding to integers, text to
 * Latin-1, and integers stored low byte first. The rounding and text tests walk tables of cases,
 * while the push tests append several fields to one buffer and compare it whole, which also fixes
 * the order and the absence of padding.
 */
#include "core/sr4731/write_fields.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace rv {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// One input with its result per integer width, since each clamps at its own limits: 65535.5 gives
// 32767, 65536 and 65535.
struct RoundCase {
    double in;
    std::int16_t i16;
    std::int32_t i32;
    std::uint16_t u16;
};

TEST(SaturatingRounding, HalvesAwayFromZeroClampedNonFiniteZero) {
    // Infinity gives 0 while 1e300 gives the upper limit, so the finite test has to come before
    // clamping.
    const RoundCase cases[] = {
        {0.0, 0, 0, 0},
        {0.5, 1, 1, 1},
        {-0.5, -1, -1, 0},
        {2.5, 3, 3, 3},
        {-2.5, -3, -3, 0},
        {1.4999, 1, 1, 1},
        {32767.4, 32767, 32767, 32767},
        {32767.5, 32767, 32768, 32768},
        {-32768.4, -32768, -32768, 0},
        {-32768.6, -32768, -32769, 0},
        {65535.4, 32767, 65535, 65535},
        {65535.5, 32767, 65536, 65535},
        {2147483647.4, 32767, 2147483647, 65535},
        {2147483647.6, 32767, 2147483647, 65535},
        {-2147483648.6, -32768, std::numeric_limits<std::int32_t>::min(), 0},
        {1e300, 32767, 2147483647, 65535},
        {-1e300, -32768, std::numeric_limits<std::int32_t>::min(), 0},
        {NaN, 0, 0, 0},
        {INF, 0, 0, 0},
        {-INF, 0, 0, 0},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(round_sat_i16(c.in), c.i16);
        EXPECT_EQ(round_sat_i32(c.in), c.i32);
        EXPECT_EQ(round_sat_u16(c.in), c.u16);
    }
}

TEST(Latin1, CodePointsBelow256AsBytesOthersAsQuestionMark) {
    struct Case {
        std::string in;
        Bytes out;
    };
    // A valid sequence above U+00FF gives one question mark, but the overlong and surrogate forms
    // give one per byte. The literal is split before "b" because the hex escape would otherwise
    // take it as a digit.
    const Case cases[] = {
        {"", {}},
        {"abc", {'a', 'b', 'c'}},
        {"\xC3\xA9", {0xE9}},                              // é
        {"\xC3\xBF", {0xFF}},                              // ÿ, the last Latin-1 character
        {"\xC4\x80", {'?'}},                               // U+0100
        {"a\xE2\x82\xAC" "b", {'a', '?', 'b'}},            // €
        {"\xF0\x9F\x98\x80", {'?'}},                       // one character above U+FFFF
        {std::string("a\0b", 3), {'a', 0, 'b'}},           // NUL kept, not shortened
        {"\xFF" "x", {'?', 'x'}},                          // not UTF-8
        {"\xC3", {'?'}},                                   // cut sequence
        {"\xC0\xAF", {'?', '?'}},                          // overlong form
        {"\xED\xA0\x80", {'?', '?', '?'}},                 // surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(to_latin1(c.in), c.out);
    }
}

TEST(Latin1, CstrEndsWithOneNulAndWritesInnerNulAsQuestionMark) {
    // The leading 7 shows that existing bytes survive. The empty string adds only its terminator,
    // hence two zeros in a row.
    Bytes out = {7};
    push_latin1_cstr(out, "\xC3\xA9t\xC3\xA9");
    push_latin1_cstr(out, "");
    push_latin1_cstr(out, std::string("x\0y", 3));
    EXPECT_EQ(out, (Bytes{7, 0xE9, 't', 0xE9, 0, 0, 'x', '?', 'y', 0}));
}

TEST(LittleEndian, IntegersLowByteFirstNegativeAsTwosComplement) {
    Bytes out;
    push_u16(out, 0x1234);
    push_u32(out, 0xA1B2C3D4u);
    push_i16(out, -2);
    // -80000 is 0xFFFEC780, stored as 80 C7 FE FF.
    push_i32(out, -80000);
    EXPECT_EQ(out, (Bytes{0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0xFE, 0xFF, 0x80, 0xC7, 0xFE, 0xFF}));
}

}  // namespace
}  // namespace rv
