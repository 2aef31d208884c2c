/*
 * Keeps the list of open traces and an undo history for each, built from whole-trace snapshots. An
 * edit takes begin_undo before it changes the trace and commit_undo afterwards; undo and redo then
 * swap the present state with a stored one through restore_snapshot. Every state carries a
 * revision number, and comparing it with the saved revision tells whether a trace counts as
 * modified.
 */
#include "src/app/document.h"

#include <cmath>

#include "src/app/viewer_app.h"

namespace rv {

std::uint64_t Document::next_revision() {
    ++revision_counter;  // unsigned: wraps after the largest value
    // Zero is skipped on wrapping, so it is never handed out as a new revision.
    if (revision_counter == 0) revision_counter = 1;
    return revision_counter;
}

void Document::push_undo(UndoEntry entry) {
    undo.push_back(std::move(entry));
    while (undo.size() > UNDO_LIMIT) undo.pop_front();
}

std::size_t ViewerApp::add_trace(Trace trace) {
    // Set by hand, since add_open_trace does not derive the flag from the document.
    trace.modified = true;
    return add_open_trace(std::move(trace), Document{});
}

std::size_t ViewerApp::add_open_trace(Trace trace, Document document) {
    multi_selection.clear();
    const std::size_t n = traces.size();
    // The index equals the size before push_back, so list_index matches the trace's position.
    trace.list_index = n;
    traces.push_back(OpenTrace{std::move(trace), std::move(document)});
    selected = n;
    return n;
}

// Only takes the snapshot. Nothing enters the history until commit_undo receives the entry, so an
// edit that fails can simply drop it.
std::optional<UndoEntry> ViewerApp::begin_undo(std::size_t i, std::string label) {
    if (i >= traces.size()) return std::nullopt;
    // The copy shares the sample buffer and file bytes with the trace; an edit
    // that changes the samples unshares them through Samples::mut().
    return UndoEntry{traces[i].trace, std::move(label), traces[i].document.revision};
}

void ViewerApp::commit_undo(std::size_t i, UndoEntry entry) {
    if (i >= traces.size()) return;
    Document& doc = traces[i].document;
    doc.push_undo(std::move(entry));
    // The redo states followed from the state that this edit has just replaced.
    doc.redo.clear();
    // A fresh number, never the old one plus one: saved at 5, undone to 4, then edited gives 6, so
    // the new content is not mistaken for the saved one.
    doc.revision = doc.next_revision();
    sync_modified_flag(i);
}

void ViewerApp::restore_snapshot(std::size_t i, Trace s, std::uint64_t revision) {
    const bool valid = i < traces.size();
    const std::size_t old_count = valid ? traces[i].trace.samples.size() : 0;
    const double old_spacing = valid ? traces[i].trace.header.sample_spacing_m : 0.0;
    // The negated comparison also resets the view when the spacing difference is NaN.
    const bool reset_view = s.samples.size() != old_count ||
                            !(std::abs(s.header.sample_spacing_m - old_spacing) <= 1e-9);
    if (valid) {
        s.list_index = i;
        traces[i].trace = std::move(s);
        // Bringing the old revision back lets undoing to the saved state clear the modified flag.
        traces[i].document.revision = revision;
        sync_modified_flag(i);
    }
    if (reset_view) view.reset();
    // Tested against the restored trace: with five events, a selected index of 5 is dropped and 4
    // is kept.
    if (!(valid && selected_event && *selected_event < traces[i].trace.events.size())) selected_event.reset();
}

bool ViewerApp::is_modified(std::size_t i) const {
    if (i >= traces.size()) return false;
    const Document& doc = traces[i].document;
    // A document of New origin counts as modified whatever its revisions say.
    return doc.origin == DocumentOrigin::New || doc.revision != doc.saved_revision;
}

void ViewerApp::sync_modified_flag(std::size_t i) {
    if (i < traces.size()) traces[i].trace.modified = is_modified(i);
}

bool ViewerApp::any_modified() const {
    for (std::size_t i = 0; i < traces.size(); ++i) {
        if (is_modified(i)) return true;
    }
    return false;
}

// The caller keeps pos between calls. With traces 1 and 3 of four modified, calls from 0 give 1,
// then 3, then none.
std::optional<std::size_t> next_modified_trace(const ViewerApp& app, std::size_t& pos) {
    while (pos < app.traces.size()) {
        const std::size_t index = pos++;
        if (app.is_modified(index)) return index;
    }
    return std::nullopt;
}

std::vector<std::size_t> modified_traces(const ViewerApp& app) {
    std::vector<std::size_t> out;
    std::size_t pos = 0;
    while (auto i = next_modified_trace(app, pos)) out.push_back(*i);
    return out;
}

namespace {

// Moves the newest entry of `from` back into trace s, pushing the present state
// onto `to`. Gives the entry's label, or none when there is nothing to move.
std::optional<std::string> step_history(ViewerApp& app, bool undoing) {
    if (!app.selected) return std::nullopt;
    const std::size_t s = *app.selected;
    if (s >= app.traces.size()) return std::nullopt;
    Document& doc = app.traces[s].document;
    std::deque<UndoEntry>& from = undoing ? doc.undo : doc.redo;
    if (from.empty()) return std::nullopt;
    UndoEntry entry = std::move(from.back());
    from.pop_back();
    // Must be copied before restore_snapshot overwrites the trace and its revision. It takes the
    // same label, so redo names the step that undo named.
    UndoEntry present{app.traces[s].trace, entry.label, doc.revision};
    if (undoing) {
        doc.redo.push_back(std::move(present));
    } else {
        doc.push_undo(std::move(present));
    }
    std::string label = std::move(entry.label);
    app.restore_snapshot(s, std::move(entry.trace), entry.revision);
    return label;
}

}  // namespace

void ViewerApp::undo() {
    if (auto label = step_history(*this, true)) {
        status = "Undid: " + *label;
    } else {
        status = "Nothing to undo.";
    }
}

void ViewerApp::redo() {
    if (auto label = step_history(*this, false)) {
        status = "Redid: " + *label;
    } else {
        status = "Nothing to redo.";
    }
}

}  // namespace rv
