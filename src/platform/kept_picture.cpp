/*
 * Keeps deep copies of a rendered frame's command, index and vertex buffers and replays them later
 * into a framebuffer that may have another size. keep() overwrites the previous copy in place, and
 * draw() wraps the kept lists in a temporary ImDrawData for the renderer. The copied commands
 * still name textures by id, so those must exist whenever draw() runs.
 */
#include "src/platform/kept_picture.h"

#include <cstring>

#include <GL/gl.h>
#include <backends/imgui_impl_opengl3.h>

namespace rv {

namespace {

// Copies raw bytes without running constructors, so T must be trivially copyable.
template <class T>
void copy_into(ImVector<T>& to, const ImVector<T>& from) {
    to.resize(from.Size);  // keeps what it holds: no allocation once large enough
    if (from.Size > 0) std::memcpy(to.Data, from.Data, static_cast<std::size_t>(from.size_in_bytes()));
}

}  // namespace

void KeptPicture::keep(const ImDrawData& frame) {
    lists_.resize(static_cast<std::size_t>(frame.CmdListsCount));
    for (int k = 0; k < frame.CmdListsCount; ++k) {
        auto& kept = lists_[static_cast<std::size_t>(k)];
        // Lists from the last keep() are reused; they need no shared data, as only their buffers
        // are filled.
        if (!kept) kept = std::make_unique<ImDrawList>(nullptr);
        const ImDrawList& from = *frame.CmdLists[k];
        copy_into(kept->CmdBuffer, from.CmdBuffer);
        copy_into(kept->IdxBuffer, from.IdxBuffer);
        copy_into(kept->VtxBuffer, from.VtxBuffer);
    }
    display_pos_ = frame.DisplayPos;
    framebuffer_scale_ = frame.FramebufferScale;
}

void KeptPicture::forget() { lists_.clear(); }

void KeptPicture::draw(int fb_w, int fb_h) const {
    glViewport(0, 0, fb_w, fb_h);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear has already run, so with nothing kept the result is plain black; a zero scale
    // would divide by zero below.
    if (lists_.empty() || framebuffer_scale_.x <= 0 || framebuffer_scale_.y <= 0) return;
    std::vector<ImDrawList*> lists;
    ImDrawData data;
    data.Valid = true;
    for (const auto& l : lists_) {
        lists.push_back(l.get());
        data.TotalIdxCount += l->IdxBuffer.Size;
        data.TotalVtxCount += l->VtxBuffer.Size;
    }
    data.CmdLists = lists.data();
    data.CmdListsCount = static_cast<int>(lists.size());
    data.DisplayPos = display_pos_;
    // The renderer maps the display onto the whole framebuffer: the display
    // is the window as it is now, so the picture keeps its size.
    data.DisplaySize = ImVec2(fb_w / framebuffer_scale_.x, fb_h / framebuffer_scale_.y);
    data.FramebufferScale = framebuffer_scale_;
    ImGui_ImplOpenGL3_RenderDrawData(&data);
}

}  // namespace rv
