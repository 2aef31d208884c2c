#pragma once
// Scripted stand-ins for the platform services, and a ViewerApp wired to them,
// for tests that drive the application object directly (no window).
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "core/model/trace.h"
#include "src/app/viewer_app.h"
#include "src/platform/file_dialogs.h"
#include "src/platform/open_with.h"
#include "src/platform/viewport.h"
#include "tests/app/support/ui_fixture.h"

namespace rv::app_test {

// One dialog the application asked for.
struct DialogCall {
    enum Kind { Open, Save, Folder } kind;
    std::string title;
    std::string suggested_name;
    std::string start_folder;
    std::vector<FileFilter> filters;
};

// Answers the dialogs from a queue (an empty queue cancels) and records each call.
class ScriptedFileDialogs final : public FileDialogs {
public:
    std::deque<DialogResult> answers;
    std::vector<DialogCall> calls;

    void choose(std::string path) { answers.push_back(std::optional<std::string>(std::move(path))); }
    void cancel() { answers.push_back(std::optional<std::string>()); }

    DialogResult open_file(const std::string& title, const std::vector<FileFilter>& filters) override;
    DialogResult save_file(const std::string& title, const std::string& suggested_name, const FileFilter& filter,
                           const std::string& start_folder) override;
    DialogResult pick_folder(const std::string& title, const std::string& start_folder) override;

private:
    DialogResult next();
};

// Records every file it is asked to open. `refusal`, when set, is the failure
// of every open from then on; `ended` is what the next reap() gives.
class RecordingOpenWith final : public OpenWith {
public:
    std::vector<std::string> opened;
    std::optional<std::string> refusal;
    std::vector<OpenEnded> ended;
    Status open(const std::string& path) override {
        opened.push_back(path);
        if (refusal) return fail(*refusal);
        return {};
    }
    std::vector<OpenEnded> reap() override { return std::exchange(ended, {}); }
};

// A ViewerApp with scripted services; the doubles stay reachable through it.
struct TestApp {
    ViewerApp app;
    ScriptedFileDialogs* dialogs = nullptr;
    RecordingOpenWith* opener = nullptr;
    test::RecordingViewport viewport;
    std::vector<Settings> settings_writes;  // every settings write, in order
    Status settings_write_result;           // what every settings write gives

    TestApp();
    // How often the window was asked to close.
    std::size_t closes() const { return viewport.count(test::ViewportCall::Close); }
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;
};

// A trace of n samples falling 0.2 dB per sample from -10 dB, with two events.
Trace sample_trace(std::size_t n = 100, double spacing_m = 0.5);

// Appends t as if opened from a file: document with the origin (an Own trace
// may be written to its path in place), not modified.
std::size_t add_opened(ViewerApp& app, Trace t, DocumentOrigin origin);

// One undoable edit of trace i through the undo bracket: the first event's loss
// goes up by 0.1 dB. Returns false when the bracket gave no snapshot.
bool edit_event_loss(ViewerApp& app, std::size_t i, const std::string& label = "Change loss");

}  // namespace rv::app_test
