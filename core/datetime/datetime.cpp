/*
 * Turns date and time texts into checked number fields, and a date into a day count. Both parsers
 * take the same path: trim the text, split it at the separators, read each part as an integer,
 * then check the ranges of the whole. A failure at any step gives nothing, never a half-filled
 * result. No state is kept between calls, but the trimmed and split views point into the text they
 * came from, which must outlive them.
 */
#include "core/datetime/datetime.h"

#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace rv {
namespace {

// Length in bytes of a white-space character starting at text[i], 0 when none.
// Covers the ASCII blanks and the UTF-8 forms of Unicode's other spaces, so a
// pasted no-break space or line separator trims like a plain one.
std::size_t space_at(std::string_view text, std::size_t i) {
    // Plain char may be signed, and bytes from 0x80 up would then be negative and never equal
    // constants such as 0xC2.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    const std::size_t left = text.size() - i;
    if (c == 0xC2 && left >= 2 && (b(i + 1) == 0x85 || b(i + 1) == 0xA0)) return 2;
    // The remaining forms take three bytes, so this test keeps the two reads below inside the
    // text.
    if (left < 3) return 0;
    const unsigned char c1 = b(i + 1), c2 = b(i + 2);
    if (c == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;                 // U+1680
    if (c == 0xE2 && c1 == 0x80 && (c2 <= 0x8A || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF))
        return 3;                                                        // U+2000..200A, 2028, 2029, 202F
    if (c == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;                 // U+205F
    if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;                 // U+3000
    return 0;
}

// Length of a white-space character that ends at text[end - 1], 0 when none.
std::size_t space_before(std::string_view text, std::size_t end) {
    // A length counts only if the character starting there has exactly that length. For E2 80 83
    // the one- and two-byte tries start on continuation bytes and fail, and the third matches.
    for (std::size_t len : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        if (end >= len && space_at(text, end - len) == len) return len;
    }
    return 0;
}

// Optional sign (only "+" unless negatives are allowed), then at least one digit,
// all within the signed 64-bit range.
std::optional<std::int64_t> parse_integer(std::string_view part, bool allow_minus) {
    // Trimming each part allows blanks around separators, as in "5 / 3 / 2024".
    std::string_view s = trim_white_space(part);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || (allow_minus && s.front() == '-'))) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    // After this loop only digits are left, so a second sign or an inner blank is refused and the
    // conversion below can fail only on overflow.
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // Parse the magnitude unsigned so that the most negative value fits too.
    std::uint64_t magnitude = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (ec != std::errc{} || ptr != s.data() + s.size()) return std::nullopt;
    constexpr std::uint64_t max_pos = static_cast<std::uint64_t>(INT64_MAX);
    if (negative) {
        if (magnitude > max_pos + 1) return std::nullopt;
        // A magnitude of 2^63 has no positive signed counterpart to negate, so the smallest value
        // is returned directly.
        return magnitude == max_pos + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > max_pos) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

// Empty parts are kept, so n separators always give n + 1 parts. "1//2024" gives three, and the
// empty middle one is later refused by parse_integer.
std::vector<std::string_view> split_at(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (separators.find(text[i]) != std::string_view::npos) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

bool is_leap_year(std::int64_t y) { return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0); }

// m must already be 1..12, since it indexes the table unchecked.
std::int64_t month_length(std::int64_t y, std::int64_t m) {
    static constexpr std::array<std::int64_t, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && is_leap_year(y)) return 29;
    return lengths[static_cast<std::size_t>(m - 1)];
}

// Integer division rounds toward zero, but eras before year 0 need rounding down: -1 / 400 is 0,
// while the floor is -1.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t n = space_at(text, begin);
        if (n == 0) break;
        begin += n;
    }
    // The backward scan stops at begin, so a text of nothing but white space gives an empty view.
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t n = space_before(text, end);
        if (n == 0 || end - n < begin) break;
        end -= n;
    }
    return text.substr(begin, end - begin);
}

std::optional<CivilDate> parse_date(std::string_view text) {
    const std::vector<std::string_view> parts = split_at(trim_white_space(text), "-./");
    if (parts.size() != 3) return std::nullopt;
    std::array<std::int64_t, 3> v{};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto n = parse_integer(parts[i], false);
        if (!n) return std::nullopt;
        v[i] = *n;
    }
    // The length is that of the part as written, blanks and sign included. "2024-3-5" starts with
    // the year, "5.3.2024" with the day.
    const bool year_first = parts[0].size() == 4;
    const CivilDate d = year_first ? CivilDate{v[0], v[1], v[2]} : CivilDate{v[2], v[1], v[0]};
    // The month has to pass here before month_length may use it on the next line.
    if (d.year < 1900 || d.year > 9999 || d.month < 1 || d.month > 12) return std::nullopt;
    if (d.day < 1 || d.day > month_length(d.year, d.month)) return std::nullopt;
    return d;
}

std::optional<TimeOfDay> parse_time(std::string_view text) {
    // A copy, because the dots are replaced in place. The parts below point into it.
    std::string s(trim_white_space(text));
    for (char& c : s) {
        if (c == '.') c = ':';
    }
    const std::vector<std::string_view> parts = split_at(s, ":");
    if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
    // With only hours and minutes given, the seconds stay 0.
    std::array<std::int64_t, 3> v{0, 0, 0};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto n = parse_integer(parts[i], true);
        if (!n) return std::nullopt;
        v[i] = *n;
    }
    const TimeOfDay t{v[0], v[1], v[2]};
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return std::nullopt;
    return t;
}

// Years are counted from March, so January and February belong to the year before and the leap day
// comes last. For 1970-01-01, yy is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
// 135080 - 719468 is 0.
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
    const std::int64_t yy = m <= 2 ? y - 1 : y;
    const std::int64_t era = floor_div(yy, 400);
    const std::int64_t yoe = yy - 400 * era;
    // Gives the days before each month without a table: March 0, April 31, May 61.
    const std::int64_t doy = (153 * (m <= 2 ? m + 9 : m - 3) + 2) / 5 + d - 1;
    const std::int64_t doe = 365 * yoe + yoe / 4 - yoe / 100 + doy;
    return 146097 * era + doe - 719468;
}

}  // namespace rv
