#include "src/window/keyboard.h"

#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "src/platform/keys.h"

namespace rv {

namespace {

// A key-down event arrived for `key` in this frame (ImGui 1.86: held for no time yet).
bool pressed_now(const ImGuiIO& io, int key) {
    constexpr int count = static_cast<int>(sizeof(io.KeysDown) / sizeof(io.KeysDown[0]));
    return key >= 0 && key < count && io.KeysDown[key] && io.KeysDownDuration[key] == 0.0f;
}

bool typed(const ImGuiIO& io, ImWchar c) {
    for (int k = 0; k < io.InputQueueCharacters.Size; ++k) {
        if (io.InputQueueCharacters[k] == c) return true;
    }
    return false;
}

}  // namespace

ShortcutInput shortcut_input_from(const ImGuiIO& io) {
    using K = ShortcutKey;
    ShortcutInput in;
    in.ctrl = io.KeyCtrl;
    in.shift = io.KeyShift;
    in.alt = io.KeyAlt;
    const std::pair<K, char> letters[] = {{K::Z, 'Z'}, {K::A, 'A'}, {K::Y, 'Y'}, {K::O, 'O'}, {K::N, 'N'},
                                          {K::S, 'S'}, {K::P, 'P'}, {K::W, 'W'}, {K::Q, 'Q'}};
    for (const auto& [k, c] : letters) {
        if (pressed_now(io, key::letter(c))) in.press(k);
    }
    if (pressed_now(io, key::digit(0))) in.press(K::Digit0);
    if (pressed_now(io, key::Equal)) in.press(K::Equal);
    // "+" has no key of its own on most layouts: the keypad key, or the character.
    if (pressed_now(io, key::KeypadAdd) || typed(io, '+')) in.press(K::Plus);
    if (pressed_now(io, key::Minus) || pressed_now(io, key::KeypadSubtract)) in.press(K::Minus);
    return in;
}

EventTableKeys event_table_keys_from(const ImGuiIO& io) {
    EventTableKeys keys;
    keys.up = pressed_now(io, key::Up);
    keys.down = pressed_now(io, key::Down);
    keys.enter = pressed_now(io, key::Enter) || pressed_now(io, key::KeypadEnter);
    keys.del = pressed_now(io, key::Delete);
    return keys;
}

void keep_navigation_in_dialogs(bool dialog_or_menu_open) {
    ImGuiIO& io = ImGui::GetIO();
    if (dialog_or_menu_open) {
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    } else {
        io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
        GImGui->NavDisableHighlight = true;  // a focus frame left from a dialog goes with it
    }
}

}  // namespace rv
