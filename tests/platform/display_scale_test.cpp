// The content scale between the window and the toolkit: the display in
// points, the pointer in points and the fonts rasterised at the scaled size.
#include "src/platform/display_scale.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <imgui_freetype.h>

namespace rv {
namespace {

// Checks the conversions between points and device pixels, from a single scale value up to the
// vertices of a rendered frame. The plain functions are tested with tables of numbers. The rest
// run in a fixture that gives each test its own toolkit context over its own font atlas. Font
// tests register fonts in points, let FontScale rebuild the atlas, and then look at the sizes and
// at text measured in points. The last test draws a whole frame, because glyph snapping edits draw
// data that exists only after rendering.
TEST(DisplayScale, OnlyAPlausibleScaleIsTaken) {
    EXPECT_EQ(usable_scale(1.5f), 1.5f);
    EXPECT_EQ(usable_scale(0.0f), 1.0f);
    EXPECT_EQ(usable_scale(-2.0f), 1.0f);
    EXPECT_EQ(usable_scale(std::numeric_limits<float>::quiet_NaN()), 1.0f);
    EXPECT_EQ(usable_scale(std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ(usable_scale(100.0f), 1.0f);
}

TEST(DisplayScale, PointsBecomeWholePixels) {
    // Products are exact where they can be: 560 at 1.25 is 700. One point at 0.5 gives half a
    // pixel and must come out as 1, not 0. A scale of 0 is unusable and counts as 1, so 560 stays
    // 560.
    const struct {
        int points;
        float scale;
        int pixels;
    } cases[] = {{1040, 1.0f, 1040}, {1040, 1.5f, 1560}, {560, 1.25f, 700}, {1200, 2.0f, 2400}, {660, 1.75f, 1155},
                 {1, 0.5f, 1}, {560, 0.0f, 560}};
    for (const auto& c : cases) EXPECT_EQ(points_to_pixels(c.points, c.scale), c.pixels) << c.points << "@" << c.scale;
}

TEST(DisplayScale, TheToolkitSeesPointsOnAFramebufferOfPixels) {
    // The size is the window's divided by the scale, and the framebuffer scale is the
    // framebuffer's divided by that size: 1800 / 1.5 = 1200 points, then 1800 / 1200 = 1.5. With
    // no size that second division would be 0 / 0, so the last row expects the content scale
    // instead.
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
    // The context is given the fixture's atlas and does not own it. CreateContext puts an already
    // current context back, so the new one has to be made current explicitly.
    void SetUp() override {
        previous_ = ImGui::GetCurrentContext();
        ctx_ = ImGui::CreateContext(&atlas_);
        ImGui::SetCurrentContext(ctx_);
    }
    void TearDown() override {
        ImGui::DestroyContext(ctx_);
        // Destroying the current context leaves none current, so the one found in SetUp is put
        // back for whatever runs next.
        ImGui::SetCurrentContext(previous_);
    }
    ImGuiIO& io() { return ImGui::GetIO(); }
    // A member, so it outlives the context that points to it: TearDown destroys the context before
    // the fixture's members go.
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
    // The toolkit marks a missing pointer with exactly -FLT_MAX. Dividing it by 1.5 would give
    // another number, hence the exact comparison below.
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
// The order matters: a merged font joins the one added just before it, here the small one. The
// atlas ends up with two entries in Fonts but three in ConfigData, the merged one at index 2. The
// returned pointers belong to the atlas and last until it is cleared.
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
    // Copied before any scaling, since apply rewrites the atlas's configuration.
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
    // The merged source has no entry in Fonts, so its size has to be checked through its
    // configuration. Left at 10, its glyphs would be half the size of those they join.
    EXPECT_FLOAT_EQ(atlas_.ConfigData[2].SizePixels, 20.0f);
    EXPECT_FLOAT_EQ(atlas_.ConfigData[0].GlyphOffset.y, offset_1.y * 2.0f);
    // The inverse of the raster scale: 26 pixels times 0.5 lays text out at 13 points again.
    EXPECT_FLOAT_EQ(io().FontGlobalScale, 0.5f);
    EXPECT_NEAR(f.body->CalcTextSizeA(13.0f, FLT_MAX, 0.0f, "Fiber Length").x, width_1, 1.0f);

    EXPECT_FALSE(scale.apply(atlas_, io(), 2.0f));  // already there: no rebuild
    ASSERT_TRUE(scale.apply(atlas_, io(), 1.5f));   // another monitor: from the points, not from 2
    // 13 * 1.5 = 19.5; scaling the current 26 would have given 39.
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
    // This frees the first fonts, which is why their pointers were not kept. The new ones are at
    // 13 again while the scale asked for is still 2, so a comparison with the last scale alone
    // would wrongly skip the rebuild.
    atlas_.Clear();
    const TwoFonts f = add_fonts(atlas_);
    ASSERT_TRUE(scale.apply(atlas_, io(), 2.0f));
    EXPECT_FLOAT_EQ(f.body->FontSize, 26.0f);
}

// Text on every other point at 1.5 lands half a device pixel off; after the
// snap every glyph sits on whole device pixels, keeps its size, and shapes
// stay where they were.
TEST_F(WithContext, GlyphsMoveOntoWholeDevicePixelsAndShapesStay) {
    // Set before add_fonts, which already builds the atlas.
    atlas_.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();  // the program's builder
    const TwoFonts f = add_fonts(atlas_);
    FontScale fonts;
    fonts.apply(atlas_, io(), 1.5f);
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    atlas_.GetTexDataAsRGBA32(&pixels, &w, &h);
    io().DisplaySize = ImVec2(400, 300);
    io().DisplayFramebufferScale = ImVec2(1.5f, 1.5f);
    io().DeltaTime = 1.0f / 60.0f;
    // Keeps the toolkit from reading or writing a settings file during the test.
    io().IniFilename = nullptr;
    ImGui::NewFrame();
    ImDrawList* painter = ImGui::GetForegroundDrawList();
    // Vertices from start to text_end are glyphs, and those from text_end to end are shapes.
    const int start = painter->VtxBuffer.Size;
    painter->AddText(f.body, 13.0f, ImVec2(10, 11), IM_COL32_WHITE, "Fiber Length");
    painter->AddText(f.small, 10.0f, ImVec2(20.3f, 40.6f), IM_COL32_WHITE, "Range");
    const int text_end = painter->VtxBuffer.Size;
    painter->AddRectFilled(ImVec2(5.3f, 7.1f), ImVec2(50.7f, 9.2f), IM_COL32_WHITE);
    painter->AddLine(ImVec2(5.3f, 70.1f), ImVec2(150.7f, 90.2f), IM_COL32_WHITE, 1.0f);  // the baked line texture
    painter->AddCircle(ImVec2(100.3f, 100.3f), 7.0f, IM_COL32_WHITE, 0, 1.5f);
    const int end = painter->VtxBuffer.Size;
    ImGui::Render();
    // A copy, because the snap changes the vertices in place and `now` refers to the live buffer.
    const std::vector<ImDrawVert> before(painter->VtxBuffer.begin(), painter->VtxBuffer.end());
    snap_glyphs_to_pixels(*ImGui::GetDrawData(), atlas_, 1.5f);
    const ImVector<ImDrawVert>& now = painter->VtxBuffer;
    // True within a thousandth of a device pixel: 10 points is 15 pixels and passes, 11 points is
    // 16.5 and does not.
    auto whole = [](float points) { return std::fabs(points * 1.5f - std::round(points * 1.5f)) < 1e-3f; };
    int off_before = 0;
    for (int i = start; i < text_end; ++i) {
        const ImDrawVert& was = before[static_cast<std::size_t>(i)];
        if (!whole(was.pos.x) || !whole(was.pos.y)) ++off_before;
        EXPECT_TRUE(whole(now[i].pos.x) && whole(now[i].pos.y)) << now[i].pos.x << "," << now[i].pos.y;
        // Rounding moves a vertex by at most half a device pixel, 0.5 / 1.5 = 0.333 points.
        EXPECT_LT(std::fabs(now[i].pos.x - was.pos.x), 0.34f);
        EXPECT_LT(std::fabs(now[i].pos.y - was.pos.y), 0.34f);
    }
    EXPECT_GT(off_before, 0);  // the text was off the device pixels: the case the snap is for
    for (int i = text_end; i < end; ++i) {
        EXPECT_EQ(now[i].pos.x, before[static_cast<std::size_t>(i)].pos.x) << i;
        EXPECT_EQ(now[i].pos.y, before[static_cast<std::size_t>(i)].pos.y) << i;
    }
    // Nothing moves at scale 1.
    const std::vector<ImDrawVert> snapped(now.begin(), now.end());
    // The glyphs now sit on multiples of 2/3 point, many of them not whole points, so rounding at
    // scale 1 would show as movement.
    snap_glyphs_to_pixels(*ImGui::GetDrawData(), atlas_, 1.0f);
    for (int i = start; i < end; ++i) EXPECT_EQ(now[i].pos.x, snapped[static_cast<std::size_t>(i)].pos.x);
}

}  // namespace
}  // namespace rv
