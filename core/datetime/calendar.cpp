#include "core/datetime/calendar.h"

namespace rv {

// The inverse of the days-from-civil count: eras of 400 years (146097 days)
// starting on 0000-03-01, so that the leap day falls at the end of a year.
CivilDate civil_from_days(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;                                  // 0..146096
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0..399
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);          // 0..365
    const std::int64_t mp = (5 * doy + 2) / 153;                               // 0..11, March first
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    return CivilDate{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

UtcDateTime utc_from_unix_seconds(std::int64_t unix_s) {
    const std::int64_t s = unix_s < 0 ? 0 : unix_s;
    UtcDateTime out;
    out.date = civil_from_days(s / 86400);
    const std::int64_t rest = s % 86400;
    out.hour = rest / 3600;
    out.minute = rest % 3600 / 60;
    out.second = rest % 60;
    return out;
}

}  // namespace rv
