#pragma once
// Day numbers back to proleptic Gregorian dates, and clock seconds to UTC fields.
#include <cstdint>

#include "core/datetime/datetime.h"

namespace rv {

// The date `days` days after 1970-01-01 (negative: before it); the inverse of days_from_civil.
CivilDate civil_from_days(std::int64_t days);

struct UtcDateTime {
    CivilDate date{1970, 1, 1};
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t second = 0;
};

// UTC fields of `unix_s` seconds since 1970-01-01 00:00:00; earlier times give that instant.
UtcDateTime utc_from_unix_seconds(std::int64_t unix_s);

}  // namespace rv
