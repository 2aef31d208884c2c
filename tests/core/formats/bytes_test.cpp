/*
 * Checks the byte helpers on small literal arrays: little-endian reads at an offset, searches for
 * a text or a NUL, and Latin-1 to UTF-8 conversion. A read that would pass the end gives an error,
 * and a search without a match gives false or no value.
 */
#include "core/formats/bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace rv {
namespace {

using V = std::vector<std::uint8_t>;

TEST(ByteReads, LittleEndianWithinBounds) {
    const V b{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    EXPECT_EQ(read_u16_le(b, 0).value(), 0x0201);
    // Offset 7 is the last one that fits: 7 + 2 equals the size of 9.
    EXPECT_EQ(read_u16_le(b, 7).value(), 0x0908);
    EXPECT_EQ(read_u32_le(b, 5).value(), 0x09080706u);
    EXPECT_EQ(read_u32_le(b, 6).error(), "truncated block: unexpected end of data");
    EXPECT_EQ(read_u16_le(b, 8).error(), "truncated block: unexpected end of data");
    // SIZE_MAX + 2 wraps round to 1, so a bounds check that adds would let this through.
    EXPECT_FALSE(read_u16_le(b, SIZE_MAX).has_value());
    EXPECT_FALSE(read_u32_le(V{}, 0).has_value());
}

TEST(ByteSearch, ContainsBytesAndFindNul) {
    const std::string s = "xxMapBlock";
    const V b(s.begin(), s.end());
    EXPECT_TRUE(contains_bytes(b, "MapBlock"));
    EXPECT_TRUE(contains_bytes(b, "xx"));
    EXPECT_FALSE(contains_bytes(b, "MapBlockX"));
    EXPECT_FALSE(contains_bytes(V{'a'}, "ab"));  // longer than the bytes

    const V z{'a', 0, 'b', 0};
    EXPECT_EQ(find_nul(z, 0), 1u);
    EXPECT_EQ(find_nul(z, 1), 1u);
    EXPECT_EQ(find_nul(z, 2), 3u);
    EXPECT_FALSE(find_nul(z, 4).has_value());
    EXPECT_FALSE(find_nul(V{'a', 'b'}, 0).has_value());
}

TEST(Latin1, EveryByteIsOneCharacter) {
    const V b{'A', 0xE9, 0xFF, 0x00, 0x80};
    EXPECT_EQ(from_latin1(b), std::string("A\xC3\xA9\xC3\xBF", 5) + std::string(1, '\0') + "\xC2\x80");
    // Trimming covers TAB..CR, space, NEL and NBSP, and nothing inside.
    const V t{0x09, 0x20, 0x85, 'A', 0xA0, 'B', 0xA0, 0x0D, 0x0B};
    // The literal is split because "\xA0B" would be read as one hex escape.
    EXPECT_EQ(from_latin1_trimmed(t), "A\xC2\xA0"
                                      "B");
    EXPECT_EQ(from_latin1_trimmed(V{0x20, 0x20}), "");
}

}  // namespace
}  // namespace rv
