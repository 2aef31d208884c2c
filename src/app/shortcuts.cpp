#include "src/app/shortcuts.h"

#include <imgui.h>

#include "src/app/event_dialog.h"
#include "src/app/viewer_app.h"
#include "src/platform/keys.h"

namespace rv {

std::optional<Command> match_shortcut(const ShortcutInput& in) {
    using K = ShortcutKey;
    if (in.ctrl) {
        if (in.has(K::Z)) return in.shift ? Command::Redo : Command::Undo;
        if (in.has(K::A)) return Command::SelectAllTraces;
        if (in.has(K::Y)) return Command::Redo;
        if (in.has(K::O)) return Command::OpenTrace;
        if (in.has(K::N)) return Command::CreateTrace;
        if (in.has(K::S)) return in.shift ? Command::SaveAllToFolder : Command::Save;
        if (in.has(K::P)) return Command::Print;
        if (in.has(K::W)) return in.shift ? Command::CloseAll : Command::CloseTrace;
        if (in.has(K::Q)) return Command::Exit;
        if (in.has(K::Digit0)) return Command::Zoom1To1;
    }
    if (in.has(K::Equal) || in.has(K::Plus)) return Command::ZoomIn;
    if (in.has(K::Minus)) return Command::ZoomOut;
    return std::nullopt;
}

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

void apply_event_table_keys(ViewerApp& app, const EventTableKeys& keys) {
    const int d = keys.up ? -1 : (keys.down ? 1 : 0);
    const Trace* t = app.current_trace();
    if (d != 0 && t != nullptr && !t->events.empty()) {
        const std::size_t last = t->events.size() - 1;
        if (!app.selected_event) {
            app.selected_event = d > 0 ? std::size_t{0} : last;
        } else {
            const std::size_t k = *app.selected_event;
            if (d < 0) {
                app.selected_event = k == 0 ? 0 : std::min(k - 1, last);
            } else {
                app.selected_event = k >= last ? last : k + 1;
            }
        }
    }
    if (keys.enter) {
        if (app.selected_event) open_event_dialog(app, EventDialogMode::Properties);
    } else if (keys.del) {
        delete_selected_event(app);
    }
}

}  // namespace rv
