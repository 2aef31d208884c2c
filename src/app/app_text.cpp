/*
 * Selects a trace and derives the texts shown for it. The view and the selected event belong to
 * the trace shown before, so selecting drops them, and the status is built last because it reads
 * the new selection.
 */
#include "core/datetime/datetime.h"
#include "core/measure/measure.h"
#include "core/text/path_text.h"
#include "src/app/viewer_app.h"

namespace rv {

void ViewerApp::select_trace(std::size_t i) {
    if (i >= traces.size()) return;
    selected = i;
    multi_selection.clear();
    view.reset();
    selected_event.reset();
    status = default_status_text();
}

std::string ViewerApp::display_name(std::size_t i) const {
    if (i >= traces.size()) return "(untitled)";
    const auto& [t, doc] = traces[i];
    // A name of blanks only counts as unset and falls through to the file name.
    if (doc.display_name && !trim_white_space(*doc.display_name).empty()) return *doc.display_name;
    if (!t.path.empty()) return file_name_of(t.path);
    if (!t.header.fiber_id.empty()) return t.header.fiber_id;
    return "(untitled)";
}

std::string ViewerApp::default_status_text() const {
    if (const Trace* t = current_trace()) return trace_summary(*t, settings.unit);
    return EMPTY_STATUS_TEXT;
}

}  // namespace rv
