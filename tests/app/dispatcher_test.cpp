/*
 * Sends commands through handle_command and checks what the user would notice: the status line,
 * dialogs, prompts, files on disk and the documents themselves. Test doubles stand in for the file
 * dialog, the file opener, the settings store and closing the window; answers are queued before a
 * command and the recorded calls are read after it. Files are really written, into temporary
 * folders, and read back to judge them. Many tests build a new app for each case so that a status
 * or selection left by one command cannot satisfy the check of the next.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/edit/trace_ops.h"
#include "core/fileio/fileio.h"
#include "core/fileio/own_folder.h"
#include "core/fileio/utf8_path.h"
#include "core/formats/open_trace.h"
#include "core/measure/measure.h"
#include "core/sr4731/write_sor.h"
#include "core/text/path_text.h"
#include "core/text/text.h"
#include "src/app/commands.h"
#include "src/app/viewer_app.h"
#include "tests/app/support/app_doubles.h"
#include "tests/support/platform.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using app_test::add_opened;
using app_test::DialogCall;
using app_test::edit_event_loss;
using app_test::sample_trace;
using app_test::TestApp;

// An unreadable or missing file gives an empty string instead of stopping the test. The
// comparisons made with the result then fail with the path or case in the message.
std::string text_of(const fs::path& p) {
    auto b = read_file(p.string());
    return b ? std::string(b->begin(), b->end()) : std::string();
}

// The shell exits with 0 when it can resolve the name. Anything else counts as not installed, and
// the callers then leave out the check that needs the tool.
bool tool_available(const char* name) { return std::system(fmt::format("command -v {} >/dev/null 2>&1", name).c_str()) == 0; }

// The file is a PDF that qpdf (when installed) accepts.
void expect_pdf(const fs::path& p) {
    EXPECT_TRUE(text_of(p).starts_with("%PDF")) << p;
    // Without qpdf the header test above is the whole check, so the tests also run on machines
    // that lack it. The quotes in the command keep a path with spaces together as one argument.
    if (tool_available("qpdf")) {
        EXPECT_EQ(std::system(fmt::format("qpdf --check '{}' >/dev/null 2>&1", p.string()).c_str()), 0) << p;
    }
}

// Counts page objects by searching the raw bytes, which works as long as the writer leaves these
// dictionaries uncompressed. The page tree node "/Type /Pages" also begins with the searched text,
// so the 12 characters at each hit are compared and that node is left out: one tree node and two
// pages give three hits and the result 2.
int pdf_pages(const fs::path& p) {
    const std::string text = text_of(p);
    int pages = 0;
    for (std::size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1)) {
        if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    return pages;
}

// An xlsx workbook is a zip archive, and zip files begin with "PK". When unzip is installed, its
// test mode also reads every entry and compares the checksums.
void expect_workbook(const fs::path& p) {
    EXPECT_TRUE(text_of(p).starts_with("PK")) << p;
    if (tool_available("unzip")) {
        EXPECT_EQ(std::system(fmt::format("unzip -t '{}' >/dev/null 2>&1", p.string()).c_str()), 0) << p;
    }
}

// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(utf8_text(e.path().filename()));
    // A directory iterator gives its entries in no promised order. Sorting makes two listings
    // comparable with ==.
    std::sort(names.begin(), names.end());
    return names;
}

// Writes trace tr as a SOR file at p.
void write_trace_file(const fs::path& p, const Trace& tr) {
    const Bytes bytes = write_sor(tr).value();
    // A failed ASSERT in a helper returns from the helper alone, so the calling test goes on and
    // will fail later on the file that is not there.
    ASSERT_TRUE(write_file_atomic(p.string(), bytes));
}

// Gives each test its own folder and app, with the app's temporary folder pointing at that folder
// so that Print writes where the test can look. Tests that build further TestApp objects do not
// get this redirection for them; they choose their output paths through the dialog double instead.
class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::temp_dir("dispatch");
        const std::string tmp = dir.string();
        // The path is captured by value, so the function stays usable on its own whenever the app
        // calls it.
        t.app.services.temp_folder = [tmp] { return Result<std::string>(tmp); };
    }
    ViewerApp& app() { return t.app; }

    fs::path dir;
    TestApp t;
};

// Each command runs on an app with no traces. Besides the exact text, the checks make sure that
// the refusal comes first: no dialog is asked for, no modal window opens, no file is handed to the
// opener and no trace appears.
TEST_F(DispatcherTest, MissingPreconditionsGiveTheirTextAndChangeNothing) {
    struct Case {
        Command command;
        const char* status;
    };
    const Case cases[] = {
        {Command::Undo, "Nothing to undo."},
        {Command::Redo, "Nothing to redo."},
        {Command::SelectAllTraces, "No traces to select."},
        {Command::CloneTrace, "Open a trace first."},
        {Command::CreateReverseTrace, "Open a trace first."},
        {Command::Save, "Nothing to save. Open a trace first."},
        {Command::SaveAs, "Nothing to save. Open a trace first."},
        {Command::Print, "Open a trace first."},
        {Command::CloseTrace, "Nothing to close. Open a trace first."},
        {Command::CloseAll, "Nothing to close."},
        {Command::AddEvent, "Open a trace first."},
        {Command::EventProperties, "Open a trace first."},
        {Command::CorrectSplice, "Open a trace first."},
        {Command::CorrectReflection, "Open a trace first."},
        {Command::ChangeAttenuation, "Open a trace first."},
        {Command::ReportExcel, "Open a trace first."},
        {Command::ExportPdf, "Open a trace first."},
        {Command::ReportAllXlsx, "No traces open."},
        {Command::ReportAllPdf, "No traces open."},
        {Command::DetailReport, "Open a trace first."},
        {Command::NoiseReduction, "Open a trace first."},
        {Command::ChangeParams, "Open a trace first."},
        {Command::TrimTrace, "Open a trace first."},
    };
    for (const Case& c : cases) {
        TestApp fresh;
        handle_command(fresh.app, c.command);
        EXPECT_EQ(fresh.app.status, c.status) << command_info(c.command).name;
        EXPECT_FALSE(fresh.app.is_modal_open()) << command_info(c.command).name;
        EXPECT_TRUE(fresh.dialogs->calls.empty()) << command_info(c.command).name;
        EXPECT_TRUE(fresh.opener->opened.empty()) << command_info(c.command).name;
        EXPECT_TRUE(fresh.app.traces.empty()) << command_info(c.command).name;
    }
}

TEST_F(DispatcherTest, CommandsWithoutTraceThatSayNothing) {
    // Double resolution, the fibre edges and Delete have nothing to act on and say nothing.
    for (Command c : {Command::DoubleResolution, Command::SetBeginOfFiber, Command::SetEndOfFiber,
                      Command::DeleteEvent, Command::ZoomIn, Command::ZoomOut, Command::Zoom1To1}) {
        TestApp fresh;
        // A known text is set first, because an empty status could not tell "said nothing" from
        // "cleared the line".
        fresh.app.status = "unchanged";
        handle_command(fresh.app, c);
        EXPECT_EQ(fresh.app.status, "unchanged") << command_info(c).name;
        EXPECT_FALSE(fresh.app.is_modal_open()) << command_info(c).name;
    }
}

// One edit gives one step each way. The first Undo moves it to the redo side, so the second finds
// nothing; Redo brings the edited events back and the next Redo finds nothing in turn. The copies
// taken before and after the edit show that the events really change along with the texts.
TEST_F(DispatcherTest, UndoRedoTexts) {
    add_opened(app(), sample_trace(), DocumentOrigin::Own);
    const Trace before = app().traces[0].trace;
    ASSERT_TRUE(edit_event_loss(app(), 0, "Change loss"));
    const Trace edited = app().traces[0].trace;
    handle_command(app(), Command::Undo);
    EXPECT_EQ(app().status, "Undid: Change loss");
    EXPECT_EQ(app().traces[0].trace.events, before.events);
    handle_command(app(), Command::Undo);
    EXPECT_EQ(app().status, "Nothing to undo.");
    handle_command(app(), Command::Redo);
    EXPECT_EQ(app().status, "Redid: Change loss");
    EXPECT_EQ(app().traces[0].trace.events, edited.events);
    handle_command(app(), Command::Redo);
    EXPECT_EQ(app().status, "Nothing to redo.");
}

// The undo stack is filled to its limit by hand with labels e0, e1 and so on. Redoing "r" has to
// push one more entry, so e0 at the front is dropped: the size stays at UNDO_LIMIT, the front
// becomes e1 and the back "r".
TEST_F(DispatcherTest, RedoOnAFullUndoStackDropsTheOldest) {
    app().add_trace(sample_trace());
    // This reference stays valid because no trace is added or removed while it is in use; a change
    // to the trace list could move the documents.
    Document& doc = app().traces[0].document;
    for (std::size_t k = 0; k < UNDO_LIMIT; ++k) doc.undo.push_back(UndoEntry{app().traces[0].trace, fmt::format("e{}", k), 1});
    doc.redo.push_back(UndoEntry{app().traces[0].trace, "r", 1});
    handle_command(app(), Command::Redo);
    EXPECT_EQ(app().status, "Redid: r");
    ASSERT_EQ(doc.undo.size(), UNDO_LIMIT);
    EXPECT_EQ(doc.undo.front().label, "e1");
    EXPECT_EQ(doc.undo.back().label, "r");
}

TEST_F(DispatcherTest, SelectAllKeepsTheSelectedTrace) {
    for (int k = 0; k < 3; ++k) app().add_trace(sample_trace());
    // The middle trace is selected on purpose: a command that jumped to the first or the last
    // trace would be noticed.
    app().selected = 1;
    handle_command(app(), Command::SelectAllTraces);
    EXPECT_EQ(app().status, "Selected 3 traces.");
    EXPECT_EQ(app().multi_selection, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(app().selected, std::optional<std::size_t>(1));
}

TEST_F(DispatcherTest, CloneAndReverseAddNewDocuments) {
    Trace src = sample_trace(10);
    src.path = "/data/route 7.sor";
    // Bytes are attached and, below, an event is selected and the view zoomed, so that each of
    // these has something to lose. The clone must come without file bytes, and selecting it must
    // clear the event and restore the full view.
    src.file_bytes = std::make_shared<const Bytes>(Bytes{1, 2, 3});
    add_opened(app(), src, DocumentOrigin::Own);
    app().selected_event = 1;
    app().view.zoom_about(0.5, 2.0, 0.01);

    handle_command(app(), Command::CloneTrace);
    ASSERT_EQ(app().traces.size(), 2u);
    EXPECT_EQ(app().status, "Cloned trace: route 7.sor");
    EXPECT_EQ(app().selected, std::optional<std::size_t>(1));
    EXPECT_EQ(app().traces[1].document.origin, DocumentOrigin::New);
    EXPECT_EQ(app().traces[1].trace.file_bytes, nullptr);
    // The clone has the same sample values as its source but counts as modified, since its origin
    // is New and it has no file of its own. The source stays unmodified.
    EXPECT_EQ(app().traces[1].trace.samples.vec(), app().traces[0].trace.samples.vec());
    EXPECT_EQ(app().traces[1].trace.list_index, 1u);
    EXPECT_EQ(app().selected_event, std::nullopt);
    EXPECT_EQ(app().view, ViewWindow{});
    EXPECT_FALSE(app().is_modified(0));
    EXPECT_TRUE(app().is_modified(1));

    // The clone selected itself, so the original is selected again before reversing. With ten
    // samples the reversed trace begins with sample 9 of the source. The expected name and samples
    // come from reverse_trace, called here on the same source.
    app().selected = 0;
    handle_command(app(), Command::CreateReverseTrace);
    ASSERT_EQ(app().traces.size(), 3u);
    const Trace expected = reverse_trace(app().traces[0].trace);
    EXPECT_EQ(app().status, fmt::format("Reverse trace created: {}", file_name_of(expected.path)));
    EXPECT_EQ(app().traces[2].trace.samples.vec(), expected.samples.vec());
    EXPECT_EQ(app().traces[2].trace.samples[0], app().traces[0].trace.samples[9]);
    EXPECT_EQ(app().selected, std::optional<std::size_t>(2));
}

TEST_F(DispatcherTest, OpenReverseTraceIgnoresWhatIsOpenAndTheRecentFiles) {
    const fs::path file = dir / "a.sor";
    write_trace_file(file, sample_trace(50, 1.0));
    app().open_trace_path(file.string());
    ASSERT_EQ(app().traces.size(), 1u);
    // The recent files and the number of settings writes are noted after the normal open, which
    // may change them. Opening the same file in reverse must then leave both as they are, and must
    // add a second document although the file is open already.
    const std::vector<std::string> recent = app().settings.recent_files;
    const std::size_t writes = t.settings_writes.size();

    t.dialogs->choose(file.string());
    handle_command(app(), Command::OpenReverseTrace);
    ASSERT_EQ(app().traces.size(), 2u);
    EXPECT_EQ(app().status, "Reversed trace opened: a.sor");
    ASSERT_EQ(t.dialogs->calls.size(), 1u);
    EXPECT_EQ(t.dialogs->calls[0].kind, DialogCall::Open);
    EXPECT_EQ(t.dialogs->calls[0].title, "Open reverse trace");
    ASSERT_EQ(t.dialogs->calls[0].filters.size(), 1u);
    EXPECT_EQ(t.dialogs->calls[0].filters[0].name, "OTDR traces");
    EXPECT_EQ(t.dialogs->calls[0].filters[0].extensions,
              (std::vector<std::string>{"sor", "trc", "msor", "csor", "tst"}));
    EXPECT_EQ(app().traces[1].document.origin, DocumentOrigin::New);
    EXPECT_EQ(app().traces[1].trace.samples.vec(), reverse_trace(app().traces[0].trace).samples.vec());
    EXPECT_EQ(app().settings.recent_files, recent);
    EXPECT_EQ(t.settings_writes.size(), writes);

    // A file that cannot be read: the reader's message, nothing added.
    const fs::path missing = dir / "missing.sor";
    // The reader is called directly to obtain its message for this path. The test then checks that
    // the message is passed on unchanged behind the prefix, without fixing its wording here.
    auto reader = open_trace(missing.string());
    ASSERT_FALSE(reader);
    t.dialogs->choose(missing.string());
    handle_command(app(), Command::OpenReverseTrace);
    EXPECT_EQ(app().status, "Open reverse failed: " + reader.error());
    EXPECT_EQ(app().traces.size(), 2u);

    // Cancelled: silent.
    app().status = "kept";
    t.dialogs->cancel();
    handle_command(app(), Command::OpenReverseTrace);
    EXPECT_EQ(app().status, "kept");
    EXPECT_EQ(app().traces.size(), 2u);
}

// Five entries are put in the folder and two can be opened. b.sor is written before a.SOR, so
// finding A first shows that the paths were sorted rather than taken as created, and the capital
// extension shows that case does not matter. The lengths 20 and 30 tell the two traces apart.
TEST_F(DispatcherTest, OpenReversedTracesFromFolderInPathOrder) {
    const fs::path folder = dir / "traces";
    fs::create_directories(folder / "sub.sor");  // a folder is not a trace file
    Trace a = sample_trace(20, 1.0);
    a.header.fiber_id = "A";
    Trace b = sample_trace(30, 1.0);
    b.header.fiber_id = "B";
    write_trace_file(folder / "b.sor", b);
    write_trace_file(folder / "a.SOR", a);
    std::ofstream(folder / "notes.txt") << "not a trace";
    std::ofstream(folder / "c.sor") << "broken";  // read fails: skipped without a message

    add_opened(app(), sample_trace(), DocumentOrigin::Own);
    t.dialogs->choose(folder.string());
    handle_command(app(), Command::OpenReversedTracesFromFolder);
    EXPECT_EQ(app().status, "Opened 2 reversed trace(s) from folder");
    ASSERT_EQ(t.dialogs->calls.size(), 1u);
    EXPECT_EQ(t.dialogs->calls[0].kind, DialogCall::Folder);
    EXPECT_EQ(t.dialogs->calls[0].title, "Open reverse traces from folder");
    ASSERT_EQ(app().traces.size(), 3u);
    EXPECT_EQ(app().traces[1].trace.header.fiber_id, "A");
    EXPECT_EQ(app().traces[1].trace.samples.size(), 20u);
    EXPECT_EQ(app().traces[2].trace.header.fiber_id, "B");
    // The expected samples are made from the file as read back, not from b in memory, so whatever
    // writing does to the values is present on both sides of the comparison.
    auto b_read = open_trace((folder / "b.sor").string());
    ASSERT_TRUE(b_read);
    EXPECT_EQ(app().traces[2].trace.samples.vec(), reverse_trace(*b_read).samples.vec());
    EXPECT_EQ(app().selected, std::optional<std::size_t>(2));
    EXPECT_EQ(app().traces[2].document.origin, DocumentOrigin::New);

    // A folder that does not exist is reported as zero traces opened, not as an error, and the
    // three documents stay.
    t.dialogs->choose((dir / "no such folder").string());
    handle_command(app(), Command::OpenReversedTracesFromFolder);
    EXPECT_EQ(app().status, "Opened 0 reversed trace(s) from folder");
    EXPECT_EQ(app().traces.size(), 3u);
}

// The file name carries the index of the selected trace, so selecting 2 gives
// rorevivi-print-2.pdf. The older file placed there beforehand is replaced without a question, and
// no file dialog is involved.
TEST_F(DispatcherTest, PrintWritesTheDetailReportIntoTheTemporaryFolder) {
    for (int k = 0; k < 3; ++k) app().add_trace(sample_trace(200, 0.5));
    app().selected = 2;
    // Asking for the program's folder here gives the test the same path that Print works out for
    // itself, one level below the temporary folder.
    const fs::path own = utf8_path(own_folder_in(utf8_text(dir)).value());
    EXPECT_EQ(own.parent_path(), dir);
    const fs::path expected = own / "rorevivi-print-2.pdf";
    std::ofstream(expected) << "an earlier print";
    handle_command(app(), Command::Print);
    EXPECT_EQ(app().status, "Print report: " + expected.string());
    expect_pdf(expected);
    EXPECT_EQ(t.opener->opened, (std::vector<std::string>{expected.string()}));
    EXPECT_TRUE(t.dialogs->calls.empty());

    // No temporary folder: its reason, nothing written, nothing opened.
    t.app.services.temp_folder = [] { return Result<std::string>(fail("TMPDIR is not a folder")); };
    handle_command(app(), Command::Print);
    EXPECT_EQ(app().status, "Print failed: TMPDIR is not a folder");
    EXPECT_EQ(t.opener->opened.size(), 1u);

    // A folder that cannot be written: the writer's message.
    const std::string gone = (dir / "gone").string();
    // This path was never created. Print must report the failure and must not make the missing
    // folder itself, which the exists check below confirms; the opener's count stays at one from
    // the successful print.
    t.app.services.temp_folder = [gone] { return Result<std::string>(gone); };
    handle_command(app(), Command::Print);
    EXPECT_TRUE(app().status.starts_with("Print failed: ")) << app().status;
    EXPECT_GT(app().status.size(), std::string("Print failed: ").size());
    EXPECT_FALSE(fs::exists(dir / "gone"));
    EXPECT_EQ(t.opener->opened.size(), 1u);
}

// A link planted where Print writes is replaced, and the file it points to is
// left as it was; a folder of the program's name that is a link is refused.
TEST_F(DispatcherTest, PrintNeverWritesThroughALink) {
    app().add_trace(sample_trace(200, 0.5));
    const fs::path own = utf8_path(own_folder_in(utf8_text(dir)).value());
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "precious";
    // Making a link can be refused, depending on the system and the user's rights, so the test is
    // skipped there rather than failed.
    if (!test::make_file_symlink(victim, own / "rorevivi-print-0.pdf")) GTEST_SKIP() << "no symbolic links here";
    handle_command(app(), Command::Print);
    EXPECT_EQ(app().status, "Print report: " + utf8_text(own / "rorevivi-print-0.pdf"));
    // If Print opened the name and wrote to it, the bytes would land in the file the link points
    // to. Unchanged contents, together with a regular PDF at the old name, show that the link
    // itself was replaced.
    EXPECT_EQ(*read_file(utf8_text(victim)), (Bytes{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    EXPECT_FALSE(fs::is_symlink(own / "rorevivi-print-0.pdf"));
    expect_pdf(own / "rorevivi-print-0.pdf");

    // The program's folder itself a link to a folder someone else chose.
    const fs::path shared = test::temp_dir("print-shared");
    const fs::path elsewhere = test::temp_dir("print-elsewhere");
    // The link has the folder name the program would use, but inside another temporary folder.
    // Print must then stop with an error, and the empty target shows that nothing was written
    // before it stopped.
    ASSERT_TRUE(test::make_folder_symlink(elsewhere, shared / own.filename()));
    t.app.services.temp_folder = [shared] { return Result<std::string>(utf8_text(shared)); };
    handle_command(app(), Command::Print);
    EXPECT_EQ(app().status,
              fmt::format("Print failed: {} is not this user's own folder", utf8_text(shared / own.filename())));
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// An earlier print held open by a viewer (Windows) does not stop the next one.
TEST_F(DispatcherTest, PrintTakesANewNameWhenTheOldOneIsInUse) {
    // The message tells whether a blocked file on this system means "in use". Elsewhere an open
    // file does not hinder its replacement, and there would be nothing to test.
    if (test::BlockedWrite::message() != FILE_IN_USE_MESSAGE) GTEST_SKIP() << "no program holds files here";
    app().add_trace(sample_trace(200, 0.5));
    const fs::path own = utf8_path(own_folder_in(utf8_text(dir)).value());
    std::ofstream(own / "rorevivi-print-0.pdf") << "held by a viewer";
    // Holds the file for as long as the object lives, so it must be created before Print runs and
    // last until the checks are done. The name then gets "-2" behind the trace index 0:
    // rorevivi-print-0-2.pdf.
    const test::BlockedWrite held(own / "rorevivi-print-0.pdf");
    handle_command(app(), Command::Print);
    EXPECT_EQ(app().status, "Print report: " + utf8_text(own / "rorevivi-print-0-2.pdf"));
    expect_pdf(own / "rorevivi-print-0-2.pdf");
}

// Runs five report commands, each with and without a trace path. The three reports on one trace
// suggest a name made from that path, such as route7-detail.pdf, or from "report" when there is
// none; the two reports on all traces suggest the same name in both cases.
TEST_F(DispatcherTest, ReportDialogsAndTheFilesTheyWrite) {
    struct Case {
        Command command;
        const char* title;
        const char* filter;
        const char* suggested_with_path;     // trace path /data/route7.sor
        const char* suggested_without_path;  // no path
        bool workbook;
    };
    const Case cases[] = {
        {Command::ReportExcel, "Report in Excel format", "Excel workbook", "route7.xlsx", "report.xlsx", true},
        {Command::ExportPdf, "Export PDF", "PDF document", "route7.pdf", "report.pdf", false},
        {Command::DetailReport, "Detail report", "PDF document", "route7-detail.pdf", "report-detail.pdf", false},
        {Command::ReportAllXlsx, "Report on all traces in xlsx", "Excel workbook", "traces.xlsx", "traces.xlsx", true},
        {Command::ReportAllPdf, "Report on all traces in PDF", "PDF document", "OTDR_report.pdf", "OTDR_report.pdf",
         false},
    };
    for (const Case& c : cases) {
        for (bool with_path : {true, false}) {
            TestApp fresh;
            Trace tr = sample_trace(300, 1.0);
            if (with_path) tr.path = "/data/route7.sor";
            fresh.app.add_trace(tr);
            // A second trace is open in each run. It makes the reports on one trace differ from
            // those on all: ExportPdf must give one page and ReportAllPdf two, and a second sheet
            // may appear only in the workbook on all traces.
            fresh.app.add_trace(sample_trace(100, 2.0));
            fresh.app.selected = 0;
            // The command name and the flag are part of the file name, for example
            // ExportPdf-true.pdf, so no run finds the output of an earlier one and no overwrite
            // question comes up.
            const fs::path out =
                dir / fmt::format("{}-{}.{}", command_info(c.command).name, with_path, c.workbook ? "xlsx" : "pdf");
            fresh.dialogs->choose(out.string());
            handle_command(fresh.app, c.command);
            const std::string what = fmt::format("{} {}", command_info(c.command).name, with_path);
            ASSERT_EQ(fresh.dialogs->calls.size(), 1u) << what;
            const DialogCall& call = fresh.dialogs->calls[0];
            EXPECT_EQ(call.kind, DialogCall::Save) << what;
            EXPECT_EQ(call.title, c.title) << what;
            EXPECT_EQ(call.suggested_name, with_path ? c.suggested_with_path : c.suggested_without_path) << what;
            EXPECT_EQ(call.start_folder, "") << what;
            ASSERT_EQ(call.filters.size(), 1u);
            EXPECT_EQ(call.filters[0].name, c.filter) << what;
            EXPECT_EQ(fresh.app.status, "Exported " + out.string()) << what;
            EXPECT_EQ(fresh.opener->opened, (std::vector<std::string>{out.string()})) << what;
            if (c.workbook) {
                expect_workbook(out);
            } else {
                expect_pdf(out);
            }
            if (c.command == Command::ReportAllPdf) {
                EXPECT_EQ(pdf_pages(out), 2) << what;
            }
            if (c.command == Command::ExportPdf) {
                EXPECT_EQ(pdf_pages(out), 1) << what;
            }
            // A zip archive keeps the names of its entries uncompressed, so a sheet can be found
            // by searching the raw bytes without unpacking the workbook.
            const std::string listing = text_of(out);
            if (c.command == Command::ReportAllXlsx) {
                EXPECT_NE(listing.find("xl/worksheets/sheet2.xml"), std::string::npos) << what;
            }
            if (c.command == Command::ReportExcel) {
                EXPECT_EQ(listing.find("xl/worksheets/sheet2.xml"), std::string::npos) << what;
            }
        }
    }
}

// Three ways of getting no report are tried in turn on the same app: a path that cannot be
// written, a cancelled dialog, and a dialog that could not be shown. The first and the last give a
// reason, while cancelling leaves the status line as it was.
TEST_F(DispatcherTest, ReportFailuresAndCancelsWriteNothing) {
    for (Command c : {Command::ReportExcel, Command::ExportPdf, Command::DetailReport, Command::ReportAllXlsx,
                      Command::ReportAllPdf}) {
        TestApp fresh;
        fresh.app.add_trace(sample_trace());
        const fs::path bad = dir / "no such folder" / "out.file";
        fresh.dialogs->choose(bad.string());
        handle_command(fresh.app, c);
        EXPECT_TRUE(fresh.app.status.starts_with("Export failed: ")) << fresh.app.status;
        // Text after the prefix is required but not compared, since the reason may come from the
        // operating system.
        EXPECT_GT(fresh.app.status.size(), std::string("Export failed: ").size());
        EXPECT_FALSE(fs::exists(bad));
        EXPECT_TRUE(fresh.opener->opened.empty());

        fresh.app.status = "kept";
        fresh.dialogs->cancel();
        handle_command(fresh.app, c);
        EXPECT_EQ(fresh.app.status, "kept") << command_info(c).name;
        EXPECT_TRUE(fresh.opener->opened.empty());

        // No dialog could be shown at all: its reason.
        fresh.dialogs->answers.push_back(DialogResult(fail("No file dialog is available")));
        handle_command(fresh.app, c);
        EXPECT_EQ(fresh.app.status, "No file dialog is available");
    }
}

// The report commands, with the filter's extension of each.
struct ReportCommand {
    Command command;
    const char* extension;
};
// The extension is needed to work out expected file names in two tests below, so a new report
// command has to be added here to be covered by both.
constexpr ReportCommand REPORT_COMMANDS[] = {{Command::ReportExcel, "xlsx"},
                                             {Command::ExportPdf, "pdf"},
                                             {Command::DetailReport, "pdf"},
                                             {Command::ReportAllXlsx, "xlsx"},
                                             {Command::ReportAllPdf, "pdf"}};

// The extension is added unless the name already ends in it, compared without regard to case. For
// a PDF, "report" becomes report.pdf and KEEP.PDF stays; notes.txt becomes notes.txt.pdf, as
// another extension counts as part of the name; "dot." becomes dot.pdf with one dot, not two.
TEST_F(DispatcherTest, AReportNameTypedWithoutTheFiltersExtensionGetsIt) {
    struct Case {
        const char* typed;    // {e} is the filter's extension, {E} the same in capitals
        const char* written;
    } cases[] = {{"report", "report.{e}"}, {"KEEP.{E}", "KEEP.{E}"}, {"notes.txt", "notes.txt.{e}"},
                 {"dot.", "dot.{e}"},      {"a.b.{e}", "a.b.{e}"}};
    for (const ReportCommand& r : REPORT_COMMANDS) {
        for (const Case& c : cases) {
            TestApp fresh;
            fresh.app.add_trace(sample_trace());
            // A new folder for each of the 25 runs allows the strict check at the end: the listing
            // must hold exactly the expected name, so a stray file under the typed name would be
            // noticed.
            const fs::path folder = test::temp_dir("report-ext");
            auto with_extension = [&](const char* pattern) {
                // The pattern comes from the table at run time, so fmt::runtime is needed to pass
                // it without the compile-time check. Patterns that use one of the two arguments,
                // or neither, are accepted.
                return fmt::format(fmt::runtime(pattern), fmt::arg("e", r.extension),
                                   fmt::arg("E", ascii_upper(r.extension)));
            };
            const std::string typed = with_extension(c.typed);
            const std::string written = with_extension(c.written);
            fresh.dialogs->choose((folder / typed).string());
            handle_command(fresh.app, r.command);
            const std::string what = fmt::format("{} {}", command_info(r.command).name, typed);
            EXPECT_EQ(fresh.app.status, "Exported " + (folder / written).string()) << what;
            EXPECT_EQ(fresh.opener->opened, (std::vector<std::string>{(folder / written).string()})) << what;
            EXPECT_EQ(names_in(folder), std::vector<std::string>{written}) << what;
        }
    }
}

// The file dialog asked about the name typed: a file that the added extension
// names is not replaced unasked.
TEST_F(DispatcherTest, AReportNameThatTookItsExtensionAsksBeforeReplacingAFile) {
    // Both answers start from the same state: report.pdf exists and "report" was typed, so the
    // dialog had no reason to ask. Until the answer comes, the old contents and the status must be
    // untouched and the app must count as modal.
    for (const bool overwrite : {false, true}) {
        TestApp fresh;
        fresh.app.add_trace(sample_trace());
        const fs::path folder = test::temp_dir("report-ask");
        const fs::path existing = folder / "report.pdf";
        std::ofstream(existing) << "an earlier report";
        fresh.app.status = "before";
        fresh.dialogs->choose((folder / "report").string());
        handle_command(fresh.app, Command::ExportPdf);
        ASSERT_TRUE(fresh.app.overwrite_prompt.has_value());
        EXPECT_EQ(fresh.app.overwrite_prompt->existing, std::vector<std::string>{existing.string()});
        EXPECT_TRUE(fresh.app.is_modal_open());
        EXPECT_EQ(text_of(existing), "an earlier report");
        EXPECT_EQ(fresh.app.status, "before");

        // The answer finishes the export that was waiting. Yes replaces the file and opens it; no
        // leaves the old text in place and says that the export was cancelled.
        fresh.app.answer_overwrite_prompt(overwrite);
        EXPECT_FALSE(fresh.app.overwrite_prompt.has_value());
        if (overwrite) {
            EXPECT_EQ(fresh.app.status, "Exported " + existing.string());
            expect_pdf(existing);
            EXPECT_EQ(fresh.opener->opened, std::vector<std::string>{existing.string()});
        } else {
            EXPECT_EQ(fresh.app.status, "Export cancelled.");
            EXPECT_EQ(text_of(existing), "an earlier report");
            EXPECT_TRUE(fresh.opener->opened.empty());
        }
    }
}

// No report is written over a trace: a file open as a trace (under any of its
// names, also the one the extension makes), or a trace file of ours.
TEST_F(DispatcherTest, ReportsRefuseOpenTracesAndOurTraceFiles) {
    const fs::path folder = test::temp_dir("report-refuse");
    Trace tr = sample_trace();
    tr.path = (folder / "route.sor").string();
    write_trace_file(tr.path, tr);
    write_trace_file(folder / "ours.sor", sample_trace());
    std::ofstream(folder / "vendor.pdf") << "a trace file named .pdf";
    // The result is kept instead of skipping the test, so the remaining cases still run where
    // links cannot be made.
    const bool linked = test::make_file_symlink(folder / "route.sor", folder / "link.pdf");
    struct Case {
        std::string typed;
        std::string refusal;
    };
    // The typed name is judged as well as the completed one. Typing route.sor for a PDF would
    // otherwise lead to route.sor.pdf, a different file, yet the refusal names route.sor. The path
    // with "." in it is another spelling of the same file and must be recognised as such.
    const std::vector<Case> cases = {
        {(folder / "route.sor").string(), "route.sor is open as a trace"},
        {(folder / "." / "route.sor").string(), "route.sor is open as a trace"},
        {(folder / "vendor.pdf").string(), "vendor.pdf is open as a trace"},
        {(folder / "ours.sor").string(), "ours.sor is one of this program's trace files"},
    };
    for (const ReportCommand& r : REPORT_COMMANDS) {
        std::vector<Case> all = cases;
        // The name the added extension makes is a link to the open trace.
        if (linked && r.extension == std::string("pdf")) {
            all.push_back({(folder / "link").string(), "link.pdf is open as a trace"});
        }
        for (const Case& c : all) {
            TestApp fresh;
            add_opened(fresh.app, tr, DocumentOrigin::Own);
            Trace vendor = sample_trace();
            vendor.path = (folder / "vendor.pdf").string();
            add_opened(fresh.app, vendor, DocumentOrigin::Foreign);
            fresh.app.selected = 0;
            // The contents and the folder listing are recorded just before the command, so the
            // checks after it catch a changed file as well as a new or temporary one left behind.
            const Bytes route_before = *read_file(tr.path);
            const Bytes ours_before = *read_file((folder / "ours.sor").string());
            const std::vector<std::string> names_before = names_in(folder);
            fresh.dialogs->choose(c.typed);
            handle_command(fresh.app, r.command);
            const std::string what = fmt::format("{} {}", command_info(r.command).name, c.typed);
            EXPECT_EQ(fresh.app.status, "Export failed: " + c.refusal) << what;
            EXPECT_EQ(*read_file(tr.path), route_before) << what;
            EXPECT_EQ(*read_file((folder / "ours.sor").string()), ours_before) << what;
            EXPECT_EQ(text_of(folder / "vendor.pdf"), "a trace file named .pdf") << what;
            EXPECT_EQ(names_in(folder), names_before) << what;
            EXPECT_TRUE(fresh.opener->opened.empty()) << what;
            // A refusal is final: the user must not be offered an overwrite question for these
            // files.
            EXPECT_FALSE(fresh.app.overwrite_prompt.has_value()) << what;
        }
    }
}

// A viewer that cannot be started says so at once; one that ends with a
// failure says so when it is collected, frames later; one that succeeds
// leaves the status line alone.
TEST_F(DispatcherTest, AFileThatCouldNotBeOpenedIsReportedAsWrittenButNotOpened) {
    app().add_trace(sample_trace(200, 0.5));
    const fs::path own = utf8_path(own_folder_in(utf8_text(dir)).value());
    const std::string printed = utf8_text(own / "rorevivi-print-0.pdf");
    const std::string exported = (dir / "out.pdf").string();

    // With a refusal set, the opener fails at once. The report is already on disk by then, so the
    // message gives its path and the reason, and nothing is left in the opening list to wait for.
    t.opener->refusal = "xdg-open could not be started: No such file or directory";
    handle_command(app(), Command::Print);
    EXPECT_EQ(app().status, "Print report written to " + printed +
                                ", but it could not be opened: xdg-open could not be started: No such file or "
                                "directory");
    expect_pdf(printed);
    EXPECT_TRUE(app().opening.empty());

    t.opener->refusal = "no program is set to open this kind of file (ShellExecuteW 31)";
    t.dialogs->choose(exported);
    handle_command(app(), Command::ExportPdf);
    EXPECT_EQ(app().status, "Exported " + exported +
                                ", but it could not be opened: no program is set to open this kind of file "
                                "(ShellExecuteW 31)");
    expect_pdf(exported);

    // Started: the status line says done until the opener is known to have failed.
    t.opener->refusal.reset();
    handle_command(app(), Command::Print);
    t.dialogs->choose(exported);
    handle_command(app(), Command::ExportPdf);
    EXPECT_EQ(app().status, "Exported " + exported);
    ASSERT_EQ(app().opening.size(), 2u);
    collect_opened_files(app());
    EXPECT_EQ(app().status, "Exported " + exported);  // nothing has ended yet
    // Both openers end in the same collection, the printed file's with an error and the exported
    // file's with success. The message about the printed file must survive although the success
    // comes after it in the list, and both entries leave the waiting list.
    t.opener->ended = {{printed, fail("xdg-open found no program to open it with (exit status 3)")},
                       {exported, {}}};
    collect_opened_files(app());
    EXPECT_EQ(app().status, "Print report written to " + printed +
                                ", but it could not be opened: xdg-open found no program to open it with "
                                "(exit status 3)");
    EXPECT_TRUE(app().opening.empty());
    app().status = "later";
    // The exported file was collected in the step before, so a late result for its path matches no
    // entry and must not overwrite a newer status.
    t.opener->ended = {{exported, fail("an opener nobody waits for")}};  // not one of ours any more
    collect_opened_files(app());
    EXPECT_EQ(app().status, "later");
}

TEST_F(DispatcherTest, CloseAskOnlyWhenModified) {
    add_opened(app(), sample_trace(), DocumentOrigin::Own);
    add_opened(app(), sample_trace(), DocumentOrigin::Own);
    // The last of two unmodified traces is closed without a question. The remaining trace at index
    // 0 becomes the selected one, which the next Close relies on.
    app().selected = 1;
    handle_command(app(), Command::CloseTrace);
    EXPECT_EQ(app().traces.size(), 1u);
    EXPECT_FALSE(app().close_prompt.has_value());

    ASSERT_TRUE(edit_event_loss(app(), 0));
    handle_command(app(), Command::CloseTrace);
    ASSERT_TRUE(app().close_prompt.has_value());
    EXPECT_EQ(app().close_prompt->kind, CloseKind::CloseTrace);
    EXPECT_EQ(app().close_prompt->trace, 0u);
    EXPECT_EQ(app().traces.size(), 1u);

    // Clearing the prompt by hand takes the place of an answer and leaves the trace open and
    // modified, so each following command has the same reason to ask. The kind stored in the
    // prompt tells the three commands apart, and at the end the window has not been asked to
    // close.
    app().close_prompt.reset();
    handle_command(app(), Command::CloseAll);
    ASSERT_TRUE(app().close_prompt.has_value());
    EXPECT_EQ(app().close_prompt->kind, CloseKind::CloseAll);

    app().close_prompt.reset();
    handle_command(app(), Command::Exit);
    ASSERT_TRUE(app().close_prompt.has_value());
    EXPECT_EQ(app().close_prompt->kind, CloseKind::Exit);
    EXPECT_EQ(t.closes(), 0u);
}

// Exit comes first because the double merely counts the request to close, so the app can still be
// used afterwards. The text after CloseAll shows that the traces were still open at that point;
// with none, it would have been "Nothing to close."
TEST_F(DispatcherTest, CloseAllAndExitWithoutChangesAskNothing) {
    add_opened(app(), sample_trace(), DocumentOrigin::Own);
    add_opened(app(), sample_trace(), DocumentOrigin::Own);
    handle_command(app(), Command::Exit);
    EXPECT_EQ(t.closes(), 1u);
    EXPECT_FALSE(app().close_prompt.has_value());
    handle_command(app(), Command::CloseAll);
    EXPECT_TRUE(app().traces.empty());
    EXPECT_FALSE(app().close_prompt.has_value());
    EXPECT_EQ(app().status, "All traces closed.");
}

TEST_F(DispatcherTest, OpenTraceGoesThroughTheOpenDialog) {
    const fs::path file = dir / "o.sor";
    write_trace_file(file, sample_trace(40, 1.0));
    t.dialogs->choose(file.string());
    handle_command(app(), Command::OpenTrace);
    ASSERT_EQ(t.dialogs->calls.size(), 1u);
    EXPECT_EQ(t.dialogs->calls[0].kind, DialogCall::Open);
    ASSERT_EQ(app().traces.size(), 1u);
    // The trace keeps the path chosen in the dialog, and a document just opened from a file does
    // not count as modified.
    EXPECT_EQ(app().traces[0].trace.path, file.string());
    EXPECT_FALSE(app().is_modified(0));
}

TEST_F(DispatcherTest, ZoomCommands) {
    app().add_trace(sample_trace(5000, 1.0));
    handle_command(app(), Command::ZoomIn);
    handle_command(app(), Command::ZoomIn);
    // Each step in divides the width by 1.5 about the centre. Two steps give 1 / 2.25 = 0.4444, so
    // the window runs from 0.5 - 0.2222 to 0.5 + 0.2222. The edges are compared with four-digit
    // values and get a wide tolerance; the widths are computed and get a narrow one.
    EXPECT_NEAR(app().view.x0, 0.2778, 1e-4);
    EXPECT_NEAR(app().view.x1, 0.7222, 1e-4);
    EXPECT_NEAR(app().view.x1 - app().view.x0, 1.0 / 2.25, 1e-12);
    handle_command(app(), Command::ZoomOut);
    EXPECT_NEAR(app().view.x1 - app().view.x0, 1.0 / 1.5, 1e-12);
    EXPECT_NEAR((app().view.x0 + app().view.x1) / 2, 0.5, 1e-12);

    // The cursors are placed away from their earlier values to show that Zoom1To1 resets the
    // window alone and leaves the cursors where they are.
    app().view.cursor_a = 0.41;
    app().view.cursor_b = 0.47;
    handle_command(app(), Command::Zoom1To1);
    EXPECT_EQ(app().view.x0, 0.0);
    EXPECT_EQ(app().view.x1, 1.0);
    EXPECT_EQ(app().view.cursor_a, 0.41);
    EXPECT_EQ(app().view.cursor_b, 0.47);
}

TEST_F(DispatcherTest, ToolDialogsOpenWithTheirPrefill) {
    Trace tr = sample_trace(101, 2.5);
    tr.header.attenuation_db_km = 0.33;
    tr.header.fiber_id = "prefill";
    app().add_trace(tr);
    // Values left from an earlier use are planted, so the test can tell a real prefill from a
    // field that was not touched: 42 must become 10, and 7 must become 0.
    app().noise_window_percent = 42.0;
    app().trim_start_m = 7.0;

    handle_command(app(), Command::ChangeAttenuation);
    EXPECT_TRUE(app().attenuation_open);
    EXPECT_EQ(app().attenuation_input, 0.33);
    handle_command(app(), Command::NoiseReduction);
    EXPECT_TRUE(app().noise_open);
    EXPECT_EQ(app().noise_window_percent, 10.0);
    handle_command(app(), Command::ChangeParams);
    EXPECT_TRUE(app().params_open);
    EXPECT_EQ(app().params_edit, app().traces[0].trace.header);
    handle_command(app(), Command::TrimTrace);
    EXPECT_TRUE(app().trim_open);
    EXPECT_EQ(app().trim_start_m, 0.0);
    // 101 samples have 100 steps between them, and 100 steps of 2.5 m make 250 m; multiplying the
    // count itself would give 252.5.
    EXPECT_EQ(app().trim_end_m, 250.0);

    TestApp empty;
    empty.app.add_trace(Trace{});
    // With no samples there is no last sample to measure to. The planted 9 must turn into 0, not
    // into a distance worked out from a count less one.
    empty.app.trim_end_m = 9.0;
    handle_command(empty.app, Command::TrimTrace);
    EXPECT_EQ(empty.app.trim_end_m, 0.0);

    // The whole trace in distances from where the fibre starts: 50 m of launch fibre in front.
    TestApp launch;
    Trace with_launch = sample_trace(101, 2.5);
    // The fibre starts at sample 20, which is 20 * 2.5 = 50 m into the trace. The first sample
    // therefore lies at -50 m and the last at 250 - 50 = 200 m, so a negative start is a normal
    // value in this dialog.
    with_launch.zero.index = 20;
    launch.app.add_trace(with_launch);
    handle_command(launch.app, Command::TrimTrace);
    EXPECT_EQ(launch.app.trim_start_m, -50.0);
    EXPECT_EQ(launch.app.trim_end_m, 200.0);
}

TEST_F(DispatcherTest, SettingsAboutCreateAndOpenPath) {
    // Flipping one setting makes the settings differ from their earlier state, so the equality
    // below shows that the dialog's copy was taken when it opened. The tab chosen before is kept.
    app().settings.show_grid = !app().settings.show_grid;
    app().settings_tab = SettingsTab::Report;
    handle_command(app(), Command::OpenSettings);
    EXPECT_TRUE(app().settings_open);
    EXPECT_EQ(app().settings_edit, app().settings);
    EXPECT_EQ(app().settings_tab, SettingsTab::Report);

    handle_command(app(), Command::About);
    EXPECT_TRUE(app().about_open);

    // Unlike the settings, the create form starts anew: the flipped flag is lost and the tab goes
    // back to Main. The expected form is built with the app's own clock, so the equality needs
    // that clock to give the same time on both calls.
    app().create_form.fiber_break = !app().create_form.fiber_break;
    app().create_tab = CreateTraceTab::Additional;
    handle_command(app(), Command::CreateTrace);
    CreateTraceForm fresh = create_trace_defaults(std::nullopt, nullptr, app().services.clock());
    fresh.open = true;
    EXPECT_EQ(app().create_form, fresh);
    EXPECT_EQ(app().create_tab, CreateTraceTab::Main);

    const fs::path file = dir / "p.sor";
    write_trace_file(file, sample_trace(40, 1.0));
    // This command needs a path along with it, so a CommandRequest is passed instead of the bare
    // enumerator. The file opens without a dialog and goes to the front of the recent files.
    handle_command(app(), CommandRequest::open_path(file.string()));
    ASSERT_EQ(app().traces.size(), 1u);
    EXPECT_EQ(app().traces[0].trace.path, file.string());
    EXPECT_EQ(app().settings.recent_files.front(), file.string());
}

// With a device in the settings and a trace selected, both feed the defaults of the form. The
// fields not set here are taken from the same device object, so the test does not depend on what
// they hold by default.
TEST_F(DispatcherTest, CreateDialogTakesTheFirstDeviceAndTheCurrentTrace) {
    OtdrDevice d;
    d.name = "Dev";
    d.serial = "S1";
    app().settings.otdr_devices = {d};
    app().add_trace(sample_trace());
    handle_command(app(), Command::CreateTrace);
    CreateTraceForm want = create_trace_defaults(OtdrIdentity{"Dev", "S1", d.module, d.module_serial, d.software},
                                                 &app().traces[0].trace, app().services.clock());
    want.open = true;
    EXPECT_EQ(app().create_form, want);
}

TEST_F(DispatcherTest, SaveCommandsReachTheSaveRoads) {
    Trace tr = sample_trace();
    tr.path = (dir / "own.sor").string();
    add_opened(app(), tr, DocumentOrigin::Own);
    // The file must exist at the trace's path before Save, since a document of origin Own is saved
    // back to where it came from.
    write_trace_file(dir / "own.sor", tr);
    ASSERT_TRUE(edit_event_loss(app(), 0));
    handle_command(app(), Command::Save);
    EXPECT_FALSE(app().is_modified(0)) << app().status;

    t.dialogs->cancel();
    handle_command(app(), Command::SaveAs);
    // A single recorded call after both commands shows that Save wrote straight to the known path
    // and that SaveAs was the one to ask.
    ASSERT_EQ(t.dialogs->calls.size(), 1u);
    EXPECT_EQ(t.dialogs->calls[0].kind, DialogCall::Save);
}

}  // namespace
}  // namespace rv
