#include <filesystem>

#include <gtest/gtest.h>

#include "core/fileio/fileio.h"
#include "core/sr4731/write_sor.h"
#include "src/app/viewer_app.h"
#include "tests/app/app_doubles.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using app_test::edit_event_loss;
using app_test::sample_trace;
using app_test::TestApp;

// The application writes the settings file after a successful open and after a
// save into another folder than the last one, and after nothing else it does.
TEST(SettingsWritesTest, OnlyOpeningAndANewSaveFolderWrite) {
    const fs::path dir = test::temp_dir("writes");
    fs::create_directory(dir / "other");
    const std::string file = (dir / "made.sor").string();
    ASSERT_TRUE(write_file_atomic(file, write_sor(sample_trace())));

    TestApp t;
    ViewerApp& app = t.app;
    auto writes = [&] { return t.settings_writes.size(); };

    app.open_trace_path((dir / "missing.sor").string());
    EXPECT_EQ(writes(), 0u);
    app.open_trace_path(file);
    ASSERT_EQ(app.traces.size(), 1u) << app.status;
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(app.documents[0].origin, DocumentOrigin::Own);  // our writer's marker
    app.open_trace_path(file);  // already open
    EXPECT_EQ(writes(), 1u);

    edit_event_loss(app, 0);
    app.undo();
    app.redo();
    app.select_trace(0);
    app.add_trace(sample_trace());
    app.view.zoom_about(0.5, 1.5, 0.001);
    EXPECT_EQ(writes(), 1u);

    app.select_trace(0);
    ASSERT_EQ(app.save_trace(0), SaveOutcome::Done);  // in place: a new save folder
    EXPECT_EQ(writes(), 2u);
    EXPECT_EQ(t.settings_writes.back().last_save_dir, fs::canonical(dir).string());
    edit_event_loss(app, 0);
    ASSERT_EQ(app.save_trace(0), SaveOutcome::Done);  // the same folder
    EXPECT_EQ(writes(), 2u);

    t.dialogs->choose((dir / "other").string());
    app.save_all(std::nullopt, 0);  // the new trace goes to another folder
    EXPECT_EQ(app.status, "Saved 1 trace(s).");
    EXPECT_EQ(writes(), 3u);

    app.request_close_trace(0);
    app.request_exit();
    app.close_all();
    EXPECT_EQ(writes(), 3u);
    EXPECT_EQ(t.closes(), 1u);
}

}  // namespace
}  // namespace rv
