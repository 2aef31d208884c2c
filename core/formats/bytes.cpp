/*
 * Decodes Latin-1 text, reads little-endian integers and searches raw bytes. Trimming works on the
 * bytes before they are decoded, so from_latin1_trimmed only narrows the view it hands to
 * from_latin1. Offsets are tested before a pointer is formed from them, and a failed test comes
 * back as an error or an empty optional.
 */
#include "core/formats/bytes.h"

#include <algorithm>
#include <cstring>

namespace rv {

namespace {
bool is_latin1_space(std::uint8_t b) {
    return (b >= 0x09 && b <= 0x0D) || b == 0x20 || b == 0x85 || b == 0xA0;
}
}  // namespace

std::string from_latin1(ByteView bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const std::uint8_t b : bytes) {
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
        } else {
            // Two bytes suffice up to U+00FF: 0xE9 gives 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

std::string from_latin1_trimmed(ByteView bytes) {
    std::size_t begin = 0;
    std::size_t end = bytes.size();
    while (begin < end && is_latin1_space(bytes[begin])) ++begin;
    while (end > begin && is_latin1_space(bytes[end - 1])) --end;
    return from_latin1(bytes.subspan(begin, end - begin));
}

Result<std::uint16_t> read_u16_le(ByteView bytes, std::size_t o) {
    // Subtracting after the first test avoids o + 2, which could wrap around for a huge offset.
    if (o > bytes.size() || bytes.size() - o < 2) return fail(TRUNCATED_BLOCK);
    return load_u16_le(bytes.data() + o);
}

Result<std::uint32_t> read_u32_le(ByteView bytes, std::size_t o) {
    if (o > bytes.size() || bytes.size() - o < 4) return fail(TRUNCATED_BLOCK);
    return load_u32_le(bytes.data() + o);
}

bool contains_bytes(ByteView bytes, std::string_view pattern) {
    if (pattern.size() > bytes.size()) return false;
    if (pattern.empty()) return true;
    const auto* first = reinterpret_cast<const char*>(bytes.data());
    const std::string_view hay(first, bytes.size());
    return hay.find(pattern) != std::string_view::npos;
}

std::optional<std::size_t> find_nul(ByteView bytes, std::size_t start) {
    if (start >= bytes.size()) return std::nullopt;
    const void* hit = std::memchr(bytes.data() + start, 0, bytes.size() - start);
    if (!hit) return std::nullopt;
    // The index counts from the front of bytes, not from start.
    return static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - bytes.data());
}

}  // namespace rv
