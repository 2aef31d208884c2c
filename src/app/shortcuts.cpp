#include "src/app/shortcuts.h"

#include <algorithm>

#include "src/app/event_dialog.h"
#include "src/app/viewer_app.h"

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
