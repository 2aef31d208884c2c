/*
 * Writes one InputFrame into ImGuiIO: keys as changes on top of what KeysDown already holds,
 * modifiers, pointer and buttons as complete values, and the wheel as an addition to what is
 * there.
 */
#include "src/platform/key_feed.h"

#include <cfloat>

#include <imgui.h>

#include "src/toolkit/imgui_internals.h"

namespace rv {

void feed_input_frame(const InputFrame& frame, ImGuiIO& io) {
    constexpr int count = static_cast<int>(sizeof(io.KeysDown) / sizeof(io.KeysDown[0]));
    for (const InputFrame::Change& c : frame.changes) {
        // The table's size is ImGui's and not tied to the queue's KEY_COUNT, so each code is
        // checked against the table itself.
        if (c.key < 0 || c.key >= count) continue;
        io.KeysDown[c.key] = c.down;
        // A repeat is a press in this frame, as a fresh one is.
        if (c.repeat) toolkit::press_again(io, c.key);
    }
    for (const char32_t c : frame.characters) io.AddInputCharacter(static_cast<unsigned int>(c));
    io.KeyCtrl = frame.modifiers.ctrl;
    io.KeyShift = frame.modifiers.shift;
    io.KeyAlt = frame.modifiers.alt;
    io.KeySuper = frame.modifiers.super;

    io.MousePos = frame.pointer ? ImVec2(frame.pointer->x, frame.pointer->y) : ImVec2(-FLT_MAX, -FLT_MAX);
    constexpr int buttons = static_cast<int>(sizeof(io.MouseDown) / sizeof(io.MouseDown[0]));
    for (int b = 0; b < InputFrame::BUTTON_COUNT && b < buttons; ++b) io.MouseDown[b] = frame.buttons[b];
    io.MouseWheelH += frame.wheel_x;
    io.MouseWheel += frame.wheel_y;
}

}  // namespace rv
