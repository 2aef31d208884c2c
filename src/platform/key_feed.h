#pragma once
// Hands one frame of queued input (src/platform/input_queue.h) to ImGui 1.86's
// input state: KeysDown, the modifier flags, the typed characters, the
// pointer position, its buttons and the wheel. The runner calls it after the
// platform backend's NewFrame and before ImGui::NewFrame (the backend's own
// pointer reading is replaced); a headless test calls it before NewFrame.
#include "src/platform/input_queue.h"

struct ImGuiIO;

namespace rv {

// Sets KeysDown for every change (codes past the table are skipped) and makes
// a repeated key newly pressed again, adds the characters in order, sets
// KeyCtrl, KeyShift, KeyAlt and KeySuper, MousePos (-FLT_MAX while the pointer
// is away) and MouseDown, and adds the wheel's notches.
void feed_input_frame(const InputFrame& frame, ImGuiIO& io);

}  // namespace rv
