/*
 * Builds a whole ZIP archive in memory and hands it to the atomic file writer. One pass over the
 * entries fills two buffers: local headers with names and data, and the matching central directory
 * records. The directory is then appended to the first buffer and closed by the end record, which
 * tells a reader where the directory starts.
 */
#include "core/report/zip.h"

#include "core/fileio/fileio.h"

namespace rv {

namespace {

// Low byte first, as ZIP requires: 0x0800 becomes 00 08. Bits above 16 are dropped.
void put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

constexpr std::uint32_t UTF8_NAMES = 0x0800;
// Packed as year since 1980, month, day: 0 * 512 + 1 * 32 + 1 = 33. Zero would mean month 0 and
// day 0.
constexpr std::uint32_t DATE_1980_01_01 = 33;

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    // Empty input skips the loop and gives 0.
    return ~crc;
}

Bytes zip_archive(const std::vector<ZipEntry>& entries) {
    Bytes local;
    Bytes central;
    for (const auto& e : entries) {
        // Must be taken before this entry's header is appended. After a first entry with a 5-byte
        // name and 10 data bytes, the next offset is 30 + 5 + 10 = 45.
        const auto offset = static_cast<std::uint32_t>(local.size());
        const std::uint32_t crc = crc32(e.data);
        const auto size = static_cast<std::uint32_t>(e.data.size());
        const auto name_len = static_cast<std::uint32_t>(e.name.size());

        put32(local, 0x04034B50);
        put16(local, 20);
        put16(local, UTF8_NAMES);
        put16(local, 0);
        put16(local, 0);
        put16(local, DATE_1980_01_01);
        put32(local, crc);
        // Compressed and uncompressed size, equal because method 0 stores the data as it is.
        put32(local, size);
        put32(local, size);
        put16(local, name_len);
        put16(local, 0);
        local.insert(local.end(), e.name.begin(), e.name.end());
        local.insert(local.end(), e.data.begin(), e.data.end());

        put32(central, 0x02014B50);
        put16(central, 20);
        put16(central, 20);
        put16(central, UTF8_NAMES);
        put16(central, 0);
        put16(central, 0);
        put16(central, DATE_1980_01_01);
        put32(central, crc);
        put32(central, size);
        put32(central, size);
        put16(central, name_len);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
    }
    // Both values are read before the append below, which makes local grow past the directory's
    // start.
    const auto central_offset = static_cast<std::uint32_t>(local.size());
    const auto central_size = static_cast<std::uint32_t>(central.size());
    const auto count = static_cast<std::uint32_t>(entries.size());
    local.insert(local.end(), central.begin(), central.end());
    put32(local, 0x06054B50);
    put16(local, 0);
    put16(local, 0);
    put16(local, count);
    put16(local, count);
    put32(local, central_size);
    put32(local, central_offset);
    put16(local, 0);
    return local;
}

Status write_zip(const std::string& path, const std::vector<ZipEntry>& entries) {
    return write_file_atomic(path, zip_archive(entries));
}

}  // namespace rv
