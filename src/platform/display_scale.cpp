/*
 * Lets the interface be laid out in points while text is rasterised and drawn in pixels at the
 * display's scale. prepare_window_size sets the GLFW hint and so has to run before the window is
 * created; WindowScale then holds the scale, either fixed or taken from the window. A changed
 * scale is only stored until prepare_frame brings the size limits, font atlas and font texture in
 * line with it. For a frame, apply_to_frame gives ImGui its size and pointer in points, and
 * finish_frame shifts the finished glyphs onto whole pixels.
 */
#include "src/platform/display_scale.h"

#include <algorithm>
#include <cmath>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_opengl3.h>

namespace rv {

// A value outside 0.25..8 is replaced by 1, not held to the nearer limit: 9 gives 1, not 8.
// Callers can therefore divide by the result.
float usable_scale(float scale) {
    if (!std::isfinite(scale) || scale < 0.25f || scale > 8.0f) return 1.0f;
    return scale;
}

// Never below one pixel, even for 0 points. 101 points at 1.5 are 151.5, rounded to 152.
int points_to_pixels(int points, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(points) * usable_scale(scale))));
}

// A 1500 x 900 window with an equal framebuffer at scale 1.5 gives a size of 1000 x 600 points and
// a framebuffer scale of 1.5. A window without area would make the division one by zero, so the
// plain scale is used there.
DisplayMetrics display_metrics(int window_w, int window_h, int fb_w, int fb_h, float scale) {
    scale = usable_scale(scale);
    DisplayMetrics m;
    m.size = ImVec2(static_cast<float>(window_w) / scale, static_cast<float>(window_h) / scale);
    m.pointer_scale = scale;
    if (window_w > 0 && window_h > 0) {
        // Where screen units are pixels (Windows, X11) this is the scale itself.
        m.framebuffer_scale = ImVec2(static_cast<float>(fb_w) / m.size.x, static_cast<float>(fb_h) / m.size.y);
    } else {
        m.framebuffer_scale = ImVec2(scale, scale);
    }
    return m;
}

void apply_display_metrics(ImGuiIO& io, const DisplayMetrics& metrics) {
    io.DisplaySize = metrics.size;
    io.DisplayFramebufferScale = metrics.framebuffer_scale;
    // -FLT_MAX means no pointer and stays so.
    if (io.MousePos.x > -FLT_MAX && io.MousePos.y > -FLT_MAX) {
        // Divides in place, so a second call on the same position would scale it twice.
        io.MousePos = ImVec2(io.MousePos.x / metrics.pointer_scale, io.MousePos.y / metrics.pointer_scale);
    }
}

// Rebuilds the atlas for a new scale and returns true only then. Sizes are worked out from the
// recorded point sizes, not the current ones: a 13 point font going from 1.5 to 2 becomes 26
// pixels, not 39.
bool FontScale::apply(ImFontAtlas& atlas, ImGuiIO& io, float scale) {
    scale = usable_scale(scale);
    // Fonts registered since the last call hold sizes in points, not the scaled ones.
    bool registered_anew = base_.size() != static_cast<std::size_t>(atlas.ConfigData.Size);
    for (int i = 0; i < atlas.ConfigData.Size && !registered_anew; ++i) {
        const Base& b = base_[static_cast<std::size_t>(i)];
        // The exact float comparison holds because SizePixels was written below as this same
        // product. A moved config array also counts as new, since base_ keeps addresses into it.
        registered_anew = b.config != &atlas.ConfigData[i] || atlas.ConfigData[i].SizePixels != b.size * scale_;
    }
    if (registered_anew) {
        base_.clear();
        for (const ImFontConfig& c : atlas.ConfigData) {
            base_.push_back({&c, c.SizePixels, c.GlyphOffset, c.GlyphExtraSpacing, c.GlyphMinAdvanceX,
                             c.GlyphMaxAdvanceX});
        }
        scale_ = 1.0f;
    }
    if (scale == scale_ || atlas.ConfigData.Size == 0) return false;
    // Every length the builder reads is in pixels of the raster; the glyphs'
    // offset stays whole pixels, as the fonts set it.
    for (int i = 0; i < atlas.ConfigData.Size; ++i) {
        ImFontConfig& c = atlas.ConfigData[i];
        const Base& b = base_[static_cast<std::size_t>(i)];
        c.SizePixels = b.size * scale;
        c.GlyphOffset = ImVec2(std::round(b.offset.x * scale), std::round(b.offset.y * scale));
        c.GlyphExtraSpacing = ImVec2(b.spacing.x * scale, b.spacing.y * scale);
        c.GlyphMinAdvanceX = b.min_advance * scale;
        c.GlyphMaxAdvanceX = b.max_advance * scale;
    }
    // Build fills the fonts it already holds, so every ImFont* stays valid.
    atlas.ClearTexData();
    atlas.Build();
    // Cancels the enlarged raster in the layout: a 13 point font rasterised at 26 pixels still
    // measures 13 points.
    io.FontGlobalScale = 1.0f / scale;
    scale_ = scale;
    return true;
}

namespace {

// The atlas's texture coordinates that shapes are drawn with.
struct ShapeTexels {
    ImVec2 white;
    // Minimum above maximum is an empty range, so without baked lines in the atlas only the white
    // texel matches.
    ImVec2 lines_min{1, 1};
    ImVec2 lines_max{0, 0};

    explicit ShapeTexels(const ImFontAtlas& atlas) : white(atlas.TexUvWhitePixel) {
        if (atlas.PackIdLines < 0 || atlas.PackIdLines >= atlas.CustomRects.Size) return;
        const ImFontAtlasCustomRect& r = atlas.CustomRects[atlas.PackIdLines];
        lines_min = ImVec2(r.X * atlas.TexUvScale.x, r.Y * atlas.TexUvScale.y);
        lines_max = ImVec2((r.X + r.Width) * atlas.TexUvScale.x, (r.Y + r.Height) * atlas.TexUvScale.y);
    }
    bool of_shape(ImVec2 uv) const {
        if (uv.x == white.x && uv.y == white.y) return true;
        return uv.x >= lines_min.x && uv.x <= lines_max.x && uv.y >= lines_min.y && uv.y <= lines_max.y;
    }
};

}  // namespace

// Without this, glyphs at fractional pixel positions would be blurred by texture filtering. It
// changes finished vertices, so it has to run after ImGui has rendered the frame and before that
// is drawn.
void snap_glyphs_to_pixels(ImDrawData& frame, const ImFontAtlas& atlas, float scale) {
    scale = usable_scale(scale);
    if (scale == 1.0f) return;
    const ShapeTexels shapes(atlas);
    auto snap = [scale](float v) { return std::round(v * scale) / scale - v; };
    for (int l = 0; l < frame.CmdListsCount; ++l) {
        ImVector<ImDrawVert>& v = frame.CmdLists[l]->VtxBuffer;
        // A glyph is one quad of four vertices in a row; a shape's vertices
        // all take the shape texels.
        for (int i = 0; i + 3 < v.Size;) {
            if (shapes.of_shape(v[i].uv)) {
                ++i;
                continue;
            }
            // The first corner sets the shift for all four, which keeps the quad's size. At scale
            // 1.5, x = 10.5 is pixel 15.75; it goes to 16, a shift of about 0.167 points.
            const ImVec2 d(snap(v[i].pos.x), snap(v[i].pos.y));
            for (int k = i; k < i + 4; ++k) v[k].pos = ImVec2(v[k].pos.x + d.x, v[k].pos.y + d.y);
            i += 4;
        }
    }
}

ImVec2 prepare_window_size(int width, int height, float fixed) {
    if (fixed > 0) {
        glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_FALSE);
        return ImVec2(static_cast<float>(points_to_pixels(width, fixed)),
                      static_cast<float>(points_to_pixels(height, fixed)));
    }
    // GLFW enlarges the window by the monitor's scale itself here, so the size is passed on
    // unscaled; scaling it as well would count twice.
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    return ImVec2(static_cast<float>(width), static_cast<float>(height));
}

WindowScale::WindowScale(GLFWwindow* window, float fixed, int min_width, int min_height)
    : window_(window), fixed_(fixed > 0), min_width_(min_width), min_height_(min_height) {
    if (fixed_) {
        scale_ = usable_scale(fixed);
    } else {
        float x = 1;
        float y = 1;
        glfwGetWindowContentScale(window, &x, &y);
        scale_ = usable_scale(x);
    }
    set_limits();
}

WindowRect work_area_of(GLFWwindow* window) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (monitors == nullptr || count <= 0) return {};
    std::vector<WindowRect> areas;
    for (int i = 0; i < count; ++i) {
        WindowRect a;
        glfwGetMonitorWorkarea(monitors[i], &a.x, &a.y, &a.w, &a.h);
        areas.push_back(a);
    }
    WindowRect at;
    glfwGetWindowPos(window, &at.x, &at.y);
    glfwGetWindowSize(window, &at.w, &at.h);
    // monitor_of's result indexes `areas`, which therefore keeps one entry per monitor, in GLFW's
    // order.
    return areas[monitor_of(at, areas)];
}

void WindowScale::set_limits() {
    // Runs before every frame through prepare_frame, so the monitor queries are skipped while the
    // scale stays the same.
    if (limits_for_ == scale_) return;
    const WindowSize min = minimum_in({points_to_pixels(min_width_, scale_), points_to_pixels(min_height_, scale_)},
                                      work_area_of(window_));
    min_pixels_w_ = min.w;
    min_pixels_h_ = min.h;
    glfwSetWindowSizeLimits(window_, min.w, min.h, GLFW_DONT_CARE, GLFW_DONT_CARE);
    limits_for_ = scale_;
}

void WindowScale::changed(float scale) {
    if (!fixed_) scale_ = usable_scale(scale);
}

// Has to run outside an ImGui frame, as the atlas is locked during one. TexID is read before the
// fonts are applied because a rebuild can reset it.
bool WindowScale::prepare_frame(ImGuiIO& io) {
    set_limits();
    // The texture made from the atlas goes with it; the OpenGL backend makes
    // the first one in its first frame.
    const bool uploaded = io.Fonts->TexID != ImTextureID{};
    if (!fonts_.apply(*io.Fonts, io, scale_)) return false;
    if (uploaded) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    return true;
}

void WindowScale::finish_frame(ImDrawData& frame, const ImGuiIO& io) const {
    snap_glyphs_to_pixels(frame, *io.Fonts, scale_);
}

// Has to come before ImGui::NewFrame, which reads the display size, and after any platform backend
// call that sets it in window units.
void WindowScale::apply_to_frame(ImGuiIO& io) const {
    int w = 0;
    int h = 0;
    int fb_w = 0;
    int fb_h = 0;
    glfwGetWindowSize(window_, &w, &h);
    glfwGetFramebufferSize(window_, &fb_w, &fb_h);
    apply_display_metrics(io, display_metrics(w, h, fb_w, fb_h, scale_));
}

}  // namespace rv
