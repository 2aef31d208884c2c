// The shared text functions: trimmed numbers, range and pulse labels, device
// labels, ellipsis truncation and event-kind keys.
#include "src/ui/text_format.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace rv {
namespace {

struct TrimCase {
    double value;
    int decimals;
    const char* expected;
};

TEST(FormatTrimmed, DropsTrailingZerosAndPointOnly) {
    const TrimCase cases[] = {
        {1500.0, 0, "1500"},   // no point: the zeros of the integer part stay
        {2.50, 2, "2.5"},
        {0.001, 2, "0"},
        {-0.001, 2, "-0"},     // the sign of a value rounded to zero stays
        {10.0, 1, "10"},
        {100.0, 3, "100"},     // zeros left of the point survive the trim
        {1.4682, 4, "1.4682"},
        {1.46825, 6, "1.46825"},
        {999.6, 0, "1000"},
        {-12.340, 3, "-12.34"},
        {0.0, 3, "0"},
        {2.7, -1, "3"},        // a negative count writes no decimals
    };
    for (const TrimCase& c : cases) {
        EXPECT_EQ(format_trimmed(c.value, c.decimals), c.expected) << c.value << " with " << c.decimals;
    }
}

TEST(FormatTrimmed, NonFiniteValuesStayReadable) {
    EXPECT_EQ(format_trimmed(std::numeric_limits<double>::infinity(), 2), "inf");
    EXPECT_EQ(format_trimmed(-std::numeric_limits<double>::infinity(), 2), "-inf");
    EXPECT_EQ(format_trimmed(std::nan(""), 2), "nan");
}

TEST(FormatLabels, RangeSwitchesToKilometresFrom1000Metres) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0 m"},         {250.0, "250 m"},       {999.4, "999 m"},
        {999.6, "1000 m"},    // rounds up but keeps the metre form
        {1000.0, "1 km"},     {2500.0, "2.5 km"},     {1234.0, "1.23 km"},
        {80000.0, "80 km"},   {640000.0, "640 km"},
    };
    for (const auto& [metres, expected] : cases) EXPECT_EQ(format_range_label(metres), expected) << metres;
}

TEST(FormatLabels, PulseKeepsOneDecimalAtMost) {
    const std::pair<double, const char*> cases[] = {
        {10.0, "10 ns"}, {2.5, "2.5 ns"}, {1000.0, "1000 ns"}, {0.04, "0 ns"}, {12.34, "12.3 ns"},
    };
    for (const auto& [ns, expected] : cases) EXPECT_EQ(format_pulse_label(ns), expected) << ns;
}

TEST(FormatLabels, DeviceLabelShowsSerialOnlyWhenNotBlank) {
    EXPECT_EQ(format_device_label("AQ7280", ""), "AQ7280");
    EXPECT_EQ(format_device_label("AQ7280", " \t "), "AQ7280");
    EXPECT_EQ(format_device_label("AQ7280", "91X"), "AQ7280 (S/N: 91X)");
    // The serial is shown as stored, blanks included.
    EXPECT_EQ(format_device_label("AQ7280", " 91X "), "AQ7280 (S/N:  91X )");
    EXPECT_EQ(format_device_label("", "S1"), " (S/N: S1)");

    OtdrDevice device;
    device.name = "MT9085";
    device.serial = "6200";
    EXPECT_EQ(otdr_device_label(device), "MT9085 (S/N: 6200)");
    device.serial = "  ";
    EXPECT_EQ(otdr_device_label(device), "MT9085");
}

TEST(TruncateWithEllipsis, CountsCharactersNotBytes) {
    struct Case {
        const char* text;
        std::size_t limit;
        const char* expected;
    };
    const Case cases[] = {
        {"fibre", 5, "fibre"},                  // exactly the limit: unchanged
        {"fibre", 9, "fibre"},
        {"fibre-7", 5, "fibr\u2026"},
        {"", 3, ""},
        {"ab", 0, "\u2026"},
        {"ab", 1, "\u2026"},
        {"\u00e9t\u00e9-\u00e9t\u00e9", 7, "\u00e9t\u00e9-\u00e9t\u00e9"},  // 7 characters, 11 bytes
        {"\u00e9t\u00e9-\u00e9t\u00e9", 4, "\u00e9t\u00e9\u2026"},        // cut on a character boundary
        {"\u5149\u7ea4\u6d4b\u8bd5", 3, "\u5149\u7ea4\u2026"},
        {"a\U0001F600b", 2, "a\u2026"},                                    // 4-byte character counted once
    };
    for (const Case& c : cases) {
        EXPECT_EQ(truncate_with_ellipsis(c.text, c.limit), c.expected) << c.text << " / " << c.limit;
    }
}

TEST(EventKindKey, NamesEveryKind) {
    EXPECT_EQ(event_kind_key(EventKind::Start), "start");
    EXPECT_EQ(event_kind_key(EventKind::Splice), "splice");
    EXPECT_EQ(event_kind_key(EventKind::Reflective), "reflective");
    EXPECT_EQ(event_kind_key(EventKind::End), "end");
    EXPECT_EQ(event_kind_key(EventKind::Other), "other");
    EXPECT_EQ(event_kind_key(static_cast<EventKind>(9)), "other");
}

}  // namespace
}  // namespace rv
