/*
 * Pins how the free-form model text selects instrument characteristics, and how sample spacing and
 * pulse widths follow from them. The text is upper-cased and searched for known fragments in a
 * fixed order, with a general row when nothing matches. Sample spacing and the pulse lists combine
 * that choice with the range, and bad numeric input falls back to defined values instead of
 * spreading through the results.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/synthesize/model_profile.h"

namespace rv {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct ProfileCase {
    const char* model;
    ModelProfile expected;
};

// Matching looks for a fragment anywhere in the text, so even "LAQ" takes the AQ row. Punctuation
// counts: "MAX-715B" matches, while "MAX 7" falls to the general row.
TEST(ModelProfile, FirstMatchingRowWinsOnTheUpperCasedText) {
    const ModelProfile anritsu{3.0, 10000, 2.5, 0.55, 11.0, 0.42, 1.7};
    // "AQ1000" also contains "AQ", so this row has to be tested before the broader one below or it
    // could never be chosen.
    const ModelProfile aq1000{3.0, 20000, 2.0, 0.45, 12.0, 0.36, 1.5};
    const ModelProfile aq{3.0, 20000, 2.2, 0.45, 13.0, 0.34, 1.6};
    const ModelProfile exfo{3.0, 20000, 1.8, 0.4, 12.5, 0.34, 1.4};
    const ModelProfile viavi{3.0, 20000, 2.0, 0.45, 13.0, 0.35, 1.5};
    const ModelProfile fluke{3.0, 20000, 2.3, 0.5, 11.5, 0.38, 1.6};
    const ModelProfile other{3.0, 20000, 2.5, 0.5, 12.0, 0.38, 1.6};
    const ProfileCase cases[] = {
        {"MT9090", anritsu},         {"anritsu mt9090", anritsu}, {"Anritsu", anritsu},
        {"AQ1000", aq1000},          {"aq1000 ", aq1000},         {"YOKOGAWA AQ7280", aq},
        {"aq7275", aq},              {"LAQ", aq},                 {"Yokogawa", aq},
        {"EXFO FTB-7200", exfo},     {"ftb", exfo},               {"MAX-715B", exfo},
        {"VIAVI", viavi},            {"jdsu", viavi},             {"MTS-6000", viavi},
        {"FLUKE", fluke},            {"ofp-100", fluke},          {"", other},
        {"Some OTDR", other},        {"MAX 7", other},
        // Rows are tested in order: a text naming two makers takes the earlier row.
        {"EXFO AQ", aq},             {"FLUKE MTS", viavi},
    };
    for (const ProfileCase& c : cases) EXPECT_EQ(model_profile(c.model), c.expected) << c.model;
}

TEST(ModelProfile, OnlyAsciiLettersAreUpperCased) {
    // Accented letters stay as they are: "éxfo" does not become "EXFO".
    EXPECT_EQ(model_profile("\xC3\xA9xfo").floor_drop_db, 12.0);
    // The first five bytes still read "EXFO" after upper-casing, so the accented letter behind
    // them does not disturb the match: 12.5 belongs to the EXFO row and 12.0 to the general one.
    EXPECT_EQ(model_profile("exfo\xC3\xA9").floor_drop_db, 12.5);
}

// One row of the spacing table, with the expected spacing in metres.
struct SpacingCase {
    double pulse_ns;
    const char* model;
    double range_m;
    double expected;
};

TEST(SampleSpacing, LargerOfRangeAndPulseTermRoundedToTenthMillimetre) {
    // The spacing is the larger of pulse times a model coefficient and range divided by the
    // model's largest sample count, rounded to four decimals and kept at 0.02 or more. For JDSU,
    // 1e6 / 32000 = 31.25 outweighs the tiny pulse term. A pulse of -5 counts as 0.5, so MT9090
    // gives 0.5 * 0.05 = 0.025. In the rows with range 1 the pulse term decides, which exposes
    // each coefficient.
    const SpacingCase cases[] = {
        {20, "AQ1000", 2000, 0.2053},           // by pulse 0.20534 beats by range 0.1
        {3, "", 500, 0.0786},                    // coefficient 0.0262
        {20, "EXFO FTB-7200", 100000, 3.125},    // by range, 32000 points
        {10000, "MT9090", 100000, 500},          // coefficient 0.05
        {0.1, "AQ7280", 100, 0.02},              // never below 0.02
        {1000, "anritsu", 1, 50},                // pulse coefficients of every row
        {1000, "AQ1000", 1, 10.267},
        {1000, "YOKOGAWA", 1, 10.267},
        {1000, "MAX-7", 1, 16},
        {1000, "VIAVI", 1, 20},
        {1000, "MTS", 1, 20},
        {1000, "OFP", 1, 25},
        {1000, "x", 1, 26.2},
        {0.5, "MT9090", 1e6, 99.99},             // largest sample counts of every row
        {0.5, "JDSU", 1e6, 31.25},
        {0.5, "FLUKE", 1e6, 62.5},
        {0.5, "AQ", 1e6, 50},
        {0.5, "", 1e6, 50},
        {NaN, "", 10, 0.02},                     // pulse not a number counts as 0.5 ns
        {-5, "MT9090", 10, 0.025},
        {20, "", NaN, 0.524},                    // range not a number counts as 1 m
        {20, "", -100, 0.524},
    };
    for (const SpacingCase& c : cases) {
        EXPECT_DOUBLE_EQ(sample_spacing(c.pulse_ns, c.model, c.range_m), c.expected)
            << c.pulse_ns << " ns, " << c.model << ", " << c.range_m << " m";
    }
}

TEST(SampleSpacing, IsAMultipleOfATenthMillimetre) {
    // The values are chosen so that either term can win and raw results need rounding: 33333.3 /
    // 16000 = 2.08333 becomes 2.0833 for pulse 3, where the pulse term is just 0.075.
    for (double range : {10.0, 777.7, 2000.0, 33333.3, 640000.0}) {
        for (double pulse : {3.0, 7.0, 20.0, 333.0}) {
            const double v = sample_spacing(pulse, "Fluke OFP", range);
            EXPECT_GE(v, 0.02);
            // Rounding a second time must change nothing, which shows that the result already lies
            // on the 0.0001 m grid.
            EXPECT_DOUBLE_EQ(v, std::round(v * 10000.0) / 10000.0);
        }
    }
}

// One row of the pulse table: the complete list offered for a range and model, and the width
// proposed from it.
struct PulseListCase {
    double range_m;
    const char* model;
    std::vector<double> offered;
    double proposed;
};

TEST(PulseWidths, ListAndProposalFollowTheRange) {
    // Upper range limits are inclusive: 500 m keeps the shortest list, 501 m adds 100 ns, and 1001
    // m drops 3 ns and adds 200 ns. Above 100000 m the Anritsu models lack the 20000 ns entry,
    // though the proposal stays at 2000. A NaN range gets the list for the longest ranges.
    const PulseListCase cases[] = {
        {10, "AQ1000", {3, 5, 10, 20, 50}, 10},
        {500, "AQ1000", {3, 5, 10, 20, 50}, 10},
        {501, "AQ1000", {3, 5, 10, 20, 50, 100}, 10},
        {1000, "", {3, 5, 10, 20, 50, 100}, 10},
        {1001, "", {5, 10, 20, 50, 100, 200}, 20},
        {2000, "AQ1000", {5, 10, 20, 50, 100, 200}, 20},
        {5000, "", {10, 20, 50, 100, 200, 500}, 50},
        {10000, "", {20, 50, 100, 200, 500, 1000}, 100},
        {20000, "", {50, 100, 200, 500, 1000, 2000}, 200},
        {50000, "", {100, 200, 500, 1000, 2000, 5000}, 500},
        {100000, "MT9090", {200, 500, 1000, 2000, 5000, 10000}, 1000},
        {150000, "MT9090", {500, 1000, 2000, 5000, 10000}, 2000},
        {150000, "anritsu", {500, 1000, 2000, 5000, 10000}, 2000},
        {150000, "EXFO", {500, 1000, 2000, 5000, 10000, 20000}, 2000},
        {NaN, "", {500, 1000, 2000, 5000, 10000, 20000}, 2000},
    };
    for (const PulseListCase& c : cases) {
        EXPECT_EQ(pulse_widths_for(c.range_m, c.model), c.offered) << c.range_m << " " << c.model;
        // The proposal must change together with the list; a width missing from the list would
        // make a new form fail its own validation.
        EXPECT_EQ(default_pulse_width(c.range_m, c.model), c.proposed) << c.range_m << " " << c.model;
    }
}

TEST(PulseWidths, OfferedWithinAMillionthOfANanosecond) {
    EXPECT_TRUE(pulse_width_offered(20.0, 2000, "AQ1000"));
    // This is 0.0000005 ns off the listed 20 and within tolerance; the next value is 0.00001 ns
    // off and is refused.
    EXPECT_TRUE(pulse_width_offered(20.0000005, 2000, "AQ1000"));
    EXPECT_FALSE(pulse_width_offered(20.00001, 2000, "AQ1000"));
    EXPECT_FALSE(pulse_width_offered(7.0, 2000, "AQ1000"));
    // 3 ns is offered for short ranges, but the list for 2000 m begins at 5.
    EXPECT_FALSE(pulse_width_offered(3.0, 2000, "AQ1000"));
    EXPECT_FALSE(pulse_width_offered(NaN, 2000, "AQ1000"));
    EXPECT_FALSE(pulse_width_offered(20000.0, 150000, "MT9090"));
    EXPECT_TRUE(pulse_width_offered(20000.0, 150000, "AQ1000"));
}

}  // namespace
}  // namespace rv
