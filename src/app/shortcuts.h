#pragma once
// The keyboard of the main window as plain data: the shortcut keys pressed in this
// frame with the modifiers held now, and the event-table keys. Pure matchers work
// on these; the main window's adapters (window/keyboard.h) read them from ImGuiIO. The per-frame update decides when the
// keys count (no dialog open; for the table keys also no widget focused).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "src/app/commands.h"

namespace rv {

// Keys with a key-down event in this frame, and the modifiers held in this frame.
struct ShortcutInput {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    std::array<bool, SHORTCUT_KEY_COUNT> pressed{};

    bool has(ShortcutKey k) const { return pressed[static_cast<std::size_t>(k)]; }
    ShortcutInput& press(ShortcutKey k) {
        pressed[static_cast<std::size_t>(k)] = true;
        return *this;
    }
};

// At most one command per frame: the first of SHORTCUTS (commands.h) whose key
// was pressed with its modifiers held; none when no binding matches, and none
// while Ctrl and Alt are both held (AltGr, which Windows reports as Ctrl+Alt,
// types a character: AltGr+Q is "@" on a German keyboard).
std::optional<Command> match_shortcut(const ShortcutInput& input);

// The event-table keys pressed in this frame.
struct EventTableKeys {
    bool up = false;
    bool down = false;
    bool enter = false;
    bool del = false;
};

// Moves the selected event by the arrows (up wins over down; none selected: down
// picks the first, up the last; held to the list), then Enter opens the event
// dialog in Properties mode when an event is selected, else Delete deletes it.
void apply_event_table_keys(ViewerApp& app, const EventTableKeys& keys);

}  // namespace rv
