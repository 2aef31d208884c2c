// The per-frame update driven through the headless fixture: the order of the
// frame, keys and drops while dialogs are open, the dialogs' keys and answers
// as the application applies them and the panel layout.
#include "src/window/app_update.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "core/fileio/fileio.h"
#include "core/sr4731/write_sor.h"
#include "src/app/commands.h"
#include "src/app/viewer_app.h"
#include "src/window/bars.h"
#include "src/platform/keys.h"
#include "src/theme/theme.h"
#include "tests/app/support/app_doubles.h"
#include "tests/app/support/soft_raster.h"
#include "tests/app/support/ui_fixture.h"
#include "tests/app/support/widget_recorder.h"
#include "tests/support/platform.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using app_test::DialogCall;
using test::ViewportCall;

class FrameTest : public ::testing::Test {
public:
    void SetUp() override {
        dir = test::temp_dir("frame");
        t.app.viewport = &ui.viewport();
        t.app.services.temp_folder = [this] { return Result<std::string>(dir.string()); };
        set_widget_recording(true);
        ui.attach([this] { app_update(t.app); });
        ui.frames(2);
    }
    void TearDown() override { set_widget_recording(false); }

    ViewerApp& app() { return t.app; }
    // Adds a trace as opened from a file (not modified) or made in the program (modified).
    std::size_t add(bool modified, std::string path = "") {
        Trace tr = app_test::sample_trace();
        tr.path = std::move(path);
        const std::size_t i = modified ? app().add_trace(std::move(tr))
                                       : app_test::add_opened(app(), std::move(tr), DocumentOrigin::Foreign);
        return i;
    }
    // A trace file our writer made, in the test folder.
    std::string sor_file(const std::string& name) {
        const fs::path p = dir / name;
        EXPECT_TRUE(write_file_atomic(p.string(), write_sor(app_test::sample_trace()).value()));
        return p.string();
    }
    ImVec2 centre_of(const std::string& label) {
        const auto w = recorded_widget(label);
        EXPECT_TRUE(w.has_value()) << label;
        return w ? w->centre() : ImVec2(-100, -100);
    }
    void click(const std::string& label) { ui.click(centre_of(label)); }
    std::vector<DialogCall::Kind> dialog_kinds() const {
        std::vector<DialogCall::Kind> out;
        for (const DialogCall& c : t.dialogs->calls) out.push_back(c.kind);
        return out;
    }
    bool drew(const std::string& text) const {
        const auto& texts = recorded_texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    test::UiFixture ui;
    app_test::TestApp t;
    fs::path dir;
};

// ---------------------------------------------------------------- order of the frame

TEST_F(FrameTest, ShortcutAndToolbarClickBetweenTwoFramesRunInTheirOrder) {
    add(true);
    const ImVec2 save = centre_of("Save");
    ui.press_mouse(save);
    ASSERT_TRUE(t.dialogs->calls.empty());
    // Both before the next frame: Ctrl+O goes down and the Save button is released.
    ui.input().press(key::LeftControl, {.ctrl = true});
    ui.input().press(key::letter('O'), {.ctrl = true});
    ui.input().button(0, false);
    ui.frame();
    // Open trace asked first (before the panels, in the frame of the key)...
    EXPECT_EQ(dialog_kinds(), (std::vector{DialogCall::Open}));
    // ...then Save (a new trace goes through Save as) in the frame of the release.
    ui.frame();
    EXPECT_EQ(dialog_kinds(), (std::vector{DialogCall::Open, DialogCall::Save}));
    EXPECT_EQ(t.dialogs->calls.at(0).title, "Open OTDR trace");
}

TEST_F(FrameTest, AKeyboardCommandShowsInTheSameFrame) {
    add(false);
    ui.press(key::letter('W'), test::Ctrl);  // close the unmodified trace
    EXPECT_TRUE(app().traces.empty());
    EXPECT_EQ(app().status, "Trace closed.");
}

TEST_F(FrameTest, ShortcutsDoNothingWhileAnyDialogIsOpen) {
    struct Opener {
        const char* name;
        std::function<void(ViewerApp&)> open;
    };
    const std::vector<Opener> openers{
        {"create", [](ViewerApp& a) { handle_command(a, Command::CreateTrace); }},
        {"settings", [](ViewerApp& a) { handle_command(a, Command::OpenSettings); }},
        {"about", [](ViewerApp& a) { a.about_open = true; }},
        {"attenuation", [](ViewerApp& a) { handle_command(a, Command::ChangeAttenuation); }},
        {"rename", [](ViewerApp& a) { a.rename_dialog = RenameDialog{"x.sor", 0}; }},
        {"unsaved", [](ViewerApp& a) { a.close_prompt = ClosePrompt{CloseKind::CloseTrace, 0}; }},
        {"overwrite", [](ViewerApp& a) { a.overwrite_prompt = OverwritePrompt{}; }},
        {"notice", [](ViewerApp& a) { a.notice = "Something happened."; }},
    };
    add(true);
    for (const Opener& o : openers) {
        o.open(app());
        ui.frames(2);
        ASSERT_TRUE(app().is_modal_open()) << o.name;
        ui.press(key::letter('O'), test::Ctrl);
        ui.press(key::letter('W'), test::Ctrl);
        EXPECT_TRUE(t.dialogs->calls.empty()) << o.name;
        EXPECT_EQ(app().traces.size(), 1u) << o.name;
        if (std::string(o.name) != "unsaved") {
            EXPECT_FALSE(app().close_prompt.has_value()) << o.name;
        }
        ui.press(key::Escape);
        ui.frames(2);
        // Escape closed it; nothing was waiting behind it.
        EXPECT_FALSE(app().is_modal_open()) << o.name;
    }
}

TEST_F(FrameTest, FilesDroppedWhileADialogIsOpenAreDiscarded) {
    const std::string a = sor_file("a.sor");
    app().notice = "Read this first.";
    ui.frames(2);
    ui.drop_files({a});
    EXPECT_TRUE(app().traces.empty());
    click("OK");
    ASSERT_FALSE(app().notice.has_value());
    ui.frames(3);
    EXPECT_TRUE(app().traces.empty()) << "a discarded drop is not kept for later";
    ui.drop_files({a});
    ASSERT_EQ(app().traces.size(), 1u);
    EXPECT_EQ(app().traces[0].trace.path, a);
}

TEST_F(FrameTest, DroppedFilesOpenInOrderAndAFailureDoesNotStopTheRest) {
    const std::string a = sor_file("a.sor");
    const std::string b = sor_file("b.sor");
    ui.drop_files({a, (dir / "missing.sor").string(), dir.string(), b});
    ASSERT_EQ(app().traces.size(), 2u);
    EXPECT_EQ(app().traces[0].trace.path, a);
    EXPECT_EQ(app().traces[1].trace.path, b);
    EXPECT_EQ(app().selected, 1u);
    // The failures are told after the last file, which would otherwise hide them.
    EXPECT_TRUE(app().status.starts_with("Could not open missing.sor: ")) << app().status;
    EXPECT_TRUE(app().status.ends_with(" (and 1 more)")) << app().status;
}

// A Linux file name is any bytes: one that is not UTF-8 opens by its own
// bytes; the settings file keeps its text form (the window's text drawing
// shows such bytes as U+FFFD too).
TEST_F(FrameTest, ADroppedFileWhoseNameIsNotUtf8OpensByItsBytes) {
    if (!test::names_may_be_any_bytes()) GTEST_SKIP() << "file names here are always Unicode";
    const std::string name = "f\xfcr.sor";  // Latin-1 "für"
    const std::string path = sor_file(name);
    ASSERT_TRUE(fs::exists(fs::path(path)));
    ui.drop_files({path});
    ASSERT_EQ(app().traces.size(), 1u) << app().status;
    EXPECT_EQ(app().traces[0].trace.path, path);
    const std::string shown = "f\xef\xbf\xbdr.sor";  // U+FFFD for the byte 0xFC
    EXPECT_TRUE(app().settings.recent_files.empty());  // no name it could not keep
    // Saved in place, it is written back to the same file, not to a new one.
    app().traces[0].trace.modified = true;
    app().save_trace(0);
    EXPECT_EQ(app().traces[0].trace.path, path);
    EXPECT_FALSE(fs::exists(dir / shown));
}

TEST_F(FrameTest, EnterOnASelectedEventOpensItsDialogAndDoesNotPressTheFocusedButton) {
    add(false);
    click("Table");  // the button now holds the keyboard focus
    ASSERT_FALSE(app().event_table_visible);
    click("Table");
    ASSERT_TRUE(app().event_table_visible);
    app().selected_event = 1;
    ui.press(key::Enter);
    EXPECT_TRUE(app().event_dialog.open);
    EXPECT_EQ(app().event_dialog.mode, EventDialogMode::Properties);
    EXPECT_TRUE(app().event_table_visible) << "the same Enter pressed the Table button";
}

TEST_F(FrameTest, EventTableKeysWaitWhileADialogIsOpen) {
    add(false);
    app().selected_event = 0;
    app().about_open = true;
    ui.frames(2);
    ui.press(key::Down);
    ui.press(key::Delete);
    EXPECT_EQ(app().selected_event, 0u);
    EXPECT_EQ(app().traces[0].trace.events.size(), 2u);
    app().about_open = false;
    ui.frame();
    ui.press(key::Down);
    EXPECT_EQ(app().selected_event, 1u);
    ui.press(key::Delete);
    EXPECT_EQ(app().traces[0].trace.events.size(), 1u);
}

// A trace with `n` events (start, splices, end), as opened from a file.
void add_with_events(ViewerApp& app, std::size_t n) {
    Trace tr = app_test::sample_trace(200);
    std::vector<TraceEvent> events(n);
    for (std::size_t k = 0; k < n; ++k) {
        events[k].kind = k == 0 ? EventKind::Start : (k + 1 == n ? EventKind::End : EventKind::Splice);
        events[k].sample_index = static_cast<std::uint32_t>(k * 20);
    }
    tr.events = std::move(events);
    app_test::add_opened(app, std::move(tr), DocumentOrigin::Foreign);
}

TEST_F(FrameTest, EachSystemRepeatOfAHeldKeyActsAsAPress) {
    add_with_events(app(), 10);
    // Down held while the system repeats it four times: five rows.
    ui.key_down(key::Down);
    EXPECT_EQ(app().selected_event, 0u);
    for (int k = 0; k < 4; ++k) ui.input().repeat(key::Down);
    ui.run_queued();
    EXPECT_EQ(app().selected_event, 4u);
    ui.frames(10);  // held without repeats: no more
    EXPECT_EQ(app().selected_event, 4u);
    ui.key_up(key::Down);
    // Six quick taps, each shorter than a frame, still count six.
    for (int k = 0; k < 6; ++k) {
        ui.input().press(key::Up);
        ui.input().release(key::Up);
    }
    ui.run_queued();
    EXPECT_EQ(app().selected_event, 0u);
    // A held Delete deletes the selected event, and its repeats then find none
    // selected; a held "=" zooms once per repeat.
    app().selected_event = 1;
    ui.key_down(key::Delete);
    EXPECT_EQ(app().status, "Event deleted.");
    ui.input().repeat(key::Delete);
    ui.run_queued();
    ui.key_up(key::Delete);
    EXPECT_EQ(app().traces[0].trace.events.size(), 9u);
    EXPECT_EQ(app().status, "Select an event in the table first.");
    const double whole = app().view.x1 - app().view.x0;
    ui.key_down(key::Equal);
    ui.input().repeat(key::Equal);
    ui.run_queued();
    ui.key_up(key::Equal);
    EXPECT_NEAR(app().view.x1 - app().view.x0, whole / 1.5 / 1.5, 1e-12);
}

TEST_F(FrameTest, HeldCtrlZUndoesOncePerRepeat) {
    add_with_events(app(), 6);
    for (const std::size_t e : {1u, 1u, 1u}) {
        app().selected_event = e;
        ui.press(key::Delete);
    }
    ASSERT_EQ(app().traces[0].trace.events.size(), 3u);
    ui.input().press(key::LeftControl, {.ctrl = true});
    ui.input().press(key::letter('Z'), {.ctrl = true});
    ui.input().repeat(key::letter('Z'), {.ctrl = true});
    ui.run_queued();
    EXPECT_EQ(app().traces[0].trace.events.size(), 5u);
    ui.input().repeat(key::letter('Z'), {.ctrl = true});
    ui.input().release(key::letter('Z'));
    ui.input().release(key::LeftControl);
    ui.run_queued();
    EXPECT_EQ(app().traces[0].trace.events.size(), 6u);
}

TEST_F(FrameTest, ArrowsInTheMainWindowDrawNoFocusFrameButTabDoesInADialog) {
    add_with_events(app(), 6);
    click("Table");  // a control of the main window holds the focus
    ui.frames(2);
    for (int k = 0; k < 3; ++k) ui.press(key::Down);
    ui.press(key::Tab);
    ui.frames(2);
    EXPECT_FALSE(ui.io().NavVisible);
    EXPECT_TRUE(GImGui->NavDisableHighlight);
    EXPECT_EQ(app().selected_event, 2u);  // the arrows were the table's
    EXPECT_EQ(ui.io().ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard, 0);
    // Inside a dialog Tab and the arrows move between the controls.
    app().about_open = true;
    ui.frames(3);
    EXPECT_NE(ui.io().ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard, 0);
    ui.press(key::Escape);
    ui.frames(2);
    ASSERT_FALSE(app().about_open);
    EXPECT_FALSE(ui.io().NavVisible);
    EXPECT_TRUE(GImGui->NavDisableHighlight);
}

// ---------------------------------------------------------------- dialog keys and answers

TEST_F(FrameTest, EscapeClosesOnlyTheTopMostDialog) {
    add(false);
    app().rename_dialog = RenameDialog{"x.sor", 0};
    app().notice = "Trace name cannot be empty or contain path separators.";
    ui.frames(2);
    ui.press(key::Escape);
    EXPECT_FALSE(app().notice.has_value());
    ASSERT_TRUE(app().rename_dialog.has_value());
    ui.frames(2);
    ui.press(key::Escape);
    EXPECT_FALSE(app().rename_dialog.has_value());
    EXPECT_EQ(app().display_name(0), "F1") << "cancelled: no rename";
}

TEST_F(FrameTest, EnterAppliesAFreshlyOpenedDialog) {
    add(false);
    app().traces[0].trace.header.attenuation_db_km = 0.25;
    handle_command(app(), Command::ChangeAttenuation);
    ui.frames(2);
    ASSERT_TRUE(app().attenuation_open);
    app().attenuation_input = 0.4;
    ui.press(key::Enter);
    EXPECT_FALSE(app().attenuation_open);
    EXPECT_EQ(app().traces[0].document.undo.size(), 1u);
    EXPECT_TRUE(app().is_modified(0));
}

TEST_F(FrameTest, ApplyWithoutASelectedTraceKeepsTheDialogOpen) {
    add(false);
    handle_command(app(), Command::ChangeAttenuation);
    app().selected.reset();
    ui.frames(2);
    ui.press(key::Enter);
    EXPECT_TRUE(app().attenuation_open);
    EXPECT_TRUE(app().traces[0].document.undo.empty());
}

TEST_F(FrameTest, EnterAnswersCancelInTheUnsavedChangesPrompt) {
    add(true);
    app().request_close_trace(0);
    ui.frames(2);
    ASSERT_TRUE(app().close_prompt.has_value());
    ui.press(key::Enter);
    EXPECT_FALSE(app().close_prompt.has_value());
    EXPECT_EQ(app().traces.size(), 1u);
    EXPECT_TRUE(t.dialogs->calls.empty());
}

// An overwrite prompt over `count` existing files in the test folder, each
// holding a short marker text, every one a folder target of trace 0.
OverwritePrompt overwrite_plan(const fs::path& dir, std::size_t count) {
    OverwritePrompt p;
    for (std::size_t k = 1; k <= count; ++k) {
        const std::string path = (dir / ("fibre-" + std::to_string(k) + ".sor")).string();
        EXPECT_TRUE(write_file_atomic(path, Bytes{'o', 'l', 'd'}));
        p.folder.push_back(SaveTarget{0, path});
        p.existing.push_back(path);
    }
    return p;
}

TEST_F(FrameTest, EnterAnswersCancelInTheOverwritePromptAndNothingIsSaved) {
    add(true);
    app().overwrite_prompt = overwrite_plan(dir, 3);
    // An in-place target waits in the same plan: it is not saved either.
    const std::string own = (dir / "own.sor").string();
    ASSERT_TRUE(write_file_atomic(own, Bytes{'o', 'l', 'd'}));
    app().overwrite_prompt->in_place.push_back(SaveTarget{0, own});
    ui.frames(2);
    ui.press(key::Enter);
    EXPECT_FALSE(app().overwrite_prompt.has_value());
    EXPECT_EQ(app().status, "Save all cancelled.");
    EXPECT_EQ(fs::file_size(dir / "fibre-1.sor"), 3u);
    EXPECT_EQ(fs::file_size(own), 3u);
}

TEST_F(FrameTest, OverwritePromptListsEightNamesAndCountsTheOthers) {
    struct Case {
        std::size_t existing;
        std::size_t shown;
        const char* remainder;  // null: no remainder line
    };
    add(true);
    for (const Case c : {Case{10, 8, "\u2026 dan 2 file lainnya"}, Case{9, 8, "\u2026 dan 1 file lainnya"},
                         Case{8, 8, nullptr}, Case{1, 1, nullptr}}) {
        app().overwrite_prompt = overwrite_plan(test::temp_dir("overwrite"), c.existing);
        ui.frame();
        set_widget_recording(true);
        ui.frame();
        EXPECT_TRUE(drew(std::to_string(c.existing) + " file sudah ada di folder tujuan dan akan ditimpa:"))
            << c.existing;
        const auto& texts = recorded_texts();
        const auto names = std::count_if(texts.begin(), texts.end(),
                                         [](const std::string& s) { return s.rfind("fibre-", 0) == 0; });
        EXPECT_EQ(static_cast<std::size_t>(names), c.shown) << c.existing;
        EXPECT_EQ(drew("fibre-9.sor"), false) << "the ninth name is never shown";
        const auto remainders = std::count_if(texts.begin(), texts.end(),
                                              [](const std::string& s) { return s.rfind("\u2026 dan", 0) == 0; });
        EXPECT_EQ(remainders, c.remainder ? 1 : 0) << c.existing;
        if (c.remainder) {
            EXPECT_TRUE(drew(c.remainder)) << c.existing;
        }
        app().overwrite_prompt.reset();
        ui.frame();
    }
}

TEST_F(FrameTest, OverwriteWritesEveryTarget) {
    add(true);
    app().overwrite_prompt = overwrite_plan(dir, 2);
    ui.frames(2);
    click("Overwrite");
    EXPECT_FALSE(app().overwrite_prompt.has_value());
    EXPECT_GT(fs::file_size(dir / "fibre-1.sor"), 3u);
    EXPECT_GT(fs::file_size(dir / "fibre-2.sor"), 3u);
}

// Ctrl+S on our own file that another program wrote since it was opened: the
// overwrite prompt names it, Enter answers Cancel and the file stays theirs;
// Overwrite then writes it.
TEST_F(FrameTest, CtrlSOnAFileChangedOnDiskAsksAndEnterKeepsTheirs) {
    const std::string own = sor_file("own.sor");
    fs::last_write_time(own, fs::last_write_time(own) - std::chrono::hours(1));
    app().open_trace_path(own);
    ASSERT_EQ(app().traces.size(), 1u) << app().status;
    app_test::edit_event_loss(app(), 0);
    Trace other = app_test::sample_trace(40, 2.0);
    const Bytes theirs = write_sor(other).value();
    ASSERT_TRUE(write_file_atomic(own, theirs));
    ui.press(key::letter('S'), test::Ctrl);
    ui.frame();
    ASSERT_TRUE(app().overwrite_prompt.has_value());
    EXPECT_TRUE(drew("1 file telah berubah di disk sejak dibuka atau disimpan dan akan ditimpa:"));
    EXPECT_TRUE(drew("own.sor"));
    EXPECT_FALSE(drew("1 file sudah ada di folder tujuan dan akan ditimpa:"));
    ui.press(key::Enter);
    EXPECT_FALSE(app().overwrite_prompt.has_value());
    EXPECT_EQ(app().status, "Save cancelled.");
    EXPECT_EQ(*read_file(own), theirs);
    EXPECT_TRUE(app().is_modified(0));

    ui.press(key::letter('S'), test::Ctrl);
    ui.frames(2);
    click("Overwrite");
    EXPECT_EQ(app().status, "Saved own.sor");
    EXPECT_EQ(*read_file(own), write_sor(app().traces[0].trace).value());
}

// A viewer that ends with a failure is found at the start of a later frame,
// and the status line says the file was written but not opened.
TEST_F(FrameTest, AViewerThatFailsLaterIsReportedInALaterFrame) {
    add(true);
    t.dialogs->choose((dir / "out.pdf").string());
    handle_command(app(), Command::ExportPdf);
    const std::string exported = "Exported " + (dir / "out.pdf").string();
    ASSERT_EQ(app().status, exported);
    ui.frames(2);
    EXPECT_EQ(app().status, exported);  // still running
    t.opener->ended = {
        {(dir / "out.pdf").string(), fail("xdg-open found no program to open it with (exit status 3)")}};
    ui.frame();
    EXPECT_EQ(app().status,
              exported + ", but it could not be opened: xdg-open found no program to open it with (exit status 3)");
    EXPECT_TRUE(app().opening.empty());
}

TEST_F(FrameTest, UnsavedPromptSingleFormAnswers) {
    // Discard closes; Save through a cancelled Save-as keeps the trace and
    // drops the prompt; Save to a chosen file writes it and then closes.
    add(true);
    app().request_close_trace(0);
    ui.frames(2);
    const auto rect = ui.window_rect("close_prompt_modal");
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(rect->z - rect->x, 460.0f);
    click("Save");
    EXPECT_FALSE(app().close_prompt.has_value());
    EXPECT_EQ(app().traces.size(), 1u);
    EXPECT_EQ(dialog_kinds(), std::vector{DialogCall::Save});

    const std::string target = (dir / "kept.sor").string();
    t.dialogs->choose(target);
    app().request_close_trace(0);
    ui.frames(2);
    click("Save");
    EXPECT_TRUE(fs::exists(target));
    EXPECT_TRUE(app().traces.empty());

    add(true);
    app().request_close_trace(0);
    ui.frames(2);
    click("Discard");
    EXPECT_TRUE(app().traces.empty());
    EXPECT_FALSE(app().close_prompt.has_value());
}

TEST_F(FrameTest, UnsavedPromptListFormForCloseAllEvenWithOneModifiedTrace) {
    add(false);
    add(true);
    app().request_close_all();
    ui.frames(2);
    const auto rect = ui.window_rect("close_prompt_modal");
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(rect->z - rect->x, 520.0f);
    set_widget_recording(true);
    ui.frame();
    EXPECT_TRUE(drew("1 traces have unsaved changes."));
    click("Cancel");
    EXPECT_FALSE(app().close_prompt.has_value());
    EXPECT_EQ(app().traces.size(), 2u);

    app().request_close_all();
    ui.frames(2);
    click("Discard All");
    EXPECT_TRUE(app().traces.empty());
}

TEST_F(FrameTest, UnsavedPromptListFormSaveAllSavesIntoTheFolderThenCloses) {
    add(false, "/data/kept.sor");
    add(true);
    const fs::path folder = test::temp_dir("save-all");
    t.dialogs->choose(folder.string());
    app().request_close_all();
    ui.frames(2);
    click("Save All");
    EXPECT_EQ(dialog_kinds(), std::vector{DialogCall::Folder});
    EXPECT_TRUE(app().traces.empty()) << app().status;
    std::size_t written = 0;
    for (const auto& entry : fs::directory_iterator(folder)) written += entry.path().extension() == ".sor" ? 1 : 0;
    EXPECT_EQ(written, 1u) << "only the modified trace";
}

TEST_F(FrameTest, ExitPromptDiscardAllClosesTheWindow) {
    add(true);
    app().request_exit();
    ui.frames(2);
    click("Discard All");
    EXPECT_EQ(ui.viewport().count(ViewportCall::Close), 1u);
}

TEST_F(FrameTest, SystemCloseRequestIsTheExitCommand) {
    // Nothing to lose: the window closes at once.
    add(false);
    ui.frame();
    EXPECT_FALSE(ui.viewport().unsaved_work);
    ui.viewport().close_requested = true;
    ui.frame();
    EXPECT_EQ(ui.viewport().count(ViewportCall::Close), 1u);

    // A modified trace: the unsaved-changes prompt asks, and Cancel keeps it all.
    ui.viewport().calls.clear();
    add(true);
    ui.frame();
    EXPECT_TRUE(ui.viewport().unsaved_work);
    ui.viewport().close_requested = true;
    ui.frames(2);
    EXPECT_EQ(app().close_prompt, (ClosePrompt{CloseKind::Exit, 0}));
    EXPECT_EQ(ui.viewport().count(ViewportCall::Close), 0u);
    // A second request while the prompt is up changes nothing.
    app().close_prompt = ClosePrompt{CloseKind::CloseTrace, 1};
    ui.viewport().close_requested = true;
    ui.frame();
    EXPECT_EQ(app().close_prompt, (ClosePrompt{CloseKind::CloseTrace, 1}));
    EXPECT_FALSE(ui.viewport().close_requested);
    click("Cancel");
    EXPECT_FALSE(app().close_prompt.has_value());
    EXPECT_EQ(app().traces.size(), 2u);
    EXPECT_EQ(ui.viewport().count(ViewportCall::Close), 0u);
}

// Where a window lies in the toolkit's display order (back to front); -1 when
// it is not shown.
int display_position(const char* name) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (int k = 0; k < g.Windows.Size; ++k) {
        const ImGuiWindow* w = g.Windows[k];
        if (std::string_view(w->Name) == name && w->Active) return k;
    }
    return -1;
}

TEST_F(FrameTest, AStopSignalAsksOverEditsAndASecondOneEndsTheProgram) {
    add(true);
    ui.frame();
    ui.viewport().stop_signalled = true;
    ui.frames(2);
    EXPECT_EQ(app().close_prompt, (ClosePrompt{CloseKind::Exit, 0}));
    EXPECT_TRUE(ui.window_active("close_prompt_modal"));
    EXPECT_TRUE(drew("1 traces have unsaved changes."));
    EXPECT_EQ(ui.viewport().count(ViewportCall::Close), 0u);
    ui.viewport().stop_signalled = true;
    ui.frame();
    EXPECT_EQ(ui.viewport().count(ViewportCall::Close), 1u);
    EXPECT_TRUE(app().is_modified(0));  // nothing was saved on the way out
    EXPECT_TRUE(t.dialogs->calls.empty());
}

// A notice up ("Could not save ...") and a close request from the system: the
// prompt shows above the notice, and the keys and the pointer reach it.
TEST_F(FrameTest, APromptRaisedOverANoticeIsOnTopAndAnswered) {
    add(true);
    app().notice = "Could not save a.sor:\nFile too large";
    ui.frames(2);
    ui.viewport().close_requested = true;
    ui.frames(2);
    ASSERT_TRUE(app().close_prompt.has_value());
    const int prompt = display_position("close_prompt_modal");
    const int notice = display_position("notice_modal");
    ASSERT_GE(prompt, 0);
    ASSERT_GE(notice, 0);
    EXPECT_GT(prompt, notice) << "the prompt lies under the notice";
    ASSERT_NE(ImGui::GetCurrentContext()->NavWindow, nullptr);
    EXPECT_STREQ(ImGui::GetCurrentContext()->NavWindow->RootWindow->Name, "close_prompt_modal");
    // Enter answers the prompt's focused Cancel; the notice stays to be read.
    ui.press(key::Enter);
    EXPECT_FALSE(app().close_prompt.has_value());
    ASSERT_TRUE(app().notice.has_value());
    ui.frames(2);
    EXPECT_STREQ(ImGui::GetCurrentContext()->NavWindow->RootWindow->Name, "notice_modal");
    // Asked again, the prompt's own button takes the click.
    ui.viewport().close_requested = true;
    ui.frames(2);
    click("Discard All");
    EXPECT_EQ(ui.viewport().count(ViewportCall::Close), 1u);
}

// The values typed into an open dialog are unsaved work: a close request asks
// about them, and Cancel leaves the dialog as it was.
TEST_F(FrameTest, ACloseRequestOverAnEditDialogAsksAboutItsValues) {
    add(false);
    handle_command(app(), Command::ChangeAttenuation);
    ui.frames(2);
    ASSERT_TRUE(app().attenuation_open);
    app().attenuation_input = 0.42;
    ui.viewport().close_requested = true;
    ui.frames(2);
    EXPECT_EQ(app().close_prompt, (ClosePrompt{CloseKind::Exit, 0}));
    EXPECT_TRUE(drew("Change attenuation holds values not yet applied."));
    EXPECT_TRUE(drew("Close without applying them?"));
    const ImVec4 rect = ui.window_rect("close_prompt_modal").value();
    auto in_prompt = [&](const char* label) {
        const auto w = recorded_widget(label);  // the one drawn last: the toolbar has a Save too
        return w && w->centre().x > rect.x && w->centre().x < rect.z && w->centre().y > rect.y &&
               w->centre().y < rect.w;
    };
    EXPECT_TRUE(in_prompt("Discard"));
    EXPECT_TRUE(in_prompt("Cancel"));
    EXPECT_FALSE(in_prompt("Save"));  // nothing a save could keep
    EXPECT_FLOAT_EQ(rect.z - rect.x, 460.0f);
    ui.press(key::Escape);
    EXPECT_FALSE(app().close_prompt.has_value());
    EXPECT_TRUE(app().attenuation_open);
    EXPECT_DOUBLE_EQ(app().attenuation_input, 0.42);
    EXPECT_EQ(ui.viewport().count(ViewportCall::Close), 0u);

    // With a modified trace too, the list names the trace and the dialog.
    const std::size_t made = add(true);
    app().selected = 0;
    ui.viewport().close_requested = true;
    ui.frames(2);
    EXPECT_TRUE(drew("1 traces have unsaved changes."));
    EXPECT_TRUE(drew(app().display_name(made) + " *"));
    EXPECT_TRUE(drew("Change attenuation holds values not yet applied; closing loses them."));
    click("Discard All");
    EXPECT_EQ(ui.viewport().count(ViewportCall::Close), 1u);
}

// ---------------------------------------------------------------- panels

TEST_F(FrameTest, PanelSizesFollowTheWindowWidth) {
    struct Case {
        float width;
        float sidebar;
        float params;
    };
    for (const Case c : {Case{1040, 272, 296}, Case{1100, 272, 296}, Case{1119, 272, 296}, Case{1120, 300, 296},
                         Case{1339, 300, 296}, Case{1340, 300, 320}, Case{1600, 300, 320}}) {
        ui.io().DisplaySize = ImVec2(c.width, 700);
        ui.frames(2);
        const auto side = ui.window_rect("trace_sidebar");
        const auto params = ui.window_rect("params_panel");
        ASSERT_TRUE(side && params);
        EXPECT_EQ(side->z - side->x, c.sidebar) << c.width;
        EXPECT_EQ(side->x, 0.0f);
        EXPECT_EQ(params->z - params->x, c.params) << c.width;
        EXPECT_EQ(params->z, c.width);
        EXPECT_EQ(trace_sidebar_width(c.width), c.sidebar);
        EXPECT_EQ(params_panel_width(c.width), c.params);
    }
}

TEST_F(FrameTest, BandsStackAtTheTopAndTheStatusBarAtTheBottom) {
    struct Band {
        const char* id;
        float top;
        float bottom;
    };
    for (const Band b : {Band{"titlebar", 0, 34}, Band{"menubar", 34, 64}, Band{"toolbar", 64, 120},
                         Band{"status_bar", 630, 660}, Band{"trace_sidebar", 120, 630},
                         Band{"params_panel", 120, 630}, Band{"central_area", 120, 630}}) {
        const auto r = ui.window_rect(b.id);
        ASSERT_TRUE(r.has_value()) << b.id;
        EXPECT_EQ(r->y, b.top) << b.id;
        EXPECT_EQ(r->w, b.bottom) << b.id;
    }
    const auto central = ui.window_rect("central_area");
    EXPECT_EQ(central->x, 300.0f);
    EXPECT_EQ(central->z, 1200.0f - 296.0f);
}

TEST_F(FrameTest, CreateTraceDialogWidthFollowsTheWindow) {
    struct Case {
        float width, height, dialog;
    };
    for (const Case c : {Case{1040, 560, 880}, Case{1200, 660, 880}, Case{900, 560, 804}, Case{800, 560, 760}}) {
        ui.io().DisplaySize = ImVec2(c.width, c.height);
        handle_command(app(), Command::CreateTrace);
        ui.frames(3);
        const auto r = ui.window_rect("create_modal");
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->z - r->x, c.dialog) << c.width;
        app().create_form.open = false;
        ui.frames(2);
    }
}

// ---------------------------------------------------------------- title bar

TEST_F(FrameTest, TitleBarDragsMaximisesAndCloses) {
    auto& vp = ui.viewport();
    ui.double_click(ImVec2(400, 17));
    EXPECT_EQ(vp.count(ViewportCall::ToggleMaximize), 1u);
    EXPECT_TRUE(vp.maximized);
    ui.frames(30);  // half a second: the next clicks start a new count
    ui.double_click(ImVec2(400, 17));
    EXPECT_FALSE(vp.maximized) << "a second double click restores";

    ui.drag(ImVec2(400, 17), ImVec2(500, 60));
    EXPECT_EQ(vp.count(ViewportCall::StartDrag), 1u) << "one start per drag";
    // The strip at the right end never drags the window, even off the buttons.
    ui.drag(ImVec2(1194, 17), ImVec2(900, 60));
    EXPECT_EQ(vp.count(ViewportCall::StartDrag), 1u);

    click("##window_minimise");
    EXPECT_EQ(vp.count(ViewportCall::Minimize), 1u);
    click("##window_maximise");
    EXPECT_EQ(vp.count(ViewportCall::ToggleMaximize), 3u);

    add(true);
    click("##window_close");
    EXPECT_TRUE(app().close_prompt.has_value()) << "a modified trace asks first";
    EXPECT_EQ(vp.count(ViewportCall::Close), 0u);
    app().close_prompt.reset();
    app().close_all();
    ui.frame();
    click("##window_close");
    EXPECT_EQ(vp.count(ViewportCall::Close), 1u);
}

TEST_F(FrameTest, TitleBarTellsTheSystemWhereItsCaptionAndMaximiseButtonAre) {
    auto& vp = ui.viewport();
    // The caption is the bar but for the 92 at its right end; the maximise
    // button is the middle of the three (26 x 24, centred in the 34 high bar).
    EXPECT_EQ(vp.title_bar.caption, (PointRect{0, 0, 1108, 34}));
    const ImVec2 maximise = centre_of("##window_maximise");
    EXPECT_EQ(vp.title_bar.maximize, (PointRect{maximise.x - 13, 5, maximise.x + 13, 29}));
    EXPECT_LT(vp.title_bar.maximize.min_x, 1200 - 12 - 26);
    EXPECT_GT(vp.title_bar.maximize.min_x, 1108);
    // It follows the window's width.
    ui.io().DisplaySize = ImVec2(1040, 560);
    ui.frames(2);
    EXPECT_EQ(vp.title_bar.caption, (PointRect{0, 0, 948, 34}));
    // A menu open over the window: the caption takes no click from it.
    click("File");
    ui.frames(2);
    EXPECT_TRUE(vp.title_bar.caption.empty()) << "the File menu is open";
    ui.press(key::Escape);
    ui.frames(2);
    EXPECT_FALSE(vp.title_bar.caption.empty());
}

TEST_F(FrameTest, ARightClickOnTheTitleBarAsksForTheWindowMenu) {
    auto& vp = ui.viewport();
    struct Case {
        const char* where;
        ImVec2 at;
        std::size_t menus;  // after this click
    };
    const Case cases[] = {
        {"the caption", {400, 17}, 1},
        {"the title's end", {1100, 17}, 2},
        {"the window buttons", {1194, 17}, 2},
        {"the menu bar", {400, 48}, 2},
    };
    for (const Case& c : cases) {
        ui.click(c.at, 1);
        EXPECT_EQ(vp.count(ViewportCall::ShowWindowMenu), c.menus) << c.where;
        ui.frames(30);
    }
    EXPECT_EQ(vp.count(ViewportCall::StartDrag), 0u);
    EXPECT_EQ(vp.count(ViewportCall::ToggleMaximize), 0u);
}

TEST_F(FrameTest, TitleTexts) {
    EXPECT_EQ(title_text(app()), "\u2014 No trace open");
    add(false, "/data/a.sor");
    EXPECT_EQ(title_text(app()), "\u2014 a.sor");
    ASSERT_TRUE(app_test::edit_event_loss(app(), 0));
    EXPECT_EQ(title_text(app()), "\u2014 a.sor *");
    app().selected = 7;
    EXPECT_EQ(title_text(app()), "\u2014 No trace open");
}

TEST_F(FrameTest, ALongStatusLineStopsShortOfTheFormatsText) {
    struct Case {
        float width;
        std::size_t length;
    };
    for (const Case c : {Case{1040, 400}, Case{1200, 400}, Case{1200, 20}}) {
        ui.io().DisplaySize = ImVec2(c.width, 660);
        app().status = std::string(c.length, 'W');
        ui.frames(2);
        const ImGuiWindow* bar = ImGui::FindWindowByName("status_bar");
        ASSERT_NE(bar, nullptr);
        float formats_x = 0;
        ui.frame([&] {
            formats_x = c.width - 14 - text_size({FontFamily::Monospace, 12.0f}, STATUS_FORMATS_TEXT).x;
        });
        ui.frames(1);
        // The status glyphs end before the 16-wide gap; the formats text starts after it.
        float status_end = 0;
        for (const ImDrawVert& v : bar->DrawList->VtxBuffer) {
            if (v.pos.y < 630 + 2) continue;  // the line along the bar's top
            EXPECT_FALSE(v.pos.x > formats_x - 16 && v.pos.x < formats_x - 0.5f) << c.width << " " << v.pos.x;
            if (v.pos.x < formats_x - 16) status_end = std::max(status_end, v.pos.x);
        }
        if (c.length == 400) {
            EXPECT_GT(status_end, formats_x - 16 - 30) << "the cut text still fills the room";
        }
    }
}

// ---------------------------------------------------------------- menus and toolbar

TEST_F(FrameTest, EditMenuNamesTheEditToUndoAndRunsIt) {
    click("Edit");
    auto undo = recorded_widget("Undo");
    ASSERT_TRUE(undo.has_value());
    EXPECT_FALSE(undo->enabled);
    EXPECT_FALSE(recorded_widget("Select all traces")->enabled);
    ui.press(key::Escape);

    add(false);
    ASSERT_TRUE(app_test::edit_event_loss(app(), 0, "Delete event"));
    set_widget_recording(true);
    ui.frame();
    click("Edit");
    ASSERT_TRUE(recorded_widget("Undo: Delete event").has_value());
    EXPECT_TRUE(recorded_widget("Undo: Delete event")->enabled);
    EXPECT_TRUE(recorded_widget("Select all traces")->enabled);
    click("Undo: Delete event");
    EXPECT_TRUE(app().traces[0].document.undo.empty());
    EXPECT_EQ(app().traces[0].document.redo.size(), 1u);
}

// Shortcut texts end at the same x, as far in from the menu's right edge as
// the labels start from its left edge, enabled or not.
TEST_F(FrameTest, MenuShortcutTextsAreRightAligned) {
    for (const bool with_trace : {false, true}) {
        if (with_trace) add(false);
        click("Edit");
        set_widget_recording(true);
        ui.frame();
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        ASSERT_FALSE(g.OpenPopupStack.empty());
        const ImGuiWindow* menu = g.OpenPopupStack.back().Window;
        const float right_edge = menu->Pos.x + menu->Size.x;
        const auto undo = recorded_widget("Ctrl+Z");
        const auto redo = recorded_widget("Ctrl+Y / Ctrl+Shift+Z");
        const auto all = recorded_widget("Ctrl+A");
        ASSERT_TRUE(undo && redo && all);
        EXPECT_FLOAT_EQ(undo->max.x, redo->max.x);
        EXPECT_FLOAT_EQ(all->max.x, redo->max.x);
        EXPECT_LT(redo->min.x, undo->min.x) << "the longer text starts further left";
        EXPECT_NEAR(right_edge - all->max.x, MENU_MARGIN, 1.0f);
        EXPECT_EQ(all->enabled, with_trace);
        ui.press(key::Escape);
    }
}

TEST_F(FrameTest, ThemeItemSwitchesTheLookAndWritesTheSettings) {
    app().settings.dark = true;
    app().settings_edit.dark = true;
    ui.frame();
    click("View");
    click("Use light theme");
    EXPECT_FALSE(app().settings.dark);
    EXPECT_FALSE(app().settings_edit.dark);
    ASSERT_EQ(t.settings_writes.size(), 1u);
    EXPECT_FALSE(t.settings_writes[0].dark);
    ui.frame();
    EXPECT_FALSE(app().applied_dark);
}

TEST_F(FrameTest, ThemeSwitchWhoseSettingsWriteFailsSaysSo) {
    app().settings.dark = true;
    t.settings_write_result = fail("Read-only file system");
    ui.frame();
    click("View");
    click("Use light theme");
    EXPECT_FALSE(app().settings.dark);  // the new look stays for this run
    EXPECT_EQ(app().status, "Settings could not be saved: Read-only file system");
}

TEST_F(FrameTest, RecentSubmenuOpensTheChosenPath) {
    const std::string a = sor_file("x.sor");
    fs::create_directories(dir / "other");
    const std::string b = sor_file("other/x.sor");
    app().settings.recent_files = {b, a};
    click("File");
    ui.move(centre_of("Recent"));
    ui.frames(3);
    ASSERT_TRUE(recorded_widget("x.sor##recent1").has_value()) << "two entries of the same name";
    click("x.sor##recent1");
    ASSERT_EQ(app().traces.size(), 1u);
    EXPECT_EQ(app().traces[0].trace.path, a);
}

TEST_F(FrameTest, ToolbarTableAllAndZoomReadout) {
    ASSERT_TRUE(app().event_table_visible);
    click("Table");
    EXPECT_FALSE(app().event_table_visible);
    click("All");  // nothing to select
    EXPECT_FALSE(app().selected.has_value());

    add(false);
    add(false);
    app().multi_selection = {0, 1};
    click("All");
    EXPECT_EQ(app().selected, 0u);
    EXPECT_TRUE(app().multi_selection.empty());

    app().view.x0 = 0.25;
    app().view.x1 = 0.5;
    click("##zoom_readout");
    EXPECT_EQ(app().view.x0, 0.0);
    EXPECT_EQ(app().view.x1, 1.0);
}

TEST_F(FrameTest, ToolbarButtonsRunTheirCommands) {
    struct Case {
        const char* button;
        std::function<bool(FrameTest&)> done;
    };
    const std::vector<Case> cases{
        {"Create", [](FrameTest& f) { return f.app().create_form.open; }},
        {"Open", [](FrameTest& f) { return f.dialog_kinds() == std::vector{DialogCall::Open}; }},
        {"Save", [](FrameTest& f) { return f.dialog_kinds() == std::vector{DialogCall::Save}; }},
        {"Close", [](FrameTest& f) { return f.app().close_prompt == ClosePrompt{CloseKind::CloseTrace, 0}; }},
        {"Close All", [](FrameTest& f) { return f.app().close_prompt == ClosePrompt{CloseKind::CloseAll, 0}; }},
        {"Print", [](FrameTest& f) { return f.t.opener->opened.size() == 1; }},
        {"Zoom In", [](FrameTest& f) { return f.app().view.x1 - f.app().view.x0 < 0.7; }},
        {"Settings", [](FrameTest& f) { return f.app().settings_open; }},
    };
    for (const Case& c : cases) {
        app().close_all();
        app().close_prompt.reset();
        t.dialogs->calls.clear();
        t.opener->opened.clear();
        add(true);
        ui.frame();
        click(c.button);
        EXPECT_TRUE(c.done(*this)) << c.button;
        // Whatever it opened is closed again for the next button.
        app().create_form.open = false;
        app().settings_open = false;
        app().close_prompt.reset();
        ui.frames(2);
    }
    // Zoom Out, Zoom 1:1 and Main put back what Zoom In did.
    for (const char* back : {"Zoom Out", "Zoom 1:1", "Main"}) {
        app().view.x0 = 0.4;
        app().view.x1 = 0.6;
        click(back);
        EXPECT_GT(app().view.x1 - app().view.x0, 0.2) << back;
    }
}

TEST_F(FrameTest, MenuItemsRunTheirCommands) {
    struct Case {
        const char* menu;
        const char* item;
        std::function<bool(FrameTest&)> done;
    };
    const std::vector<Case> cases{
        {"File", "Save as", [](FrameTest& f) { return f.dialog_kinds() == std::vector{DialogCall::Save}; }},
        {"File", "Close all", [](FrameTest& f) { return f.app().close_prompt.has_value(); }},
        {"File", "Exit", [](FrameTest& f) { return f.app().close_prompt == ClosePrompt{CloseKind::Exit, 0}; }},
        {"Events", "Add Event",
         [](FrameTest& f) { return f.app().event_dialog.open && f.app().event_dialog.mode == EventDialogMode::Add; }},
        {"Events", "Change attenuation", [](FrameTest& f) { return f.app().attenuation_open; }},
        {"Report", "Export PDF",
         [](FrameTest& f) { return f.t.dialogs->calls.size() == 1 && f.t.dialogs->calls[0].title == "Export PDF"; }},
        {"Tools", "Trimming trace", [](FrameTest& f) { return f.app().trim_open; }},
        {"Tools", "Noise Reduct", [](FrameTest& f) { return f.app().noise_open; }},
        {"Help", "About RoreVIVI", [](FrameTest& f) { return f.app().about_open; }},
    };
    add(true);
    for (const Case& c : cases) {
        t.dialogs->calls.clear();
        click(c.menu);
        click(c.item);
        EXPECT_TRUE(c.done(*this)) << c.menu << " > " << c.item;
        EXPECT_FALSE(ui.any_popup_open()) << "the item closed its menu";
        app().close_prompt.reset();
        app().event_dialog.open = false;
        app().attenuation_open = app().trim_open = app().noise_open = app().about_open = false;
        ui.frames(2);
    }
}

TEST_F(FrameTest, ViewSwitchesStayInMemoryAndLeaveTheMenuOpen) {
    ASSERT_TRUE(app().settings.show_grid);
    click("View");
    click("Show grid");
    EXPECT_FALSE(app().settings.show_grid);
    EXPECT_TRUE(ui.any_popup_open());
    click("Highlight breaks");
    EXPECT_EQ(app().settings.highlight_breaks, Settings{}.highlight_breaks ? false : true);
    EXPECT_TRUE(t.settings_writes.empty());
}

TEST_F(FrameTest, TableItemNamesAndFlipsTheTable) {
    click("Events");
    click("Hide table");
    EXPECT_FALSE(app().event_table_visible);
    click("Events");
    EXPECT_TRUE(recorded_widget("Show table").has_value());
    click("Show table");
    EXPECT_TRUE(app().event_table_visible);
}

// The ink of the text in the hover text `name` (the first of a frame is
// "##Tooltip_00"): its left, top, right and bottom distance from the window's
// edges.
struct Margins {
    float left = 0, top = 0, right = 0, bottom = 0;
};
Margins ink_margins(const test::Picture& pic, const ImVec4& box, const Palette& palette) {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.w); ++y) {
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.z); ++x) {
            // Text, not the frame's outline (which lies nearer the fill).
            if (test::share_towards(pic.at(x, y), palette.surface, palette.text) < 0.5) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x + 1);
            y1 = std::max(y1, y + 1);
        }
    }
    return {static_cast<float>(x0) - box.x, static_cast<float>(y0) - box.y, box.z - static_cast<float>(x1),
            box.w - static_cast<float>(y1)};
}

// The Recent submenu has the margin of the menu it opens from: its first file
// name stands as far in from its frame as the menu's first item does, and the
// last as far up from the bottom. The path shown while a name is pointed at
// has the same margin around it on all four sides, its descenders inside.
TEST_F(FrameTest, RecentSubmenuAndItsHoverTextKeepTheMenusMargin) {
    app().settings.recent_files = {"/srv/otdr/jgy/first.sor", "/srv/otdr/jgy/second.sor"};
    for (const bool dark : {true, false}) {
        app().settings.dark = dark;
        install_theme(ImGui::GetCurrentContext(), dark);
        const Palette palette = Palette::for_mode(dark);
        ui.frames(2);
        click("File");
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        ASSERT_EQ(g.OpenPopupStack.size(), 1u);
        const ImGuiWindow* menu = g.OpenPopupStack.back().Window;
        const auto first_item = recorded_widget("Create trace");
        ASSERT_TRUE(menu && first_item);
        const ImVec2 inset(first_item->min.x - menu->Pos.x, first_item->min.y - menu->Pos.y);

        ui.move(centre_of("Recent"));
        ui.frames(3);
        ui.move(centre_of("first.sor##recent0"));
        set_widget_recording(true);
        ui.frames(2);
        ASSERT_EQ(g.OpenPopupStack.size(), 2u);
        const ImGuiWindow* sub = g.OpenPopupStack.back().Window;
        const auto first = recorded_widget("first.sor##recent0");
        const auto last = recorded_widget("second.sor##recent1");
        ASSERT_TRUE(sub && first && last);
        EXPECT_FLOAT_EQ(first->min.x - sub->Pos.x, inset.x) << dark;
        EXPECT_FLOAT_EQ(first->min.y - sub->Pos.y, inset.y) << dark;
        EXPECT_NEAR(sub->Pos.y + sub->Size.y - last->max.y, inset.y, 1.0f) << dark;
        EXPECT_TRUE(drew("/srv/otdr/jgy/first.sor"));

        const auto hover = ui.window_rect("##Tooltip_00");
        ASSERT_TRUE(hover.has_value());
        const test::Picture pic = test::rasterize_last_frame(palette.background);
        test::keep_picture(pic, dark ? "recent_submenu_dark" : "recent_submenu_light");
        const Margins m = ink_margins(pic, *hover, palette);
        for (const float side : {m.left, m.top, m.right, m.bottom}) EXPECT_GE(side, MENU_MARGIN) << dark;
        ui.press(key::Escape);
        ui.press(key::Escape);
    }
}

TEST_F(FrameTest, RecentSubmenuWithoutFilesSaysSo) {
    app().settings.recent_files.clear();
    click("File");
    ui.move(centre_of("Recent"));
    ui.frames(3);
    set_widget_recording(true);
    ui.frame();
    EXPECT_TRUE(drew("No recent files yet."));
}

TEST_F(FrameTest, BadgeSaysWhetherTheStoredChecksumIsVerified) {
    const std::string good = sor_file("good.sor");
    Bytes bytes = read_file(good).value();
    bytes.back() ^= 0x5A;  // the stored value's high byte: no known variant gives it now
    const std::string bad = (dir / "bad.sor").string();
    ASSERT_TRUE(write_file_atomic(bad, bytes));
    auto badge_after_frame = [&] {
        set_widget_recording(true);
        ui.frame();
        for (const char* text : {"NO TRACE", "CKSUM OK", "CKSUM \u2014"}) {
            if (recorded_widget(text)) return std::string(text);
        }
        return std::string("(none)");
    };
    EXPECT_EQ(badge_after_frame(), "NO TRACE");
    ui.drop_files({good, bad});
    ASSERT_EQ(app().traces.size(), 2u);
    app().select_trace(0);
    EXPECT_EQ(badge_after_frame(), "CKSUM OK");
    app().select_trace(1);
    EXPECT_EQ(badge_after_frame(), "CKSUM \u2014");

    // Pointing at it says why; an error is not claimed.
    const std::string why = "Checksum not verified: the stored value matches no known variant.";
    EXPECT_FALSE(drew(why));
    ui.move(centre_of("CKSUM \u2014"));
    ui.frames(2);
    EXPECT_TRUE(drew(why));

    // Once the program has written the trace, its file carries a correct checksum.
    ASSERT_TRUE(app().save_trace_sor(1, (dir / "saved.sor").string()));
    EXPECT_EQ(badge_after_frame(), "CKSUM OK");
}

TEST(ZoomReadout, Texts) {
    struct Case {
        double width;
        const char* text;
    };
    app_test::TestApp t;
    EXPECT_EQ(zoom_readout_text(t.app), "1:1") << "no trace";
    t.app.add_trace(app_test::sample_trace());
    for (const Case c : {Case{1.0, "1:1"}, Case{1.0 / 1.0005, "1:1"}, Case{0.5, "1:2.0"}, Case{1.0 / 9.96, "1:10.0"},
                         Case{0.1, "1:10"}, Case{1.0 / 123.4, "1:123"}, Case{0.0, "1:1000000000"}}) {
        t.app.view.x0 = 0.0;
        t.app.view.x1 = c.width;
        EXPECT_EQ(zoom_readout_text(t.app), c.text) << c.width;
    }
}

TEST(FitWithEllipsis, CutsWholeCharactersToTheWidth) {
    test::UiFixture ui;
    ui.frame([] {
        const TextStyle s{FontFamily::Proportional, 11.0f};
        const std::string text = "\u2014 Fibre \u00e9t\u00e9 long name.sor *";
        EXPECT_EQ(fit_with_ellipsis(s, text, 1000), text);
        const std::string cut = fit_with_ellipsis(s, text, text_size(s, text).x / 2);
        EXPECT_LE(text_size(s, cut).x, text_size(s, text).x / 2);
        EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
        EXPECT_EQ(text.rfind(cut.substr(0, cut.size() - 3), 0), 0u) << "a prefix of the text";
        EXPECT_EQ(fit_with_ellipsis(s, text, 0), "\u2026");
    });
}

}  // namespace
}  // namespace rv
