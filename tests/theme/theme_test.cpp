// The style of each look and keeping it in step with the setting.
#include "src/theme/theme.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "tests/app/support/ui_fixture.h"

namespace rv {
namespace {

// Checks that the ImGui style of each look takes its colours from the matching palette and that
// the live style is replaced only when the setting changes. Expected colours go from the palette
// through packed() and ImGui's own conversion to floats, then are compared with the style's slots.
// The style tests work on the value build_style returns, while the sync test acts on the current
// ImGui context and carries a flag from call to call.
ImVec4 v4(Rgba c) { return ImGui::ColorConvertU32ToFloat4(c.packed()); }

// Compares exactly, with no tolerance, so a style colour must equal what ImGui's conversion gives
// for the same packed bytes.
bool same(const ImVec4& a, const ImVec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

struct StyleColourCase {
    const char* name;
    ImGuiCol slot;
    Rgba Palette::*member;
};

void PrintTo(const StyleColourCase& c, std::ostream* os) { *os << c.name; }

class StyleColourTest : public ::testing::TestWithParam<StyleColourCase> {};

TEST_P(StyleColourTest, FromThePaletteOfTheSameLook) {
    const StyleColourCase& c = GetParam();
    // Both looks run inside one case, so the message names the look that failed.
    for (bool dark : {false, true}) {
        const ImGuiStyle s = build_style(dark);
        EXPECT_TRUE(same(s.Colors[c.slot], v4(Palette::for_mode(dark).*c.member))) << (dark ? "dark" : "light");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slots, StyleColourTest,
    ::testing::Values(StyleColourCase{"text", ImGuiCol_Text, &Palette::text},
                      StyleColourCase{"window", ImGuiCol_WindowBg, &Palette::surface},
                      StyleColourCase{"window_outline", ImGuiCol_Border, &Palette::border_strong},
                      StyleColourCase{"text_edit", ImGuiCol_FrameBg, &Palette::background},
                      StyleColourCase{"button", ImGuiCol_Button, &Palette::surface_raised},
                      StyleColourCase{"button_pressed", ImGuiCol_ButtonActive, &Palette::accent_weak},
                      StyleColourCase{"selection", ImGuiCol_Header, &Palette::accent_weak},
                      StyleColourCase{"text_selection", ImGuiCol_TextSelectedBg, &Palette::accent_weak},
                      StyleColourCase{"scroll_bar", ImGuiCol_ScrollbarBg, &Palette::background}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StyleTest, ShapesAndSpacing) {
    for (bool dark : {false, true}) {
        const ImGuiStyle s = build_style(dark);
        EXPECT_EQ(s.WindowRounding, 12.0f);
        EXPECT_EQ(s.PopupRounding, 7.0f);
        EXPECT_EQ(s.FrameRounding, 4.0f);
        EXPECT_EQ(s.WindowBorderSize, 1.0f);
        EXPECT_EQ(s.FrameBorderSize, 1.0f);
        EXPECT_EQ(s.ItemSpacing.x, 8.0f);
        EXPECT_EQ(s.ItemSpacing.y, 6.0f);
        EXPECT_EQ(s.FramePadding.x, 9.0f);
        EXPECT_EQ(s.FramePadding.y, 5.0f);
        EXPECT_EQ(s.WindowPadding.x, 0.0f);
        EXPECT_EQ(s.WindowPadding.y, 0.0f);
        EXPECT_EQ(s.ScrollbarSize, 6.0f);
        EXPECT_EQ(s.GrabMinSize, 12.0f);
    }
}

// Guards against build_style ignoring its argument: text, for instance, is 0x14171C in light and
// 0xECEBE6 in dark.
TEST(StyleTest, LooksDifferWhereThePalettesDo) {
    EXPECT_FALSE(same(build_style(true).Colors[ImGuiCol_Text], build_style(false).Colors[ImGuiCol_Text]));
    EXPECT_FALSE(same(build_style(true).Colors[ImGuiCol_WindowBg], build_style(false).Colors[ImGuiCol_WindowBg]));
}

TEST(ThemeSyncTest, InstallsOnlyWhenTheSettingChanges) {
    test::UiFixture ui;
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    install_theme(ctx, true);
    // Holds the look last installed. install_theme is not handed this flag, so the test sets it to
    // match the dark look by hand.
    bool applied = true;
    EXPECT_FALSE(sync_theme(ctx, true, applied));
    // A change made to the live style survives while setting and flag agree...
    ImGui::GetStyle().Alpha = 0.5f;
    EXPECT_FALSE(sync_theme(ctx, true, applied));
    EXPECT_EQ(ImGui::GetStyle().Alpha, 0.5f);
    // ...and is replaced by the light look once the setting flips.
    EXPECT_TRUE(sync_theme(ctx, false, applied));
    // sync_theme updates the flag through its reference; were it left true, the last call below
    // would install again.
    EXPECT_FALSE(applied);
    // Alpha returning from 0.5 to 1 shows that the install resets more than the colours, so manual
    // changes to the live style are lost on a switch.
    EXPECT_EQ(ImGui::GetStyle().Alpha, 1.0f);
    EXPECT_TRUE(same(ImGui::GetStyle().Colors[ImGuiCol_Text], v4(Palette::for_mode(false).text)));
    EXPECT_FALSE(sync_theme(ctx, false, applied));
}

}  // namespace
}  // namespace rv
