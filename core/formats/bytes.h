#pragma once
// Byte operations shared by both SOR readers and by opening a file: bounds-checked
// little-endian reads, byte searches and Latin-1 decoding. Nothing here reads past
// the span it is given.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/model/limits.h"
#include "core/result.h"

namespace rv {

using ByteView = std::span<const std::uint8_t>;

// The message of every read that would run past the end of its bytes.
inline constexpr const char* TRUNCATED_BLOCK = "truncated block: unexpected end of data";

// Each byte becomes the character of the same code point (U+0000..U+00FF), as UTF-8.
std::string from_latin1(ByteView bytes);

// Like from_latin1, after trimming Latin-1 white space (TAB, LF, VT, FF, CR, space,
// U+0085, U+00A0) at both ends.
std::string from_latin1_trimmed(ByteView bytes);

// Little-endian reads at offset o; fail with TRUNCATED_BLOCK when o + width > size.
Result<std::uint16_t> read_u16_le(ByteView bytes, std::size_t o);
Result<std::uint32_t> read_u32_le(ByteView bytes, std::size_t o);

// Unchecked little-endian loads for callers that tested the length already.
inline std::uint16_t load_u16_le(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t load_u32_le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int16_t load_i16_le(const std::uint8_t* p) { return static_cast<std::int16_t>(load_u16_le(p)); }
inline std::int32_t load_i32_le(const std::uint8_t* p) { return static_cast<std::int32_t>(load_u32_le(p)); }

// True when `pattern` occurs anywhere in `bytes`; a pattern longer than the bytes is never found.
bool contains_bytes(ByteView bytes, std::string_view pattern);

// Index of the first NUL at or after `start`; nothing when start >= size or no NUL follows.
std::optional<std::size_t> find_nul(ByteView bytes, std::size_t start);

}  // namespace rv
