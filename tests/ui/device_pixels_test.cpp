// Crisp lines on displays of 150 % and 200 %: drawn in points and painted in
// device pixels, a 1-point line covers whole device pixels at full colour,
// never a smear over a fractional pixel on either side.
#include "src/ui/device_pixels.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "src/ui/widgets.h"
#include "tests/app/support/soft_raster.h"
#include "tests/app/support/widget_host.h"

namespace rv {
namespace {

// Checks that lines and outlines given in points land on whole device pixels. The fixture sets the
// display scale before a test draws and puts 1 back before the host is torn down. A drawing test
// shows its content once through host, rasterizes that frame and compares colours at positions
// which device() converts from points. The last test draws nothing: it feeds scales and widths
// straight to the rounding functions.
class DevicePixels : public test::WidgetHost, public ::testing::WithParamInterface<float> {
public:
    void SetUp() override {
        test::WidgetHost::SetUp();
        ui.io().DisplayFramebufferScale = ImVec2(GetParam(), GetParam());
    }
    void TearDown() override {
        ui.io().DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
        test::WidgetHost::TearDown();
    }
    // The device pixels of a 1-point line at this scale.
    int line_pixels() const { return static_cast<int>(std::lround(GetParam())); }
    int device(float points) const { return static_cast<int>(std::floor(points * GetParam())); }
};

TEST_P(DevicePixels, ALineCoversWholeDevicePixels) {
    host([&] {
        pixel_row(ImGui::GetWindowDrawList(), 40.0f, 300.0f, 70.3f, palette.border);
        pixel_column(ImGui::GetWindowDrawList(), 400.3f, 40.0f, 200.0f, palette.border);
    });
    const test::Picture pic = test::rasterize_last_frame(palette.background);
    const Rgba window = pic.at(10, 10);
    const int top = device(70.3f);
    const int left = device(400.3f);
    // At 1.5 the row starts at floor(70.3 * 1.5) = 105 and takes lround(1.5) = 2 pixels, 105 and
    // 106; a blend into 104 or 107 fails the checks below.
    for (int k = 0; k < line_pixels(); ++k) {
        EXPECT_EQ(pic.at(device(100), top + k), palette.border) << "row " << top + k;
        EXPECT_EQ(pic.at(left + k, device(100)), palette.border) << "column " << left + k;
    }
    EXPECT_EQ(pic.at(device(100), top - 1), window);
    EXPECT_EQ(pic.at(device(100), top + line_pixels()), window);
    EXPECT_EQ(pic.at(left - 1, device(100)), window);
    EXPECT_EQ(pic.at(left + line_pixels(), device(100)), window);
}

TEST_P(DevicePixels, AnOutlineCoversTheOutermostWholeDevicePixels) {
    // Fractional size and place: the frame's edges are taken to device pixels.
    host([&] {
        ImGui::SetCursorScreenPos(ImVec2(40.3f, 40.3f));
        FramedRegion frame(palette.surface, palette.border, 0.0f, {0, 0, 10, 10}, 100.7f);
    });
    const test::Picture pic = test::rasterize_last_frame(palette.background);
    const Rgba window = pic.at(10, 10);
    const int y = device(50);
    int left = -1;
    // The edge is searched for, not computed, so the test accepts whichever pixel 40.3 points is
    // taken to. The search ends at 50 points, inside the frame.
    for (int x = device(35); x < device(50) && left < 0; ++x) {
        if (pic.at(x, y) != window) left = x;
    }
    ASSERT_GE(left, 0);
    for (int k = 0; k < line_pixels(); ++k) EXPECT_EQ(pic.at(left + k, y), palette.border) << left + k;
    EXPECT_EQ(pic.at(left + line_pixels(), y), palette.surface);
    int top = -1;
    const int x = device(80);
    for (int yy = device(35); yy < device(50) && top < 0; ++yy) {
        if (pic.at(x, yy) != window) top = yy;
    }
    ASSERT_GE(top, 0);
    for (int k = 0; k < line_pixels(); ++k) EXPECT_EQ(pic.at(x, top + k), palette.border) << top + k;
    EXPECT_EQ(pic.at(x, top + line_pixels()), palette.surface);
}

INSTANTIATE_TEST_SUITE_P(Scales, DevicePixels, ::testing::Values(1.0f, 1.5f, 2.0f));

TEST(DeviceLineWidth, IsWholeDevicePixelsAtLeastOne) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* ctx = ImGui::CreateContext();
    // CreateContext leaves an already current context in place, so the new one must be made
    // current explicitly.
    ImGui::SetCurrentContext(ctx);
    // The wanted width is a whole count of device pixels turned back into points: 1.7 at scale 2
    // is 3.4, so 3 pixels or 1.5 points. At 0.5 one pixel remains, which is 2 points.
    const struct {
        float scale;
        float points;
        float want;
    } cases[] = {{1.0f, 1.0f, 1.0f}, {1.25f, 1.0f, 0.8f}, {1.5f, 1.0f, 4.0f / 3.0f}, {2.0f, 1.0f, 1.0f},
                 {2.0f, 1.7f, 1.5f}, {0.5f, 1.0f, 2.0f}};
    for (const auto& c : cases) {
        ImGui::GetIO().DisplayFramebufferScale = ImVec2(c.scale, c.scale);
        EXPECT_FLOAT_EQ(device_line_width(c.points), c.want) << c.scale << " " << c.points;
    }
    ImGui::GetIO().DisplayFramebufferScale = ImVec2(1.5f, 1.5f);
    // At 1.5, 10.5 points are 15.75 pixels, floored to 15, which is 10 points; 10.9 are 16.35,
    // rounded to 16.
    EXPECT_FLOAT_EQ(floor_to_device(10.5f), 10.0f);
    EXPECT_FLOAT_EQ(floor_to_device(10.8f), 10.0f + 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(round_to_device(10.9f), 10.0f + 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(round_to_device(11.2f), 11.0f + 1.0f / 3.0f);
    ImGui::DestroyContext(ctx);
    ImGui::SetCurrentContext(previous);
}

}  // namespace
}  // namespace rv
