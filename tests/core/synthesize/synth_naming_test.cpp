/*
 * Pins the text and time rules that give each trace of a batch its file path, fibre id and
 * timestamp. A template is split into path parts, its wavelength is replaced, and its number is
 * advanced by the zero-based fibre index p. Timestamps advance by steps that are either fixed or
 * pseudo-random yet repeatable. Numbers that reach the top of their type must saturate rather than
 * wrap.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/synthesize/synth_naming.h"
#include "core/synthesize/synth_random.h"

namespace rv {
namespace {

TEST(PathParts, FileNameStemExtensionAndParent) {
    struct Case {
        const char* text;
        bool has_name;
        const char* parent;
        const char* name;
        const char* stem;
        // Separates a name without a dot (nullopt) from one that ends in a dot (an empty
        // extension).
        std::optional<std::string> ext;
    };
    // Both slash kinds separate folders, and a trailing one is ignored, so "dir/name/" still names
    // "name". The last dot splits off the extension, but a leading dot belongs to the stem, so
    // ".hidden" has no extension.
    const Case cases[] = {
        {"Trace_001_1550.sor", true, "", "Trace_001_1550.sor", "Trace_001_1550", "sor"},
        {"folder/run.sor", true, "folder/", "run.sor", "run", "sor"},
        {"a\\b\\c.tar.gz", true, "a\\b\\", "c.tar.gz", "c.tar", "gz"},
        {"dir/name/", true, "dir/", "name", "name", std::nullopt},
        {".hidden", true, "", ".hidden", ".hidden", std::nullopt},
        {"x/.profile.sor", true, "x/", ".profile.sor", ".profile", "sor"},
        {"trailing.", true, "", "trailing.", "trailing", ""},
        {"", false, "", "", "", std::nullopt},
        {"up/..", false, "", "", "", std::nullopt},
        {"///", false, "", "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const PathParts p = path_parts(c.text);
        EXPECT_EQ(p.has_file_name, c.has_name) << c.text;
        // Without a file name only the flag is checked, so callers should test it before using the
        // other parts.
        if (!c.has_name) continue;
        EXPECT_EQ(p.parent, c.parent) << c.text;
        EXPECT_EQ(p.file_name, c.name) << c.text;
        EXPECT_EQ(p.stem, c.stem) << c.text;
        EXPECT_EQ(p.extension, c.ext) << c.text;
    }
}

// A candidate counts only if no digit touches it; letters and underscores beside it are fine.
TEST(TemplateForWavelength, ReplacesTheFirstFreeStandingKnownWavelength) {
    struct Case {
        const char* tpl;
        std::int32_t default_wl;
        std::int32_t w;
        const char* want;
    };
    // The default wavelength is searched before the other known ones: in "a1550b_1310.sor" with
    // default 1310, the later 1310 is replaced although 1550 stands earlier. In "13100_1310.sor"
    // the first match is followed by a 0, so the search moves on to the second. A template without
    // a file name comes back unchanged.
    const Case cases[] = {
        {"Trace_001_1550.sor", 1310, 1310, "Trace_001_1310.sor"},   // 1310 absent, 1550 present
        {"Trace_001_1550.sor", 1310, 1550, "Trace_001_1550.sor"},
        {"folder/run.sor", 1310, 1625, "folder/run_1625.sor"},      // no candidate: suffix
        {"run", 1310, 1625, "run_1625"},
        {"x115501.sor", 1550, 1310, "x115501_1310.sor"},            // digits on both sides
        {"1550_1550.sor", 1550, 1625, "1625_1550.sor"},             // first occurrence only
        {"a1550b_1310.sor", 1310, 1650, "a1550b_1650.sor"},         // the default wavelength goes first
        {"m_850nm.sor", 1550, 1300, "m_1300nm.sor"},
        {"13100_1310.sor", 1310, 1550, "13100_1550.sor"},           // later occurrence counts
        {"1550/plain.sor", 1550, 1310, "1550/plain_1310.sor"},      // only the file name is searched
        {"", 1550, 1310, ""},
        {"up/..", 1550, 1310, "up/.."},
        {"dir\\t_1650", 1550, 1310, "dir\\t_1310"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(template_for_wavelength(c.tpl, c.default_wl, c.w), c.want) << c.tpl << " -> " << c.w;
    }
}

TEST(TracePath, NumbersFibresFromTheTemplate) {
    struct Case {
        const char* tpl;
        std::uint32_t number, renumber_from, p;
        const char* want;
    };
    // The first number is renumber_from, or 1 when that is 0, and p is added: 5 + 1 gives "006".
    // It replaces "001" wherever that occurs, padded to three digits. A template without "001"
    // gets a suffix before the extension instead, but for a single fibre without renumbering it
    // stays as it is.
    const Case cases[] = {
        {"Trace_001_1310.sor", 2, 0, 0, "Trace_001_1310.sor"},
        {"Trace_001_1310.sor", 2, 0, 1, "Trace_002_1310.sor"},
        {"Trace_001_1310.sor", 2, 5, 0, "Trace_005_1310.sor"},
        {"Trace_001_1310.sor", 2, 5, 1, "Trace_006_1310.sor"},
        {"Trace_001_1550.sor", 1, 12, 0, "Trace_012_1550.sor"},  // also with one trace
        {"f001/x001.sor", 3, 1233, 1, "f1234/x1234.sor"},        // every "001", plain above 999
        {"folder/run_1310.sor", 3, 0, 0, "folder/run_1310_1.sor"},
        {"folder/run_1310.sor", 3, 0, 2, "folder/run_1310_3.sor"},
        {"folder/run.sor", 1, 0, 0, "folder/run.sor"},
        {"noext", 2, 0, 1, "noext_2"},
        {"dir/", 2, 0, 0, "dir_1"},
        {"up/..", 2, 0, 0, "up/.._1"},
        {"", 3, 0, 1, ""},
        {"T_001.sor", 2, 4294967295u, 1, "T_4294967295.sor"},     // stops instead of wrapping
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trace_path(c.tpl, c.number, c.renumber_from, c.p), c.want) << c.tpl << " p=" << c.p;
    }
}

TEST(TraceFiberId, EmptyPatternAndNumberedPatterns) {
    struct Case {
        const char* id;
        std::uint32_t number, renumber_from, p;
        std::int32_t w;
        const char* want;
    };
    // An empty or blank id becomes "index/wavelength", counted from 0, or from renumber_from when
    // there are several fibres: 7 + 2 gives "9/1550". A text containing "001" is numbered in place
    // with its spaces kept. Other texts are trimmed and get a suffix, so " Cable A " with start 4
    // and p 2 becomes "Cable A-6". For one fibre without renumbering, the text stays exactly as
    // typed.
    const Case cases[] = {
        {"", 1, 9, 0, 1550, "0/1550"},
        {"  ", 1, 0, 0, 1310, "0/1310"},
        {"", 3, 0, 0, 1550, "0/1550"},
        {"", 3, 0, 2, 1550, "2/1550"},
        {"", 3, 7, 0, 1550, "7/1550"},
        {"", 3, 7, 2, 1550, "9/1550"},
        {"", 2, 4294967295u, 1, 1550, "4294967295/1550"},
        {"F-001", 3, 0, 0, 1550, "F-001"},
        {"F-001", 3, 0, 2, 1550, "F-003"},
        {" F-001 ", 3, 0, 1, 1550, " F-002 "},  // the untrimmed text is numbered
        {"Cable A", 3, 0, 0, 1550, "Cable A-1"},
        {" Cable A ", 3, 4, 2, 1550, "Cable A-6"},
        {" as typed ", 1, 0, 0, 1550, " as typed "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trace_fiber_id(c.id, c.number, c.renumber_from, c.p, c.w), c.want)
            << "'" << c.id << "' p=" << c.p;
    }
}

// Equal bounds give that value rounded to whole seconds. Different bounds give a whole number
// picked from the seed and the index k, so the same inputs repeat the same step.
TEST(TimestampStep, FixedAndPseudoRandomSteps) {
    for (std::uint64_t k = 1; k < 50; ++k) {
        EXPECT_EQ(timestamp_step(30, 30, 7, k), 30u);
        EXPECT_EQ(timestamp_step(60, 60, 7, k), 60u);
        EXPECT_EQ(timestamp_step(2.5, 2.5, 7, k), 3u);  // halves away from zero
        const std::uint64_t s60 = timestamp_step(0, 60, 7, k);
        EXPECT_GE(s60, 1u);
        EXPECT_LE(s60, 60u);
        // Recomputes the formula for bounds 0 and 60. Merely staying within 1 to 60 is not enough:
        // a different mixing step would change the timestamps of an otherwise identical batch.
        EXPECT_EQ(s60, 1 + splitmix64((k * GOLDEN_GAMMA) ^ 7) % 60);
        const std::uint64_t s120 = timestamp_step(0, 120, 7, k);
        EXPECT_GE(s120, 1u);
        EXPECT_LE(s120, 120u);
    }
    // Equal bounds of 0 stay 0; the minimum of one second applies only to the pseudo-random case.
    EXPECT_EQ(timestamp_step(0, 0, 7, 3), 0u);
    EXPECT_EQ(timestamp_step(0, 0.5, 7, 3), 1u);          // a = 1, b = 1: one choice
    EXPECT_EQ(timestamp_step(10.2, 10.8, 7, 3), 11u);     // a = 11 > hi
    EXPECT_EQ(timestamp_step(0, 1e300, 7, 3) >= 1, true);  // saturates, no overflow
}

TEST(AdvanceDateTime, CarriesIntoDaysAndKeepsTheDateStyle) {
    struct Case {
        const char* date;
        const char* time;
        std::uint64_t offset;
        const char* want_date;
        const char* want_time;
    };
    // The date style of the input decides that of the output: a "-" or four leading digits give
    // yyyy-mm-dd, anything else dd/mm/yyyy. The parts are padded afresh even with offset 0. Adding
    // 86400 seconds to 28 February reaches the 29th in 2024 but 1 March in 2100, which is not a
    // leap year.
    const Case cases[] = {
        {"31/12/2025", "23:59:30", 30, "01/01/2026", "00:00:00"},
        {"2025-06-01", "10:00:00", 61, "2025-06-01", "10:01:01"},
        {"01-06-2025", "10:00:00", 86400, "2025-06-02", "10:00:00"},  // "-" means year first
        {"1.6.2025", "23:00", 3600, "02/06/2025", "00:00:00"},
        {"28/02/2024", "12:00:00", 86400, "29/02/2024", "12:00:00"},
        {"28/02/2100", "12:00:00", 86400, "01/03/2100", "12:00:00"},
        {" 2025/06/01 ", "00:00:00", 1, "2025-06-01", "00:00:01"},  // four leading digits
        {"01/01/2025", "00:00:00", 0, "01/01/2025", "00:00:00"},
        {"5/1/2025", "1:2:3", 0, "05/01/2025", "01:02:03"},          // written anew
    };
    for (const Case& c : cases) {
        const DateTimeText t = advance_date_time(c.date, c.time, c.offset);
        EXPECT_EQ(t.date, c.want_date) << c.date << " + " << c.offset;
        EXPECT_EQ(t.time, c.want_time) << c.date << " + " << c.offset;
    }
    // A huge offset stays well defined.
    const DateTimeText far = advance_date_time("01/01/2025", "00:00:00", UINT64_MAX);
    // The offset amounts to hundreds of billions of years, so no particular date is expected, only
    // that some text comes back.
    EXPECT_FALSE(far.date.empty());
}

}  // namespace
}  // namespace rv
