#include "src/window/keyboard.h"

#include <utility>

#include <imgui.h>

#include "src/platform/keys.h"
#include "src/toolkit/imgui_internals.h"

namespace rv {

using toolkit::key_pressed_now;

ShortcutInput shortcut_input_from(const ImGuiIO& io) {
    using K = ShortcutKey;
    ShortcutInput in;
    in.ctrl = io.KeyCtrl;
    in.shift = io.KeyShift;
    in.alt = io.KeyAlt;
    const std::pair<K, char> letters[] = {{K::Z, 'Z'}, {K::A, 'A'}, {K::Y, 'Y'}, {K::O, 'O'}, {K::N, 'N'},
                                          {K::S, 'S'}, {K::P, 'P'}, {K::W, 'W'}, {K::Q, 'Q'}};
    for (const auto& [k, c] : letters) {
        if (key_pressed_now(io, key::letter(c))) in.press(k);
    }
    if (key_pressed_now(io, key::digit(0))) in.press(K::Digit0);
    if (key_pressed_now(io, key::Equal)) in.press(K::Equal);
    // "+" has no key of its own on most layouts: the keypad key, or the character.
    if (key_pressed_now(io, key::KeypadAdd) || toolkit::character_queued(io, '+')) in.press(K::Plus);
    if (key_pressed_now(io, key::Minus) || key_pressed_now(io, key::KeypadSubtract)) in.press(K::Minus);
    return in;
}

EventTableKeys event_table_keys_from(const ImGuiIO& io) {
    EventTableKeys keys;
    keys.up = key_pressed_now(io, key::Up);
    keys.down = key_pressed_now(io, key::Down);
    keys.enter = key_pressed_now(io, key::Enter) || key_pressed_now(io, key::KeypadEnter);
    keys.del = key_pressed_now(io, key::Delete);
    return keys;
}

void keep_navigation_in_dialogs(bool dialog_or_menu_open) {
    ImGuiIO& io = ImGui::GetIO();
    if (dialog_or_menu_open) {
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    } else {
        io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
        toolkit::hide_nav_highlight();  // a focus frame left from a dialog goes with it
    }
}

}  // namespace rv
