#pragma once
// The program's line icons: short lists of polylines, segments, circles and one
// rectangle outline on a 24-unit grid, stroked with the toolkit's painter into
// any rectangle. No image files.
#include <cstdint>
#include <vector>

#include <imgui.h>

namespace rv {

enum class IconKind : std::uint8_t {
    Logo = 0,
    Create = 1,
    Open = 2,
    Save = 3,
    Close = 4,
    CloseAll = 5,
    Print = 6,
    Table = 7,
    ZoomIn = 8,
    ZoomOut = 9,
    ZoomReset = 10,
    Settings = 11,
    Main = 12,
    All = 13,
    Chevron = 14,
};

// One element of an icon in grid units (x right, y down, 0..24).
struct IconShape {
    enum class Kind : std::uint8_t {
        Polyline,     // open path through `points`
        Circle,       // centre points[0], radius `radius`
        TargetFrame,  // the whole target rectangle, corner radius 1, unscaled
    };
    Kind kind = Kind::Polyline;
    std::vector<ImVec2> points;
    float radius = 0.0f;
};

// The elements of `kind`; a value outside the enum gives ZoomReset's drawing.
std::vector<IconShape> icon_shapes(IconKind kind);

// Grid point -> screen point in the rectangle min..max:
// (L + W * x / 24, T + H * y / 24).
ImVec2 icon_point(ImVec2 min, ImVec2 max, ImVec2 grid);

// Strokes `kind` into min..max with one colour and stroke width; fills nothing
// and takes no layout space. A non-square rectangle stretches the drawing;
// circle radii scale with the width alone.
void paint_icon(ImDrawList* painter, ImVec2 min, ImVec2 max, IconKind kind, ImU32 colour,
                float stroke);

// The program's mark, as the title bar shows it at 18 points: a square tile of
// `side` from `min` filled with `fill` (corner radius 4), holding the Logo icon
// inset by 3.5 on every edge in `glyph` (stroke 1.8); every length is for 18
// and scales with the side. The Windows program's icon is drawn from it.
void paint_mark(ImDrawList* painter, ImVec2 min, float side, ImU32 fill, ImU32 glyph);

}  // namespace rv
