/*
 * Encodes single fields for the SOR writer by appending to a caller's byte list. Out-of-range
 * numbers saturate and characters outside Latin-1 become question marks, so a bad value changes
 * its own field but raises no error.
 */
#include "core/sr4731/write_fields.h"

#include <cmath>
#include <limits>

#include "core/text/text.h"

namespace rv {

namespace {

// Compares before converting, so that no NaN or out-of-range double is ever cast.
template <class Int>
Int round_sat(double v) {
    // Both limits are exact doubles for the 16- and 32-bit types used here; a 64-bit maximum would
    // not be.
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (!std::isfinite(v)) return 0;
    const double r = std::round(v);
    // For int16, 40000 gives 32767; for uint16, -3 gives 0.
    if (r <= lo) return std::numeric_limits<Int>::min();
    if (r >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

void append_latin1(Bytes& out, std::string_view text, bool nul_as_question_mark) {
    // Latin-1 never needs more bytes than the UTF-8 text; the extra one is for the NUL of
    // push_latin1_cstr.
    out.reserve(out.size() + text.size() + 1);
    std::size_t i = 0;
    while (i < text.size()) {
        // Advances i past the character, which is what ends the loop.
        const char32_t cp = next_code_point(text, i);
        if (cp > 0xFF || (cp == 0 && nul_as_question_mark)) {
            out.push_back('?');
        } else {
            out.push_back(static_cast<std::uint8_t>(cp));
        }
    }
}

}  // namespace

std::int16_t round_sat_i16(double v) { return round_sat<std::int16_t>(v); }
std::int32_t round_sat_i32(double v) { return round_sat<std::int32_t>(v); }
std::uint16_t round_sat_u16(double v) { return round_sat<std::uint16_t>(v); }

Bytes to_latin1(std::string_view text) {
    Bytes out;
    append_latin1(out, text, false);
    return out;
}

void push_latin1_cstr(Bytes& out, std::string_view text) {
    append_latin1(out, text, true);
    out.push_back(0);
}

void push_ascii(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

void push_u16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void push_u32(Bytes& out, std::uint32_t v) {
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>((v >> (8 * k)) & 0xFF));
}

}  // namespace rv
