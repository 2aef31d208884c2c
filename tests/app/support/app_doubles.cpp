/*
 * Backs the tests of the application object with scripted services and ready-made traces. The
 * TestApp constructor installs the doubles in the application's services; each dialog call is then
 * recorded before its answer is taken from the queue. The free functions build a predictable
 * trace, add it with the document state of an opened file and make one undoable edit.
 */
#include "tests/app/support/app_doubles.h"

namespace rv::app_test {

DialogResult ScriptedFileDialogs::next() {
    if (answers.empty()) return std::optional<std::string>();
    // Moved out before the pop, which destroys the front element.
    DialogResult r = std::move(answers.front());
    answers.pop_front();
    return r;
}

DialogResult ScriptedFileDialogs::open_file(const std::string& title, const std::vector<FileFilter>& filters) {
    calls.push_back({DialogCall::Open, title, "", "", filters});
    return next();
}

DialogResult ScriptedFileDialogs::save_file(const std::string& title, const std::string& suggested_name,
                                            const FileFilter& filter, const std::string& start_folder) {
    calls.push_back({DialogCall::Save, title, suggested_name, start_folder, {filter}});
    return next();
}

DialogResult ScriptedFileDialogs::pick_folder(const std::string& title, const std::string& start_folder) {
    calls.push_back({DialogCall::Folder, title, "", start_folder, {}});
    return next();
}

TestApp::TestApp() {
    auto d = std::make_unique<ScriptedFileDialogs>();
    auto o = std::make_unique<RecordingOpenWith>();
    // The raw pointers are taken before ownership moves into the services. Moving a unique_ptr
    // leaves the object where it is, so they stay valid as long as the services keep these
    // doubles.
    dialogs = d.get();
    opener = o.get();
    app.services.file_dialogs = std::move(d);
    app.services.open_with = std::move(o);
    // Captures `this`, so the TestApp must stay at its address. A write is recorded even when the
    // scripted result is a failure.
    app.services.settings_writer = [this](const Settings& s) {
        settings_writes.push_back(s);
        return settings_write_result;
    };
    app.services.clock = [] { return std::int64_t{1'735'689'600}; };  // 2025-01-01 00:00:00 UTC
    app.services.temp_folder = [] { return Result<std::string>(std::string("/tmp")); };
    app.viewport = &viewport;
}

Trace sample_trace(std::size_t n, double spacing_m) {
    std::vector<double> levels(n);
    for (std::size_t k = 0; k < n; ++k) levels[k] = -10.0 - 0.2 * static_cast<double>(k);
    TraceHeader h;
    h.sample_spacing_m = spacing_m;
    h.number_of_data_pts = n;
    h.fiber_id = "F1";
    std::vector<TraceEvent> events(2);
    events[0].kind = EventKind::Start;
    events[0].sample_index = 0;
    events[1].kind = EventKind::End;
    // Guards the unsigned subtraction, which would wrap for n = 0. With n = 100 the end event sits
    // at index 99, where the level is -10 - 0.2 * 99 = -29.8.
    events[1].sample_index = n > 0 ? n - 1 : 0;
    events[1].loss_db = 0.5;
    return Trace(h, Samples(std::move(levels)), std::move(events));
}

std::size_t add_opened(ViewerApp& app, Trace t, DocumentOrigin origin) {
    const std::size_t i = app.add_trace(std::move(t));
    app.traces[i].document.origin = origin;
    if (origin == DocumentOrigin::Own && !app.traces[i].trace.path.empty()) app.traces[i].document.own_path = app.traces[i].trace.path;
    // Comes after the origin and own path are set, so that the flag is worked out from the
    // finished document state.
    app.sync_modified_flag(i);
    return i;
}

bool edit_event_loss(ViewerApp& app, std::size_t i, const std::string& label) {
    // The snapshot is taken before the loss changes and handed back afterwards, so it holds the
    // state that undo returns to.
    auto snapshot = app.begin_undo(i, label);
    if (!snapshot) return false;
    app.traces[i].trace.events.at(0).loss_db += 0.1;
    app.commit_undo(i, std::move(*snapshot));
    return true;
}

}  // namespace rv::app_test
