#include <filesystem>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/fileio/fileio.h"
#include "core/sr4731/write_sor.h"
#include "src/app/commands.h"
#include "src/app/event_dialog.h"
#include "src/app/trace_edits.h"
#include "src/app/viewer_app.h"
#include "tests/app/support/app_doubles.h"
#include "tests/support/platform.h"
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
    ASSERT_TRUE(write_file_atomic(file, write_sor(sample_trace()).value()));

    TestApp t;
    ViewerApp& app = t.app;
    auto writes = [&] { return t.settings_writes.size(); };

    app.open_trace_path((dir / "missing.sor").string());
    EXPECT_EQ(writes(), 0u);
    app.open_trace_path(file);
    ASSERT_EQ(app.traces.size(), 1u) << app.status;
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(app.traces[0].document.origin, DocumentOrigin::Own);  // our writer's marker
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

// A settings write that fails shows in the status line instead of the text that
// would claim success; the open or save itself stands, and so do the settings
// in memory (the next write tries again with them).
TEST(SettingsWritesTest, AFailedWriteShowsInTheStatusLine) {
    const fs::path dir = test::temp_dir("writes-fail");
    fs::create_directory(dir / "other");
    const std::string file = (dir / "made.sor").string();
    ASSERT_TRUE(write_file_atomic(file, write_sor(sample_trace()).value()));
    const std::string failed = "Settings could not be saved: No space left on device";

    TestApp t;
    ViewerApp& app = t.app;
    t.settings_write_result = fail("No space left on device");
    app.open_trace_path(file);
    ASSERT_EQ(app.traces.size(), 1u);
    EXPECT_EQ(app.status, failed);
    EXPECT_EQ(app.settings.recent_files, std::vector<std::string>{file});

    edit_event_loss(app, 0);
    ASSERT_EQ(app.save_trace(0), SaveOutcome::Done);  // in place: a new save folder
    EXPECT_EQ(app.status, failed);
    EXPECT_FALSE(app.is_modified(0));
    EXPECT_EQ(app.settings.last_save_dir, fs::canonical(dir).string());

    app.add_trace(sample_trace());
    t.dialogs->choose((dir / "other").string());
    app.save_all(std::nullopt, 0);
    EXPECT_EQ(app.status, failed);
    EXPECT_FALSE(app.any_modified());

    // Once the writes succeed again, the save says what it did.
    t.settings_write_result = {};
    edit_event_loss(app, 0);
    ASSERT_EQ(app.save_trace(0), SaveOutcome::Done);
    EXPECT_EQ(app.status, "Saved made.sor");
    EXPECT_EQ(t.settings_writes.size(), 4u);
}

// Every command and every edit, run on a new trace with whatever dialog answer it
// needs: only the two open roads that open a file as itself write the settings,
// once each. Reading a file reversed, exporting, printing and the prompts do not.
TEST(SettingsWritesTest, NoOtherCommandOrEditWrites) {
    const fs::path dir = test::temp_dir("writes-all");
    const std::string file = (dir / "on disk.sor").string();
    ASSERT_TRUE(write_file_atomic(file, write_sor(sample_trace()).value()));

    for (std::size_t value = 0; value < COMMAND_COUNT; ++value) {
        const Command c = static_cast<Command>(value);
        TestApp t;
        const std::string tmp = dir.string();
        t.app.services.temp_folder = [tmp] { return Result<std::string>(tmp); };
        t.app.add_trace(sample_trace());
        t.app.selected_event = 1;
        switch (c) {
            case Command::OpenTrace:
            case Command::OpenReverseTrace:
                t.dialogs->choose(file);
                break;
            case Command::OpenReversedTracesFromFolder:
                t.dialogs->choose(dir.string());
                break;
            case Command::ReportExcel:
            case Command::ExportPdf:
            case Command::ReportAllXlsx:
            case Command::ReportAllPdf:
            case Command::DetailReport:
                t.dialogs->choose((dir / fmt::format("report-{}.out", value)).string());
                break;
            default:
                break;  // Save as and Save all are cancelled
        }
        handle_command(t.app, c == Command::OpenPath ? CommandRequest::open_path(file) : CommandRequest(c));
        const bool opens = c == Command::OpenTrace || c == Command::OpenPath;
        EXPECT_EQ(t.settings_writes.size(), opens ? 1u : 0u) << command_info(c).name << ": " << t.app.status;
        if (opens) {
            EXPECT_EQ(t.settings_writes[0].recent_files, std::vector<std::string>{file});
        }
    }

    using Edit = void (*)(ViewerApp&);
    const Edit edits[] = {
        [](ViewerApp& a) {
            open_event_dialog(a, EventDialogMode::Add);
            apply_event_dialog(a);
        },
        [](ViewerApp& a) { delete_selected_event(a); },
        [](ViewerApp& a) { set_fiber_edge(a, false); },
        [](ViewerApp& a) { apply_change_attenuation(a); },
        [](ViewerApp& a) {
            a.trim_end_m = 10.0;
            apply_trim(a);
        },
        [](ViewerApp& a) { apply_noise_reduction(a); },
        [](ViewerApp& a) { apply_double_resolution(a); },
        [](ViewerApp& a) {
            a.params_edit = a.traces[0].trace.header;
            apply_change_params(a);
        },
        [](ViewerApp& a) {
            a.rename_dialog = RenameDialog{"renamed", 0};
            apply_rename(a);
        },
        [](ViewerApp& a) {
            a.request_close_trace(0);
            a.answer_close_prompt(UnsavedChoice::Discard);
        },
    };
    for (Edit edit : edits) {
        TestApp t;
        t.app.add_trace(sample_trace());
        t.app.selected_event = 1;
        edit(t.app);
        EXPECT_TRUE(t.settings_writes.empty()) << t.app.status;
    }
}

// Two programs open at once, each with the settings file as it read it at
// start: the theme one of them switched, the file the other opened and the
// unit its Settings dialog saved all end up in the file.
TEST(SettingsWritesTest, TwoProgramsWriteOntoEachOthersChanges) {
    const fs::path dir = test::temp_dir("writes-two");
    const test::ScopedEnv override("RADIZEZE_VEZADO", (dir / "config.json").string());
    std::vector<std::string> files;
    for (const char* name : {"first.sor", "second.sor"}) {
        files.push_back((dir / name).string());
        ASSERT_TRUE(write_file_atomic(files.back(), write_sor(sample_trace()).value()));
    }
    auto start = [](TestApp& t) {
        const SettingsLoad load = load_settings_file();
        t.app.settings = load.settings;
        t.app.settings_edit = load.settings;
        t.app.services.settings_writer = AppServices::native(load).settings_writer;
    };
    TestApp a;
    TestApp b;
    start(a);
    start(b);

    a.app.settings.dark = false;  // the View menu's theme switch
    ASSERT_TRUE(a.app.write_settings());
    b.app.open_trace_path(files[0]);
    ASSERT_EQ(b.app.traces.size(), 1u) << b.app.status;
    a.app.open_trace_path(files[1]);
    ASSERT_EQ(a.app.traces.size(), 1u) << a.app.status;
    b.app.settings_edit.unit = "m";
    b.app.save_settings_edit();
    ASSERT_EQ(b.app.status, "Settings saved.");

    const Settings on_disk = load_settings();
    EXPECT_FALSE(on_disk.dark);
    EXPECT_EQ(on_disk.unit, "m");
    EXPECT_EQ(on_disk.recent_files, (std::vector<std::string>{fs::canonical(files[1]).string(),
                                                              fs::canonical(files[0]).string()}));
    // Each program still shows its own theme until it changes it.
    EXPECT_TRUE(b.app.settings.dark);
}

}  // namespace
}  // namespace rv
