/*
 * Holds two CRC-16 routines to their standard check values and to a plain bit-at-a-time reference,
 * on inputs of 0 to 70 bytes.
 */
#include "core/checksum/crc16.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rv {
namespace {

using Octets = std::vector<std::uint8_t>;

// The message goes in top bit first with polynomial 0x1021; the seed alone, 0xFFFF or 0, tells the
// two variants apart.
std::uint16_t bitwise_crc(const Octets& data, unsigned crc) {
    for (const std::uint8_t b : data) {
        crc ^= static_cast<unsigned>(b) << 8;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return static_cast<std::uint16_t>(crc);
}

TEST(Crc16, CheckValueAndEmptyInput) {
    const std::string check = "123456789";
    EXPECT_EQ(crc16_ccitt_false(Octets(check.begin(), check.end())), 0x29B1);
    EXPECT_EQ(crc16_ccitt_false(Octets{}), 0xFFFF);
    EXPECT_EQ(crc16_xmodem(Octets(check.begin(), check.end())), 0x31C3);
    EXPECT_EQ(crc16_xmodem(Octets{}), 0);
}

TEST(Crc16, AgreesWithBitwiseDefinitionAtEveryLength) {
    // The table walk folds eight bytes per step; every remainder length must agree.
    Octets data;
    std::uint32_t x = 12345;
    // Each pass checks before it appends, so data holds exactly len bytes and the empty input is
    // compared too.
    for (std::size_t len = 0; len <= 70; ++len) {
        SCOPED_TRACE(len);
        EXPECT_EQ(crc16_ccitt_false(data), bitwise_crc(data, 0xFFFF));
        EXPECT_EQ(crc16_xmodem(data), bitwise_crc(data, 0));
        x = x * 1103515245u + 12345u;
        data.push_back(static_cast<std::uint8_t>(x >> 16));
    }
}

}  // namespace
}  // namespace rv
