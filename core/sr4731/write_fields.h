#pragma once
// Field encoders of the SOR writer: saturating roundings, Latin-1 texts and
// little-endian integers appended to a byte list.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/trace.h"

namespace rv {

// Rounded to the nearest whole number (halves away from zero) and clamped to the
// type's range; NaN and infinities give 0.
std::int16_t round_sat_i16(double v);
std::int32_t round_sat_i32(double v);
std::uint16_t round_sat_u16(double v);

// The UTF-8 text as Latin-1: code points below 256 as that byte, every other
// character (and every byte that is not valid UTF-8) as "?". NULs stay.
Bytes to_latin1(std::string_view text);

// Appends to_latin1(text) and one NUL. A NUL inside the text is written as "?",
// so that the string ends where its field ends.
void push_latin1_cstr(Bytes& out, std::string_view text);

// Appends the bytes of `text` as they are (fixed codes such as "EN"), no NUL.
void push_ascii(Bytes& out, std::string_view text);

void push_u16(Bytes& out, std::uint16_t v);
void push_u32(Bytes& out, std::uint32_t v);
inline void push_i16(Bytes& out, std::int16_t v) { push_u16(out, static_cast<std::uint16_t>(v)); }
inline void push_i32(Bytes& out, std::int32_t v) { push_u32(out, static_cast<std::uint32_t>(v)); }

}  // namespace rv
