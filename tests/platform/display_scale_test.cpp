// The content scale between the window and the toolkit: the display in
// points, the pointer in points and the fonts rasterised at the scaled size.
#include "src/platform/display_scale.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(DisplayScale, OnlyAPlausibleScaleIsTaken) {
    EXPECT_EQ(usable_scale(1.5f), 1.5f);
    EXPECT_EQ(usable_scale(0.0f), 1.0f);
    EXPECT_EQ(usable_scale(-2.0f), 1.0f);
    EXPECT_EQ(usable_scale(std::numeric_limits<float>::quiet_NaN()), 1.0f);
    EXPECT_EQ(usable_scale(std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ(usable_scale(100.0f), 1.0f);
}

TEST(DisplayScale, PointsBecomeWholePixels) {
    const struct {
        int points;
        float scale;
        int pixels;
    } cases[] = {{1040, 1.0f, 1040}, {1040, 1.5f, 1560}, {560, 1.25f, 700}, {1200, 2.0f, 2400}, {660, 1.75f, 1155},
                 {1, 0.5f, 1}, {560, 0.0f, 560}};
    for (const auto& c : cases) EXPECT_EQ(points_to_pixels(c.points, c.scale), c.pixels) << c.points << "@" << c.scale;
}

TEST(DisplayScale, TheToolkitSeesPointsOnAFramebufferOfPixels) {
    const struct {
        int w, h, fb_w, fb_h;
        float scale;
        ImVec2 size;
        ImVec2 fb_scale;
    } cases[] = {
        {1200, 660, 1200, 660, 1.0f, {1200, 660}, {1, 1}},
        {2400, 1320, 2400, 1320, 2.0f, {1200, 660}, {2, 2}},
        {1800, 990, 1800, 990, 1.5f, {1200, 660}, {1.5f, 1.5f}},
        // Screen units that are points already (a framebuffer of twice the window's size).
        {1200, 660, 2400, 1320, 1.0f, {1200, 660}, {2, 2}},
        // Minimised: no size, the scale stays.
        {0, 0, 0, 0, 2.0f, {0, 0}, {2, 2}},
    };
    for (const auto& c : cases) {
        const DisplayMetrics m = display_metrics(c.w, c.h, c.fb_w, c.fb_h, c.scale);
        EXPECT_FLOAT_EQ(m.size.x, c.size.x) << c.w << "@" << c.scale;
        EXPECT_FLOAT_EQ(m.size.y, c.size.y) << c.w << "@" << c.scale;
        EXPECT_FLOAT_EQ(m.framebuffer_scale.x, c.fb_scale.x) << c.w << "@" << c.scale;
        EXPECT_FLOAT_EQ(m.framebuffer_scale.y, c.fb_scale.y) << c.w << "@" << c.scale;
    }
}

class WithContext : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = ImGui::GetCurrentContext();
        ctx_ = ImGui::CreateContext(&atlas_);
        ImGui::SetCurrentContext(ctx_);
    }
    void TearDown() override {
        ImGui::DestroyContext(ctx_);
        ImGui::SetCurrentContext(previous_);
    }
    ImGuiIO& io() { return ImGui::GetIO(); }
    ImFontAtlas atlas_;

private:
    ImGuiContext* previous_ = nullptr;
    ImGuiContext* ctx_ = nullptr;
};

TEST_F(WithContext, ThePointerIsInPointsAndNoPointerStaysNone) {
    io().MousePos = ImVec2(300.0f, 151.5f);
    apply_display_metrics(io(), display_metrics(1800, 990, 1800, 990, 1.5f));
    EXPECT_FLOAT_EQ(io().MousePos.x, 200.0f);
    EXPECT_FLOAT_EQ(io().MousePos.y, 101.0f);
    EXPECT_FLOAT_EQ(io().DisplaySize.x, 1200.0f);
    EXPECT_FLOAT_EQ(io().DisplayFramebufferScale.y, 1.5f);
    io().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    apply_display_metrics(io(), display_metrics(1800, 990, 1800, 990, 1.5f));
    EXPECT_EQ(io().MousePos.x, -FLT_MAX);
    EXPECT_EQ(io().MousePos.y, -FLT_MAX);
}

// Two fonts, the second with a font merged into it, as the program's are.
struct TwoFonts {
    ImFont* body = nullptr;
    ImFont* small = nullptr;
};
TwoFonts add_fonts(ImFontAtlas& atlas) {
    ImFontConfig body;
    body.SizePixels = 13.0f;
    ImFontConfig small;
    small.SizePixels = 10.0f;
    ImFontConfig merged;
    merged.SizePixels = 10.0f;
    merged.MergeMode = true;
    TwoFonts f;
    f.body = atlas.AddFontDefault(&body);
    f.small = atlas.AddFontDefault(&small);
    atlas.AddFontDefault(&merged);
    atlas.Build();
    return f;
}

TEST_F(WithContext, FontsAreRasterisedAtTheScaleAndKeepTheirSizeInPoints) {
    const TwoFonts f = add_fonts(atlas_);
    const float width_1 = f.body->CalcTextSizeA(13.0f, FLT_MAX, 0.0f, "Fiber Length").x;
    const ImVec2 offset_1 = atlas_.ConfigData[0].GlyphOffset;

    FontScale scale;
    EXPECT_FALSE(scale.apply(atlas_, io(), 1.0f));  // nothing to do at 1
    ASSERT_TRUE(scale.apply(atlas_, io(), 2.0f));
    EXPECT_TRUE(atlas_.IsBuilt());
    // Same fonts (the app holds them), twice the pixels.
    ASSERT_EQ(atlas_.Fonts.Size, 2);
    EXPECT_EQ(atlas_.Fonts[0], f.body);
    EXPECT_EQ(atlas_.Fonts[1], f.small);
    EXPECT_FLOAT_EQ(f.body->FontSize, 26.0f);
    EXPECT_FLOAT_EQ(f.small->FontSize, 20.0f);
    EXPECT_FLOAT_EQ(atlas_.ConfigData[2].SizePixels, 20.0f);
    EXPECT_FLOAT_EQ(atlas_.ConfigData[0].GlyphOffset.y, offset_1.y * 2.0f);
    EXPECT_FLOAT_EQ(io().FontGlobalScale, 0.5f);
    EXPECT_NEAR(f.body->CalcTextSizeA(13.0f, FLT_MAX, 0.0f, "Fiber Length").x, width_1, 1.0f);

    EXPECT_FALSE(scale.apply(atlas_, io(), 2.0f));  // already there: no rebuild
    ASSERT_TRUE(scale.apply(atlas_, io(), 1.5f));   // another monitor: from the points, not from 2
    EXPECT_FLOAT_EQ(f.body->FontSize, 19.5f);
    ASSERT_TRUE(scale.apply(atlas_, io(), 1.0f));
    EXPECT_FLOAT_EQ(f.body->FontSize, 13.0f);
    EXPECT_FLOAT_EQ(atlas_.ConfigData[0].GlyphOffset.y, offset_1.y);
    EXPECT_FLOAT_EQ(io().FontGlobalScale, 1.0f);
    EXPECT_FLOAT_EQ(f.body->CalcTextSizeA(13.0f, FLT_MAX, 0.0f, "Fiber Length").x, width_1);
}

TEST_F(WithContext, FontsRegisteredAnewAreTakenAsPoints) {
    FontScale scale;
    add_fonts(atlas_);
    ASSERT_TRUE(scale.apply(atlas_, io(), 2.0f));
    atlas_.Clear();
    const TwoFonts f = add_fonts(atlas_);
    ASSERT_TRUE(scale.apply(atlas_, io(), 2.0f));
    EXPECT_FLOAT_EQ(f.body->FontSize, 26.0f);
}

}  // namespace
}  // namespace rv
