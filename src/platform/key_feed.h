#pragma once
// Hands one frame of queued key events (src/platform/key_queue.h) to ImGui
// 1.86's key state: KeysDown, the modifier flags and the typed characters.
// The runner calls it before each ImGui::NewFrame; a headless test can too.
#include "src/platform/key_queue.h"

struct ImGuiIO;

namespace rv {

// Sets KeysDown for every change (codes past the table are skipped), adds the
// characters in order and sets KeyCtrl, KeyShift, KeyAlt and KeySuper.
void feed_key_frame(const KeyFrame& frame, ImGuiIO& io);

}  // namespace rv
