/*
 * Checks the text side of dates and times, trimming and parsing, together with the day count that
 * turns a date into a number. Most tests run a table of inputs against expected results, where an
 * empty optional stands for a refused text. The last test joins the two halves: it uses parse_date
 * to decide which dates exist and days_from_civil to show that they follow each other without
 * gaps.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/datetime/datetime.h"

namespace rv {
namespace {

TEST(TrimWhiteSpace, RemovesAsciiAndUnicodeSpacesAtBothEnds) {
    struct Case {
        std::string text, want;
    };
    // Spaces have to be matched as whole UTF-8 sequences. Stripping single bytes such as A0 would
    // damage letters that end in a continuation byte.
    const Case cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"  a b  ", "a b"},
        {"\xC2\xA0x\xC2\xA0", "x"},                // no-break space
        {"\xE3\x80\x80x\xE2\x80\xA8", "x"},      // ideographic space, line separator
        {"caf\xC3\xA9", "caf\xC3\xA9"},            // a letter that ends in a continuation byte
        {"\xC2\xA0", ""},
        {"x\xA0", "x\xA0"},                        // a lone continuation byte is no space
    };
    for (const Case& c : cases) EXPECT_EQ(trim_white_space(c.text), c.want) << c.text;
}

struct DateCase {
    std::string text;
    std::optional<CivilDate> want;
};

TEST(ParseDate, AcceptsBothOrdersAndRefusesBadDates) {
    // A first part of exactly four bytes means year first, anything else day first. Outer white
    // space is removed before that: in " 2024-01-05 " the first part would otherwise be " 2024",
    // five bytes, and be read as a day. The no-break space literal is split in two because a hex
    // escape would swallow the digits after it.
    const DateCase cases[] = {
        {"2024-02-29", CivilDate{2024, 2, 29}},
        {"29.02.2024", CivilDate{2024, 2, 29}},
        {"29/02/2023", std::nullopt},           // 2023 is no leap year
        {"29/02/1900", std::nullopt},           // divisible by 100, not by 400
        {"29/02/2000", CivilDate{2000, 2, 29}}, // divisible by 400
        {"31/04/2024", std::nullopt},
        {"30/04/2024", CivilDate{2024, 4, 30}},
        {"31/12/9999", CivilDate{9999, 12, 31}},
        {"1900-01-01", CivilDate{1900, 1, 1}},
        {"1899-12-31", std::nullopt},
        {"01/01/10000", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-00-01", std::nullopt},
        {"2024-01-00", std::nullopt},
        {"5/1/2024", CivilDate{2024, 1, 5}},
        {"2024/1/5", CivilDate{2024, 1, 5}},
        {"2024-01-", std::nullopt},
        {"2024--01", std::nullopt},
        {"2024-01-05-", std::nullopt},
        {"2024-01", std::nullopt},
        {"", std::nullopt},
        {" 2024-01-05 ", CivilDate{2024, 1, 5}},
        {"\t2024-01-05\n", CivilDate{2024, 1, 5}},
        {"\xC2\xA0" "2024-01-05\xE2\x80\x83", CivilDate{2024, 1, 5}},  // no-break and em space
        {"2024 - 01 - 05", std::nullopt},  // first part "2024 " is five bytes: day first
        {"05 - 01 - 2024", CivilDate{2024, 1, 5}},
        {"+05-+01-+2024", CivilDate{2024, 1, 5}},
        {"+2024-+01-+05", std::nullopt},  // "+2024" is five bytes: day first
        {"2024-1x-05", std::nullopt},
        {"2024-+-05", std::nullopt},
        {"2024-0x1-05", std::nullopt},
        {"0002024-01-05", std::nullopt},  // seven bytes: day 2024 is out of range
        {"05-01-0002024", CivilDate{2024, 1, 5}},
        {"05-01-99999999999999999999", std::nullopt},  // beyond 64 bits
        {"05-01-9223372036854775807", std::nullopt},
        {"2024.01/05", CivilDate{2024, 1, 5}},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(parse_date(c.text), c.want) << "text: '" << c.text << "'";
    }
}

struct TimeCase {
    std::string text;
    std::optional<TimeOfDay> want;
};

TEST(ParseTime, AcceptsTwoOrThreePartsInRange) {
    // Both '.' and ':' separate parts, so "12:30:45.5" has four parts and is refused rather than
    // read as a fraction. The range is checked on the number and not on its sign, which is why
    // "-0:30" passes and "-1:30" does not.
    const TimeCase cases[] = {
        {"12.30", TimeOfDay{12, 30, 0}},
        {"23:59:59", TimeOfDay{23, 59, 59}},
        {"00:00:00", TimeOfDay{0, 0, 0}},
        {"24:00", std::nullopt},
        {"12:60", std::nullopt},
        {"12:30:60", std::nullopt},
        {"12:30:45.5", std::nullopt},
        {"-1:30", std::nullopt},
        {"12:-1", std::nullopt},
        {"-0:30", TimeOfDay{0, 30, 0}},
        {"+7:05", TimeOfDay{7, 5, 0}},
        {" 7 : 05 : 09 ", TimeOfDay{7, 5, 9}},
        {"12", std::nullopt},
        {"12:", std::nullopt},
        {":30", std::nullopt},
        {"", std::nullopt},
        {"1a:30", std::nullopt},
        {"12:30:0x1", std::nullopt},
        {"-9223372036854775808:00", std::nullopt},
        {"99999999999999999999:00", std::nullopt},
        {"12.30.15", TimeOfDay{12, 30, 15}},
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(parse_time(c.text), c.want) << "text: '" << c.text << "'";
    }
}

TEST(DaysFromCivil, CountsFromTheEpoch) {
    struct Case {
        std::int64_t y, m, d, want;
    };
    // Year 0 counts as a leap year: from -1-12-31 to 0-03-01 is 61 days, 31 + 29 + 1. Negative
    // years and days before 1970 have to round downwards for these to hold.
    const Case cases[] = {
        {1970, 1, 1, 0},       {2000, 3, 1, 11017},  {1969, 12, 31, -1},
        {1900, 1, 1, -25567},  {2000, 2, 29, 11016}, {2024, 1, 1, 19723},
        {1600, 3, 1, -135080}, {0, 3, 1, -719468},   {-1, 12, 31, -719529},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(days_from_civil(c.y, c.m, c.d), c.want) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(DaysFromCivil, ConsecutiveDaysOfValidDatesDifferByOne) {
    // Every day of 1900..2101 that parses follows the one before it, and only
    // day numbers past a month's shortest length are ever refused.
    std::int64_t prev = days_from_civil(1899, 12, 31);
    for (std::int64_t y = 1900; y <= 2101; ++y) {
        for (std::int64_t m = 1; m <= 12; ++m) {
            for (std::int64_t d = 1; d <= 31; ++d) {
                // Months and days are not padded, but the year has four digits, so the text is
                // read year first.
                const std::string text = std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
                if (!parse_date(text)) {
                    EXPECT_GE(d, 29) << text;
                    // Leaves prev alone, so after 2023-02-28 the next accepted date, 2023-03-01,
                    // must be exactly one higher. A valid day wrongly refused would show up as a
                    // step of two.
                    continue;
                }
                const std::int64_t now = days_from_civil(y, m, d);
                EXPECT_EQ(now, prev + 1) << text;
                prev = now;
            }
        }
    }
    // No later date follows the final one, so a refused 31 December 2101 would only be noticed
    // here.
    EXPECT_EQ(prev, days_from_civil(2101, 12, 31));
}

}  // namespace
}  // namespace rv
