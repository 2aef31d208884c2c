/*
 * Carries out one sidebar request on the shared ViewerApp by switching on its kind. Rename and
 * parameter editing only fill dialog state, which apply_rename and apply_change_params later read.
 * Duplicating works at once: a free name is found first, then the copy is added and selected.
 */
#include "src/app/sidebar_actions.h"

#include <fmt/format.h>

#include "core/text/path_text.h"
#include "core/text/text.h"
#include "src/app/viewer_app.h"

namespace rv {

std::string duplicate_name(const ViewerApp& app, std::size_t i) {
    const std::string name = app.display_name(i);
    std::string stem = name_stem(name);
    std::string ext = name_extension(name);
    if (stem.empty()) stem = "trace";
    if (ext.empty()) ext = "sor";
    auto taken = [&](const std::string& candidate) {
        for (std::size_t k = 0; k < app.traces.size(); ++k) {
            if (equals_ascii_nocase(app.display_name(k), candidate)) return true;
        }
        return false;
    };
    // With "a.sor" and "A-COPY.sor" open, duplicating the first rejects "a-copy.sor" and yields
    // "a-copy2.sor".
    std::string candidate = fmt::format("{}-copy.{}", stem, ext);
    // Every open trace has one name, so at most traces + 2 candidates are tried.
    for (std::size_t k = 2; taken(candidate); ++k) candidate = fmt::format("{}-copy{}.{}", stem, k, ext);
    return candidate;
}

void duplicate_trace(ViewerApp& app, std::size_t i) {
    if (i >= app.traces.size()) return;
    // The name is chosen before the copy joins the list, so the copy cannot collide with itself.
    const std::string name = duplicate_name(app, i);
    Trace copy = app.traces[i].trace.detached_copy();
    copy.path = name;
    const std::size_t added = app.add_trace(std::move(copy));
    app.traces[added].document.display_name = name;
    app.selected = added;
    app.view.reset();
    // The old selection is an index into the previously selected trace's events and means nothing
    // for the copy.
    app.selected_event.reset();
    app.status = fmt::format("Duplicated trace: {}", name);
}

void apply_sidebar_action(ViewerApp& app, const SidebarAction& action) {
    const std::size_t i = action.index;
    const bool names_trace = i < app.traces.size();
    switch (action.kind) {
        case SidebarAction::Kind::Select:
            app.select_trace(i);
            break;
        case SidebarAction::Kind::Rename:
            // The dialog keeps the index, so the rename reaches this trace even if the selection
            // changes before the answer.
            if (names_trace) app.rename_dialog = RenameDialog{app.display_name(i), i};
            break;
        case SidebarAction::Kind::Duplicate:
            if (names_trace) duplicate_trace(app, i);
            break;
        case SidebarAction::Kind::EditParameters:
            if (!names_trace) break;
            // The trace must be selected first, because apply_change_params writes the edited
            // header to whichever trace is selected when the dialog is applied.
            if (app.selected != i) app.select_trace(i);
            if (const Trace* t = app.current_trace()) {
                app.params_edit = t->header;
                app.params_open = true;
            }
            break;
        case SidebarAction::Kind::Save:
            app.save_trace(i);
            break;
        case SidebarAction::Kind::SaveAs:
            app.save_trace_as(i);
            break;
        case SidebarAction::Kind::SaveAll:
            app.save_all(std::nullopt, 0);
            break;
    }
}

}  // namespace rv
