#pragma once
// One undoable edit of a trace: snapshot, change, then commit or put back.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "core/result.h"
#include "src/app/viewer_app.h"

namespace rv {

// Runs edit(trace) on trace i inside an undo step labelled `label`. Nothing (and
// no result) when i names no trace. On success the snapshot becomes
// the undo entry; on failure the trace is put back exactly as it was, so that a
// half-made change never survives, and the stacks and revision stay untouched.
template <class Edit>
std::optional<Status> run_undo_step(ViewerApp& app, std::size_t i, std::string label, Edit&& edit) {
    std::optional<UndoEntry> snapshot = app.begin_undo(i, std::move(label));
    if (!snapshot) return std::nullopt;
    Status result = std::forward<Edit>(edit)(app.traces[i].trace);
    if (result) {
        app.commit_undo(i, std::move(*snapshot));
    } else {
        app.traces[i].trace = std::move(snapshot->trace);
    }
    return result;
}

// The selected trace's index when it names a trace, else none.
inline std::optional<std::size_t> selected_trace_index(const ViewerApp& app) {
    if (app.selected && *app.selected < app.traces.size()) return app.selected;
    return std::nullopt;
}

}  // namespace rv
