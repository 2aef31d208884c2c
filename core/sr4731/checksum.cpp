/*
 * Finds which CRC-16 variant reproduces the checksum stored in a file's Cksum block, trying
 * CCITT-FALSE before XMODEM.
 */
#include "core/sr4731/checksum.h"

#include <cstring>

#include "core/checksum/crc16.h"

namespace rv {

std::optional<ChecksumVariant> matching_checksum_variant(const SorBlockTable& blocks, ByteView file) {
    const auto block = blocks.find("Cksum");
    constexpr std::size_t NAME = 6;  // "Cksum" and NUL
    if (!block || block->size() < NAME + 2 || std::memcmp(block->data(), "Cksum\0", NAME) != 0) return std::nullopt;
    // The pointer difference needs the block to be a view into this same file buffer. A block at
    // offset 300 puts the value at 306, so bytes 0 to 305 are covered.
    const std::size_t value_at = static_cast<std::size_t>(block->data() - file.data()) + NAME;
    const std::uint16_t stored = load_u16_le(file.data() + value_at);
    const ByteView covered = file.first(value_at);
    if (crc16_ccitt_false(covered) == stored) return ChecksumVariant::CcittFalse;
    if (crc16_xmodem(covered) == stored) return ChecksumVariant::Xmodem;
    return std::nullopt;
}

bool checksum_ok(const Trace& trace) { return !trace.file_bytes || trace.checksum_verified; }

}  // namespace rv
