/*
 * Opens trace files through the viewer and checks what each open leaves behind: the trace list,
 * selection, status line, document origin, recent files and written settings. The tests write
 * their files into a temporary folder, with or without the marker that makes a document count as
 * the program's own, and then open them by path, through the file dialog double, or as a group. A
 * successful open adds and selects a trace and writes the settings, while a refused one changes
 * little beyond the status line. Several tests change the working folder, which the whole process
 * shares, and set it back.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/fileio/fileio.h"
#include "core/fileio/same_file.h"
#include "core/fileio/utf8_path.h"
#include "core/formats/open_trace.h"
#include "core/measure/measure.h"
#include "core/sr4731/write_sor.h"
#include "core/text/path_text.h"
#include "src/app/commands.h"
#include "src/app/viewer_app.h"
#include "tests/app/support/app_doubles.h"
#include "tests/support/platform.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using app_test::TestApp;

// A trace file as our writer makes it; it carries our marker.
const Bytes& own_sor_bytes() {
    // Built once on first use and then shared by all tests. Callers get a const reference, so
    // whoever needs different bytes has to work on a copy.
    static const Bytes bytes = write_sor(app_test::sample_trace()).value();
    return bytes;
}

// The same file with the marker spoilt, as a file of another program would be.
Bytes without_marker(Bytes b) {
    // Takes its bytes by value, which keeps the shared ones from own_sor_bytes() intact. The
    // marker has 16 characters, so offset 15 is its last one, and "v1" becomes "v0". Overwriting
    // one byte leaves the file's length and layout as they were, and the search can resume at the
    // same place because that occurrence no longer matches.
    const std::string marker = "rorevivi-meta-v1";
    auto at = std::search(b.begin(), b.end(), marker.begin(), marker.end());
    while (at != b.end()) {
        *(at + 15) = '0';
        at = std::search(at, b.end(), marker.begin(), marker.end());
    }
    return b;
}

// A function of its own because ASSERT_TRUE returns from the function it stands in and so needs
// one that returns void; make_file returns a string. A failed write ends only this helper, and the
// test is marked as failed.
void write_bytes(const fs::path& p, const Bytes& b) { ASSERT_TRUE(write_file_atomic(p.string(), b)); }

class OpenTraceTest : public ::testing::Test {
protected:
    void SetUp() override { dir = test::temp_dir("open"); }
    // A readable trace file in the test folder, with or without our marker.
    std::string make_file(const std::string& name, bool marker = false) {
        const fs::path p = dir / name;
        write_bytes(p, marker ? own_sor_bytes() : without_marker(own_sor_bytes()));
        return p.string();
    }

    fs::path dir;
    TestApp t;
};

// Multi-selection, selected event and view are first set to values an open has to clear, otherwise
// the checks on them would prove nothing. The single settings write comes from the open, as
// add_trace writes none. The new trace is second in the list, hence index 1.
TEST_F(OpenTraceTest, OpenAddsSelectsShowsSummaryAndRecordsRecent) {
    ViewerApp& app = t.app;
    app.add_trace(app_test::sample_trace());
    app.multi_selection = {0};
    app.selected_event = 1;
    app.view.x0 = 0.5;
    const std::string path = make_file("a.sor");
    app.open_trace_path(path);
    ASSERT_EQ(app.traces.size(), 2u);
    EXPECT_EQ(app.selected, std::optional<std::size_t>(1));
    EXPECT_EQ(app.traces[1].trace.list_index, 1u);
    EXPECT_EQ(app.traces[1].trace.path, path);
    EXPECT_FALSE(app.traces[1].trace.modified);
    EXPECT_FALSE(app.is_modified(1));
    EXPECT_EQ(app.traces[1].document.origin, DocumentOrigin::Foreign);
    EXPECT_EQ(app.status, trace_summary(app.traces[1].trace, app.settings.unit));
    EXPECT_TRUE(app.multi_selection.empty());
    EXPECT_FALSE(app.selected_event.has_value());
    EXPECT_EQ(app.view, ViewWindow{});
    EXPECT_EQ(app.settings.recent_files, std::vector<std::string>{path});
    ASSERT_EQ(t.settings_writes.size(), 1u);
    EXPECT_EQ(t.settings_writes[0].recent_files, std::vector<std::string>{path});
}

// Own needs both the marker and the .sor extension, in upper or lower case. A marked file named
// .msor or .trc is still Foreign, and so is a .sor file without the marker. The second name is
// OWN2 so that it does not meet own.sor where names ignore case.
TEST_F(OpenTraceTest, OriginFollowsExtensionAndMarker) {
    struct Case {
        const char* name;
        bool marker;
        DocumentOrigin origin;
    } cases[] = {
        {"own.sor", true, DocumentOrigin::Own},     {"OWN2.SOR", true, DocumentOrigin::Own},
        {"mixed.SoR", true, DocumentOrigin::Own},   {"plain.sor", false, DocumentOrigin::Foreign},
        {"own.msor", true, DocumentOrigin::Foreign}, {"own.trc", true, DocumentOrigin::Foreign},
    };
    for (const Case& c : cases) {
        TestApp fresh;
        fresh.app.open_trace_path(make_file(c.name, c.marker));
        ASSERT_EQ(fresh.app.traces.size(), 1u) << c.name << ": " << fresh.app.status;
        EXPECT_EQ(fresh.app.traces[0].document.origin, c.origin) << c.name;
    }
}

// An open file is recognised by the file itself and not by its path text: relative, dotted,
// doubled-slash and linked spellings all count as the same one. The refusal leaves the recent
// list, the selected event and the settings alone, so the count of writes stays at the 1 from the
// first open.
TEST_F(OpenTraceTest, SameFileByOtherSpellingIsRefused) {
    ViewerApp& app = t.app;
    const std::string path = make_file("a.sor");
    app.open_trace_path(path);
    ASSERT_EQ(app.traces.size(), 1u);
    const std::vector<std::string> recent = app.settings.recent_files;
    app.selected_event = 0;
    const fs::path old_cwd = fs::current_path();
    // The relative spellings only work from inside the folder. The loop uses EXPECT, which carries
    // on after a failure, so the old working folder is set back in any case.
    fs::current_path(dir);
    std::vector<std::string> spellings = {"a.sor", "./a.sor", (dir / "." / "a.sor").string(),
                                          dir.string() + "//a.sor"};
    if (test::make_file_symlink(dir / "a.sor", dir / "link.sor")) spellings.push_back("link.sor");
    for (const std::string& s : spellings) {
        // Cleared so that the message of the previous spelling cannot pass for this one. The
        // message repeats the name as it was given, so the link is reported as link.sor and not as
        // a.sor.
        app.status.clear();
        app.open_trace_path(s);
        const std::string name = file_name_of(s);
        EXPECT_EQ(app.status, fmt::format("{}: {} is already open", name, name)) << s;
        EXPECT_EQ(app.traces.size(), 1u);
    }
    fs::current_path(old_cwd);
    EXPECT_EQ(app.settings.recent_files, recent);
    EXPECT_EQ(app.selected_event, std::optional<std::size_t>(0));
    EXPECT_EQ(t.settings_writes.size(), 1u);
}

// Two documents are open afterwards, as an empty path is not treated as the path of some file.
TEST_F(OpenTraceTest, TracesWithoutPathNeverMatch) {
    ViewerApp& app = t.app;
    app.add_trace(app_test::sample_trace());  // made in the program: empty path
    app.open_trace_path(make_file("a.sor"));
    EXPECT_EQ(app.traces.size(), 2u);
}

// Having the same path is not enough to count as the open file. A reversed or cloned document
// keeps the path for reference but its content is no longer that of the file, so the file may be
// opened beside it. Saving a document under a path does bind it to that file.
TEST_F(OpenTraceTest, CopiesMadeFromAFileDoNotCountAsTheFile) {
    ViewerApp& app = t.app;
    const std::string path = make_file("route.sor");
    // Opened reversed: a new document that keeps the file's path.
    t.dialogs->choose(path);
    handle_command(app, Command::OpenReverseTrace);
    ASSERT_EQ(app.traces.size(), 1u) << app.status;
    ASSERT_EQ(app.traces[0].trace.path, path);
    app.open_trace_path(path);
    ASSERT_EQ(app.traces.size(), 2u) << app.status;
    EXPECT_EQ(app.traces[1].document.origin, DocumentOrigin::Foreign);

    // Cloned, then the file closed: the clone alone does not hold the file open.
    handle_command(app, Command::CloneTrace);
    ASSERT_EQ(app.traces.size(), 3u);
    // Index 1 is the trace opened from the file. Closing it leaves the reversed document and the
    // clone, so the next open makes three again.
    app.close_trace(1);
    app.open_trace_path(path);
    EXPECT_EQ(app.traces.size(), 3u) << app.status;

    // The file itself still does.
    app.open_trace_path(path);
    EXPECT_EQ(app.status, "route.sor: route.sor is already open");
    EXPECT_EQ(app.traces.size(), 3u);

    // A copy saved under the file's name is that file from then on.
    TestApp other;
    other.app.add_trace(app_test::sample_trace());
    other.dialogs->choose(path);
    ASSERT_EQ(other.app.save_trace_as(0), SaveOutcome::Done);
    other.app.open_trace_path(path);
    EXPECT_EQ(other.app.status, "route.sor: route.sor is already open");
}

// The list runs from newest to oldest. Thirteen opens push t0 out, which leaves t12 at the front
// and t1 at the back, and each open writes the settings once.
TEST_F(OpenTraceTest, RecentFilesMoveToFrontAndKeepTwelve) {
    ViewerApp& app = t.app;
    std::vector<std::string> paths;
    for (int k = 0; k < 13; ++k) paths.push_back(make_file(fmt::format("t{}.sor", k)));
    for (const std::string& p : paths) app.open_trace_path(p);
    ASSERT_EQ(app.settings.recent_files.size(), RECENT_FILES_LIMIT);
    EXPECT_EQ(app.settings.recent_files.front(), paths[12]);
    EXPECT_EQ(app.settings.recent_files.back(), paths[1]);  // the oldest dropped
    EXPECT_EQ(t.settings_writes.size(), 13u);

    // Closed first, because an open file would be refused and its entry would not move. Nothing
    // was closed before, so index 5 still belongs to t5. Its entry moves to the front and is not
    // doubled.
    app.close_trace(5);  // t5.sor
    app.open_trace_path(paths[5]);
    EXPECT_EQ(app.settings.recent_files.size(), RECENT_FILES_LIMIT);
    EXPECT_EQ(app.settings.recent_files.front(), paths[5]);
    EXPECT_EQ(std::count(app.settings.recent_files.begin(), app.settings.recent_files.end(), paths[5]), 1);

    const std::string upper = make_file("CASE.sor");
    const std::string lower = make_file("case.sor");
    app.open_trace_path(upper);
    app.close_trace(app.traces.size() - 1);
    app.open_trace_path(lower);
    EXPECT_EQ(app.settings.recent_files[0], lower);
    // Two names in letter case only are two files where names keep their case.
    if (same_file(upper, lower)) {
        EXPECT_NE(app.settings.recent_files[1], upper);
    } else {
        EXPECT_EQ(app.settings.recent_files[1], upper);
    }
}

TEST_F(OpenTraceTest, RelativePathIsRecentAsAnAbsolutePath) {
    ViewerApp& app = t.app;
    make_file("a.sor");
    // The folder has to exist for "./sub/../a.sor" to be resolved on systems that really step into
    // it.
    fs::create_directory(dir / "sub");
    const fs::path old_cwd = fs::current_path();
    fs::current_path(dir);
    app.open_trace_path("a.sor");
    ASSERT_EQ(app.traces.size(), 1u) << app.status;
    EXPECT_EQ(app.traces[0].trace.path, "a.sor");  // the trace keeps the path as given
    // A relative path means something else once the working folder changes, so the recent list
    // stores where the file was when it was opened.
    const std::string absolute = utf8_text(dir / "a.sor");
    EXPECT_EQ(app.settings.recent_files, std::vector<std::string>{absolute});
    // The same file by another spelling moves the entry, it does not add one.
    app.close_trace(0);
    app.open_trace_path("./sub/../a.sor");
    fs::current_path(old_cwd);
    EXPECT_EQ(app.settings.recent_files, std::vector<std::string>{absolute});
    ASSERT_FALSE(t.settings_writes.empty());
    EXPECT_EQ(t.settings_writes.back().recent_files, std::vector<std::string>{absolute});
}

// Through a link to a folder, ".." is the parent of the folder linked to: the
// recent entry names the file that was opened, not the one the same text
// would name with ".." taken by name.
TEST_F(OpenTraceTest, RecentEntryThroughALinkAndDotDotNamesTheFileOpened) {
    ViewerApp& app = t.app;
    fs::create_directories(dir / "real" / "sub");
    // The two files named x.sor differ in the marker, so the origin of the opened document tells
    // which of them was read: Own is the one in "real".
    write_bytes(dir / "real" / "x.sor", own_sor_bytes());
    write_bytes(dir / "x.sor", without_marker(own_sor_bytes()));  // what ".." by name would give
    if (!test::make_folder_symlink(dir / "real" / "sub", dir / "link")) GTEST_SKIP() << "no links here";
    const std::string through = utf8_text(dir / "link" / ".." / "x.sor");
    if (!fs::equivalent(through, dir / "real" / "x.sor")) GTEST_SKIP() << "this system takes \"..\" by name";
    app.open_trace_path(through);
    ASSERT_EQ(app.traces.size(), 1u) << app.status;
    EXPECT_EQ(app.traces[0].trace.path, through);  // the trace keeps the path as given
    EXPECT_EQ(app.traces[0].document.origin, DocumentOrigin::Own);
    // canonical() resolves both the link and the "..", which gives a path that no longer depends
    // on how either is read.
    const std::string canonical = utf8_text(fs::canonical(dir / "real" / "x.sor"));
    EXPECT_EQ(app.settings.recent_files, std::vector<std::string>{canonical});
    ASSERT_FALSE(t.settings_writes.empty());
    EXPECT_EQ(t.settings_writes.back().recent_files, std::vector<std::string>{canonical});
    // The entry opens the same file again; the other one is a second recent file.
    app.close_trace(0);
    app.open_trace_path(app.settings.recent_files[0]);
    ASSERT_EQ(app.traces.size(), 1u) << app.status;
    EXPECT_EQ(app.traces[0].document.origin, DocumentOrigin::Own);
    app.open_trace_path(utf8_text(dir / "x.sor"));
    ASSERT_EQ(app.traces.size(), 2u) << app.status;
    EXPECT_EQ(app.settings.recent_files, (std::vector<std::string>{utf8_text(dir / "x.sor"), canonical}));
}

// The limit applies when an entry is added, so a longer list, for instance from a settings file,
// is cut at that point. The new path takes index 0 and /old/0 to /old/10 take 1 to 11, twelve in
// all; the last nine are dropped.
TEST_F(OpenTraceTest, LongRecentListIsCutAtTheNextOpen) {
    ViewerApp& app = t.app;
    for (int k = 0; k < 20; ++k) app.settings.recent_files.push_back(fmt::format("/old/{}", k));
    const std::string path = make_file("a.sor");
    app.open_trace_path(path);
    ASSERT_EQ(app.settings.recent_files.size(), 12u);
    EXPECT_EQ(app.settings.recent_files[0], path);
    EXPECT_EQ(app.settings.recent_files[11], "/old/10");
}

TEST_F(OpenTraceTest, BadPathsReportAndChangeNothingElse) {
    ViewerApp& app = t.app;
    // One good file is opened first, so that there is a trace, a selection and a recent entry that
    // a failed open could disturb.
    app.open_trace_path(make_file("good.sor"));
    const std::vector<std::string> recent = app.settings.recent_files;
    fs::create_directory(dir / "folder.sor");
    std::ofstream(dir / "empty.sor").close();
    std::ofstream(dir / "text.txt") << "hello";
    test::make_fifo(dir / "pipe.sor");  // where there are pipes: it must not block the open
    const fs::path cwd = fs::current_path();
    // Relative names resolve in this folder from here on. If a shell ever ran the name that
    // contains touch commands, the file would appear here, where the last check looks for it.
    fs::current_path(dir);
    const std::string names[] = {
        (dir / "missing.sor").string(),
        (dir / "folder.sor").string(),
        (dir / "empty.sor").string(),
        (dir / "text.txt").string(),
        (dir / "pipe.sor").string(),
        "/nonexistent/dir/x.sor",
        "with space ; & 'quote' \"dq\" $(touch PWNED) `touch PWNED`.sor",
        std::string("bad-\xff\xfe-utf8.sor"),
        "",
    };
    for (const std::string& p : names) {
        const std::size_t writes = t.settings_writes.size();
        app.open_trace_path(p);
        // The expected reason comes from open_trace itself, so the test fixes only how the viewer
        // puts name and reason together and not the wording of each error.
        const auto expected = open_trace(p);
        ASSERT_FALSE(expected.has_value()) << p;
        EXPECT_EQ(app.status, fmt::format("{}: {}", file_name_of(p), expected.error())) << p;
        EXPECT_EQ(app.traces.size(), 1u) << p;
        EXPECT_EQ(app.selected, std::optional<std::size_t>(0));
        EXPECT_EQ(app.settings.recent_files, recent) << p;
        EXPECT_EQ(t.settings_writes.size(), writes) << p;
    }
    EXPECT_FALSE(fs::exists(dir / "PWNED"));
    fs::current_path(cwd);
}

// The open succeeds and writes the settings a second time, but the list keeps its single entry.
// Reading the written settings back shows that they are still valid as a whole: text that cannot
// be parsed would cost the user all other settings, such as the dark flag, and not just this
// entry.
TEST_F(OpenTraceTest, NameThatIsNotUtf8OpensButIsNotARecentFile) {
    if (!test::names_may_be_any_bytes()) GTEST_SKIP() << "file names here are always Unicode";
    ViewerApp& app = t.app;
    app.settings.dark = false;  // a value the defaults do not have
    app.open_trace_path(make_file("other.sor"));
    const std::string path = make_file("route-\xff\xfe.sor");
    app.open_trace_path(path);
    ASSERT_EQ(app.traces.size(), 2u) << app.status;
    EXPECT_EQ(app.traces[1].trace.path, path);  // the file itself, byte for byte
    // The settings file holds UTF-8 only; the name changed to fit would open nothing.
    EXPECT_EQ(app.settings.recent_files, std::vector<std::string>{(dir / "other.sor").string()});
    ASSERT_EQ(t.settings_writes.size(), 2u);
    const auto reread = parse_settings(settings_to_json(t.settings_writes[1]));
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(*reread, t.settings_writes[1]);
    EXPECT_FALSE(reread->dark);
}

// The path texts are UTF-8; on Windows they meet the system as UTF-16.
TEST_F(OpenTraceTest, ANameBeyondAsciiOpensAndIsRecordedAsGiven) {
    ViewerApp& app = t.app;
    const std::string name = "caf\xc3\xa9 \xce\xa9 \xe2\x82\xac a&b.sor";
    const std::string path = utf8_text(dir) + "/" + name;
    // Written directly and not through make_file, which builds a path from a plain string; on
    // Windows that would be read in the system's code page and not as UTF-8.
    ASSERT_TRUE(write_file_atomic(path, own_sor_bytes()));
    app.open_trace_path(path);
    ASSERT_EQ(app.traces.size(), 1u) << app.status;
    EXPECT_EQ(app.traces[0].trace.path, path);
    EXPECT_EQ(app.traces[0].document.origin, DocumentOrigin::Own);
    // Recorded with the system's own separator.
    EXPECT_EQ(app.settings.recent_files, std::vector<std::string>{utf8_text(utf8_path(path).make_preferred())});
    app.open_trace_path(path);
    EXPECT_EQ(app.status, name + ": " + name + " is already open");
}

// Three answers of the dialog are played in turn. A cancel leaves even the status line as it was,
// a choice opens the file like any other path, and an error from the dialog is shown word for word
// while the open trace stays.
TEST_F(OpenTraceTest, OpenDialogCancelChoiceAndFailure) {
    ViewerApp& app = t.app;
    app.status = "before";
    t.dialogs->cancel();
    app.open_trace_dialog();
    EXPECT_EQ(app.status, "before");
    EXPECT_TRUE(app.traces.empty());
    ASSERT_EQ(t.dialogs->calls.size(), 1u);
    const app_test::DialogCall& call = t.dialogs->calls[0];
    EXPECT_EQ(call.kind, app_test::DialogCall::Open);
    EXPECT_EQ(call.title, "Open OTDR trace");
    ASSERT_EQ(call.filters.size(), 2u);
    EXPECT_EQ(call.filters[0].name, "OTDR traces");
    EXPECT_EQ(call.filters[0].extensions, (std::vector<std::string>{"sor", "trc", "msor", "csor", "tst"}));
    EXPECT_EQ(call.filters[1].name, "All files");
    EXPECT_EQ(call.filters[1].extensions, std::vector<std::string>{"*"});

    const std::string path = make_file("chosen.sor");
    t.dialogs->choose(path);
    app.open_trace_dialog();
    ASSERT_EQ(app.traces.size(), 1u);
    EXPECT_EQ(app.traces[0].trace.path, path);

    t.dialogs->answers.push_back(fail(NO_FILE_DIALOG_MESSAGE));
    app.open_trace_dialog();
    EXPECT_EQ(app.status, NO_FILE_DIALOG_MESSAGE);
    EXPECT_EQ(app.traces.size(), 1u);
}

TEST_F(OpenTraceTest, StartupPathsOpenInOrderBeforeTheFirstFrame) {
    const std::string a = make_file("first.sor");
    const std::string b = make_file("second.sor");
    {
        TestApp doubles;
        // The services are moved out of the TestApp, which is declared first and so outlives the
        // app that uses them.
        auto app = make_app(Settings{}, {a, b}, std::move(doubles.app.services), nullptr);
        ASSERT_EQ(app->traces.size(), 2u);
        EXPECT_EQ(app->selected, std::optional<std::size_t>(1));
        EXPECT_EQ(app->status, trace_summary(app->traces[1].trace, app->settings.unit));
        EXPECT_TRUE(app->startup_paths.empty());
    }
    {
        TestApp doubles;
        const std::string missing = (dir / "missing.sor").string();
        auto app = make_app(Settings{}, {a, missing}, std::move(doubles.app.services), nullptr);
        ASSERT_EQ(app->traces.size(), 1u);
        EXPECT_EQ(app->selected, std::optional<std::size_t>(0));
        // Two paths were given, so the failure has the group form "Could not open ..." even though
        // the first file opened well and is selected.
        EXPECT_EQ(app->status, fmt::format("Could not open missing.sor: {}", open_trace(missing).error()));
    }
}

// Files opened together (the command line, a drop): the last opened stays
// selected, and when any failed the status line names the first failure
// after all of them, instead of the summary of whatever came last.
TEST_F(OpenTraceTest, FilesOpenedTogetherNameTheirFirstFailure) {
    const std::string a = make_file("a.sor");
    const std::string b = make_file("b.sor");
    const fs::path junk_path = dir / "junk.sor";
    {
        // The block ends the stream's life, which flushes and closes the file before open_trace
        // reads it below.
        std::ofstream junk(junk_path);
        junk << "not a trace at all, just some text that a user saved with the wrong name";
    }
    const std::string junk = junk_path.string();
    const std::string missing = (dir / "missing.sor").string();
    const std::string junk_reason = open_trace(junk).error();
    const std::string missing_reason = open_trace(missing).error();
    ASSERT_FALSE(junk_reason.empty());
    struct Case {
        std::vector<std::string> paths;
        std::size_t opened;
        std::string status;  // empty: the summary of the last trace opened
    };
    const Case cases[] = {
        {{a, junk, b}, 2, "Could not open junk.sor: " + junk_reason},
        {{junk, a, missing, a}, 1,
         "Could not open junk.sor: " + junk_reason + " (and 2 more)"},  // the second a: already open
        {{a, b, junk}, 2, "Could not open junk.sor: " + junk_reason},
        {{missing, junk}, 0, "Could not open missing.sor: " + missing_reason + " (and 1 more)"},
        {{b, a}, 2, ""},
        {{junk}, 0, "junk.sor: " + junk_reason},  // one file alone says it as any open does
    };
    // For {junk, a, missing, a} only one trace opens. The failures are junk, missing and the
    // second a, so the status names junk and adds "(and 2 more)". The selected index is the number
    // opened less one, whatever failed after it.
    for (const Case& c : cases) {
        TestApp fresh;
        ViewerApp& app = fresh.app;
        app.open_trace_paths(c.paths);
        ASSERT_EQ(app.traces.size(), c.opened) << c.status;
        if (c.opened > 0) {
            ASSERT_TRUE(app.selected.has_value());
            EXPECT_EQ(*app.selected, c.opened - 1) << c.status;
        } else {
            EXPECT_FALSE(app.selected.has_value());
        }
        if (c.status.empty()) {
            EXPECT_EQ(app.status, trace_summary(app.traces.back().trace, app.settings.unit));
        } else {
            EXPECT_EQ(app.status, c.status);
        }
    }
}

TEST_F(OpenTraceTest, InstrumentFilesOpenAsForeign) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "no instrument files here");
    std::size_t opened = 0;
    for (const fs::path& p : files) {
        // Files that the reader itself cannot open are passed over, as they say nothing about the
        // origin. The count at the end makes sure that not every file went this way.
        if (!open_trace(p.string())) continue;
        TestApp fresh;
        fresh.app.open_trace_path(p.string());
        ASSERT_EQ(fresh.app.traces.size(), 1u) << p;
        EXPECT_EQ(fresh.app.traces[0].document.origin, DocumentOrigin::Foreign) << p;
        EXPECT_EQ(fresh.app.suggest_sor_file_name(0), fs::path(p).stem().string() + "-edited.sor");
        ++opened;
    }
    EXPECT_GT(opened, 0u);
}

// Saving under a new name moves the document to that file. The old file then no longer counts as
// open and can be opened beside it, while the new name is refused from then on.
TEST(OpenSavedTraceTest, SavedUnderNewNameTheOldFileOpensAgain) {
    const fs::path dir = test::temp_dir("reopen");
    const std::string made = (dir / "made.sor").string();
    ASSERT_TRUE(write_file_atomic(made, write_sor(app_test::sample_trace()).value()));
    TestApp t;
    t.app.open_trace_path(made);
    ASSERT_EQ(t.app.traces.size(), 1u) << t.app.status;
    t.app.open_trace_path(made);
    EXPECT_EQ(t.app.status, "made.sor: made.sor is already open");
    t.dialogs->choose((dir / "renamed.sor").string());
    ASSERT_EQ(t.app.save_trace_as(0), SaveOutcome::Done);
    t.app.open_trace_path(made);
    EXPECT_EQ(t.app.traces.size(), 2u) << t.app.status;
    t.app.open_trace_path((dir / "renamed.sor").string());
    EXPECT_EQ(t.app.status, "renamed.sor: renamed.sor is already open");
}

TEST(ScanTraceFolderTest, ListsTraceFilesOnly) {
    const fs::path dir = test::temp_dir("scan");
    // The content is a single "x" and no trace at all, so the listing must go by name alone. The
    // extension is matched in any case. ".sor" is left out: std::filesystem takes a name that only
    // starts with a dot as having no extension.
    for (const char* name : {"A.SOR", "b.tst", "c.Trc", "d.msor", "e.csor", "notes.txt", "noext", ".sor"}) {
        std::ofstream(dir / name) << "x";
    }
    // A folder with a trace extension must not be listed, and neither must a link to a folder or a
    // link to nothing. A link to a regular file is listed under the link's own name.
    fs::create_directory(dir / "sub.sor");
    // Links where the system makes them: to a file, to a folder and to nothing.
    const bool links = test::make_file_symlink(dir / "A.SOR", dir / "link.sor") &&
                       test::make_folder_symlink(dir / "sub.sor", dir / "dirlink.sor") &&
                       test::make_file_symlink(dir / "gone", dir / "dangling.sor");
    std::vector<std::string> found = scan_trace_folder(dir.string());
    // Both lists are sorted before comparing, because a directory is read in no particular order.
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected;
    for (const char* name : {"A.SOR", "b.tst", "c.Trc", "d.msor", "e.csor"}) expected.push_back((dir / name).string());
    if (links) expected.push_back((dir / "link.sor").string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(scan_trace_folder((dir / "missing").string()).empty());
}

}  // namespace
}  // namespace rv
