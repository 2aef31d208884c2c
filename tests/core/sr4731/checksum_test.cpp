#include "core/sr4731/checksum.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/checksum/crc16.h"
#include "core/fileio/fileio.h"
#include "core/formats/open_trace.h"
#include "core/mapfirst/read_map_first.h"
#include "core/sr4731/write_sor.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

Bytes own_file() {
    std::vector<double> s(200);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.01 * static_cast<double>(i);
    return write_sor(Trace(TraceHeader{}, Samples(std::move(s)), {})).value();
}

void store(Bytes& file, std::uint16_t value) {
    file[file.size() - 2] = static_cast<std::uint8_t>(value & 0xFF);
    file[file.size() - 1] = static_cast<std::uint8_t>(value >> 8);
}

std::optional<ChecksumVariant> variant_of(const Bytes& file) {
    auto blocks = locate_sor_blocks(ByteView(file));
    if (!blocks) return std::nullopt;
    return matching_checksum_variant(*blocks, ByteView(file));
}

TEST(Checksum, EachKnownVariantOverTheBytesBeforeTheValue) {
    Bytes file = own_file();
    EXPECT_EQ(variant_of(file), ChecksumVariant::CcittFalse);
    const std::span<const std::uint8_t> covered(file.data(), file.size() - 2);
    const std::uint16_t ccitt = crc16_ccitt_false(covered);
    const std::uint16_t xmodem = crc16_xmodem(covered);
    ASSERT_NE(ccitt, xmodem);
    store(file, xmodem);
    EXPECT_EQ(variant_of(file), ChecksumVariant::Xmodem);
    // Any other value, and the known value over the bytes before the block's name.
    for (const std::uint16_t other : {std::uint16_t(ccitt ^ 1), std::uint16_t(xmodem ^ 0x8000), std::uint16_t(0),
                                      crc16_ccitt_false(covered.first(covered.size() - 6))}) {
        if (other == ccitt || other == xmodem) continue;
        store(file, other);
        EXPECT_EQ(variant_of(file), std::nullopt) << other;
    }
}

TEST(Checksum, NothingToVerify) {
    const Bytes file = own_file();
    // Cut inside the stored value: the block runs past the end of the file.
    EXPECT_EQ(variant_of(Bytes(file.begin(), file.end() - 1)), std::nullopt);
    // The block at the Map's place does not begin with its name.
    Bytes renamed = file;
    renamed[renamed.size() - 8] = 'X';
    EXPECT_EQ(variant_of(renamed), std::nullopt);
    // No Map-first file at all.
    EXPECT_EQ(variant_of(Bytes{'M', 'a', 'p'}), std::nullopt);
    EXPECT_EQ(variant_of(Bytes{}), std::nullopt);
}

TEST(Checksum, RecordedByTheReaderAndShownOkWithoutFileBytes) {
    Bytes file = own_file();
    const Trace own = read_map_first_sor(ByteView(file)).value();
    EXPECT_TRUE(own.checksum_verified);
    EXPECT_TRUE(checksum_ok(own));
    file[file.size() - 1] ^= 0x5A;
    ASSERT_EQ(variant_of(file), std::nullopt);
    Trace bad = read_map_first_sor(ByteView(file)).value();
    EXPECT_FALSE(bad.checksum_verified);
    EXPECT_FALSE(checksum_ok(bad));
    // Made in the program, or written since: the writer's checksum is correct.
    bad.file_bytes.reset();
    EXPECT_TRUE(checksum_ok(bad));
    EXPECT_TRUE(checksum_ok(Trace{}));
}

TEST(Checksum, InstrumentFiles) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "no instrument files beside the repository");
    // What each instrument's file stores, by file name; every other version 2 file
    // matches no known variant (EXFO, OptixS, a PC program's re-save, FIBERCLOUD's 0).
    const std::map<std::string, ChecksumVariant> known = {
        {"example1-noyes-ofl280.sor", ChecksumVariant::CcittFalse},
        {"1310_0001.sor", ChecksumVariant::Xmodem},
        {"1310_0002.sor", ChecksumVariant::Xmodem},
        {"1310_0045.sor", ChecksumVariant::Xmodem},
        {"1310_0046.sor", ChecksumVariant::Xmodem},
        {"example3-anritsu-accessmastermt9085.sor", ChecksumVariant::Xmodem},
        {"issue14.sor", ChecksumVariant::Xmodem},
        {"issue15a.sor", ChecksumVariant::Xmodem},
        {"issue15b.sor", ChecksumVariant::Xmodem},
    };
    int opened = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        const auto bytes = read_file(path.string());
        ASSERT_TRUE(bytes);
        const auto trace = open_trace(path.string());
        if (!trace) continue;  // version 1 files
        ++opened;
        const auto it = known.find(path.filename().string());
        const std::optional<ChecksumVariant> want =
            it == known.end() ? std::nullopt : std::optional<ChecksumVariant>(it->second);
        EXPECT_EQ(variant_of(*bytes), want);
        EXPECT_EQ(checksum_ok(*trace), want.has_value());
    }
    EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace rv
