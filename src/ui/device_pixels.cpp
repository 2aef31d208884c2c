/*
 * Snaps lengths in points to whole device pixels with the frame's horizontal framebuffer scale,
 * and lends a draw list a one-pixel anti-aliasing width for a scope.
 */
#include "src/ui/device_pixels.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

namespace rv {

float device_scale() {
    if (ImGui::GetCurrentContext() == nullptr) return 1.0f;
    const float s = ImGui::GetIO().DisplayFramebufferScale.x;
    // A zero, negative or non-finite scale becomes 1, as the callers divide by it.
    return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

float floor_to_device(float v) {
    const float s = device_scale();
    return std::floor(v * s) / s;
}

float round_to_device(float v) {
    const float s = device_scale();
    return std::round(v * s) / s;
}

float device_line_width(float points) {
    const float s = device_scale();
    // At scale 1.25 a 1-point line gives round(1.25) = 1 pixel, 0.8 points.
    return std::max(1.0f, std::round(points * s)) / s;
}

DeviceFringe::DeviceFringe(ImDrawList* painter) : painter_(painter), saved_(painter ? painter->_FringeScale : 1.0f) {
    if (painter_ != nullptr) painter_->_FringeScale = 1.0f / device_scale();
}

DeviceFringe::~DeviceFringe() {
    if (painter_ != nullptr) painter_->_FringeScale = saved_;
}

}  // namespace rv
