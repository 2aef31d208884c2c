// The embedded fonts, their registration and the font of each family.
#include "src/theme/fonts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <imgui.h>

#include "src/theme/font_data.h"
#include "tests/app/support/ui_fixture.h"

namespace rv {
namespace {

// The size checks come first because four bytes are then read from each font. The expected
// TrueType signature is built with an explicit length, since a string made from the bare literal
// would end at its leading NUL.
TEST(EmbeddedFontsTest, AreTheFontFiles) {
    const auto sans = embedded_plex_sans();
    const auto mono = embedded_plex_mono();
    ASSERT_GT(sans.size(), 100000u);
    ASSERT_GT(mono.size(), 10000u);
    // TrueType starts with version 1.0; WOFF2 with its signature.
    EXPECT_EQ(std::string(sans.begin(), sans.begin() + 4), std::string("\0\1\0\0", 4));
    EXPECT_EQ(std::string(mono.begin(), mono.begin() + 4), "wOF2");
}

TEST(NamedInstanceTest, WeightsOfTheVariableFont) {
    const auto sans = embedded_plex_sans();
    const auto medium = named_instance_index(sans, 500.0);
    const auto semibold = named_instance_index(sans, 600.0);
    ASSERT_TRUE(medium);
    ASSERT_TRUE(semibold);
    EXPECT_NE(*medium, *semibold);
    // Only an exact weight matches: 550 lies between two existing instances and gives nothing
    // rather than the nearer one.
    EXPECT_EQ(named_instance_index(sans, 550.0), std::nullopt);
    EXPECT_EQ(named_instance_index(embedded_plex_mono(), 500.0), std::nullopt);  // no fvar table
}

TEST(NamedInstanceTest, CutDataIsRefusedWithoutReadingPastItsEnd) {
    const auto sans = embedded_plex_sans();
    // The lengths cut a TrueType file at different depths: nothing at all, one byte short of the
    // 12-byte header, the header alone, and inside the second 16-byte table record (12 + 16 = 28,
    // so 40 falls within it). At 300 bytes, far more of the font is cut off than kept.
    for (std::size_t len : {std::size_t{0}, std::size_t{11}, std::size_t{12}, std::size_t{40}, std::size_t{300}}) {
        EXPECT_EQ(named_instance_index(sans.first(len), 500.0), std::nullopt) << len;
    }
}

// The atlas has one config per added font source, so a family registered at several sizes appears
// repeatedly and the set folds it into one name. Merge configs only add glyphs to the font before
// them and are no fonts of their own.
std::set<std::string> registered_names(const ImFontAtlas& atlas) {
    std::set<std::string> names;
    for (const ImFontConfig& cfg : atlas.ConfigData) {
        if (!cfg.MergeMode) names.insert(cfg.Name);
    }
    return names;
}

TEST(InstallFontsTest, TheAtlasHoldsTheFourFonts) {
    test::UiFixture ui;
    const ImFontAtlas& atlas = *ui.io().Fonts;
    EXPECT_EQ(registered_names(atlas),
              (std::set<std::string>{"Plex Sans", "Plex Sans Medium", "Plex Sans SemiBold", "Plex Mono"}));
    const auto medium = named_instance_index(embedded_plex_sans(), 500.0);
    const auto semibold = named_instance_index(embedded_plex_sans(), 600.0);
    for (const ImFontConfig& cfg : atlas.ConfigData) {
        const std::string name = cfg.Name;
        // FreeType takes the named instance from the upper 16 bits of the face index, counted from
        // 1, with 0 for the default instance. Index 2 would thus become 3 << 16 = 196608, and the
        // fonts at default weight expect plain 0.
        int expected = 0;
        if (name == "Plex Sans Medium") expected = (*medium + 1) << 16;
        if (name == "Plex Sans SemiBold") expected = (*semibold + 1) << 16;
        if (!cfg.MergeMode) {
            EXPECT_EQ(cfg.FontNo, expected) << name;
        }
    }
    EXPECT_TRUE(atlas.IsBuilt());
}

TEST(InstallFontsTest, TextStylesAndDefault) {
    test::UiFixture ui;
    const Fonts& f = fonts();
    ASSERT_NE(f.body, nullptr);
    // Compares pointers, because ImGui quietly falls back to the atlas's first font when no
    // default is set.
    EXPECT_EQ(ui.io().FontDefault, f.body);
    EXPECT_EQ(f.body->FontSize, 13.0f);
    EXPECT_EQ(f.small->FontSize, 11.0f);
    EXPECT_EQ(f.button->FontSize, 12.0f);
    EXPECT_EQ(f.mono->FontSize, 12.0f);
    EXPECT_EQ(f.heading->FontSize, 19.0f);
    // For a font with merged sources, ConfigData points to the base source, so the name is that of
    // the font the others were merged into.
    EXPECT_EQ(std::string(f.heading->ConfigData->Name), "Plex Sans SemiBold");
    EXPECT_EQ(std::string(f.mono->ConfigData->Name), "Plex Mono");
    EXPECT_EQ(std::string(f.body->ConfigData->Name), "Plex Sans");
    EXPECT_EQ(display_font_family(), "display");
}

TEST(InstallFontsTest, GlyphsTheProgramShows) {
    test::UiFixture ui;
    // The em dash of the empty-state text, the middle dot, the ellipsis of cut
    // labels, micro, degree, plus-minus and Cyrillic file names.
    for (ImFont* font : {fonts().body, fonts().heading, fonts().mono}) {
        for (ImWchar c : {ImWchar{0x2014}, ImWchar{0x00B7}, ImWchar{0x2026}, ImWchar{0x00B5}, ImWchar{0x00B0},
                          ImWchar{0x00B1}, ImWchar{0x0416}}) {
            // FindGlyph would return the fallback glyph for a missing character and so hide the
            // gap; this variant returns null.
            EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << std::hex << c << " in " << font->ConfigData->Name;
        }
    }
}

// A file name such as "Ωμ€ 6.sor" in the sidebar and the status bar (both
// monospace) shows its letters, not "?": every character the proportional
// font shows, the monospace font shows too, at every size.
TEST(InstallFontsTest, MonospaceShowsEveryCharacterTheProportionalFontShows) {
    test::UiFixture ui;
    const ImFont* sans = fonts().body;
    for (const float size : {10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 13.0f}) {
        const ImFont* mono = font_for(FontFamily::Monospace, size);
        ASSERT_EQ(std::string(mono->ConfigData->Name), "Plex Mono") << size;
        // These three are checked by name because the comparison below skips characters that the
        // proportional font lacks as well.
        for (ImWchar c : {ImWchar{0x03A9}, ImWchar{0x03BC}, ImWchar{0x20AC}}) {
            EXPECT_NE(mono->FindGlyphNoFallback(c), nullptr) << std::hex << c << " at " << size;
        }
        // Counting gives one failure per size instead of one for each of the up to 9696 characters
        // from 0x20 to 0x25FF.
        int missing = 0;
        for (unsigned c = 0x20; c < 0x2600; ++c) {
            const auto w = static_cast<ImWchar>(c);
            if (sans->FindGlyphNoFallback(w) != nullptr && mono->FindGlyphNoFallback(w) == nullptr) ++missing;
        }
        EXPECT_EQ(missing, 0) << size;
    }
    // Plex Mono's own glyphs stay: a digit is as wide as a space.
    const ImFont* mono = fonts().mono;
    EXPECT_EQ(mono->FindGlyph('0')->AdvanceX, mono->FindGlyph(' ')->AdvanceX);
}

TEST(InstallFontsTest, WeightsDrawDifferently) {
    test::UiFixture ui;
    // The same text is wider in SemiBold than at the default weight, so the named
    // instance really was opened.
    const ImFont* regular = font_for(FontFamily::Proportional, 19.0f);
    const ImFont* semibold = font_for(FontFamily::Display, 19.0f);
    const char* text = "Reflectogram overview";
    // Text and size are the same for both fonts, so only the glyph widths can differ. The huge
    // maximum width and the wrap width of 0 keep the text whole and on one line.
    const float w_regular = regular->CalcTextSizeA(19.0f, 1e9f, 0.0f, text).x;
    const float w_semibold = semibold->CalcTextSizeA(19.0f, 1e9f, 0.0f, text).x;
    EXPECT_GT(w_semibold, w_regular);
}

// One request to font_for and the size it must answer with; the family also determines the
// expected font name.
struct NearestCase {
    FontFamily family;
    float asked;
    float got;
};

class FontForTest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(FontForTest, NearestRegisteredSizeOfTheFamily) {
    test::UiFixture ui;
    const NearestCase& c = GetParam();
    ImFont* f = font_for(c.family, c.asked);
    ASSERT_NE(f, nullptr);
    // Exact comparison is fine here, as the expected sizes are whole or half numbers, which a
    // float holds exactly.
    EXPECT_EQ(f->FontSize, c.got);
    const std::string name = f->ConfigData->Name;
    switch (c.family) {
        case FontFamily::Proportional: EXPECT_EQ(name, "Plex Sans"); break;
        case FontFamily::Medium: EXPECT_EQ(name, "Plex Sans Medium"); break;
        case FontFamily::Display: EXPECT_EQ(name, "Plex Sans SemiBold"); break;
        case FontFamily::Monospace: EXPECT_EQ(name, "Plex Mono"); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FontForTest,
                         ::testing::Values(NearestCase{FontFamily::Proportional, 13.0f, 13.0f},
                                           NearestCase{FontFamily::Proportional, 10.2f, 10.0f},
                                           NearestCase{FontFamily::Proportional, 10.5f, 10.5f},
                                           NearestCase{FontFamily::Proportional, 11.5f, 11.5f},
                                           NearestCase{FontFamily::Proportional, 14.0f, 14.0f},
                                           NearestCase{FontFamily::Monospace, 10.5f, 10.5f},
                                           NearestCase{FontFamily::Monospace, 11.5f, 11.5f},
                                           NearestCase{FontFamily::Proportional, 40.0f, 19.0f},
                                           NearestCase{FontFamily::Display, 11.0f, 11.0f},
                                           NearestCase{FontFamily::Display, 18.0f, 19.0f},
                                           NearestCase{FontFamily::Medium, 9.0f, 12.0f},
                                           NearestCase{FontFamily::Monospace, 12.0f, 12.0f},
                                           NearestCase{FontFamily::Monospace, 19.0f, 13.0f}));

}  // namespace
}  // namespace rv
