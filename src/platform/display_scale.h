#pragma once
// The window's content scale: device pixels per point (1.5 at 150 %, from the
// monitor's DPI on Windows and Xft.dpi on Linux). The program lays out in
// points; the runner tells the toolkit the display size in points and the
// framebuffer's pixels per point, hands it the pointer in points and
// rasterises the fonts at their size in device pixels. At scale 1 nothing of
// this changes what the toolkit sees.
#include <vector>

#include <imgui.h>

#include "src/platform/window_edges.h"

struct GLFWwindow;

namespace rv {

// `scale` when it can be a content scale (finite, 0.25 to 8), else 1.
float usable_scale(float scale);

// A length in points as whole device pixels at `scale`, at least 1.
int points_to_pixels(int points, float scale);

// What the toolkit is told of a window `window_w` x `window_h` screen units
// large with a framebuffer of `fb_w` x `fb_h` pixels at `scale`: the display
// size in points, the framebuffer's pixels per point and the screen units per
// point that pointer positions are divided by. A minimised window (size 0)
// keeps a scale of `scale`.
struct DisplayMetrics {
    ImVec2 size{0, 0};
    ImVec2 framebuffer_scale{1, 1};
    float pointer_scale = 1;
};
DisplayMetrics display_metrics(int window_w, int window_h, int fb_w, int fb_h, float scale);

// Gives the frame the metrics: after the platform backend's NewFrame, which
// set the size and the pointer in screen units.
void apply_display_metrics(ImGuiIO& io, const DisplayMetrics& metrics);

// Keeps the atlas's fonts rasterised at `scale` times their size in points
// and drawn at 1 / scale, so that text keeps its size in points and stays
// sharp. The sizes the atlas holds at the first call (or after its fonts were
// registered anew) are the sizes in points.
class FontScale {
public:
    // Rebuilds the atlas when `scale` differs from the one it holds; true when it did.
    bool apply(ImFontAtlas& atlas, ImGuiIO& io, float scale);

private:
    struct Base {
        const ImFontConfig* config = nullptr;
        float size = 0;
        ImVec2 offset{0, 0};
        ImVec2 spacing{0, 0};
        float min_advance = 0;
        float max_advance = 0;
    };
    std::vector<Base> base_;
    float scale_ = 1;
};

// Moves every glyph of the frame's text onto whole device pixels. The toolkit
// places text on whole points, which at a scale of 1.5 puts every other line
// half a device pixel off and blurs it. Glyphs are told from shapes by their
// texture coordinates: shapes take the atlas's white pixel or its baked lines.
// Each glyph moves as a whole, by less than half a device pixel; at scale 1
// nothing is touched.
void snap_glyphs_to_pixels(ImDrawData& frame, const ImFontAtlas& atlas, float scale);

// Asks for the window to be created at `width` x `height` points: returns
// the size to create it with in screen units. With a fixed scale that is the
// size times the scale; otherwise the size in points, which GLFW scales to
// the monitor the window opens on (and, on Windows, to every monitor it is
// moved to).
ImVec2 prepare_window_size(int width, int height, float fixed);

// The work area (the monitor less the task bars and panels) of the monitor
// the window is on, in screen pixels; empty when no monitor is known.
WindowRect work_area_of(GLFWwindow* window);

// The scale of the runner's window: read from the window (or fixed by the
// caller, for pictures), followed when the window moves to a monitor of
// another scale, which sets the minimum size in pixels anew (never larger
// than that monitor's work area) and rebuilds the fonts and their texture
// before the next frame.
class WindowScale {
public:
    // `fixed` > 0 fixes the scale; 0 follows the system.
    WindowScale(GLFWwindow* window, float fixed, int min_width, int min_height);
    float scale() const { return scale_; }
    // The minimum size in pixels now in force.
    int min_width() const { return min_pixels_w_; }
    int min_height() const { return min_pixels_h_; }
    // The content scale callback's value.
    void changed(float scale);
    // Before a frame's NewFrame: brings the size limits and the fonts to the
    // scale; true when the fonts were rasterised anew (their texture with them).
    bool prepare_frame(ImGuiIO& io);
    // After the backends' NewFrame: the display and the pointer in points
    // (apply_display_metrics).
    void apply_to_frame(ImGuiIO& io) const;
    // After Render, before the renderer draws the frame: the glyphs on whole
    // device pixels (snap_glyphs_to_pixels).
    void finish_frame(ImDrawData& frame, const ImGuiIO& io) const;

private:
    void set_limits();

    GLFWwindow* window_;
    bool fixed_;
    int min_width_;
    int min_height_;
    float scale_ = 1;
    float limits_for_ = 0;  // the scale the size limits were set for
    int min_pixels_w_ = 0;
    int min_pixels_h_ = 0;
    FontScale fonts_;
};

}  // namespace rv
