#pragma once
// The window's last picture, kept so that it can be shown again while no new
// frame can be made: a native file dialog is up inside a frame, and the
// window is uncovered or resized meanwhile. A copy of the frame's draw lists
// (what the renderer drew), not of its pixels.
#include <memory>
#include <vector>

#include <imgui.h>

namespace rv {

class KeptPicture {
public:
    // Keeps a copy of the frame just rendered.
    void keep(const ImDrawData& frame);
    // Forgets it (the textures it names are gone: the fonts were rebuilt).
    void forget();
    bool empty() const { return lists_.empty(); }
    // Draws it again into a framebuffer of fb_w x fb_h pixels, from the top
    // left at its own scale (a larger window shows the background beside
    // it), with ImGui's OpenGL 3 renderer; the caller shows the buffer.
    void draw(int fb_w, int fb_h) const;

private:
    std::vector<std::unique_ptr<ImDrawList>> lists_;
    ImVec2 display_pos_{0, 0};
    ImVec2 framebuffer_scale_{1, 1};
};

}  // namespace rv
