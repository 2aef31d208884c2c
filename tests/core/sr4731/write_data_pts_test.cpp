/*
 * Checks how levels in dB become 16-bit codes and how those are laid out in the body. A scale and
 * an offset are first chosen from all the levels, then each level is coded as offset - scale *
 * level, rounded and clamped to 0..65535, so a higher level gets a lower code. The body tests pass
 * their own scale and do not depend on how it is chosen.
 */
#include "core/sr4731/write_data_pts.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace rv {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

struct ScaleCase {
    std::vector<double> levels;
    SampleScale scale;
    std::vector<std::uint16_t> codes;
};

TEST(SampleScaleAndCodes, KnownLevelSets) {
    // In the third row 1000 * 30 gives the offset 30000, and -10 dB codes as 30000 + 10000 =
    // 40000. For 60 and 70 dB the scale drops to 935: the offset is 935 * 70 = 65450, and 60 dB
    // codes as 65450 - 56100 = 9350.
    const ScaleCase cases[] = {
        {{}, {1000, 1}, {}},
        {{0.0, 10.5, 30.25}, {1000, 65535}, {65535, 55035, 35285}},
        {{-10.0, 30.0}, {1000, 30000}, {40000, 0}},
        {{-50.0, 40.0}, {727, 29080}, {65430, 0}},
        {{60.0, 70.0}, {935, 65450}, {9350, 0}},
        {{100.0, 100.0, 100.0}, {655, 65500}, {0, 0, 0}},
        // The usual range edges: 65.535 dB and a hair below 0 still use 1000/65535.
        {{65.535, -0.0005}, {1000, 65535}, {0, 65535}},
        {{65.536}, {999, 65471}, {1}},  // 1000 * hi above 65535: the general rule
        // Non-finite levels count and code as 0 dB.
        {{NaN, 5.0, INF, -INF}, {1000, 65535}, {65535, 60535, 65535, 65535}},
        {{NaN, -10.0, 30.0}, {1000, 30000}, {30000, 40000, 0}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.levels));
        const SampleScale s = choose_sample_scale(Samples(c.levels));
        EXPECT_EQ(s.scale, c.scale.scale);
        EXPECT_EQ(s.offset, c.scale.offset);
        std::vector<std::uint16_t> codes;
        for (const double v : c.levels) codes.push_back(sample_code(v, s));
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(SampleScaleAndCodes, HugeAndNegativeLevelsStayInRange) {
    struct Case {
        std::vector<double> levels;
    };
    const Case cases[] = {
        {{1e300, -1e300}},
        {{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()}},
        {{-1e6, -1e6}},
        {{1e-300, 2e-300}},
        {{-70000.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.levels));
        const SampleScale s = choose_sample_scale(Samples(c.levels));
        // A scale of at least 1 keeps the way back from code to level, which divides by it,
        // defined.
        EXPECT_GE(s.scale, 1);
        EXPECT_GE(s.offset, 1);
        for (const double v : c.levels) (void)sample_code(v, s);  // clamped, no bad cast (UBSan)
    }
    // Levels that fit the codes come back within one code, also when all lie below 0 dB.
    for (const std::vector<double>& levels : {std::vector<double>{-60.0, -40.0}, {-65.0, -0.001},
                                             {-20.0, 45.5}, {0.001, 200.0}}) {
        SCOPED_TRACE(testing::PrintToString(levels));
        const SampleScale s = choose_sample_scale(Samples(levels));
        for (const double v : levels) {
            const double back = (double(s.offset) - sample_code(v, s)) / s.scale;
            // Rounding moves a code by at most one half, which is 0.5 / scale in dB; the 1e-12
            // leaves room for floating-point error.
            EXPECT_NEAR(back, v, 0.5 / s.scale + 1e-12);
        }
    }
}

TEST(SampleScaleAndCodes, CodesRoundHalfToEven) {
    // With scale 2, quarter levels give exact halves in binary, so the tie rule alone decides the
    // result.
    const SampleScale s{2, 100};
    // offset - scale * level: 100 - 2 * 0.25 = 99.5 -> 100; 100 - 2 * 0.75 = 98.5 -> 98.
    EXPECT_EQ(sample_code(0.25, s), 100);
    EXPECT_EQ(sample_code(0.75, s), 98);
    // 100 + 65436 = 65536, one above the top code.
    EXPECT_EQ(sample_code(-32718.0, s), 65535);  // clamped at the top
    EXPECT_EQ(sample_code(51.0, s), 0);          // and at the bottom
}

TEST(DataPtsBody, HeaderThenCodesLowByteFirst) {
    Bytes out;
    // The 12 header bytes hold the point count, a 1, the count again and the scale 1000 (E8 03).
    // The offset is not written. The code 55035 is 0xD6FB and so appears as FB D6.
    append_data_pts_body(out, Samples({0.0, 10.5, 30.25}), {1000, 65535});
    EXPECT_EQ(out, (Bytes{3, 0, 0, 0, 1, 0, 3, 0, 0, 0, 0xE8, 0x03,  //
                          0xFF, 0xFF, 0xFB, 0xD6, 0xD5, 0x89}));
    // The size function must agree with what is really appended: 12 + 2 * 3 = 18.
    EXPECT_EQ(data_pts_body_size(3), out.size());

    Bytes empty;
    append_data_pts_body(empty, Samples(), {1000, 1});
    EXPECT_EQ(empty, (Bytes{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xE8, 0x03}));
}

}  // namespace
}  // namespace rv
