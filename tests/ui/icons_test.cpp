// The line icons: their drawings on the 24-unit grid and how they map into a
// target rectangle.
#include "src/ui/icons.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "tests/app/support/ui_fixture.h"

namespace rv {
namespace {

bool same_points(const IconShape& a, const IconShape& b) {
    if (a.kind != b.kind || a.points.size() != b.points.size() || a.radius != b.radius) return false;
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y) return false;
    }
    return true;
}

TEST(LineIcons, OpenAndCreateShareTheFolderAndOnlyCreateHasThePlus) {
    const auto open = icon_shapes(IconKind::Open);
    const auto create = icon_shapes(IconKind::Create);
    ASSERT_EQ(open.size(), 1u);
    ASSERT_EQ(create.size(), 3u);
    EXPECT_TRUE(same_points(open[0], create[0]));
    EXPECT_EQ(open[0].points.size(), 9u);
    // The folder polyline closes on its first point.
    EXPECT_EQ(open[0].points.front().x, open[0].points.back().x);
    EXPECT_EQ(open[0].points.front().y, open[0].points.back().y);
}

TEST(LineIcons, EveryKindHasItsOwnDrawingAndUnknownValuesDrawZoomReset) {
    for (int a = 0; a <= 14; ++a) {
        for (int b = a + 1; b <= 14; ++b) {
            const auto sa = icon_shapes(static_cast<IconKind>(a));
            const auto sb = icon_shapes(static_cast<IconKind>(b));
            const bool same = sa.size() == sb.size() &&
                              std::equal(sa.begin(), sa.end(), sb.begin(), same_points);
            EXPECT_FALSE(same) << a << " and " << b;
        }
    }
    const auto reset = icon_shapes(IconKind::ZoomReset);
    for (int v : {15, 42, 255}) {
        const auto shapes = icon_shapes(static_cast<IconKind>(v));
        ASSERT_EQ(shapes.size(), reset.size()) << v;
        EXPECT_TRUE(std::equal(shapes.begin(), shapes.end(), reset.begin(), same_points)) << v;
    }
}

TEST(LineIcons, SettingsSpokesRunFromTheOuterRingOutwards) {
    const auto shapes = icon_shapes(IconKind::Settings);
    ASSERT_EQ(shapes.size(), 10u);
    EXPECT_EQ(shapes[0].kind, IconShape::Kind::Circle);
    EXPECT_FLOAT_EQ(shapes[1].radius, 6.2f);
    for (std::size_t k = 2; k < shapes.size(); ++k) {
        const ImVec2 a = shapes[k].points[0];
        const ImVec2 b = shapes[k].points[1];
        EXPECT_NEAR(std::hypot(a.x - 12, a.y - 12), 6.2, 1e-4) << k;
        EXPECT_NEAR(std::hypot(b.x - 12, b.y - 12), 8.3, 1e-4) << k;
    }
    // k = 2 is straight down: y grows downwards.
    EXPECT_NEAR(shapes[4].points[1].x, 12.0, 1e-4);
    EXPECT_NEAR(shapes[4].points[1].y, 20.3, 1e-4);
}

TEST(LineIcons, GridPointsMapIntoTheTargetRectangle) {
    const ImVec2 min(100, 50);
    const ImVec2 max(148, 74);  // 48 x 24: stretched horizontally
    const ImVec2 cases[][2] = {
        {{0, 0}, {100, 50}}, {{24, 24}, {148, 74}}, {{12, 12}, {124, 62}}, {{6, 18}, {112, 68}},
    };
    for (const auto& c : cases) {
        const ImVec2 p = icon_point(min, max, c[0]);
        EXPECT_FLOAT_EQ(p.x, c[1].x);
        EXPECT_FLOAT_EQ(p.y, c[1].y);
    }
}

// Bounds of every vertex painted into a fresh list (anti-aliasing off, so no
// fringe widens the shapes).
ImVec4 painted_bounds(IconKind kind, ImVec2 min, ImVec2 max, float stroke) {
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.Flags = ImDrawListFlags_None;
    list.PushClipRectFullScreen();
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    paint_icon(&list, min, max, kind, IM_COL32_WHITE, stroke);
    ImVec4 b(1e9f, 1e9f, -1e9f, -1e9f);
    for (const ImDrawVert& v : list.VtxBuffer) {
        b.x = std::min(b.x, v.pos.x);
        b.y = std::min(b.y, v.pos.y);
        b.z = std::max(b.z, v.pos.x);
        b.w = std::max(b.w, v.pos.y);
    }
    return b;
}

TEST(LineIcons, CircleRadiusFollowsTheWidthAlone) {
    test::UiFixture ui;
    ui.frame([] {
        // ZoomOut into 48 x 24: lens centre (21, 10.5), radius 6.5 * 48 / 24 = 13,
        // so it pokes 2.5 above the rectangle; a radius taken from the height
        // (6.5) would keep it inside.
        const ImVec4 b = painted_bounds(IconKind::ZoomOut, ImVec2(0, 0), ImVec2(48, 24), 1.0f);
        EXPECT_NEAR(b.y, 10.5f - 13.0f - 0.5f, 0.6f);
        EXPECT_NEAR(b.x, 21.0f - 13.0f - 0.5f, 0.6f);
        // The handle ends at the far corner (42, 21).
        EXPECT_NEAR(b.z, 42.0f, 1.0f);
    });
}

TEST(LineIcons, TableOutlineIsTheTargetRectangleItself) {
    test::UiFixture ui;
    ui.frame([] {
        const ImVec4 b = painted_bounds(IconKind::Table, ImVec2(10, 20), ImVec2(28, 38), 1.0f);
        EXPECT_NEAR(b.x, 10.0f, 0.6f);
        EXPECT_NEAR(b.y, 20.0f, 0.6f);
        EXPECT_NEAR(b.z, 28.0f, 0.6f);
        EXPECT_NEAR(b.w, 38.0f, 0.6f);
        // A null painter is ignored rather than dereferenced.
        paint_icon(nullptr, ImVec2(0, 0), ImVec2(10, 10), IconKind::Table, IM_COL32_WHITE, 1.0f);
    });
}

}  // namespace
}  // namespace rv
