#pragma once
// Whole device pixels on a display of any scale. Drawing is in points; the
// frame's framebuffer has the display scale's device pixels per point (1 on
// most desktops, 1.5 or 2 on many laptops). A crisp line covers whole device
// pixels: at a scale of 1.5 a 1-point line is 2 device pixels (1 1/3 points).
struct ImDrawList;

namespace rv {

// Device pixels per point of the frame being drawn; 1 without a context.
float device_scale();
// `v` points moved down (floor) or to the nearest (round) whole device pixel.
float floor_to_device(float v);
float round_to_device(float v);
// The width in points of a line `points` wide taken to whole device pixels, at
// least one pixel.
float device_line_width(float points = 1.0f);

// While it lives, the painter's anti-aliased edges are one device pixel wide:
// ImGui blends over one point, which at a scale of 2 smears each edge of a
// line over four device pixels. At scale 1 it changes nothing.
class DeviceFringe {
public:
    explicit DeviceFringe(ImDrawList* painter);
    ~DeviceFringe();
    DeviceFringe(const DeviceFringe&) = delete;
    DeviceFringe& operator=(const DeviceFringe&) = delete;

private:
    ImDrawList* painter_;
    float saved_;
};

}  // namespace rv
