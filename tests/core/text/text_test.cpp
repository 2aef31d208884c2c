/*
 * Checks UTF-8 decoding, validation, repair and encoding, and ASCII case mapping, on short
 * strings. One table drives both the decoder and the validity check, so the two must agree on
 * which bytes are bad. The encoder is checked by decoding what it wrote.
 */
#include <gtest/gtest.h>

#include "core/text/text.h"

namespace rv {
namespace {

struct DecodeCase {
    std::string bytes;
    std::u32string chars;
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, GivesOneCharacterPerSequenceAndOneReplacementPerBadByte) {
    const auto got = decode_utf8(GetParam().bytes);
    EXPECT_EQ(std::u32string(got.begin(), got.end()), GetParam().chars);
}

// No case holds a real U+FFFD, so a replacement marks a bad byte.
TEST_P(Utf8Decode, IsValidExactlyWhenNoByteWasReplaced) {
    EXPECT_EQ(is_valid_utf8(GetParam().bytes), GetParam().chars.find(U'\uFFFD') == std::u32string::npos);
}

// Decoding resumes one byte after a bad one: the cut-short E2 80 gives two replacements, and the x
// after a stray 80 survives.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    ::testing::Values(DecodeCase{"", U""}, DecodeCase{"a\xC3\xA9", U"a\u00E9"},
                      DecodeCase{"\xE2\x80\x94", U"\u2014"}, DecodeCase{"\xF0\x9F\x98\x80", U"\U0001F600"},
                      DecodeCase{"\xC0\xAF", U"\uFFFD\uFFFD"},          // overlong
                      DecodeCase{"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
                      DecodeCase{"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
                      DecodeCase{"\xE2\x80", U"\uFFFD\uFFFD"},          // cut short
                      DecodeCase{"\x80x", U"\uFFFDx"}));

TEST(ValidUtf8Text, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    EXPECT_EQ(valid_utf8_text("/data/f\xc3\xbc" "r.sor"), "/data/f\xc3\xbcr.sor");
    // The lone FC becomes the three bytes of U+FFFD.
    EXPECT_EQ(valid_utf8_text("/data/f\xfcr.sor"), "/data/f\xef\xbf\xbdr.sor");
    EXPECT_EQ(valid_utf8_text(""), "");
}

TEST(IsValidUtf8, ARealReplacementCharacterIsValid) {
    EXPECT_TRUE(is_valid_utf8("\xEF\xBF\xBD"));
    EXPECT_TRUE(is_valid_utf8("caf\xC3\xA9 \xEF\xBF\xBD"));
    // Only the FF fails here; once decoded, it would look the same as the real U+FFFD before it.
    EXPECT_FALSE(is_valid_utf8("\xEF\xBF\xBD\xFF"));
}

TEST(Utf8Encode, RoundTripsEveryPlane) {
    // U+0800 is the first character of three bytes and U+10000 the first of four; NUL must come
    // back as a character too.
    for (char32_t c : {U'\0', U'A', U'\u00FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        std::string s;
        append_utf8(s, c);
        const auto back = decode_utf8(s);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0], c);
    }
}

TEST(AsciiCase, MapsOnlyAsciiLetters) {
    // C3 89 is a capital letter outside ASCII, so its bytes stay as they are.
    EXPECT_EQ(ascii_lower("Trace_001.SOR \xC3\x89"), "trace_001.sor \xC3\x89");
    EXPECT_EQ(ascii_upper("msor-\xC3\xA9"), "MSOR-\xC3\xA9");
}

}  // namespace
}  // namespace rv
