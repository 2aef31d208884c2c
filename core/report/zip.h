#pragma once
// A ZIP writer of stored (uncompressed) entries with UTF-8 names and no time
// stamps, and the CRC-32 that ZIP, PNG and zlib share.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/model/trace.h"
#include "core/result.h"

namespace rv {

struct ZipEntry {
    std::string name;  // UTF-8, "/" between folders
    Bytes data;
};

// CRC-32 (reflected polynomial 0xEDB88320, initial 0xFFFFFFFF, final inversion).
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

// The archive of the entries, in their order.
Bytes zip_archive(const std::vector<ZipEntry>& entries);

// Writes the archive to path in one piece (atomically); fails with the
// operating system's error text, leaving no file behind.
Status write_zip(const std::string& path, const std::vector<ZipEntry>& entries);

}  // namespace rv
