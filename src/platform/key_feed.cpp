/*
 * Copies one frame's queued key changes, typed characters and modifier flags into ImGui's input
 * state.
 */
#include "src/platform/key_feed.h"

#include <imgui.h>

namespace rv {

void feed_key_frame(const KeyFrame& frame, ImGuiIO& io) {
    constexpr int count = static_cast<int>(sizeof(io.KeysDown) / sizeof(io.KeysDown[0]));
    for (const KeyFrame::Change& c : frame.changes) {
        // Changes apply in order, so the last one for a key wins; negative codes are skipped too.
        if (c.key >= 0 && c.key < count) io.KeysDown[c.key] = c.down;
    }
    for (const char32_t c : frame.characters) io.AddInputCharacter(static_cast<unsigned int>(c));
    io.KeyCtrl = frame.modifiers.ctrl;
    io.KeyShift = frame.modifiers.shift;
    io.KeyAlt = frame.modifiers.alt;
    io.KeySuper = frame.modifiers.super;
}

}  // namespace rv
