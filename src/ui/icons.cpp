/*
 * Builds an icon as a list of strokes on a small grid and paints it into a rectangle on the
 * screen. icon_shapes makes the list anew for a call, paint_icon takes its points through
 * icon_point and strokes them, and paint_mark lays a filled tile under the Logo drawing. Nothing
 * is kept between calls, so a drawing changes as soon as its coordinates in icon_shapes do.
 */
#include "src/ui/icons.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "src/ui/device_pixels.h"

namespace rv {

namespace {

using Kind = IconShape::Kind;

// The path closes only when its last point repeats the first, as in folder and tray, because
// paint_icon strokes it without ImGui's closed flag.
IconShape line(std::initializer_list<ImVec2> points) {
    return IconShape{Kind::Polyline, std::vector<ImVec2>(points), 0.0f};
}

IconShape circle(float x, float y, float r) { return IconShape{Kind::Circle, {ImVec2(x, y)}, r}; }

// The folder outline shared by Open and Create.
IconShape folder() {
    return line({{3, 7}, {5, 5}, {9, 5}, {11, 7}, {19, 7}, {21, 9}, {21, 18}, {3, 18}, {3, 7}});
}

// The paper tray shared by Save and Print.
IconShape tray() { return line({{8, 14}, {16, 14}, {16, 21}, {8, 21}, {8, 14}}); }

// Lens and handle shared by the three zoom icons.
void magnifier(std::vector<IconShape>& out) {
    // The handle starts 7.07 units from the lens centre on the diagonal (5 right and 5 down), just
    // beyond the radius of 6.5, so it does not run into the glass.
    out.push_back(circle(10.5f, 10.5f, 6.5f));
    out.push_back(line({{15.5f, 15.5f}, {21, 21}}));
}

}  // namespace

std::vector<IconShape> icon_shapes(IconKind kind) {
    std::vector<IconShape> out;
    switch (kind) {
        case IconKind::Logo:
            out.push_back(line({{2, 16}, {7, 16}, {10, 8}, {14, 20}, {17, 14}, {19, 16}, {22, 16}}));
            break;
        case IconKind::Create:
            out.push_back(folder());
            out.push_back(line({{12, 10}, {12, 16}}));
            out.push_back(line({{9, 13}, {15, 13}}));
            break;
        case IconKind::Open:
            out.push_back(folder());
            break;
        case IconKind::Save:
            out.push_back(line({{5, 3}, {16, 3}, {20, 7}, {20, 21}, {5, 21}, {5, 3}}));
            out.push_back(line({{9, 3}, {9, 9}, {15, 9}, {15, 3}}));
            out.push_back(tray());
            break;
        case IconKind::Close:
            out.push_back(line({{6, 6}, {18, 18}}));
            out.push_back(line({{18, 6}, {6, 18}}));
            break;
        case IconKind::CloseAll:
            out.push_back(line({{4, 4}, {14, 14}}));
            out.push_back(line({{14, 4}, {4, 14}}));
            out.push_back(line({{13, 16}, {20, 23}}));
            out.push_back(line({{20, 16}, {13, 23}}));
            break;
        case IconKind::Print:
            out.push_back(line({{6, 9}, {6, 3}, {18, 3}, {18, 9}}));
            out.push_back(line({{4, 9}, {20, 9}, {20, 17}, {18, 17}}));
            out.push_back(line({{6, 17}, {4, 17}}));
            out.push_back(line({{4, 17}, {4, 9}}));
            out.push_back(tray());
            break;
        case IconKind::Table:
            // The frame follows the target rectangle itself while the lines keep to the grid: the
            // row line runs from 3 to 21 and so ends 3 units short of the frame on both sides.
            out.push_back(IconShape{Kind::TargetFrame, {}, 1.0f});
            out.push_back(line({{3, 10}, {21, 10}}));
            out.push_back(line({{9, 10}, {9, 20}}));
            out.push_back(line({{15, 10}, {15, 20}}));
            break;
        case IconKind::ZoomIn:
            magnifier(out);
            out.push_back(line({{8, 10.5f}, {13, 10.5f}}));
            out.push_back(line({{10.5f, 8}, {10.5f, 13}}));
            break;
        case IconKind::ZoomOut:
            magnifier(out);
            out.push_back(line({{8, 10.5f}, {13, 10.5f}}));
            break;
        case IconKind::Settings:
            out.push_back(circle(12, 12, 3));
            out.push_back(circle(12, 12, 6.2f));
            // Eight teeth, 45 degrees apart, start on the outer circle (6.2) and reach out to 8.3.
            // For k = 0 the tooth runs from (18.2, 12) to (20.3, 12); for k = 2 it points down, as
            // y grows downwards.
            for (int k = 0; k < 8; ++k) {
                const double a = k * std::numbers::pi / 4.0;
                const auto c = static_cast<float>(std::cos(a));
                const auto s = static_cast<float>(std::sin(a));
                out.push_back(line({{12 + 6.2f * c, 12 + 6.2f * s}, {12 + 8.3f * c, 12 + 8.3f * s}}));
            }
            break;
        case IconKind::Main:
            out.push_back(line({{3, 12}, {18, 12}}));
            out.push_back(line({{13, 6}, {19, 12}}));
            out.push_back(line({{13, 18}, {19, 12}}));
            break;
        case IconKind::All:
            out.push_back(line({{3, 9}, {14, 9}}));
            out.push_back(line({{10, 5}, {15, 9}}));
            out.push_back(line({{10, 13}, {15, 9}}));
            out.push_back(line({{3, 16}, {14, 16}}));
            out.push_back(line({{10, 12}, {15, 16}}));
            out.push_back(line({{10, 20}, {15, 16}}));
            break;
        case IconKind::Chevron:
            out.push_back(line({{9, 5}, {15, 12}, {9, 19}}));
            break;
        // Shares its body with default, so a number cast to IconKind still draws something. The
        // dash is 4 units long, where ZoomOut's is 5.
        case IconKind::ZoomReset:
        default:
            magnifier(out);
            out.push_back(line({{8.5f, 10.5f}, {12.5f, 10.5f}}));
            break;
    }
    return out;
}

// In the rectangle (100, 50) to (118, 68) the grid point (12, 8) lands on (100 + 18 * 12 / 24, 50
// + 18 * 8 / 24) = (109, 56).
ImVec2 icon_point(ImVec2 min, ImVec2 max, ImVec2 grid) {
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    return ImVec2(min.x + w * grid.x / 24.0f, min.y + h * grid.y / 24.0f);
}

void paint_icon(ImDrawList* painter, ImVec2 min, ImVec2 max, IconKind kind, ImU32 colour,
                float stroke) {
    if (painter == nullptr) return;
    // A named variable, so that it lives until the function returns and spans the strokes below;
    // an unnamed temporary would be gone at the end of this line.
    const DeviceFringe fringe(painter);
    const float w = max.x - min.x;
    // Declared outside the loop so that clear() keeps the storage and the next polyline can use it
    // again.
    std::vector<ImVec2> mapped;
    for (const IconShape& shape : icon_shapes(kind)) {
        switch (shape.kind) {
            case Kind::Polyline:
                mapped.clear();
                for (const ImVec2& p : shape.points) mapped.push_back(icon_point(min, max, p));
                painter->AddPolyline(mapped.data(), static_cast<int>(mapped.size()), colour,
                                     ImDrawFlags_None, stroke);
                break;
            // A segment count of 0 lets ImGui choose one from the radius. In a box 18 wide the
            // lens radius of 6.5 becomes 4.875. A circle stays round in a stretched box, though
            // its centre moves with both axes.
            case Kind::Circle:
                // Enough segments that the lens stays round at 24 px and above.
                painter->AddCircle(icon_point(min, max, shape.points[0]), shape.radius * w / 24.0f,
                                   colour, 0, stroke);
                break;
            case Kind::TargetFrame:
                painter->AddRect(min, max, colour, shape.radius, ImDrawFlags_None, stroke);
                break;
        }
    }
}

// Checks the painter itself, as the tile is drawn before paint_icon makes its own check. The tile
// has to come first, or it would cover the glyph. For a side of 36, k is 2: corner radius 8, inset
// 7, a glyph box 22 wide and a stroke of 3.6.
void paint_mark(ImDrawList* painter, ImVec2 min, float side, ImU32 fill, ImU32 glyph) {
    if (painter == nullptr) return;
    const float k = side / 18.0f;
    const ImVec2 max(min.x + side, min.y + side);
    painter->AddRectFilled(min, max, fill, 4.0f * k);
    const float inset = 3.5f * k;
    paint_icon(painter, ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset), IconKind::Logo,
               glyph, 1.8f * k);
}

}  // namespace rv
