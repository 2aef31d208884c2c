#pragma once
// The keyboard adapters of the main window: this frame's shortcut keys and
// event-table keys read from ImGui's key state (the runner's GLFW key codes,
// src/platform/keys.h).
#include "src/app/shortcuts.h"

struct ImGuiIO;

namespace rv {

// "+" is the keypad plus or a typed "+", "-" the minus or keypad minus key.
ShortcutInput shortcut_input_from(const ImGuiIO& io);

EventTableKeys event_table_keys_from(const ImGuiIO& io);

// The toolkit's keyboard navigation (Tab and the arrows between controls,
// its focus frame) from the next frame on: inside a dialog or an open menu
// only. In the main window the keys are the program's, and no focus frame shows.
void keep_navigation_in_dialogs(bool dialog_or_menu_open);

}  // namespace rv
