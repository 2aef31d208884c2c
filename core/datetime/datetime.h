#pragma once
// Acquisition date and time texts turned into numbers. Pure functions.
#include <cstdint>
#include <optional>
#include <string_view>

namespace rv {

struct CivilDate {
    std::int64_t year, month, day;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

struct TimeOfDay {
    std::int64_t hour, minute, second;
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// A date of three parts split at "-", "." or "/": year first when the first part
// is exactly four bytes, else day, month, year. Refuses years outside 1900..9999,
// bad months and days past the month's end; nothing on any failure.
std::optional<CivilDate> parse_date(std::string_view text);

// "hh:mm" or "hh:mm:ss" ("." counts as ":"); hour 0..23, minute and second 0..59.
std::optional<TimeOfDay> parse_time(std::string_view text);

// Days from 1970-01-01 to a valid proleptic Gregorian date (negative before it).
// Exact for any year whose magnitude stays below 10^15.
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d);

// The text without white space (ASCII and Unicode spaces) at both ends.
std::string_view trim_white_space(std::string_view text);

}  // namespace rv
