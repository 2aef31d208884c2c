/*
 * Checks the CRC-32 routine against known values, and the ZIP writer against the stored-entry
 * layout, field by field. The archive tests build an archive in memory and read its little-endian
 * fields back at offsets worked out by hand: local headers with names and data, then the central
 * records, then the end record. The last test goes through the file system and compares the
 * written file with the in-memory archive.
 */
#include "core/report/zip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/fileio/fileio.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Low byte first. Indexing is unchecked, so both bytes must lie inside the buffer.
std::uint32_t le16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return le16(b, at) | (static_cast<std::uint32_t>(le16(b, at + 2)) << 16);
}

TEST(Crc32, KnownValues) {
    EXPECT_EQ(crc32(bytes_of("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(bytes_of("abc")), 0x352441C2u);
    EXPECT_EQ(crc32(Bytes{}), 0u);
    EXPECT_EQ(crc32(bytes_of("IEND")), 0xAE426082u);
}

TEST(ZipArchive, OneEntryLayoutByteForByte) {
    const Bytes z = zip_archive({{"a", bytes_of("abc")}});
    // Local header 30 + name 1 + data 3 = 34, central record 46 + 1 = 47, end record 22: 103
    // bytes. The assertion stops the test here, before the fixed offsets below could index past a
    // shorter archive.
    ASSERT_EQ(z.size(), 34u + 47u + 22u);
    // Local header.
    EXPECT_EQ(le32(z, 0), 0x04034B50u);
    EXPECT_EQ(le16(z, 4), 20u);
    // Bit 11 marks the name as UTF-8; it is set for a plain ASCII name too.
    EXPECT_EQ(le16(z, 6), 0x0800u);
    EXPECT_EQ(le16(z, 8), 0u);
    EXPECT_EQ(le16(z, 10), 0u);
    // DOS date, year since 1980 << 9 | month << 5 | day: 0 | 32 | 1 = 33 is 1 January 1980. With
    // the time fixed at 0, equal input gives equal bytes.
    EXPECT_EQ(le16(z, 12), 33u);
    EXPECT_EQ(le32(z, 14), 0x352441C2u);
    EXPECT_EQ(le32(z, 18), 3u);
    EXPECT_EQ(le32(z, 22), 3u);
    EXPECT_EQ(le16(z, 26), 1u);
    EXPECT_EQ(le16(z, 28), 0u);
    EXPECT_EQ(std::string(z.begin() + 30, z.begin() + 34), "aabc");
    // Central record at 34.
    EXPECT_EQ(le32(z, 34), 0x02014B50u);
    EXPECT_EQ(le16(z, 34 + 4), 20u);
    EXPECT_EQ(le16(z, 34 + 6), 20u);
    EXPECT_EQ(le16(z, 34 + 8), 0x0800u);
    EXPECT_EQ(le16(z, 34 + 14), 33u);
    EXPECT_EQ(le32(z, 34 + 16), 0x352441C2u);
    EXPECT_EQ(le32(z, 34 + 20), 3u);
    EXPECT_EQ(le32(z, 34 + 24), 3u);
    EXPECT_EQ(le16(z, 34 + 28), 1u);
    for (std::size_t at : {30u, 32u, 34u, 36u}) EXPECT_EQ(le16(z, 34 + at), 0u) << at;
    EXPECT_EQ(le32(z, 34 + 38), 0u);
    EXPECT_EQ(le32(z, 34 + 42), 0u);
    EXPECT_EQ(z[34 + 46], 'a');
    // End record at 81.
    EXPECT_EQ(le32(z, 81), 0x06054B50u);
    EXPECT_EQ(le16(z, 81 + 4), 0u);
    EXPECT_EQ(le16(z, 81 + 6), 0u);
    EXPECT_EQ(le16(z, 81 + 8), 1u);
    EXPECT_EQ(le16(z, 81 + 10), 1u);
    EXPECT_EQ(le32(z, 81 + 12), 47u);
    EXPECT_EQ(le32(z, 81 + 16), 34u);
    EXPECT_EQ(le16(z, 81 + 20), 0u);
}

TEST(ZipArchive, OffsetsEmptyDataAndUtf8Names) {
    // The literal is split after \xA9 because the d of "dia" is a hex digit and would be taken
    // into the escape.
    const std::string name = "xl/m\xC3\xA9" "dia/\xE2\x84\x96.png";  // 14 bytes
    const Bytes z = zip_archive({{"empty", {}}, {name, bytes_of("12345")}});
    // First entry: 30 + 5 bytes, size 0, CRC 0.
    EXPECT_EQ(le32(z, 14), 0u);
    EXPECT_EQ(le32(z, 18), 0u);
    const std::size_t second = 35;
    EXPECT_EQ(le32(z, second), 0x04034B50u);
    EXPECT_EQ(le16(z, second + 26), name.size());
    EXPECT_EQ(std::string(z.begin() + second + 30, z.begin() + second + 30 + name.size()), name);
    const std::size_t central = second + 30 + name.size() + 5;
    EXPECT_EQ(le32(z, central), 0x02014B50u);
    EXPECT_EQ(le32(z, central + 42), 0u);
    const std::size_t central2 = central + 46 + 5;
    EXPECT_EQ(le32(z, central2), 0x02014B50u);
    EXPECT_EQ(le16(z, central2 + 8), 0x0800u);
    // A central record points back to its local header; a wrong offset makes the entry unfindable.
    EXPECT_EQ(le32(z, central2 + 42), second);
    const std::size_t end = central2 + 46 + name.size();
    EXPECT_EQ(le32(z, end), 0x06054B50u);
    EXPECT_EQ(le16(z, end + 10), 2u);
    EXPECT_EQ(le32(z, end + 12), end - central);
    EXPECT_EQ(le32(z, end + 16), central);
    EXPECT_EQ(z.size(), end + 22);
}

TEST(ZipArchive, WriteReplacesTheFileOrLeavesNothing) {
    const auto dir = test::temp_dir("zip");
    const std::string path = (dir / "out.zip").string();
    ASSERT_TRUE(write_file_atomic(path, std::string("old")));
    ASSERT_TRUE(write_zip(path, {{"a", bytes_of("abc")}}));
    EXPECT_EQ(read_file(path).value(), zip_archive({{"a", bytes_of("abc")}}));

    // The parent folder is absent: the write reports the system's reason and does not create it.
    const auto r = write_zip((dir / "missing" / "out.zip").string(), {{"a", bytes_of("abc")}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
}  // namespace rv
