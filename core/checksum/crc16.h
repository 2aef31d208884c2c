#pragma once
// CRC-16 over bytes: the variant the Cksum block of our files carries, and the
// other variant of the same polynomial that instruments write there. The writer
// stores one; the reader checks a file's against both.
#include <cstdint>
#include <span>

namespace rv {

// CRC-16/CCITT-FALSE of the bytes: polynomial 0x1021, initial value 0xFFFF, most
// significant bit first, no reflection, no final XOR ("123456789" gives 0x29B1).
std::uint16_t crc16_ccitt_false(std::span<const std::uint8_t> bytes);

// CRC-16/XMODEM: the same with initial value 0 ("123456789" gives 0x31C3).
std::uint16_t crc16_xmodem(std::span<const std::uint8_t> bytes);

}  // namespace rv
