// The colours of both looks.
#include "src/theme/palette.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace rv {
namespace {

// Pins the exact colours of the light and dark palettes, then the memory layout that lets them be
// read by index. Each table row pairs a pointer to a Palette member with its expected light and
// dark hex values, so one test body serves the whole table. Separate tests fix the field order and
// the byte order of a packed colour.
struct ColourCase {
    const char* field;
    Rgba Palette::*member;
    std::uint32_t light;
    std::uint32_t dark;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ColourCase; without it a failing case would be shown as raw bytes.
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.field; }

class PaletteTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(PaletteTest, BothLooks) {
    const ColourCase& c = GetParam();
    EXPECT_EQ(Palette::for_mode(false).*c.member, rgb_hex(c.light));
    EXPECT_EQ(Palette::for_mode(true).*c.member, rgb_hex(c.dark));
    // The parentheses are needed because .a binds tighter than .*. The literal 255 checks opacity
    // without relying on rgb_hex, which supplies the expected values above.
    EXPECT_EQ((Palette::for_mode(false).*c.member).a, 255);
}

// The lambda turns the field string into the test name suffix, so each string must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, PaletteTest,
    ::testing::Values(ColourCase{"background", &Palette::background, 0xF4F3EF, 0x0F1115},
                      ColourCase{"surface", &Palette::surface, 0xFFFFFF, 0x171A20},
                      ColourCase{"surface_raised", &Palette::surface_raised, 0xEBEAE1, 0x1E222A},
                      ColourCase{"background_alt", &Palette::background_alt, 0xF4F3EF, 0x0F1115},
                      ColourCase{"border", &Palette::border, 0xD7D4CA, 0x2B303A},
                      ColourCase{"border_strong", &Palette::border_strong, 0xBCB9AC, 0x3A404C},
                      ColourCase{"text", &Palette::text, 0x14171C, 0xECEBE6},
                      ColourCase{"text_secondary", &Palette::text_secondary, 0x2C313A, 0xD0CFC9},
                      ColourCase{"text_muted", &Palette::text_muted, 0x525965, 0x8B929D},
                      ColourCase{"text_faint", &Palette::text_faint, 0x6C737F, 0x5B6270},
                      ColourCase{"accent", &Palette::accent, 0xA05F00, 0xF0A01E},
                      ColourCase{"on_accent", &Palette::on_accent, 0xFFFFFF, 0x141414},
                      ColourCase{"accent_weak", &Palette::accent_weak, 0xFBE8C0, 0x3A2E13},
                      ColourCase{"info", &Palette::info, 0x2663A5, 0x6AA5E8},
                      ColourCase{"info_weak", &Palette::info_weak, 0xD6E4F4, 0x1B2D42},
                      ColourCase{"danger", &Palette::danger, 0xB0342B, 0xE0574F},
                      ColourCase{"danger_alt", &Palette::danger_alt, 0xB0342B, 0xE0574F},
                      ColourCase{"danger_weak", &Palette::danger_weak, 0xF7DBD8, 0x321B1A},
                      ColourCase{"success", &Palette::success, 0x1D6C3F, 0x66BF84},
                      ColourCase{"success_weak", &Palette::success_weak, 0xDBEFE3, 0x1A2823},
                      ColourCase{"neutral_weak", &Palette::neutral_weak, 0xE4E2DA, 0x20242C},
                      ColourCase{"surface_raised_alt", &Palette::surface_raised_alt, 0xEBEAE1, 0x1E222A},
                      ColourCase{"surface_raised_alt2", &Palette::surface_raised_alt2, 0xEBEAE1, 0x1E222A}),
    [](const auto& info) { return std::string(info.param.field); });

TEST(PaletteLayoutTest, TwentyThreeColoursInFieldOrder) {
    // Adding or removing a colour stops the build here until the count and the table are
    // revisited.
    static_assert(sizeof(Palette) == 23 * sizeof(Rgba));
    const Palette p = Palette::for_mode(true);
    const Rgba* first = &p.background;
    // Counting from background at 0, accent is the eleventh field, so index 10 must reach it.
    EXPECT_EQ(first[10], p.accent);
    EXPECT_EQ(first[22], p.surface_raised_alt2);
}

TEST(PaletteLayoutTest, PackedLikeImGui) {
    // IM_COL32(r, g, b, a) == a << 24 | b << 16 | g << 8 | r
    EXPECT_EQ(rgb_hex(0xA05F00).packed(), 0xFF005FA0u);
}

}  // namespace
}  // namespace rv
