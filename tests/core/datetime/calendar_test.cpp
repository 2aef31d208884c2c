/*
 * Checks the conversions from a day number to a calendar date and from Unix seconds to a date with
 * a time of day, using known dates and a round trip through days_from_civil.
 */
#include <gtest/gtest.h>

#include "core/datetime/calendar.h"

namespace rv {
namespace {

TEST(CivilFromDays, InverseOfTheDayCount) {
    EXPECT_EQ(civil_from_days(0), (CivilDate{1970, 1, 1}));
    EXPECT_EQ(civil_from_days(-1), (CivilDate{1969, 12, 31}));
    EXPECT_EQ(civil_from_days(11017), (CivilDate{2000, 3, 1}));
    EXPECT_EQ(civil_from_days(11016), (CivilDate{2000, 2, 29}));
    EXPECT_EQ(civil_from_days(-25567), (CivilDate{1900, 1, 1}));
    EXPECT_EQ(civil_from_days(47540), (CivilDate{2100, 2, 28}));
    EXPECT_EQ(civil_from_days(47541), (CivilDate{2100, 3, 1}));
    // Every 997th day over some eight thousand years, both ways.
    for (std::int64_t d = -800000; d <= 2200000; d += 997) {
        const CivilDate c = civil_from_days(d);
        // The range checks come first because a date such as month 13 could still map back to the
        // same day number.
        ASSERT_GE(c.month, 1);
        ASSERT_LE(c.month, 12);
        ASSERT_GE(c.day, 1);
        ASSERT_LE(c.day, 31);
        ASSERT_EQ(days_from_civil(c.year, c.month, c.day), d) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(UtcFromUnixSeconds, SplitsDayAndTimeAndStartsAt1970) {
    // 19782 whole days and 45296 seconds, which are 12 h, 34 min and 56 s.
    const UtcDateTime t = utc_from_unix_seconds(1709210096);  // 2024-02-29 12:34:56
    EXPECT_EQ(t.date, (CivilDate{2024, 2, 29}));
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(t.minute, 34);
    EXPECT_EQ(t.second, 56);
    // One year before the epoch: the result is held at 1970 instead of going back to 1969.
    const UtcDateTime before = utc_from_unix_seconds(-86400 * 365);
    EXPECT_EQ(before.date, (CivilDate{1970, 1, 1}));
    EXPECT_EQ(before.hour + before.minute + before.second, 0);
}

}  // namespace
}  // namespace rv
