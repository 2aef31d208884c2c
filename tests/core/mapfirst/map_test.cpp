/*
 * Checks the path from raw bytes to named blocks of a Map-first SOR file. Detection looks at the
 * signature and the block names, parsing turns the Map into an ordered list of names and sizes,
 * and location adds up those sizes to find each block behind the Map. The tests build small files
 * and then damage single bytes, so that each step's refusal can be told apart by its message.
 */
#include "core/mapfirst/map.h"

#include <gtest/gtest.h>

#include "tests/support/sor_builder.h"

namespace rv {
namespace {

using test::ByteVec;

// The Map takes 58 bytes: a 12-byte header, then for each entry the name, its NUL and 6 more
// bytes, which is 16 + 16 + 14. The blocks follow in the same order.
ByteVec minimal_file() {
    return test::map_first_file({{"GenParams", {1, 2, 3}}, {"FxdParams", {4}}, {"DataPts", {5, 6}}});
}

TEST(MapDetection, NeedsSignatureLengthAndTheThreeNames) {
    EXPECT_TRUE(is_map_first_sor(minimal_file()));

    ByteVec short23{'M', 'a', 'p', 0};
    short23.resize(23, 'x');
    EXPECT_FALSE(is_map_first_sor(short23));

    // "MapBlock" has no NUL after "Map".
    ByteVec map_block_word = minimal_file();
    map_block_word[3] = 'B';
    EXPECT_FALSE(is_map_first_sor(map_block_word));

    // GenParams named only after byte 256.
    std::vector<std::pair<std::string, std::uint32_t>> entries{{"DataPts", 8}, {"FxdParams", 10}};
    // These twenty entries take 290 bytes. With the 12-byte header and the first two entries (14 +
    // 16), the GenParams name starts at byte 332, outside the part that detection searches.
    for (int i = 0; i < 20; ++i) entries.emplace_back("Vendor" + std::to_string(i), 7);
    entries.emplace_back("GenParams", 10);
    ByteVec late = test::map_block(entries);
    ASSERT_GT(late.size(), 256u);
    EXPECT_FALSE(is_map_first_sor(late));
}

TEST(MapParsing, EntriesInOrderWithSizes) {
    const ByteVec f = minimal_file();
    auto map = parse_sor_map(f);
    ASSERT_TRUE(map) << map.error();
    EXPECT_EQ(map->map_length, 12u + 16 + 16 + 14);
    ASSERT_EQ(map->entries.size(), 3u);
    // Sizes count the block's name and NUL as well as its body: 10 + 3 here.
    EXPECT_EQ(map->entries[0], (SorMapEntry{"GenParams", 13}));
    EXPECT_EQ(map->entries[1], (SorMapEntry{"FxdParams", 11}));
    EXPECT_EQ(map->entries[2], (SorMapEntry{"DataPts", 10}));
}

// Returns a copy whose little-endian length field, bytes 6 to 9, is replaced while the entries
// stay as they were, so the length can contradict them. The input must have at least 10 bytes.
ByteVec with_map_length(ByteVec f, std::uint32_t len) {
    f[6] = static_cast<std::uint8_t>(len & 0xFF);
    f[7] = static_cast<std::uint8_t>((len >> 8) & 0xFF);
    f[8] = static_cast<std::uint8_t>((len >> 16) & 0xFF);
    f[9] = static_cast<std::uint8_t>(len >> 24);
    return f;
}

TEST(MapParsing, RefusalsCarryTheirMessages) {
    const ByteVec good = minimal_file();
    // The declared length of 20 matches the array, but the name that starts at byte 12 runs to the
    // end without a NUL.
    ByteVec nul_less_tail{'M', 'a', 'p', 0, 200, 0, 20, 0, 0, 0, 1, 0, 'G', 'e', 'n'};
    nul_less_tail.resize(20, 'x');
    // The name's NUL after the Map's end but inside the file: the entry is truncated.
    ByteVec late_nul = test::map_block({{"GenParams", 10}});
    // The name starts at byte 12 and its NUL is at byte 21, which is past the declared end of 16.
    late_nul = with_map_length(late_nul, 16);
    // The length rows cover both limits. Nine bytes cannot hold a field that ends at byte 9, 8 is
    // less than the 12-byte header, and one byte more than the file is already too long.
    const struct {
        const char* what;
        ByteVec bytes;
        const char* message;
    } cases[] = {
        {"no signature", ByteVec{'M', 'a', 'p', 'B', 'l', 'o', 'c', 'k', 0, 0, 0, 0}, "not a Map-first SOR file"},
        {"empty", ByteVec{}, "not a Map-first SOR file"},
        {"nine bytes", ByteVec{'M', 'a', 'p', 0, 200, 0, 9, 0, 0}, "bad Map length"},
        {"length 8", with_map_length(good, 8), "bad Map length"},
        {"length past the end", with_map_length(good, static_cast<std::uint32_t>(good.size() + 1)), "bad Map length"},
        {"length huge", with_map_length(good, 0xFFFFFFFFu), "bad Map length"},
        {"name without NUL", nul_less_tail, "unterminated block name in Map"},
        {"NUL after the Map", late_nul, "truncated Map entry"},
    };
    for (const auto& c : cases) {
        auto r = parse_sor_map(c.bytes);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error(), c.message) << c.what;
    }
}

TEST(MapParsing, LengthTwelveListsNothingAndFileLengthIsAccepted) {
    ByteVec f = minimal_file();
    // The length decides where the list stops, not the entry bytes that still follow in the file.
    // Twelve covers just the header, so the list is empty without an error.
    auto twelve = parse_sor_map(with_map_length(f, 12));
    ASSERT_TRUE(twelve);
    EXPECT_TRUE(twelve->entries.empty());
    const ByteVec map_only = test::map_block({{"GenParams", 10}, {"FxdParams", 10}, {"DataPts", 10}});
    auto whole = parse_sor_map(map_only);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->map_length, map_only.size());
}

TEST(BlockLocation, MessagesInOrder) {
    const ByteVec f = minimal_file();
    // Detection runs before parsing and has its own message. A file with Map length 12 still
    // passes it, because the names are present in the bytes, and fails only when GenParams is
    // looked up.
    EXPECT_EQ(locate_sor_blocks(ByteVec(30, 'x')).error(), "file does not expose the expected SOR blocks");
    EXPECT_EQ(locate_sor_blocks(with_map_length(f, 12)).error(), "missing block GenParams");
    // FxdParamsX contains the wanted name, which satisfies detection, but the lookup compares
    // whole names. The trailing space in the DataPts case below counts in the same way.
    EXPECT_EQ(locate_sor_blocks(test::map_first_file({{"GenParams", {}}, {"DataPts", {}}, {"FxdParamsX", {}}})).error(),
              "missing block FxdParams");
    EXPECT_EQ(locate_sor_blocks(test::map_first_file({{"GenParams", {}}, {"FxdParams", {}}, {"DataPts ", {}}})).error(),
              "missing block DataPts");
    EXPECT_EQ(locate_sor_blocks(with_map_length(f, 7)).error(), "bad Map length");
}

// Copies a view into a vector so that EXPECT_EQ can compare it with a ByteVec.
std::vector<std::uint8_t> as_vec(ByteView v) { return {v.begin(), v.end()}; }

TEST(BlockLocation, FirstOfTwoNamesWinsAndSizesMoveTheOffset) {
    // Two DataPts entries: the first one's bytes are used, the second still moves the next block.
    const ByteVec f = test::map_first_file(
        {{"GenParams", {1}}, {"DataPts", {7, 7}}, {"DataPts", {8, 8, 8}}, {"FxdParams", {9}}});
    // The sizes 11, 10 and 11 put FxdParams 32 bytes after the Map. If the second DataPts entry
    // were ignored altogether, FxdParams would be looked for 11 bytes too early.
    auto t = locate_sor_blocks(f);
    ASSERT_TRUE(t) << t.error();
    EXPECT_EQ(as_vec(skip_block_name(*t->find("DataPts"))), (ByteVec{7, 7}));
    EXPECT_EQ(as_vec(skip_block_name(*t->find("FxdParams"))), (ByteVec{9}));
    // A found block still begins with its name and NUL, which is why the checks above strip them
    // first.
    EXPECT_EQ(as_vec(*t->find("GenParams")), (ByteVec{'G', 'e', 'n', 'P', 'a', 'r', 'a', 'm', 's', 0, 1}));
}

TEST(BlockLocation, OversizedBlockRunsToTheEndAndLaterOnesAreEmpty) {
    ByteVec f = test::map_first_file({{"GenParams", {1, 2}}, {"FxdParams", {3}}, {"DataPts", {4}}});
    // Make GenParams' size far larger than the file (its entry's size field is at 12 + 9 + 3).
    for (std::size_t i = 24; i < 28; ++i) f[i] = 0xFF;
    auto t = locate_sor_blocks(f);
    ASSERT_TRUE(t) << t.error();
    const std::size_t map_len = 12 + 16 + 16 + 14;
    // The file has 90 bytes and the Map 58, so GenParams is cut to the remaining 32. The later
    // blocks would start past the end, and they are reported as present but empty, not as missing.
    EXPECT_EQ(t->find("GenParams")->size(), f.size() - map_len);
    EXPECT_TRUE(t->find("FxdParams")->empty());
    EXPECT_TRUE(t->find("DataPts")->empty());
}

TEST(Strings, ReadCstrTrimsAndSkipBlockName) {
    // The byte 0xA0, a no-break space in Latin-1, is trimmed like the blanks in front. The NUL is
    // at index 5, so the next string starts at 6.
    const ByteVec b{' ', ' ', 'A', 'B', 0xA0, 0, 'x'};
    auto s = read_cstr(b, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text, "AB");
    EXPECT_EQ(s->next, 6u);
    EXPECT_FALSE(read_cstr(b, 6).has_value());  // no NUL after it
    EXPECT_FALSE(read_cstr(b, 7).has_value());  // at the end
    EXPECT_FALSE(read_cstr(b, 100).has_value());
    const ByteVec no_nul{'a', 'b', 'c'};
    // Without a NUL there is no name to remove, so the bytes come back whole.
    EXPECT_EQ(as_vec(skip_block_name(no_nul)), no_nul);
    EXPECT_EQ(as_vec(skip_block_name(ByteVec{'a', 0, 'b'})), (ByteVec{'b'}));
}

}  // namespace
}  // namespace rv
