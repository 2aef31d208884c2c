/*
 * Two stateless steps from one frame's key input: the first turns it into at most one command by
 * walking SHORTCUTS, the second changes the event selection and then acts on it.
 */
#include "src/app/shortcuts.h"

#include <algorithm>

#include "src/app/event_dialog.h"
#include "src/app/viewer_app.h"

namespace rv {

std::optional<Command> match_shortcut(const ShortcutInput& in) {
    if (in.ctrl && in.alt) return std::nullopt;
    const auto holds = [](Held need, bool down) { return need == Held::Any || down; };
    // An extra held modifier does not block a match, so for one key the binding needing more
    // modifiers must come earlier in the table.
    for (const ShortcutBinding& b : SHORTCUTS) {
        if (holds(b.ctrl, in.ctrl) && holds(b.shift, in.shift) && in.has(b.key)) return b.command;
    }
    return std::nullopt;
}

void apply_event_table_keys(ViewerApp& app, const EventTableKeys& keys) {
    const int d = keys.up ? -1 : (keys.down ? 1 : 0);
    const Trace* t = app.current_trace();
    if (d != 0 && t != nullptr && !t->events.empty()) {
        const std::size_t last = t->events.size() - 1;
        if (!app.selected_event) {
            app.selected_event = d > 0 ? std::size_t{0} : last;
        } else {
            // The index may lie past the list: with 5 events and index 9, up gives min(8, 4) = 4.
            const std::size_t k = *app.selected_event;
            if (d < 0) {
                app.selected_event = k == 0 ? 0 : std::min(k - 1, last);
            } else {
                app.selected_event = k >= last ? last : k + 1;
            }
        }
    }
    // Runs after the move, so Enter and Delete act on the event just reached.
    if (keys.enter) {
        if (app.selected_event) open_event_dialog(app, EventDialogMode::Properties);
    } else if (keys.del) {
        delete_selected_event(app);
    }
}

}  // namespace rv
